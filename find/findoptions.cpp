/*
 * Turns the command line into a FindOptions in a single pass over argv. Options are matched as
 * they come. Anything that does not start with '-', a '-' alone, and everything after "--" are
 * collected as operands. After the pass, the first operand becomes the phrase and the rest become
 * folder names. A bad option does not stop the pass, but only the first error message is kept.
 * When help, version or an error is set, parse returns before looking at the operands.
 */
#include "find/findoptions.h"

#include <QStringDecoder>

#include <cstring>

namespace {

// Arguments are text in the locale's encoding, which on this system is
// UTF-8; a phrase or mask that is not cannot be matched as meant.
bool decodeUtf8(const char *arg, QString &out)
{
    // The decoder is stateless, so checking hasError after this one call covers every byte of the
    // argument.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder(QByteArrayView(arg, qsizetype(std::strlen(arg))));
    return !decoder.hasError();
}

// fromUtf8 substitutes replacement characters for invalid bytes, so even an argument that failed
// decoding can still be quoted in a message.
QString quoted(const char *arg)
{
    return QStringLiteral("«%1»").arg(QString::fromUtf8(arg));
}

} // namespace

FindOptions FindOptions::parse(int argc, const char *const argv[])
{
    FindOptions o;
    QList<const char *> operands;
    bool optionsEnd = false;
    // Only the first reason is kept and later failures are ignored. The message therefore names
    // the earliest problem on the command line.
    const auto fail = [&o](const QString &why) {
        if (o.error.isEmpty())
            o.error = why;
    };
    // Each mask is joined to earlier ones with ';', so --mask=*.txt --mask=*.log gives
    // "*.txt;*.log". masksGiven separates an empty mask that was given from no mask at all.
    const auto addMask = [&](const char *value) {
        QString mask;
        if (!decodeUtf8(value, mask))
            return fail(QStringLiteral("маска %1 — не текст UTF-8").arg(quoted(value)));
        o.masks = o.masksGiven ? o.masks + u';' + mask : mask;
        o.masksGiven = true;
    };
    // Only the listed words are accepted. Any other value fails and leaves the colour mode as it
    // was.
    const auto setColor = [&](const char *value) {
        if (std::strcmp(value, "auto") == 0)
            o.color = Color::Auto;
        else if (std::strcmp(value, "always") == 0 || std::strcmp(value, "yes") == 0
                 || std::strcmp(value, "force") == 0)
            o.color = Color::Always;
        else if (std::strcmp(value, "never") == 0 || std::strcmp(value, "no") == 0 || std::strcmp(value, "none") == 0)
            o.color = Color::Never;
        else
            fail(QStringLiteral("неверное значение %1 для --color: возможны auto, always, never").arg(quoted(value)));
    };
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // arg[1] == '\0' matches a lone "-", which is taken as an operand, not an option.
        if (optionsEnd || arg[0] != '-' || arg[1] == '\0') {
            operands.append(arg);
            continue;
        }
        // Every letter of a cluster is handled, even after an unknown one. "-nx" sets line numbers
        // and then fails on x. Later output letters override earlier ones, so "-lc" ends with
        // Counts.
        if (arg[1] != '-') {
            // Short options, several in one argument as "-nl".
            for (const char *c = arg + 1; *c; ++c) {
                switch (*c) {
                case 'n':
                    o.lineNumbers = true;
                    break;
                case 'l':
                    o.output = Output::Names;
                    break;
                case 'c':
                    o.output = Output::Counts;
                    break;
                case '0':
                case 'Z':
                    o.zero = true;
                    break;
                case 'q':
                    o.output = Output::Quiet;
                    break;
                case 's':
                    o.noMessages = true;
                    break;
                case 'V':
                    o.version = true;
                    break;
                default:
                    fail(QStringLiteral("неизвестный параметр «-%1»").arg(QString::fromUtf8(c, 1)));
                }
            }
            continue;
        }
        // The key runs up to the first '=' and the value is everything after it. "--mask=a=b"
        // gives key "mask" and value "a=b".
        const char *name = arg + 2;
        const char *eq = std::strchr(name, '=');
        const QByteArray key = eq ? QByteArray(name, eq - name) : QByteArray(name);
        const char *value = eq ? eq + 1 : nullptr;
        // Rejects "=value" on options that take none. Options whose effect is the output mode use
        // the scratch bool set as their target. Their output assignment still happens, but the
        // recorded error makes parse return early anyway.
        const auto flag = [&](bool &target) {
            if (value)
                return fail(QStringLiteral("параметр «--%1» не принимает значения").arg(QString::fromUtf8(key)));
            target = true;
        };
        bool set = false;
        // Only a bare "--" ends the options. "--=x" has an empty key with a value and falls
        // through to the unknown-option branch.
        if (key.isEmpty() && !value) {
            optionsEnd = true;
        } else if (key == "line-number") {
            flag(o.lineNumbers);
        } else if (key == "files-with-matches") {
            flag(set);
            o.output = Output::Names;
        } else if (key == "count") {
            flag(set);
            o.output = Output::Counts;
        } else if (key == "null") {
            flag(o.zero);
        } else if (key == "quiet" || key == "silent") {
            flag(set);
            o.output = Output::Quiet;
        } else if (key == "no-messages") {
            flag(o.noMessages);
        } else if (key == "windows-1251") {
            flag(o.windows1251);
        } else if (key == "stats") {
            flag(o.stats);
        } else if (key == "help") {
            flag(o.help);
        } else if (key == "version") {
            flag(o.version);
        } else if (key == "color" || key == "colour") {
            // A bare --color means auto.
            setColor(value ? value : "auto");
        } else if (key == "mask") {
            // The mask comes either after '=' or from the next argument. The next argument is
            // consumed even when it starts with '-'. A --mask at the very end fails.
            if (value)
                addMask(value);
            else if (i + 1 < argc)
                addMask(argv[++i]);
            else
                fail(QStringLiteral("параметру «--mask» нужна маска"));
        } else {
            fail(QStringLiteral("неизвестный параметр %1").arg(quoted(arg)));
        }
    }
    // Help and version skip the operand checks, so "--help" with no phrase still succeeds.
    if (o.help || o.version || !o.error.isEmpty())
        return o;
    if (operands.isEmpty()) {
        fail(QStringLiteral("не задана фраза"));
        return o;
    }
    // Only the phrase must be valid UTF-8. The folders are kept as raw bytes.
    if (!decodeUtf8(operands.first(), o.phrase)) {
        fail(QStringLiteral("фраза %1 — не текст UTF-8").arg(quoted(operands.first())));
        return o;
    }
    // An empty phrase, such as '' given from a shell, is rejected.
    if (o.phrase.isEmpty()) {
        fail(QStringLiteral("фраза пуста — искать нечего"));
        return o;
    }
    // Folder names are bytes, whatever they are as text.
    for (qsizetype i = 1; i < operands.size(); ++i)
        o.folders.append(QByteArray(operands[i]));
    // folderGiven is recorded before "." is added, which is how the printer can tell an implied
    // folder from one that was named.
    o.folderGiven = !o.folders.isEmpty();
    if (!o.folderGiven)
        o.folders.append(QByteArrayLiteral("."));
    return o;
}

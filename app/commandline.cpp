/*
 * Turns the argument list into a StartOptions record in one pass. Options are matched exactly,
 * toolkit options are skipped (with their value where they take one), and any other word is
 * collected as a plain word: the first is the folder, the second the phrase. A plain word that
 * names a file is replaced by the file's folder, which is checked through a time-limited guard.
 * The first error stops parsing and returns the options with Error set. The help and version texts
 * are built separately, for printing before any window starts.
 */
#include "app/commandline.h"

#include "platform/os/callguard.h"
#include "platform/os/nativename.h"
#include "platform/os/unsuremounts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <iterator>

namespace {

// What the toolkit's application object takes from the command line itself.
const char16_t *const ToolkitOptionsWithValue[] = {
    u"-platform",    u"-platformpluginpath", u"-platformtheme", u"-plugin", u"-qwindowgeometry", u"-qwindowtitle",
    u"-qwindowicon", u"-geometry",           u"-title",         u"-icon",   u"-display",         u"-name",
    u"-style",       u"-stylesheet",         u"-session",
};
// Toolkit options that take no value; these and the ones above are compared exactly and
// case-sensitively, so "-Reverse" is an unknown option.
const char16_t *const ToolkitFlags[] = {u"-reverse", u"-widgetcount", u"-testability",
                                        u"-nograb",  u"-dograb",      u"-sync"};

template<std::size_t N> bool isOneOf(const QString &a, const char16_t *const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names), [&a](const char16_t *n) { return a == n; });
}

// The name may be on a dead share: asked under a guard, and not for long,
// as no window is there to answer yet; the search asks again.
bool isFileNotFolder(const QString &path)
{
    platform::CallGuard guard;
    guard.Limit = std::chrono::seconds(1);
    const QByteArray name = platform::toNativeName(path);
    const platform::UnsureMounts unsure = platform::UnsureMounts::read();
    bool resolved = false;
    const quint64 key = unsure.isEmpty() ? 0 : unsure.keyOfName(name, resolved);
    // With no unsure mounts listed, or with the name resolved to key zero, the scope is handed no
    // guard; otherwise the guard and the key from keyOfName cover the stat call below.
    const platform::CallGuard::Scope scope(unsure.isEmpty() || (resolved && !key) ? nullptr : &guard, key);
    struct stat st;
    // An empty native name, a failed stat or a folder all give false, so only a name that stats as
    // a non-folder counts as a file.
    return !name.isEmpty() && platform::guarded::fstatAt(AT_FDCWD, name.constData(), &st, 0) == 0
           && !S_ISDIR(st.st_mode);
}

} // namespace

StartOptions parseStartOptions(const QStringList &arguments)
{
    StartOptions o;
    QStringList plain;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // A lone "-" and every word after "--" are plain words, never options: "quillomb --
        // -notes" takes "-notes" as the folder.
        if (optionsEnd || !a.startsWith(u'-') || a == u"-") {
            plain.append(a);
        } else if (a == u"--") {
            optionsEnd = true;
        } else if (a == u"--help" || a == u"-h") {
            o.Help = true;
        } else if (a == u"--version") {
            o.Version = true;
        } else if (a == u"--windows-1251") {
            o.Windows1251 = true;
        } else if (a.startsWith(u"--set-unicode=")) {
            // 14 is the length of "--set-unicode="; the value is compared case-sensitively, so
            // "ON" is refused.
            const QString value = a.mid(14);
            if (value != u"on" && value != u"off") {
                o.Error = QStringLiteral("--set-unicode принимает только on или off, а не «%1».").arg(value);
                return o;
            }
            o.SetUnicode = value == u"on";
            o.HasSetUnicode = true;
        } else if (isOneOf(a, ToolkitFlags)) {
            continue;
        } else if (isOneOf(a, ToolkitOptionsWithValue)) {
            // Skips the option's value; when the option comes last, the loop simply ends.
            ++i;
        } else if (a == u"--mask") {
            // Unlike a toolkit option, a trailing --mask with no value is an error; a later --mask
            // or --mask= replaces an earlier one.
            if (i + 1 == arguments.size()) {
                o.Error = QStringLiteral("После --mask нужна маска имени файла.");
                return o;
            }
            o.Mask = arguments.at(++i);
            o.HasMask = true;
        } else if (a.startsWith(u"--mask=")) {
            // 7 is the length of "--mask="; "--mask=" alone sets HasMask with an empty mask.
            o.Mask = a.mid(7);
            o.HasMask = true;
        } else {
            // Any other word starting with '-', such as "-x" or "--foo", stops parsing, and this
            // error is reported before the extra-argument check below.
            o.Error = QStringLiteral("Неизвестный параметр: %1").arg(a);
            return o;
        }
    }
    // Counted only after all options are read: "a b c" reports "c".
    if (plain.size() > 2) {
        o.Error = QStringLiteral("Лишний аргумент: %1").arg(plain.at(2));
        return o;
    }
    if (!plain.isEmpty()) {
        // A file manager may hand over a file: its folder is searched.
        QFileInfo folder(plain.at(0));
        // For "docs/a.txt" naming a file, the folder becomes the absolute path of "docs"; a name
        // that does not exist is kept as the folder.
        if (isFileNotFolder(plain.at(0)))
            folder = QFileInfo(folder.absolutePath());
        // A relative name is resolved against the current folder, and cleanPath removes "." and
        // ".." parts and a trailing separator.
        o.Folder = QDir::cleanPath(folder.absoluteFilePath());
        o.HasFolder = true;
    }
    if (plain.size() > 1) {
        // An empty second word ("") still sets HasPhrase.
        o.Phrase = plain.at(1);
        o.HasPhrase = true;
    }
    return o;
}

QString startOptionsHelp()
{
    return QStringLiteral("Использование: quillomb [ПАПКА [ФРАЗА]] [--mask МАСКА]\n"
                          "Ищет в папке и всех её вложенных папках текстовые файлы, в которых есть\n"
                          "слово или фраза, без учёта регистра букв. Кодировку каждого файла\n"
                          "программа узнаёт по его тексту: Windows-1251, KOI8-R, CP866, UTF-8\n"
                          "или UTF-16 с меткой; если узнать не удалось — Windows-1251.\n"
                          "\n"
                          "  ПАПКА                 исходная папка поиска\n"
                          "  ФРАЗА                 слово или фраза; с ней поиск начинается сразу\n"
                          "  --mask МАСКА          маска имени файла, например \"*.txt\" или \"*.txt;*.ini\"\n"
                          "  --windows-1251        читать все файлы только как Windows-1251 (в этот раз)\n"
                          "  --set-unicode=on|off  распознавать ли другие кодировки (настройка), и выйти\n"
                          "  --help                показать эту справку и выйти\n"
                          "  --version             показать версию и выйти\n");
}

QString startOptionsVersion()
{
    return QStringLiteral("Quillomb %1\n").arg(QStringLiteral(QUILLOMB_VERSION));
}

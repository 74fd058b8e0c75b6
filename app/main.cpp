#include "app/commandline.h"
#include "app/unit1.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"
#include "platform/os/qttranslations.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// quillomb --set-close-password: the password asked for before the program
// closes, typed twice; an empty answer clears it.
int setClosePassword()
{
    QString parol;
    if (!Lumvar->ParolSozdat(QString(), QString(), QString(), parol))
        return 1;
    if (!closepassword::store(parol)) {
        Lumvar->Form01MessageError(QStringLiteral("+ввод пароля"), QStringLiteral("Пароль не удалось сохранить!"),
                                   QString());
        return 1;
    }
    return 0;
}

// quillomb --set-unicode=on|off: whether files are recognised as UTF-8 and
// UTF-16 beside Windows-1251, kept as the program's setting.
int setUnicode(const QString &arg)
{
    const QString value = arg.mid(arg.indexOf(u'=') + 1);
    if (value != QLatin1String("on") && value != QLatin1String("off")) {
        std::fputs("quillomb: --set-unicode takes on or off\n", stderr);
        return 2;
    }
    TForm1::StoreRecogniseUnicode(value == QLatin1String("on"));
    return 0;
}

void print(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace

int main(int argc, char *argv[])
{
    // Help and the version need no display: answered before the toolkit starts.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--")
            break;
        if (a == "--help" || a == "-h") {
            print(stdout, startOptionsHelp());
            return 0;
        }
        if (a == "--version") {
            print(stdout, startOptionsVersion());
            return 0;
        }
    }
    // The library starts with the application object.
    QApplication app(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Quillomb"));
    platform::installQtTranslations();
    const StartOptions options = parseStartOptions(app.arguments().mid(1));
    if (!options.Error.isEmpty()) {
        print(stderr, QStringLiteral("quillomb: %1\nПодробнее: quillomb --help\n").arg(options.Error));
        return 2;
    }
    if (options.SetClosePassword)
        return setClosePassword();
    if (options.HasSetUnicode)
        return setUnicode(QStringLiteral("--set-unicode=") + options.SetUnicode);
    int rc = 0;
    {
        TForm1 form;
        // For this run only: every file read as Windows-1251 alone.
        if (options.Windows1251)
            form.RecogniseUnicode = false;
        form.StartFrom(options);
        form.show();
        rc = app.exec();
    }
    return rc;
}

#include "app/unit1.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"
#include "platform/os/qttranslations.h"

#include <QApplication>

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

} // namespace

int main(int argc, char *argv[])
{
    // The library starts with the application object.
    QApplication app(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Quillomb"));
    platform::installQtTranslations();
    const QStringList args = app.arguments();
    if (args.size() == 2 && args.at(1) == QLatin1String("--set-close-password"))
        return setClosePassword();
    if (args.size() == 2 && args.at(1).startsWith(QLatin1String("--set-unicode=")))
        return setUnicode(args.at(1));
    // For this run only: every file read as Windows-1251 alone.
    const bool ansiOnly = args.contains(QLatin1String("--windows-1251"));
    int rc = 0;
    {
        TForm1 form;
        if (ansiOnly)
            form.RecogniseUnicode = false;
        form.show();
        rc = app.exec();
    }
    return rc;
}

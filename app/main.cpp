#include "app/unit1.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"
#include "platform/os/qttranslations.h"

#include <QApplication>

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

} // namespace

int main(int argc, char *argv[])
{
    // The library starts with the application object.
    QApplication app(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Quillomb"));
    platform::installQtTranslations();
    if (app.arguments().size() == 2 && app.arguments().at(1) == QLatin1String("--set-close-password"))
        return setClosePassword();
    int rc = 0;
    {
        TForm1 form;
        form.show();
        rc = app.exec();
    }
    return rc;
}

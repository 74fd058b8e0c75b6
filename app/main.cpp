#include "app/unit1.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The library starts after the application object and before any window.
    LumvarModule lumvar;
    platform::setApplicationTitle(QStringLiteral("Quillomb"));
    int rc = 0;
    {
        TForm1 form;
        form.show();
        rc = app.exec();
    }
    return rc;
}

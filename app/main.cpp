#include "app/commandline.h"
#include "app/unit1.h"

#include "platform/os/apptitle.h"
#include "platform/os/qttranslations.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

void print(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace

int main(int argc, char *argv[])
{
    // Everything the command line can ask without a window is answered
    // before the window toolkit starts: its start needs a display and aborts
    // without one.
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
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const StartOptions options = parseStartOptions(arguments);
    if (!options.Error.isEmpty()) {
        print(stderr, QStringLiteral("quillomb: %1\nПодробнее: quillomb --help\n").arg(options.Error));
        return 2;
    }
    if (options.HasSetUnicode) {
        // The setting is kept by the library, which starts with an
        // application object; one without windows is enough.
        QCoreApplication app(argc, argv);
        TForm1::StoreRecogniseUnicode(options.SetUnicode);
        return 0;
    }
    // The library starts with the application object.
    QApplication app(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Quillomb"));
    platform::installQtTranslations();
    int rc = 0;
    {
        TForm1 form;
        form.StartFrom(options);
        form.show();
        rc = app.exec();
    }
    return rc;
}

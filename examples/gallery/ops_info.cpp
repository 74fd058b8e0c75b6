// The information windows, arguments in the operation's order:
//   lumvar-gallery Form08WebBrowser CAPTION TEXTHTML FORMWIDTH
//   lumvar-gallery Form23ProgramInfo APPTITLE PRIMECHANIE VERSION DATASOZD DATAIZM QR
//   lumvar-gallery Form23ProgramInfo VERSION DATASOZD DATAIZM QR
//   lumvar-gallery Form24AuthorFoto
//   lumvar-gallery Form0WebAuthorSignature
//   lumvar-gallery AuthorBiography
// QR is a Boolean: true gives a "QR-код" button that prints "QR". The
// signature is printed. AuthorBiography shows a small window to type into and
// runs until the author window has been opened by its key sequence and closed
// again, printing "opened" and "closed".
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/tauthorbiography.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

using gallery::text;

TNotifyEvent qrHandler(bool wanted, QTextStream &out)
{
    if (!wanted)
        return TNotifyEvent();
    return [&out](QObject *) {
        out << "QR\n";
        out.flush();
    };
}

// The photos for the operation's run, when the library's start-up made none.
class Pictures
{
public:
    Pictures()
    {
        if (!NewForm) {
            m_own = std::make_unique<TNewForm>();
            NewForm = m_own.get();
        }
    }
    ~Pictures()
    {
        if (m_own)
            NewForm = nullptr;
    }
    Pictures(const Pictures &) = delete;
    Pictures &operator=(const Pictures &) = delete;

private:
    std::unique_ptr<TNewForm> m_own;
};

const GalleryRegistrar webBrowser("Form08WebBrowser", "CAPTION TEXTHTML FORMWIDTH", 3, 3,
                                  [](const QStringList &args, QTextStream &) {
                                      const auto width = int(gallery::integer(args, 2, 0, 100000));
                                      Lumvar->Form08WebBrowser(text(args, 0), text(args, 1), width);
                                      return 0;
                                  });

const GalleryRegistrar programInfo("Form23ProgramInfo",
                                   "APPTITLE PRIMECHANIE VERSION DATASOZD DATAIZM QR | VERSION DATASOZD DATAIZM QR", 4,
                                   6, [](const QStringList &args, QTextStream &out) {
                                       const Pictures pictures;
                                       if (args.size() == 6) {
                                           const TNotifyEvent qr = qrHandler(gallery::boolean(args, 5), out);
                                           Lumvar->Form23ProgramInfo(text(args, 0), text(args, 1), text(args, 2),
                                                                     text(args, 3), text(args, 4), qr);
                                       } else if (args.size() == 4) {
                                           const TNotifyEvent qr = qrHandler(gallery::boolean(args, 3), out);
                                           Lumvar->Form23ProgramInfo(text(args, 0), text(args, 1), text(args, 2), qr);
                                       } else {
                                           throw GalleryUsageError();
                                       }
                                       return 0;
                                   });

const GalleryRegistrar authorFoto("Form24AuthorFoto", "", 0, 0, [](const QStringList &, QTextStream &) {
    const Pictures pictures;
    Lumvar->Form24AuthorFoto();
    return 0;
});

const GalleryRegistrar signature("Form0WebAuthorSignature", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << Lumvar->Form0WebAuthorSignature() << "\n";
    return 0;
});

const GalleryRegistrar authorBiography("AuthorBiography", "", 0, 0, [](const QStringList &, QTextStream &out) {
    const Pictures pictures;
    std::unique_ptr<TAuthorBiography> own;
    TAuthorBiography *bio = AuthorBiography;
    if (!bio) {
        own = std::make_unique<TAuthorBiography>();
        bio = own.get();
    }

    QWidget typing;
    typing.setWindowTitle(QStringLiteral("lumvar-gallery: AuthorBiography"));
    auto *layout = new QVBoxLayout(&typing);
    layout->addWidget(new QLabel(QStringLiteral("Наберите здесь тайную последовательность клавиш.\n"
                                                "Shift+Esc закроет окно автора."),
                                 &typing));
    typing.show();

    // The author window opens modally from its own timer; this one only
    // watches for it to come and go.
    bool opened = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (!opened && bio->isVisible()) {
            opened = true;
            out << "opened\n";
            out.flush();
        } else if (opened && !bio->isVisible()) {
            out << "closed\n";
            watch.stop();
            QApplication::quit();
        }
    });
    watch.start();
    QApplication::exec();
    return 0;
});

} // namespace

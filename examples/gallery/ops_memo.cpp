// The notepad; the number of arguments picks the overload:
//   lumvar-gallery Form07Memo CAPTION LINES FILENAME MODAL   (LINES: a|b|c)
//   lumvar-gallery Form07Memo FILENAME
// The first prints the text handed back, one line per line: after the window
// closes when modal, at once otherwise. Either way the operation ends when
// the user closes the notepad.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

using gallery::text;

QList<QWidget *> shownMemos()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Form07Memo") && w->isVisible())
            found << w;
    }
    return found;
}

// Runs the event loop until the notepad the call showed is closed.
void untilClosed(const QList<QWidget *> &before)
{
    for (QWidget *w : shownMemos()) {
        auto *memo = qobject_cast<QDialog *>(w);
        if (!memo || before.contains(w))
            continue;
        QEventLoop loop;
        QObject::connect(memo, &QDialog::finished, &loop, &QEventLoop::quit);
        QObject::connect(memo, &QObject::destroyed, &loop, &QEventLoop::quit);
        if (memo->isVisible())
            loop.exec();
        return;
    }
}

const GalleryRegistrar memo("Form07Memo", "CAPTION LINES FILENAME MODAL | FILENAME  (LINES: a|b|c)", 1, 4,
                            [](const QStringList &args, QTextStream &out) {
                                const QList<QWidget *> before = shownMemos();
                                if (args.size() == 1) {
                                    Lumvar->Form07Memo(text(args, 0));
                                } else if (args.size() == 4) {
                                    const bool modal = gallery::boolean(args, 3);
                                    TStringList sl = gallery::list(args, 1);
                                    Lumvar->Form07Memo(text(args, 0), sl, text(args, 2), modal);
                                    gallery::print(out, sl);
                                    out.flush();
                                } else {
                                    throw GalleryUsageError();
                                }
                                untilClosed(before);
                                return 0;
                            });

} // namespace

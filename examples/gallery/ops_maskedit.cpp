// One masked field in a small window, to try a mask by hand.
#include "examples/gallery/gallery.h"

#include "platform/widgets/maskedit.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

// Opens a modal dialog with one masked field. After the dialog closes, it prints the field's edit
// text and its text, one per line.
const GalleryRegistrar maskEdit("maskedit", "MASK [TEXT]", [](const QStringList &args, QTextStream &out) {
    QDialog window;
    window.setWindowTitle(QStringLiteral("maskedit"));
    auto *field = new platform::MaskEdit(&window);
    field->setObjectName(QStringLiteral("MaskEdit"));
    // Missing arguments give empty strings through value(). The mask is set before the text, so
    // the text is applied under it.
    field->setEditMask(args.value(0));
    field->setText(args.value(1));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    // The width is fixed at 320; the height comes from the layout's size hint.
    window.resize(320, window.sizeHint().height());
    window.exec();
    out << field->editText() << "\n" << field->text() << "\n";
    return 0;
});

} // namespace

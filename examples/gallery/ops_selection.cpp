// The selection dialog: each ITEM argument is one element of the list.
//   lumvar-gallery selection 0 "+цвет" "" красный зелёный синий
// TYPES 0 is the editable drop-down, 1 the list box, anything else no list.
// Prints the resulting index and text, one a line.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

namespace {

const GalleryRegistrar selection("selection", "TYPES CAPTION SMS [ITEM...]",
                                 [](const QStringList &args, QTextStream &out) {
                                     int index = -1;
                                     QString text;
                                     Lumvar->Form03Selection(quint8(args.value(0).toUInt()), args.value(1),
                                                             args.value(2), args.mid(3), index, text, false);
                                     out << index << "\n" << text << "\n";
                                     return 0;
                                 });

} // namespace

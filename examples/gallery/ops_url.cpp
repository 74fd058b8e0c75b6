// Downloads and the names the library gives URLs.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

namespace {

const GalleryRegistrar download1("URLDownLoad1", "URL FILE", 2, 2, [](const QStringList &args, QTextStream &out) {
    gallery::print(out, Lumvar->F->URLDownLoad1(gallery::text(args, 0), gallery::text(args, 1)));
    return 0;
});

const GalleryRegistrar download2("URLDownLoad2", "URL FILE", 2, 2, [](const QStringList &args, QTextStream &out) {
    gallery::print(out, Lumvar->F->URLDownLoad2(gallery::text(args, 0), gallery::text(args, 1)));
    return 0;
});

const GalleryRegistrar format("URLFormat", "URL", 1, 1, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->F->URLFormat(gallery::text(args, 0)) << "\n";
    return 0;
});

// Two arguments: the short form. Three: the site form, which also prints the
// completed URL and the name relative to the executable's folder.
const GalleryRegistrar
    toFileName("URLtoFileName", "URL F0 | SITE URL F0", 2, 3, [](const QStringList &args, QTextStream &out) {
        if (args.size() == 2) {
            out << Lumvar->F->URLtoFileName(gallery::text(args, 0), gallery::text(args, 1)) << "\n";
            return 0;
        }
        QString url = gallery::text(args, 1);
        QString f;
        const QString result = Lumvar->F->URLtoFileName(gallery::text(args, 0), url, f, gallery::text(args, 2));
        out << result << "\n" << url << "\n" << f << "\n";
        return 0;
    });

} // namespace

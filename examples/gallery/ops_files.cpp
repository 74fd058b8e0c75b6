// Folder trees, copies, sizes and drives.
//
// FileSystem prints its listing as it is, lines ending with CR LF. DriveList
// takes the kinds as a "|" list of numbers 0-6 or names (Unknown, NoDrive,
// Floppy, Fixed, Network, CDROM, RAM), as in  lumvar-gallery DriveList 'Fixed|6'.
// DiskExists prints its result, then the drive kind as text.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

namespace {

// Builds the kind set from a "|" list whose items are numbers or names; a name's position in names
// is its number, so "dtFixed" drops the prefix, matches "Fixed" at index 3 and inserts
// TDriveType(3).
TDriveTypes driveTypes(const QStringList &args, int i)
{
    static const QStringList names = {QStringLiteral("Unknown"), QStringLiteral("NoDrive"), QStringLiteral("Floppy"),
                                      QStringLiteral("Fixed"),   QStringLiteral("Network"), QStringLiteral("CDROM"),
                                      QStringLiteral("RAM")};
    TDriveTypes kinds;
    for (const QString &item : gallery::list(args, i)) {
        bool number = false;
        int kind = item.toInt(&number);
        if (!number) {
            QString name = item;
            if (name.startsWith(QStringLiteral("dt"), Qt::CaseInsensitive))
                name = name.mid(2);
            // An unmatched name keeps kind at -1 and goes on to the range check; the loop has no
            // break, but the names are distinct so at most one matches.
            kind = -1;
            for (qsizetype k = 0; k < names.size(); ++k) {
                if (names.at(k).compare(name, Qt::CaseInsensitive) == 0)
                    kind = int(k);
            }
        }
        // Numbers and matched names alike must lie between dtUnknown and dtRAM; anything else
        // throws, which main reports with the usage line and status 2.
        if (kind < dtUnknown || kind > dtRAM)
            throw GalleryUsageError();
        kinds.insert(TDriveType(kind));
    }
    return kinds;
}

// Every operation below registers fixed argument bounds, so main rejects a wrong count before the
// lambda runs; results are printed through gallery::print.
const GalleryRegistrar createDir("CreateDir", "DIR", 1, 1, [](const QStringList &args, QTextStream &out) {
    gallery::print(out, Lumvar->F->CreateDir(gallery::text(args, 0)));
    return 0;
});

const GalleryRegistrar createDirF("CreateDirF", "FILE", 1, 1, [](const QStringList &args, QTextStream &out) {
    gallery::print(out, Lumvar->F->CreateDirF(gallery::text(args, 0)));
    return 0;
});

const GalleryRegistrar removeDir("RemoveDir", "DIR", 1, 1, [](const QStringList &args, QTextStream &out) {
    gallery::print(out, Lumvar->F->RemoveDir(gallery::text(args, 0)));
    return 0;
});

const GalleryRegistrar fileCopy("FileCopy", "OLD NEW", 2, 2, [](const QStringList &args, QTextStream &out) {
    gallery::print(out, Lumvar->F->FileCopy(gallery::text(args, 0), gallery::text(args, 1)));
    return 0;
});

// Prints nothing, and returns 0 whatever the copy did.
const GalleryRegistrar dirCopy("DirCopy", "OLD NEW", 2, 2, [](const QStringList &args, QTextStream &) {
    Lumvar->F->DirCopy(gallery::text(args, 0), gallery::text(args, 1));
    return 0;
});

const GalleryRegistrar fileSystem("FileSystem", "DIR MASK TREE WRITEDIR WRITEALT WRITESIZE WRITETIME", 7, 7,
                                  [](const QStringList &args, QTextStream &out) {
                                      // The listing is written with no newline added, since it
                                      // ends its own lines; each flag must read as true/false or
                                      // 1/0, and all are read before the call, so a bad flag
                                      // throws before any listing is made.
                                      out << Lumvar->F->FileSystem(gallery::text(args, 0), gallery::text(args, 1),
                                                                   gallery::boolean(args, 2), gallery::boolean(args, 3),
                                                                   gallery::boolean(args, 4), gallery::boolean(args, 5),
                                                                   gallery::boolean(args, 6));
                                      return 0;
                                  });

const GalleryRegistrar
    dirFileExists("DirFileExists", "DIR MASK TREE", 3, 3, [](const QStringList &args, QTextStream &out) {
        gallery::print(
            out, Lumvar->F->DirFileExists(gallery::text(args, 0), gallery::text(args, 1), gallery::boolean(args, 2)));
        return 0;
    });

const GalleryRegistrar dirNullList("DirNullList", "DIR", 1, 1, [](const QStringList &args, QTextStream &out) {
    TStringList sl;
    // DirNullList fills sl in place, which is then printed one entry a line.
    Lumvar->F->DirNullList(gallery::text(args, 0), sl);
    gallery::print(out, sl);
    return 0;
});

const GalleryRegistrar fileSize("FileSize", "FILE", 1, 1, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->F->FileSize(gallery::text(args, 0)) << "\n";
    return 0;
});

const GalleryRegistrar fileAgeDT("FileAgeDT", "FILE", 1, 1, [](const QStringList &args, QTextStream &out) {
    // 17 significant digits let the printed TDateTime read back as the same double.
    out << QString::number(Lumvar->F->FileAgeDT(gallery::text(args, 0)), 'g', 17) << "\n";
    return 0;
});

const GalleryRegistrar driveList("DriveList", "KINDS  (numbers 0-6 or names, \"|\" between)", 1, 1,
                                 [](const QStringList &args, QTextStream &out) {
                                     TStringList sl;
                                     // An empty KINDS argument gives an empty set rather than a
                                     // usage error.
                                     Lumvar->F->DriveList(driveTypes(args, 0), sl);
                                     gallery::print(out, sl);
                                     return 0;
                                 });

const GalleryRegistrar diskExists("DiskExists", "LETTER", 1, 1, [](const QStringList &args, QTextStream &out) {
    QString kind;
    // An empty LETTER passes the null character and two or more characters throw; kind is filled
    // by the call and printed on the line after the result.
    gallery::print(out, Lumvar->F->DiskExists(gallery::character(args, 0), kind));
    out << kind << "\n";
    return 0;
});

} // namespace

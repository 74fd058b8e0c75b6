// The markup tag helpers. LINES is one argument, its lines separated by "|";
// X is a column from 1, Y a line index from 0. Positions print as "(X, Y)".
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

#include <limits>

namespace {

// The int limits are held as qint64 so they can serve as the range passed to gallery::integer. A
// value inside them survives the cast back to int.
constexpr qint64 IntMin = std::numeric_limits<int>::min();
constexpr qint64 IntMax = std::numeric_limits<int>::max();

TPoint point(const QStringList &args, int i)
{
    return TPoint(int(gallery::integer(args, i, IntMin, IntMax)), int(gallery::integer(args, i + 1, IntMin, IntMax)));
}

// TPoint(3, 0) becomes "(3, 0)".
QString pointText(TPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Prints three lines: the returned text, then P1, then P2.
void printFound(QTextStream &out, const QString &text, TPoint P1, TPoint P2)
{
    out << text << "\n" << pointText(P1) << "\n" << pointText(P2) << "\n";
}

const GalleryRegistrar teg1("Teg1", "S NAME ATTR  (prints the value and its quotation mark)", 3, 3,
                            [](const QStringList &args, QTextStream &out) {
                                // apostrophe is an out-argument of Teg1, default-constructed
                                // before the call. It is printed on the line after the value.
                                QChar apostrophe;
                                out << Lumvar->Teg1(gallery::text(args, 0), gallery::text(args, 1),
                                                    gallery::text(args, 2), apostrophe)
                                    << "\n"
                                    << apostrophe << "\n";
                                return 0;
                            });

const GalleryRegistrar teg1ValueNew("Teg1ValueNew", "S NAME ATTR VALUE", 4, 4,
                                    [](const QStringList &args, QTextStream &out) {
                                        out << Lumvar->Teg1ValueNew(gallery::text(args, 0), gallery::text(args, 1),
                                                                    gallery::text(args, 2), gallery::text(args, 3))
                                            << "\n";
                                        return 0;
                                    });

const GalleryRegistrar teg2("Teg2", "S NAME [TEGEXC]  (TEGEXC: rules separated by \"|\")", 2, 3,
                            [](const QStringList &args, QTextStream &out) {
                                const QString s = gallery::text(args, 0);
                                const QString name = gallery::text(args, 1);
                                // With a third argument, it is split into a list of rules and
                                // passed on. Without one, the two-argument overload is used.
                                out << (args.size() > 2 ? Lumvar->Teg2(s, name, gallery::list(args, 2))
                                                        : Lumvar->Teg2(s, name))
                                    << "\n";
                                return 0;
                            });

const GalleryRegistrar teg3("Teg3", "LINES X Y NAME ATTR VALUE S1310  (prints the text, P1, P2)", 7, 7,
                            [](const QStringList &args, QTextStream &out) {
                                // P1 and P2 are default-constructed and passed as out-arguments,
                                // so the printed positions are whatever Teg3 leaves in them.
                                TPoint P1;
                                TPoint P2;
                                // The arguments are used in this order: 0 LINES, 1 and 2 the
                                // point, 3 NAME, 4 ATTR, 5 VALUE, 6 S1310. That makes seven,
                                // matching the registrar's bounds of 7 and 7.
                                const QString r = Lumvar->Teg3(gallery::list(args, 0), point(args, 1), P1, P2,
                                                               gallery::text(args, 3), gallery::text(args, 4),
                                                               gallery::text(args, 5), gallery::text(args, 6));
                                printFound(out, r, P1, P2);
                                return 0;
                            });

const GalleryRegistrar teg3_1("Teg3_1", "LINES X Y NAME ATTR  (prints the value, P1, P2)", 5, 5,
                              [](const QStringList &args, QTextStream &out) {
                                  TPoint P1;
                                  TPoint P2;
                                  // Five arguments in all: LINES, the two coordinates, NAME and
                                  // ATTR.
                                  const QString r = Lumvar->Teg3_1(gallery::list(args, 0), point(args, 1), P1, P2,
                                                                   gallery::text(args, 3), gallery::text(args, 4));
                                  printFound(out, r, P1, P2);
                                  return 0;
                              });

const GalleryRegistrar teg4("Teg4", "LINES X Y NAME ATTR VALUE S1310  (prints the text, P1, P2)", 7, 7,
                            [](const QStringList &args, QTextStream &out) {
                                TPoint P1;
                                TPoint P2;
                                const QString r = Lumvar->Teg4(gallery::list(args, 0), point(args, 1), P1, P2,
                                                               gallery::text(args, 3), gallery::text(args, 4),
                                                               gallery::text(args, 5), gallery::text(args, 6));
                                printFound(out, r, P1, P2);
                                return 0;
                            });

const GalleryRegistrar
    teg4_2("Teg4_2", "LINES X Y NAME  (prints the text, P1, P2)", 4, 4, [](const QStringList &args, QTextStream &out) {
        TPoint P1;
        TPoint P2;
        // Four arguments in all: LINES, the two coordinates and NAME.
        const QString r = Lumvar->Teg4_2(gallery::list(args, 0), point(args, 1), P1, P2, gallery::text(args, 3));
        printFound(out, r, P1, P2);
        return 0;
    });

const GalleryRegistrar teg5("Teg5", "LINES X Y  (prints the name and P1)", 3, 3,
                            [](const QStringList &args, QTextStream &out) {
                                TPoint P1;
                                // Only P1 is an out-argument here, so two lines are printed rather
                                // than three.
                                out << Lumvar->Teg5(gallery::list(args, 0), point(args, 1), P1) << "\n"
                                    << pointText(P1) << "\n";
                                return 0;
                            });

const GalleryRegistrar teg6("Teg6", "LINES X Y  (prints the text, P1, P2)", 3, 3,
                            [](const QStringList &args, QTextStream &out) {
                                TPoint P1;
                                TPoint P2;
                                // Takes only LINES and the point and prints the usual three lines.
                                const QString r = Lumvar->Teg6(gallery::list(args, 0), point(args, 1), P1, P2);
                                printFound(out, r, P1, P2);
                                return 0;
                            });

const GalleryRegistrar tegN("TegN", "N STR NAME ATTR VALUE S1310", 6, 6, [](const QStringList &args, QTextStream &out) {
    // N is read within 0 to 255, the range that the quint8 cast keeps unchanged. The other five
    // arguments are passed on as text in order.
    out << Lumvar->TegN(quint8(gallery::integer(args, 0, 0, 255)), gallery::text(args, 1), gallery::text(args, 2),
                        gallery::text(args, 3), gallery::text(args, 4), gallery::text(args, 5))
        << "\n";
    return 0;
});

const GalleryRegistrar webBrowserFormatText("WebBrowserFormatText", "LINES  (prints the lines, one a line)", 1, 1,
                                            [](const QStringList &args, QTextStream &out) {
                                                // sl is built from the "|"-separated argument and
                                                // passed to WebBrowserFormatText. Whatever the call
                                                // leaves in sl is then printed one entry per line.
                                                TStringList sl = gallery::list(args, 0);
                                                Lumvar->WebBrowserFormatText(sl);
                                                gallery::print(out, sl);
                                                return 0;
                                            });

} // namespace

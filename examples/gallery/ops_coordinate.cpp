// The coordinate dialog. A record is one argument of "|"-separated fields in
// the record's order; fields left out take their defaults:
//   AlfaName|BetaName|AlfaStr|BetaStr|AlfaReal|BetaReal|AlfaChar|BetaChar|
//   Alfa0|Alfa1|Beta0|Beta1|AlfaDelta|BetaDelta|Comma|Fokus
// as in
//   lumvar-gallery Form42Coordinate 'Прямое восхождение|Склонение|1|-0.5|||h|°|0|24|-90|90|12|180|0'
// Prints the result, then the record one field a line in the same order.
// Reals are printed with "." and up to 15 significant digits.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/tformn.h"

#include <climits>

namespace {

QString real(double v)
{
    return QString::number(v, 'g', 15);
}

TFormCoordinate record(const QStringList &args, int i)
{
    const QStringList f = gallery::list(args, i);
    if (f.size() > 16)
        throw GalleryUsageError();
    const auto at = [&f](int k) { return QStringList{f.value(k)}; };
    const auto realAt = [&](int k) { return f.value(k).isEmpty() ? 0.0 : gallery::real(at(k), 0); };
    const auto intAt = [&](int k) {
        return f.value(k).isEmpty() ? 0 : int(gallery::integer(at(k), 0, INT_MIN, INT_MAX));
    };
    TFormCoordinate c;
    c.AlfaName = f.value(0);
    c.BetaName = f.value(1);
    c.AlfaStr = f.value(2);
    c.BetaStr = f.value(3);
    c.AlfaReal = realAt(4);
    c.BetaReal = realAt(5);
    c.AlfaChar = gallery::character(at(6), 0);
    c.BetaChar = gallery::character(at(7), 0);
    c.Alfa0 = intAt(8);
    c.Alfa1 = intAt(9);
    c.Beta0 = intAt(10);
    c.Beta1 = intAt(11);
    c.AlfaDelta = intAt(12);
    c.BetaDelta = intAt(13);
    c.Comma = f.value(14).isEmpty() ? 0 : quint8(gallery::integer(at(14), 0, 0, 255));
    c.Fokus = !f.value(15).isEmpty() && gallery::boolean(at(15), 0);
    return c;
}

void print(QTextStream &out, const TFormCoordinate &c)
{
    out << c.AlfaName << "\n"
        << c.BetaName << "\n"
        << c.AlfaStr << "\n"
        << c.BetaStr << "\n"
        << real(c.AlfaReal) << "\n"
        << real(c.BetaReal) << "\n"
        << c.AlfaChar << "\n"
        << c.BetaChar << "\n"
        << c.Alfa0 << "\n"
        << c.Alfa1 << "\n"
        << c.Beta0 << "\n"
        << c.Beta1 << "\n"
        << c.AlfaDelta << "\n"
        << c.BetaDelta << "\n"
        << int(c.Comma) << "\n";
    gallery::print(out, c.Fokus);
}

const GalleryRegistrar coordinate("Form42Coordinate", "COORD", 1, 1, [](const QStringList &args, QTextStream &out) {
    TFormCoordinate c = record(args, 0);
    gallery::print(out, Lumvar->Form42Coordinate(c));
    print(out, c);
    return 0;
});

// TEXT true picks the form that writes the radians as text.
const GalleryRegistrar test("Form42Test", "ME1 ME2 COORD [TEXT]", 3, 4, [](const QStringList &args, QTextStream &out) {
    const TFormCoordinate c = record(args, 2);
    const bool asText = args.size() > 3 && gallery::boolean(args, 3);
    if (asText) {
        QString a, b;
        gallery::print(out, Lumvar->Form42Test(args.at(0), args.at(1), c, a, b));
        out << a << "\n" << b << "\n";
    } else {
        double a = 0.0;
        double b = 0.0;
        gallery::print(out, Lumvar->Form42Test(args.at(0), args.at(1), c, a, b));
        out << real(a) << "\n" << real(b) << "\n";
    }
    return 0;
});

const GalleryRegistrar grad("Form42Grad", "C", 1, 1, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->Form42Grad(gallery::character(args, 0)) << "\n";
    return 0;
});

} // namespace

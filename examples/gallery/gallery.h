#pragma once

#include <QChar>
#include <QStringList>
#include <QTextStream>

#include <functional>

// One operation of the gallery: takes the arguments after its name (text,
// in the operation's argument order), shows its dialog and prints its result
// and any changed in/out argument to `out`, one per line. Returns the exit code.
using GalleryOp = std::function<int(const QStringList &args, QTextStream &out)>;

struct GalleryRegistrar
{
    // Any number of arguments.
    GalleryRegistrar(const char *name, const char *usage, GalleryOp op);
    // Between minArgs and maxArgs arguments; any other count is a usage error.
    // Where an operation has overloads, the count picks one.
    GalleryRegistrar(const char *name, const char *usage, int minArgs, int maxArgs, GalleryOp op);
};

// Thrown by the argument readers below on a malformed argument: the gallery
// prints the operation's usage line and exits with status 2.
struct GalleryUsageError
{
};

// Argument readers. A missing argument reads as an empty text.
namespace gallery {

QString text(const QStringList &args, int i);
// An open array: one argument of "|"-separated elements; an empty argument
// is an empty array.
QStringList list(const QStringList &args, int i);
// Decimal, optionally signed; anything else is a usage error.
qint64 integer(const QStringList &args, int i);
// An integer in [lo, hi]; anything else is a usage error.
qint64 integer(const QStringList &args, int i, qint64 lo, qint64 hi);
// A decimal fraction with "." or ","; anything else is a usage error.
double real(const QStringList &args, int i);
// "true"/"false" or "1"/"0"; anything else is a usage error.
bool boolean(const QStringList &args, int i);
// One character; empty is the null character; longer is a usage error.
QChar character(const QStringList &args, int i);
// The same for each element of an open array.
QList<QChar> characters(const QStringList &args, int i);

// Results: a Boolean as "true"/"false", a list one element a line.
void print(QTextStream &out, bool b);
void print(QTextStream &out, const QStringList &lines);

} // namespace gallery

// Lenient reader kept for the older operations: "true", "1" or "yes".
bool galleryBool(const QString &s);

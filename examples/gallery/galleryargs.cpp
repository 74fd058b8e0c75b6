/*
 * Turns the gallery's text arguments into typed values and prints results; every strict reader
 * starts from text(), so a missing argument reads as empty, and a malformed value throws
 * GalleryUsageError for main to turn into the usage line and status 2.
 */
#include "examples/gallery/gallery.h"

#include <QLocale>

namespace gallery {

QString text(const QStringList &args, int i)
{
    return args.value(i);
}

QStringList list(const QStringList &args, int i)
{
    const QString s = text(args, i);
    // Splitting an empty text would give one empty element, hence the check; "a||b" still gives
    // three elements, the middle one empty.
    return s.isEmpty() ? QStringList() : s.split(u'|');
}

qint64 integer(const QStringList &args, int i)
{
    bool ok = false;
    // Base 10 only, so "0x10" fails, and an empty or missing argument fails too and throws.
    const qint64 v = text(args, i).toLongLong(&ok, 10);
    if (!ok)
        throw GalleryUsageError();
    return v;
}

qint64 integer(const QStringList &args, int i, qint64 lo, qint64 hi)
{
    const qint64 v = integer(args, i);
    if (v < lo || v > hi)
        throw GalleryUsageError();
    return v;
}

double real(const QStringList &args, int i)
{
    QString s = text(args, i).trimmed();
    // Lets "1,5" read as 1.5 under the C locale; a text with both marks, such as "1,000.5",
    // becomes "1.000.5" and throws.
    s.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok)
        throw GalleryUsageError();
    return v;
}

bool boolean(const QStringList &args, int i)
{
    const QString t = text(args, i).trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    throw GalleryUsageError();
}

namespace {

QChar oneChar(const QString &s)
{
    if (s.size() > 1)
        throw GalleryUsageError();
    return s.isEmpty() ? QChar() : s.front();
}

} // namespace

QChar character(const QStringList &args, int i)
{
    return oneChar(text(args, i));
}

QList<QChar> characters(const QStringList &args, int i)
{
    QList<QChar> chars;
    for (const QString &s : list(args, i))
        chars << oneChar(s);
    return chars;
}

void print(QTextStream &out, bool b)
{
    out << (b ? "true" : "false") << "\n";
}

void print(QTextStream &out, const QStringList &lines)
{
    for (const QString &line : lines)
        out << line << "\n";
}

} // namespace gallery

bool galleryBool(const QString &s)
{
    const QString t = s.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
}

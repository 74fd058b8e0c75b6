// The calendar date picker. Arguments follow the operations' own order; the
// three label arrays are one "|"-separated argument each (CAPTIONS texts,
// COLORS 0x00BBGGRR as decimal or 0x hex integers, SIZES decimal integers),
// and the number of arguments picks the overload.
//
//   lumvar-gallery Form41Calendar "" 2024 3 5 0.5 true false "Подпись" 0xFF 12
//
// Dates and times as numbers (TIME, DATETIME, JD) are printed with 17
// significant digits, so they read back as the same value; -693594 is the
// now marker. Form41CalendarS with three arguments takes the TDateTime form
// when DATETIME reads as a number ("45356.75") and the text form otherwise
// ("05.03.2024 18:00:00", or "" for today); with six it is the text form and
// with seven the TDateTime form with TIMEWRITE.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

#include <optional>

namespace {

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

QList<TColor> colours(const QStringList &args, int i)
{
    QList<TColor> r;
    for (const QString &element : gallery::list(args, i)) {
        const QString s = element.trimmed();
        bool ok = false;
        const qint64 v = s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? s.mid(2).toLongLong(&ok, 16)
                                                                                : s.toLongLong(&ok, 10);
        if (!ok || v < 0 || v > 0xFFFFFFFF)
            throw GalleryUsageError();
        r << TColor(v);
    }
    return r;
}

QList<int> sizes(const QStringList &args, int i)
{
    QList<int> r;
    for (const QString &element : gallery::list(args, i)) {
        bool ok = false;
        const int v = element.trimmed().toInt(&ok, 10);
        if (!ok)
            throw GalleryUsageError();
        r << v;
    }
    return r;
}

// The three label arrays from `first` on, empty when the call has none.
struct Labels
{
    QStringList captions;
    QList<TColor> colours;
    QList<int> sizes;
};

Labels labels(const QStringList &args, int first)
{
    if (args.size() <= first)
        return Labels();
    return Labels{gallery::list(args, first), colours(args, first + 1), sizes(args, first + 2)};
}

const GalleryRegistrar calendar("Form41Calendar", "SMS YEAR MONTH DAY TIME DATETIMEVIS JDVIS [CAPTIONS COLORS SIZES]",
                                7, 10, [](const QStringList &args, QTextStream &out) {
                                    if (args.size() != 7 && args.size() != 10)
                                        throw GalleryUsageError();
                                    const QString sms = gallery::text(args, 0);
                                    auto year = quint16(gallery::integer(args, 1, 0, 65535));
                                    auto month = quint16(gallery::integer(args, 2, 0, 65535));
                                    auto day = quint16(gallery::integer(args, 3, 0, 65535));
                                    TDateTime time = gallery::real(args, 4);
                                    const bool dateTimeVis = gallery::boolean(args, 5);
                                    const bool jdVis = gallery::boolean(args, 6);
                                    const Labels l = labels(args, 7);
                                    Lumvar->Form41Calendar(sms, year, month, day, time, dateTimeVis, jdVis, l.captions,
                                                           l.colours, l.sizes);
                                    out << year << "\n" << month << "\n" << day << "\n" << number(time) << "\n";
                                    return 0;
                                });

const GalleryRegistrar
    calendarDT("Form41CalendarDT", "SMS DATETIME DATETIMEVIS [CAPTIONS COLORS SIZES]", 3, 6,
               [](const QStringList &args, QTextStream &out) {
                   if (args.size() != 3 && args.size() != 6)
                       throw GalleryUsageError();
                   const QString sms = gallery::text(args, 0);
                   const TDateTime dt = gallery::real(args, 1);
                   const bool vis = gallery::boolean(args, 2);
                   const Labels l = labels(args, 3);
                   out << number(Lumvar->Form41CalendarDT(sms, dt, vis, l.captions, l.colours, l.sizes)) << "\n";
                   return 0;
               });

const GalleryRegistrar calendarJD("Form41CalendarJD", "SMS JD [CAPTIONS COLORS SIZES]", 2, 5,
                                  [](const QStringList &args, QTextStream &out) {
                                      if (args.size() != 2 && args.size() != 5)
                                          throw GalleryUsageError();
                                      const QString sms = gallery::text(args, 0);
                                      const double jd = gallery::real(args, 1);
                                      const Labels l = labels(args, 2);
                                      out << number(Lumvar->Form41CalendarJD(sms, jd, l.captions, l.colours, l.sizes))
                                          << "\n";
                                      return 0;
                                  });

// A DATETIME that reads as a number, or nothing.
std::optional<double> asNumber(const QStringList &args, int i)
{
    try {
        return gallery::real(args, i);
    } catch (const GalleryUsageError &) {
        return std::nullopt;
    }
}

const GalleryRegistrar
    calendarS("Form41CalendarS", "SMS DATETIME DATETIMEVIS [CAPTIONS COLORS SIZES [TIMEWRITE]]", 3, 7,
              [](const QStringList &args, QTextStream &out) {
                  if (args.size() == 4 || args.size() == 5)
                      throw GalleryUsageError();
                  const QString sms = gallery::text(args, 0);
                  const bool vis = gallery::boolean(args, 2);
                  const Labels l = labels(args, 3);
                  if (args.size() == 7) {
                      const TDateTime dt = gallery::real(args, 1);
                      const bool timeWrite = gallery::boolean(args, 6);
                      out << Lumvar->Form41CalendarS(sms, dt, vis, l.captions, l.colours, l.sizes, timeWrite) << "\n";
                  } else if (args.size() == 6) {
                      out << Lumvar->Form41CalendarS(sms, gallery::text(args, 1), vis, l.captions, l.colours, l.sizes)
                          << "\n";
                  } else if (const std::optional<double> dt = asNumber(args, 1)) {
                      out << Lumvar->Form41CalendarS(sms, *dt, vis) << "\n";
                  } else {
                      out << Lumvar->Form41CalendarS(sms, gallery::text(args, 1), vis) << "\n";
                  }
                  return 0;
              });

} // namespace

#pragma once

#include <QChar>
#include <QString>

// Angles in degrees and hours, reached as Lumvar->R. Angles are radians;
// texts are a sign and up to three numbers, each ended by a unit symbol
// ("-12°30′15,5″", "5ч 12м 7с"). delta is the count of text units in pi:
// 180 for degrees, 12 for hours.
class NRadian
{
public:
    // --- Angles ------------------------------------------------------------
    // The value in units (d + m/60 + s/3600, negated for a '-' sign); zn is
    // the sign, d, m, s the non-negative components, dms the unit symbols met.
    double Decode(const QString &str, QChar &zn, double &d, double &m, double &s, QString &dms) const;
    double StrToRadian(const QString &str, int delta) const;
    // d moved by whole turns into [d0, d0 + 360). A NaN or infinite d or d0
    // gives NaN; huge magnitudes are reduced with a remainder, not stepped.
    double Degree(double d, double d0) const;
    // dms: the symbols of the first, second and third component ("°" when
    // empty; fewer symbols, fewer components). The first component's integer
    // part is padded with Null to NullC digits, the others with '0' to 2;
    // Comma decimals on the last component; carries reach into the first.
    QString FormatString(double r, bool Sign, const QString &dms, QChar Null, quint8 NullC, quint8 Comma) const;
    QString FormatDegree(double Rad, bool Sign, const QString &dms, quint8 NullC, quint8 Comma) const;
    // Never signed, padded with '0'.
    QString FormatHour(double Rad, const QString &dms, quint8 NullC, quint8 Comma) const;
    // Degrees when Delta > 24, else hours.
    QString FormatAuto(double Rad, int Delta, bool Sign, const QString &dms, quint8 NullC, quint8 Comma) const;
    QString FormatDegree(const QString &Rad, bool Sign, const QString &dms, quint8 NullC, quint8 Comma) const;
    QString FormatHour(const QString &Rad, const QString &dms, quint8 NullC, quint8 Comma) const;
    QString FormatAuto(const QString &Rad, int Delta, bool Sign, const QString &dms, quint8 NullC, quint8 Comma) const;
    // Whether str is a valid angle within [a, b] units (name is the field's
    // label); on failure the reasons are shown in an error message. rad gets
    // the value in radians either way.
    bool Test(const QString &str, const QString &name, const QString &ed, int a, int b, double &rad, int delta,
              quint8 comma) const;
};

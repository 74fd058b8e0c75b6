#pragma once

#include <QList>
#include <QString>

// A matrix is stored by columns: p[k][j] is column k, row j.
using TArrayReal = QList<double>;
using TArrayReal2 = QList<TArrayReal>;

// Number parsing, formatting, numeral systems and arithmetic, reached as Lumvar->N.
class NNumber
{
public:
    // --- Basic element helpers ---------------------------------------------
    // The lower clamp first, the upper last: min > max gives max.
    int MinMax(int n, int min, int max) const;
    // A NaN n counts as below min.
    double MinMax(double n, double min, double max) const;

    // --- Number parsing and formatting -------------------------------------
    // Keeps digits, one leading '-' and the characters of sym; of the locale
    // separator (',' unless it is ',' or '.') only the first stays, and not
    // at either end. Empty or a lone '-' gives "0".
    QString StrToNumber(const QString &s, const QString &sym) const;
    // 0, after the number error message, when the digits overflow 64 bits.
    qint64 StrToInt(const QString &s) const;
    QString StrToIntToStr(const QString &s) const;
    // ',' and '.' both read as the decimal point; 0, after the number error
    // message, when the cleaned text cannot be read.
    double StrToFloat(const QString &s) const;
    // StrToInt of Count characters from Index (from 1).
    qint64 CopyInt(const QString &s, int Index, int Count) const;
    // At most k decimals, trailing fraction zeros dropped.
    QString FormatReal(double r, quint8 k) const;
    QString FormatReal(const QString &r, quint8 k) const;
    // count is the width wanted for the number with its separator, then "%".
    QString FormatPercent(double r, quint8 count) const;
    // num / den as a percentage; a den of 0 gives 0.
    QString FormatPercent(double num, double den, quint8 count) const;
    QString IntToStrGroup(qint64 n) const;
    QString IntToStrGroup(const QString &n) const;
    // Left-padded with '0' to at least len characters.
    QString IntToStrLen(qint64 n, quint8 len) const;
    QString IntToStrLen(qint64 n, const QString &len) const;
    QString IntToStrLen(const QString &n, quint8 len) const;
    int NumberLength(qint64 n) const;

    // --- Numeral systems ---------------------------------------------------
    // Bases 2..36; another base gives "" (writers) or 0 (readers). Digits are
    // 0-9 then A-Z; a reader takes letters in either case and any other
    // character as the digit 0. Integer arithmetic wraps modulo 2^64.
    // A negative n is written in the complement form of SystemNumN10toB.
    QString SystemNum10toB(qint64 n, quint8 b) const;
    QString SystemNum10to2(qint64 n) const;
    QString SystemNum10to16(qint64 n) const;
    // b^c - |n| for a negative n, c digits always: c follows the smallest of
    // 1, 2, 4, 8 bytes that holds n (FF is -1, FF7F is -129 in base 16).
    QString SystemNumN10toB(qint64 n, quint8 b) const;
    // c digits after a comma, cut, not rounded. NaN reads as 0 and
    // values beyond 64 bits are clamped.
    QString SystemNum10toB(double n, quint8 b, quint8 c) const;
    // num/den with exact digits after the comma; den 0 gives "". A negative
    // fraction has its integer part in complement form and the digits of
    // |num|/|den| after the comma.
    QString SystemNum10toB(qint64 num, qint64 den, quint8 b, quint8 c) const;
    qint64 SystemNumAto10(const QString &s, quint8 a) const;
    qint64 SystemNum2to10(const QString &s) const;
    qint64 SystemNum16to10(const QString &s) const;
    // Reads back what SystemNumN10toB writes; the width is the length of s.
    qint64 SystemNumNAto10(const QString &s, quint8 a) const;
    // Optional fraction after the first ','; no sign.
    double SystemNumRAto10(const QString &s, quint8 a) const;
    // A reading of 0 or below (wrapped) gives "0".
    QString SystemNumAtoB(const QString &s, quint8 a, quint8 b) const;

    // --- Number words ------------------------------------------------------
    // n in Russian words: "ноль", "минус пятнадцать", "двадцать одна тысяча".
    QString NumberWords(qint64 n) const;

    // --- Long arithmetic ---------------------------------------------------
    // Non-negative decimal digit texts of any length; a non-digit counts as 0.
    QString NumberAdd(const QString &a, const QString &b) const;
    QString NumberMul(const QString &a, const QString &b) const;
    // Exact up to 8192 digits (n <= 2728), the lowest 8192 digits beyond;
    // n <= 0 gives "1", a value whose kept digits are all zero gives "0".
    QString Factorial(int n) const;
    // Least common multiple of |a| and |b|; 0 when either is 0.
    int FractionCommonDenominator(int a, int b) const;
    // a1/b1 + a2/b2, reduced into a/b with b > 0 (0/b stays unreduced). A zero
    // denominator gives NaN with a = b = 0.
    double FractionAdding(int a1, int b1, int a2, int b2, int &a, int &b) const;
    // a*x^2 + b*x + c = 0: D always; roots only when D >= 0 and a != 0.
    bool EqualationQuadratic(double a, double b, double c, double &D, double &x1, double &x2) const;
    // The vertex abscissa; false when a = 0.
    bool EqualationQuadratic(double a, double b, double &xe) const;
    // The parabola through three points; false (and 0, 0, 0) when two share x.
    bool EqualationQuadratic(double x1, double y1, double x2, double y2, double x3, double y3, double &a, double &b,
                             double &c) const;
    double Sqrt3(double X) const;
    // X1 / X2 * Y2; 0 when X2 = 0.
    double ProportionY1(double X1, double X2, double Y2) const;

private:
    QChar LocaleDecimalSeparator() const;
    void ShowNumberError(const QString &Text, const QString &TypeEn, const QString &TypeRu,
                         const QString &Reason) const;
};

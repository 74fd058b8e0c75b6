#pragma once

#include <QString>
#include <QStringView>

// Russian number words, nominative, masculine unless noted. Shared by the
// number spelling and the date words. Each table is indexed by the value it
// names; unused indexes hold empty words.

// 0..19
inline constexpr QStringView NumberWordUnits[20] = {
    u"ноль",         u"один",       u"два",         u"три",        u"четыре",       u"пять",         u"шесть",
    u"семь",         u"восемь",     u"девять",      u"десять",     u"одиннадцать",  u"двенадцать",   u"тринадцать",
    u"четырнадцать", u"пятнадцать", u"шестнадцать", u"семнадцать", u"восемнадцать", u"девятнадцать",
};

// 1..2, feminine: the forms before "тысяча".
inline constexpr QStringView NumberWordUnitsFem[3] = {u"", u"одна", u"две"};

// 2..9
inline constexpr QStringView NumberWordTens[10] = {
    u"",          u"",           u"двадцать",  u"тридцать",    u"сорок",
    u"пятьдесят", u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто",
};

// 1..9
inline constexpr QStringView NumberWordHundreds[10] = {
    u"", u"сто", u"двести", u"триста", u"четыреста", u"пятьсот", u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот",
};

// The forms of a scale word: after 1, after 2..4, after 0, 5..9 and 11..14.
enum NumberWordForm { NumberWordForm1 = 0, NumberWordForm234 = 1, NumberWordForm5 = 2 };

// The form a noun takes after n, by its last two digits.
inline constexpr NumberWordForm NumberWordFormOf(quint64 n)
{
    const quint64 lastTwo = n % 100;
    const quint64 last = n % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return NumberWordForm5;
    if (last == 1)
        return NumberWordForm1;
    if (last >= 2 && last <= 4)
        return NumberWordForm234;
    return NumberWordForm5;
}

// Group 1..6 of three digits: 10^3 .. 10^18.
inline constexpr QStringView NumberWordScales[7][3] = {
    {u"", u"", u""},
    {u"тысяча", u"тысячи", u"тысяч"},
    {u"миллион", u"миллиона", u"миллионов"},
    {u"миллиард", u"миллиарда", u"миллиардов"},
    {u"триллион", u"триллиона", u"триллионов"},
    {u"квадриллион", u"квадриллиона", u"квадриллионов"},
    {u"квинтиллион", u"квинтиллиона", u"квинтиллионов"},
};

// v (0..999) in words, "" for 0; fem takes "одна", "две" for the last digit.
QString NumberWordsBelowThousand(int v, bool fem);

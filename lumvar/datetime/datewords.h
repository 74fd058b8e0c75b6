/*
 * Holds the Russian word tables for writing dates and times. It has weekday and month names in
 * plain and capitalised forms, with months also in the genitive, and ordinals for days of a month
 * and for years. It also has zodiac and Chinese-calendar animal names and the built phrase tables
 * for hours, minutes and seconds. A table is indexed by the value it names, so a weekday from
 * decode or weekdayOfDay (1 = Monday) or a month 1-12 picks its word directly. Year ordinals are
 * split into units through nineteen, tens, hundreds and thousands.
 */
#pragma once

#include <QString>
#include <QStringView>

#include <array>

// Russian date words. Each table is indexed by the value it names (weekdays
// 1 = Monday ... 7 = Sunday, months 1-12); unused indexes hold empty words.

inline constexpr QStringView WeekdayShort[8] = {u"", u"пн", u"вт", u"ср", u"чт", u"пт", u"сб", u"вс"};
inline constexpr QStringView WeekdayShortCap[8] = {u"", u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб", u"Вс"};
inline constexpr QStringView WeekdayFull[8] = {u"",        u"понедельник", u"вторник", u"среда",
                                               u"четверг", u"пятница",     u"суббота", u"воскресенье"};
inline constexpr QStringView WeekdayFullCap[8] = {u"",        u"Понедельник", u"Вторник", u"Среда",
                                                  u"Четверг", u"Пятница",     u"Суббота", u"Воскресенье"};

// Nominative names, capitalised; index 1 is January.
inline constexpr QStringView MonthNames[13] = {u"",        u"Январь", u"Февраль", u"Март",   u"Апрель",
                                               u"Май",     u"Июнь",   u"Июль",    u"Август", u"Сентябрь",
                                               u"Октябрь", u"Ноябрь", u"Декабрь"};
// Genitive forms in lower case, as they follow a day ordinal: "первое января".
inline constexpr QStringView MonthNamesGen[13] = {u"",        u"января", u"февраля", u"марта",   u"апреля",
                                                  u"мая",     u"июня",   u"июля",    u"августа", u"сентября",
                                                  u"октября", u"ноября", u"декабря"};

// Neuter ordinals of the days of a month.
inline constexpr QStringView DayOrdinals[32] = {
    u"",
    u"первое",
    u"второе",
    u"третье",
    u"четвертое",
    u"пятое",
    u"шестое",
    u"седьмое",
    u"восьмое",
    u"девятое",
    u"десятое",
    u"одиннадцатое",
    u"двенадцатое",
    u"тринадцатое",
    u"четырнадцатое",
    u"пятнадцатое",
    u"шестнадцатое",
    u"семнадцатое",
    u"восемнадцатое",
    u"девятнадцатое",
    u"двадцатое",
    u"двадцать первое",
    u"двадцать второе",
    u"двадцать третье",
    u"двадцать четвертое",
    u"двадцать пятое",
    u"двадцать шестое",
    u"двадцать седьмое",
    u"двадцать восьмое",
    u"двадцать девятое",
    u"тридцатое",
    u"тридцать первое",
};

// Masculine ordinals for years.
inline constexpr QStringView YearOrdinalUnits[20] = {
    u"нулевой",     u"первый",       u"второй",      u"третий",        u"четвертый",
    u"пятый",       u"шестой",       u"седьмой",     u"восьмой",       u"девятый",
    u"десятый",     u"одиннадцатый", u"двенадцатый", u"тринадцатый",   u"четырнадцатый",
    u"пятнадцатый", u"шестнадцатый", u"семнадцатый", u"восемнадцатый", u"девятнадцатый",
};
// Indexes 0 and 1 are empty; ten through nineteen stand in YearOrdinalUnits.
inline constexpr QStringView YearOrdinalTens[10] = {
    u"",
    u"",
    u"двадцатый",
    u"тридцатый",
    u"сороковой",
    u"пятидесятый",
    u"шестидесятый",
    u"семидесятый",
    u"восьмидесятый",
    u"девяностый",
};
inline constexpr QStringView YearOrdinalHundreds[10] = {
    u"",          u"сотый",      u"двухсотый", u"трехсотый",   u"четырехсотый",
    u"пятисотый", u"шестисотый", u"семисотый", u"восьмисотый", u"девятисотый",
};
inline constexpr QStringView YearOrdinalThousands[10] = {
    u"",
    u"тысячный",
    u"двухтысячный",
    u"трехтысячный",
    u"четырехтысячный",
    u"пятитысячный",
    u"шеститысячный",
    u"семитысячный",
    u"восьмитысячный",
    u"девятитысячный",
};

// "ноль часов" ... "двадцать три часа"; minutes and seconds 0-59.
const std::array<QString, 24> &HourWords();
// Feminine counting: "одна минута", "две минуты"; seconds likewise.
const std::array<QString, 60> &MinuteWords();
const std::array<QString, 60> &SecondWords();

// The first day of the sign that starts in each month, and the signs.
inline constexpr int ZodiacFirstDay[13] = {0, 20, 19, 20, 21, 21, 21, 22, 21, 23, 23, 22, 22};
// ZodiacSigns[m] is the sign whose first day is ZodiacFirstDay[m] of month m; index 1 pairs day 20
// with "водолей".
inline constexpr QStringView ZodiacSigns[13] = {u"",         u"водолей", u"рыбы",   u"овен", u"телец",
                                                u"близнецы", u"рак",     u"лев",    u"дева", u"весы",
                                                u"скорпион", u"стрелец", u"козерог"};

// Twelve animals at indexes 1-12, each with its alternative name in brackets; the Cap and Gen
// tables keep the same order, capitalised and in the genitive.
inline constexpr QStringView ChineseZodiac[13] = {
    u"",       u"мышь (крыса)", u"корова (бык)", u"тигр",           u"кролик (заяц)", u"дракон",         u"змея",
    u"лошадь", u"овца (коза)",  u"обезьяна",     u"курица (петух)", u"собака",        u"кабан (свинья)",
};
inline constexpr QStringView ChineseZodiacCap[13] = {
    u"",       u"Мышь (крыса)", u"Корова (бык)", u"Тигр",           u"Кролик (заяц)", u"Дракон",         u"Змея",
    u"Лошадь", u"Овца (коза)",  u"Обезьяна",     u"Курица (петух)", u"Собака",        u"Кабан (свинья)",
};
inline constexpr QStringView ChineseZodiacGen[13] = {
    u"",       u"мыши (крысы)", u"коровы (быка)", u"тигра",           u"кролика (зайца)", u"дракона",         u"змеи",
    u"лошади", u"овцы (козы)",  u"обезьяны",      u"курицы (петуха)", u"собаки",          u"кабана (свиньи)",
};

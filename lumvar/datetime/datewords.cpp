/*
 * Builds the hour, minute and second phrase tables, each once on its first call, from the number
 * words and the noun form NumberWordFormOf picks for each count.
 */
#include "lumvar/datetime/datewords.h"

#include "lumvar/text/numberwords.h"

namespace {

// Cardinal n (0-59) and the noun in the form the number takes; fem picks
// "одна"/"две".
QString countPhrase(int n, bool fem, QStringView one, QStringView few, QStringView many)
{
    const QStringView forms[] = {one, few, many};
    const QString number = n == 0 ? NumberWordUnits[0].toString() : NumberWordsBelowThousand(n, fem);
    // forms is ordered one, few, many, the order in which the index NumberWordFormOf returns is
    // read.
    return number + u' ' + forms[NumberWordFormOf(quint64(n))].toString();
}

template<std::size_t N> std::array<QString, N> buildTable(bool fem, QStringView one, QStringView few, QStringView many)
{
    std::array<QString, N> t;
    for (std::size_t i = 0; i < N; ++i)
        t[i] = countPhrase(int(i), fem, one, few, many);
    return t;
}

} // namespace

const std::array<QString, 24> &HourWords()
{
    static const auto t = buildTable<24>(false, u"час", u"часа", u"часов");
    return t;
}

const std::array<QString, 60> &MinuteWords()
{
    // Feminine, so the counts 1 and 2 take "одна" and "две".
    static const auto t = buildTable<60>(true, u"минута", u"минуты", u"минут");
    return t;
}

const std::array<QString, 60> &SecondWords()
{
    static const auto t = buildTable<60>(true, u"секунда", u"секунды", u"секунд");
    return t;
}

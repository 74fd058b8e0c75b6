#include "lumvar/datetime/datewords.h"

#include "lumvar/text/numberwords.h"

namespace {

// Cardinal n (0-59) and the noun in the form the number takes; fem picks
// "одна"/"две".
QString countPhrase(int n, bool fem, QStringView one, QStringView few, QStringView many)
{
    auto unit = [fem](int u) -> QString {
        if (fem && (u == 1 || u == 2))
            return NumberWordUnitsFem[u].toString();
        return NumberWordUnits[u].toString();
    };
    QString number;
    if (n < 20) {
        number = unit(n);
    } else {
        number = NumberWordTens[n / 10].toString();
        if (n % 10 > 0)
            number += u' ' + unit(n % 10);
    }
    QStringView noun = many;
    const int last2 = n % 100;
    const int last = n % 10;
    if (last2 < 11 || last2 > 14) {
        if (last == 1)
            noun = one;
        else if (last >= 2 && last <= 4)
            noun = few;
    }
    return number + u' ' + noun.toString();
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
    static const auto t = buildTable<60>(true, u"минута", u"минуты", u"минут");
    return t;
}

const std::array<QString, 60> &SecondWords()
{
    static const auto t = buildTable<60>(true, u"секунда", u"секунды", u"секунд");
    return t;
}

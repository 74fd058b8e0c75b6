#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <random>

// Random text for the parsers: mostly the characters they treat specially,
// runs of digits, and some arbitrary code units.
class TextSource
{
public:
    explicit TextSource(std::uint64_t seed)
        : engine(seed)
    {
    }

    QString next(int maxLength)
    {
        static const QString special = QStringLiteral("0123456789#-,. +°′″'\"чмсabfzAFZ#&;ЁёЖж");
        const int length = pick(maxLength + 1);
        QString s;
        while (s.size() < length) {
            switch (pick(8)) {
            case 0:
                // Now and then a run long enough to overflow 64 bits (the
                // number reader then reports it).
                s += QString(pick(40) == 0 ? pick(40) + 1 : pick(4) + 1, QChar(char16_t(u'0' + pick(10))));
                break;
            case 1:
                s += QChar(char16_t(pick(0x10000)));
                break;
            default:
                s += special[pick(int(special.size()))];
            }
        }
        return s;
    }

    int pick(int range) { return std::uniform_int_distribution<int>(0, range - 1)(engine); }

private:
    std::mt19937_64 engine;
};

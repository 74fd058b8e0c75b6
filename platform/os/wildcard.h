#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Windows-style name masks.
namespace platform {

// "*" any run of characters and "?" one, letters compared without case;
// nothing else is special.
bool matchesWildcard(QStringView name, QStringView mask);

// As matchesWildcard, but "*.*" matches every name, a mask ending in "." only
// names without a dot, and an empty mask nothing.
bool matchesMask(QStringView name, QStringView mask);

// "*" and "*.*": masks that let every name through.
bool matchesEveryName(QStringView mask);

// A mask that may name several masks parted by ";" ("*.txt;*.ini"): a name
// matches when it matches any of them as matchesMask has it. Blanks around
// the parts go and empty parts are dropped; a mask without ";" is the one
// mask exactly as typed. Parsed once, so a walk tests each name once.
class MaskList
{
public:
    MaskList() = default;
    explicit MaskList(const QString &mask);

    bool matches(QStringView name) const;
    // Whether every name matches, so no name needs testing.
    bool matchesEveryName() const { return m_all; }
    // Whether no name can match: the mask is empty or only separators.
    bool matchesNoName() const;

private:
    QStringList m_parts;
    bool m_all = false;
};

} // namespace platform

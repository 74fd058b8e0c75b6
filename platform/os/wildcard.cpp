/*
 * Matches names against DOS-style masks. '*' and '?' are wildcards, and letters compare without
 * case. "*" and "*.*" match every name, and a trailing '.' means the name has no dot. MaskList
 * splits a ';'-separated list, trims the parts and drops duplicates, and a name matches when any
 * part does.
 */
#include "platform/os/wildcard.h"

#include <algorithm>

namespace platform {

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

bool matchesEveryName(QStringView mask)
{
    return mask == u"*" || mask == u"*.*";
}

// Iterative, with one backtrack point: linear for masks with few stars.
bool matchesWildcard(QStringView name, QStringView mask)
{
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        // '?' takes any one character; every other non-star character is compared by case folding.
        if (m < mask.size() && mask[m] != u'*' && (mask[m] == u'?' || sameLetter(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == u'*') {
            // Remembers the latest star and where its match began; the star first matches nothing.
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            // On a mismatch, the last star takes one more character and the rest of the mask is
            // retried. Example: for name "abc" and mask "*c", the retries go on until n reaches
            // 'c'.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty remainder of the name.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

bool matchesMask(QStringView name, QStringView mask)
{
    if (mask.isEmpty())
        return false;
    if (matchesEveryName(mask))
        return true;
    // Example: the mask "abc." matches "abc" but not "abc.txt".
    if (mask.endsWith(u'.')) {
        if (name.contains(u'.'))
            return false;
        return matchesWildcard(name, mask.chopped(1));
    }
    return matchesWildcard(name, mask);
}

MaskList::MaskList(const QString &mask)
{
    // Without ';' the mask is kept as given, untrimmed and possibly empty, so matchesNoName can
    // still detect an empty mask.
    if (!mask.contains(u';')) {
        m_parts.append(mask);
    } else {
        for (const QString &part : mask.split(u';')) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty() && !m_parts.contains(trimmed))
                m_parts.append(trimmed);
        }
    }
    m_all = std::any_of(m_parts.cbegin(), m_parts.cend(),
                        [](const QString &part) { return platform::matchesEveryName(part); });
}

bool MaskList::matchesNoName() const
{
    return std::all_of(m_parts.cbegin(), m_parts.cend(), [](const QString &part) { return part.isEmpty(); });
}

bool MaskList::matches(QStringView name) const
{
    if (m_all)
        return true;
    return std::any_of(m_parts.cbegin(), m_parts.cend(),
                       [name](const QString &part) { return matchesMask(name, part); });
}

} // namespace platform

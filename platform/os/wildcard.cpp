#include "platform/os/wildcard.h"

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
        if (m < mask.size() && mask[m] != u'*' && (mask[m] == u'?' || sameLetter(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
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
    if (mask.endsWith(u'.')) {
        if (name.contains(u'.'))
            return false;
        return matchesWildcard(name, mask.chopped(1));
    }
    return matchesWildcard(name, mask);
}

} // namespace platform

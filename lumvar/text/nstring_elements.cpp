/*
 * Picks one field or one character out of a string by its 1-based position.
 */
#include "lumvar/text/nstring.h"

QString NString::CopyN(const QString &s, quint8 index, QChar c) const
{
    int left = index == 0 ? 1 : index;
    qsizetype start = 0;
    qsizetype length = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == c) {
            // left reaches 1 just past the separator that opens the wanted field, so field 2 of
            // "a;bc;d" gives start 2, length 2, "bc".
            if (--left == 0)
                break;
            if (left == 1)
                start = i + 1;
        } else if (left == 1) {
            ++length;
        }
    }
    return s.mid(start, length);
}

QChar NString::SymbolChar(const QString &s, int i, QChar c) const
{
    const qsizetype at = i < 1 ? 1 : i;
    return at <= s.size() ? s[at - 1] : c;
}

/*
 * Scans one string of markup, with 1-based positions and 0 for none. tagStart finds a named
 * opening tag, tagScan reads to the end of a tag past quoted values, and attrSearch finds an
 * attribute inside it. tagName and selfClosing read a scanned tag, and lower and trimBlanks
 * prepare text for comparison.
 */
#include "lumvar/core/tagscan.h"

#include "lumvar/text/nstring.h"

namespace lumvar::tags {

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Characters that may stand in a name before an attribute: digits, Latin
// letters, "[" and code 184 (a Cyrillic letter in the 8-bit page the markup
// came from), and everything from 192 up.
bool continuesName(QChar c)
{
    const char16_t u = c.unicode();
    // Code 0 counts as a name character too; "-" and other punctuation do not.
    return u == 0 || u > 191 || u == 184 || u == u'[' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')
           || (u >= u'a' && u <= u'z');
}

} // namespace

QString lower(const QString &s)
{
    return NString().AnsiLowerCase(s, 1, 0);
}

qsizetype tagStart(const QString &t, const QString &name)
{
    const QString lt = lower(t);
    const QString open = u'<' + lower(name);
    qsizetype best = -1;
    // The earliest of the three endings wins, and one is required, so "<p" does not match "<pre>".
    // Example: "x<P id=1>" with name "p" gives 2.
    for (const QString &end : {QStringLiteral(" "), QStringLiteral(">"), QStringLiteral("/>")}) {
        const qsizetype i = lt.indexOf(open + end);
        if (i >= 0 && (best < 0 || i < best))
            best = i;
    }
    if (best >= 0)
        return best + 1;
    if (lt.endsWith(open))
        return lt.size() - open.size() + 1;
    return 0;
}

qsizetype attrSearch(const QString &t, const QString &attr)
{
    const QString pattern = attr + u'=';
    // The leftmost occurrence with a separator before it is the smallest
    // position any separator gives.
    for (qsizetype i = t.indexOf(pattern, 1); i >= 1; i = t.indexOf(pattern, i + 1)) {
        // Example: in " valid=1 id=2" with attr "id" the match at index 4 follows "l" and is
        // skipped; the one at 9 follows a blank and gives 9.
        if (!continuesName(t.at(i - 1)))
            return i;
    }
    return 0;
}

TagScan tagScan(const QString &t, bool cut)
{
    // A text already inside a tag starts at depth 1, so its first unmatched ">" ends it.
    int depth = t.startsWith(u'<') ? 0 : 1;
    QChar quote;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // A quote opens only right after "="; inside it "<" and ">" do not count, so <a
        // title="x>y"> scans whole.
        if (isQuote(c) && i > 0 && t.at(i - 1) == u'=') {
            quote = c;
        } else if (c == u'<') {
            ++depth;
        } else if (c == u'>') {
            if (--depth == 0)
                return {t.left(cut ? i : i + 1), true};
        }
    }
    return {t, false};
}

QString tagName(const QString &tagText)
{
    QStringView v(tagText);
    if (v.startsWith(u'<'))
        v = v.mid(1);
    if (v.endsWith(u'>'))
        v.chop(1);
    QString name = trimBlanks(v.toString());
    const qsizetype blank = name.indexOf(u' ');
    if (blank >= 0)
        name.truncate(blank);
    return lower(name);
}

bool selfClosing(const QString &tagText)
{
    return tagText.endsWith(QStringLiteral("/>"));
}

QString trimBlanks(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from).unicode() <= u' ')
        ++from;
    while (to > from && s.at(to - 1).unicode() <= u' ')
        --to;
    return s.mid(from, to - from);
}

} // namespace lumvar::tags

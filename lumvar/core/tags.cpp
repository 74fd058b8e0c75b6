/*
 * Implements TLumvar's markup tag operations on lists of lines, where a TPoint holds a 1-based
 * column in x and a 0-based line in y. Teg3 and the TegPoisk and TegSravnit checks rely on
 * nextTag. It finds the next opening tag of a name, gathers it across lines joined by a caller's
 * separator, and skips tags that fail an attribute filter. Teg4 goes on from there, following
 * nesting depth to the matching closing tag. Teg1 reads an attribute value and Teg2 the content of
 * a tag pair within one string, and Teg3_1 and Teg4_2 pass a gathered tag through them.
 */
#include "lumvar/core/lumvar.h"
#include "lumvar/core/tagscan.h"

#include <QStringList>

#include <limits>

using namespace lumvar::tags;

namespace {

QString lineAt(const TStringList &sl, int y)
{
    return Lumvar->SL->StringsRead(sl, y);
}

// The end-of-list position: the last line's index and length (-1 and 0 for
// an empty list).
TPoint endOfLastLine(const TStringList &sl)
{
    const int last = int(sl.size()) - 1;
    return TPoint(int(lineAt(sl, last).size()), last);
}

// Lines before the list read as empty, so a start above it behaves as one
// just before line 0, without walking every missing line.
int firstLine(int y)
{
    return y < -1 ? -1 : y;
}

int clampColumn(int x)
{
    return x < 1 ? 1 : x;
}

// The next line's index; a start far below the list must not overflow.
int nextLine(int y)
{
    return y == std::numeric_limits<int>::max() ? y : y + 1;
}

// The text of line y from column x on; columns past the end give nothing.
QString restOf(const TStringList &sl, int y, int x)
{
    // Example: "abc" from column 2 gives "bc"; the cast keeps x - 1 from overflowing int.
    return lineAt(sl, y).mid(qsizetype(x) - 1);
}

// How TegExc treats one nested tag: kept, or replaced by a text.
struct NestedRule
{
    bool replace = false;
    QString text;
};

// The first TegExc entry is the default: a leading "-" means replace, and everything after its
// first character is the default text. Later entries are lowered and read "[-]name[|text]". The
// first whose name equals the tag name, with one leading and one trailing "/" removed, decides; it
// uses its own text after "|" (lowered too) or else the default text. Example with {"+ ", "-br| ",
// "b"}: "br/" becomes key "br" and is replaced by " "; "/b" becomes "b" and is kept.
NestedRule ruleFor(const QStringList &TegExc, const QString &name)
{
    NestedRule def;
    if (!TegExc.isEmpty()) {
        def.replace = TegExc.first().startsWith(u'-');
        def.text = TegExc.first().mid(1);
    }
    QString key = name;
    if (key.startsWith(u'/'))
        key.remove(0, 1);
    if (key.endsWith(u'/'))
        key.chop(1);
    for (qsizetype i = 1; i < TegExc.size(); ++i) {
        QString rule = lower(TegExc.at(i));
        const bool replace = rule.startsWith(u'-');
        if (replace)
            rule.remove(0, 1);
        const qsizetype bar = rule.indexOf(u'|');
        if (rule.left(bar < 0 ? rule.size() : bar) != key)
            continue;
        if (bar < 0)
            return {replace, def.text};
        return {replace, rule.mid(bar + 1)};
    }
    return def;
}

struct Found
{
    QString text;
    bool complete = false; // the tag's ">" was reached
};

// Teg3 with a report of whether the tag was found whole.
Found nextTag(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name, const QString &Attr,
              const QString &Value, const QString &S1310)
{
    // On return P1 is the column and line of the tag's "<" and P2 of its ">". With no such tag P2
    // ends at the end of the last line; a tag that runs off the list comes back partial, with P2
    // there as well.
    P0.setX(clampColumn(P0.x()));
    P0.setY(firstLine(P0.y()));
    P1 = P0;
    P2 = P0;
    const QString value = lower(Value);
    const int last = int(sl.size()) - 1;
    for (;;) {
        const QString rest = restOf(sl, P1.y(), P1.x());
        const qsizetype a = tagStart(rest, Name);
        if (a == 0) {
            P1 = TPoint(1, nextLine(P1.y()));
            if (P1.y() > last) {
                P2 = endOfLastLine(sl);
                return {};
            }
            continue;
        }
        // a is 1-based in rest, which starts at column P1.x: with P1.x = 3 and a = 3 the "<" is at
        // column 5.
        P1.rx() += int(a) - 1;
        P2 = P1;
        TagScan scan = tagScan(rest.mid(a - 1), false);
        QString text = scan.text;
        // An unclosed tag takes in the following lines whole, each joined by S1310, until tagScan
        // meets its ">".
        while (!scan.found) {
            P2 = TPoint(1, P2.y() + 1);
            if (P2.y() > last) {
                P2 = endOfLastLine(sl);
                return {text, false};
            }
            text += S1310;
            scan = tagScan(lineAt(sl, P2.y()), false);
            text += scan.text;
        }
        // P2.x is the "<" column on the first line and 1 on later ones, and scan.text starts
        // there, so this lands on the ">".
        P2.rx() += int(scan.text.size()) - 1;
        if (!Attr.isEmpty()) {
            const bool has = attrSearch(lower(text), lower(Attr)) != 0;
            // The attribute must be there and, with a Value given, equal it ignoring case; a
            // failing tag is skipped rather than reported.
            if (!has || (!value.isEmpty() && lower(Lumvar->Teg1(text, Name, Attr)) != value)) {
                // P2 stands on this tag's ">", past its "<": the search moves on.
                P1 = P2;
                continue;
            }
        }
        return {text, true};
    }
}

// Where the next c at or after P stands, if any.
bool nextChar(const TStringList &sl, TPoint P, QChar c, TPoint &at)
{
    int x = clampColumn(P.x());
    // Only the first line is searched from column x, later ones from column 1; the column found is
    // x plus the 0-based index.
    for (int y = firstLine(P.y()); y < sl.size(); ++y, x = 1) {
        const qsizetype i = restOf(sl, y, x).indexOf(c);
        if (i >= 0) {
            at = TPoint(x + int(i), y);
            return true;
        }
    }
    return false;
}

TPoint pastEndOfLastLine(const TStringList &sl)
{
    const TPoint end = endOfLastLine(sl);
    return TPoint(end.x() + 1, end.y());
}

// Lines split at CR, LF or CR LF; a final break adds no empty line.
TStringList splitLines(const QString &s)
{
    // Example: "a\r\nb\n\nc" gives "a", "b", "" and "c"; an empty string gives no lines.
    TStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << s.mid(from, i - from);
        if (c == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n')
            ++i;
        from = i + 1;
    }
    if (from < s.size())
        lines << s.mid(from);
    return lines;
}

// ss in groups of k fields: tag name, attribute, value. The number of the
// first group for the tag `name` whose attribute has that value in tagText
// (ignoring case; a group without an attribute takes any such tag), or -1.
int matchingGroup(const QString &tagText, const QString &name, const QString &ss, int k)
{
    if (k < 1 || tagText.isEmpty())
        return -1;
    const QStringList fields = ss.split(u'|');
    // Fields past the end of ss read as empty, so a short last group has no attribute. Example
    // with k = 3 and ss "a|href|x|img||": an img tag skips the first group and matches the second,
    // which has no attribute, giving 1.
    for (qsizetype g = 0; g * k < fields.size(); ++g) {
        const QString groupName = fields.at(g * k);
        const QString attr = k > 1 ? fields.value(g * k + 1) : QString();
        const QString value = k > 2 ? fields.value(g * k + 2) : QString();
        if (groupName.isEmpty() || lower(groupName) != lower(name))
            continue;
        if (attr.isEmpty() || lower(Lumvar->Teg1(tagText, name, attr)) == lower(value))
            return int(g);
    }
    return -1;
}

} // namespace

QString TLumvar::Teg1(const QString &s, const QString &Name, const QString &Attr, QChar &Apostrophe) const
{
    // Apostrophe reports the quote that opened the value, or a blank for an unquoted one;
    // Teg1ValueNew rebuilds the attribute text from it.
    Apostrophe = u' ';
    QString t = s;
    for (QChar &c : t) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    const qsizetype a = tagStart(t, Name);
    if (a == 0)
        return QString();
    // a is the 1-based place of "<", so index a + Name.size() is just past the name; with cut,
    // tagScan reads up to the tag's ">" and leaves it out, as this text starts inside the tag.
    QString tag = tagScan(t.mid(a + Name.size()), true).text;
    F->DirSlash(tag, u'\\', false);
    const qsizetype p = attrSearch(lower(tag), lower(Attr));
    if (p == 0)
        return QString();
    QString value = tag.mid(p + Attr.size() + 1);
    if (value.startsWith(u'"') || value.startsWith(u'\'')) {
        Apostrophe = value.front();
        value.remove(0, 1);
    }
    // An unquoted value ends at the first blank, a quoted one at its closing quote, or either at
    // the tag's end. Example: in <a href="x y" id=z>, href gives x y and id gives z.
    const qsizetype end = value.indexOf(Apostrophe);
    return end < 0 ? value : value.left(end);
}

QString TLumvar::Teg1(const QString &s, const QString &Name, const QString &Attr) const
{
    QChar apostrophe;
    return Teg1(s, Name, Attr, apostrophe);
}

QString TLumvar::Teg1ValueNew(const QString &s, const QString &Name, const QString &Attr, const QString &Value) const
{
    QChar mark;
    const QString old = Teg1(s, Name, Attr, mark);
    // The search text is the attribute as it now reads, with one blank before it and the same
    // quote; every case-insensitive occurrence in s is replaced, always double-quoted. Example:
    // <img src='a.png'> with Value b.png gives <img src="b.png">.
    const QString search = mark == u' ' ? QStringLiteral(" %1=%2").arg(Attr, old)
                                        : QStringLiteral(" %1=%2%3%2").arg(Attr, QString(mark), old);
    QString r = s;
    r.replace(search, QStringLiteral(" %1=\"%2\"").arg(Attr, Value), Qt::CaseInsensitive);
    return r;
}

QString TLumvar::Teg2(const QString &s, const QString &Name, const QStringList &TegExc) const
{
    const QString name = lower(Name);
    const qsizetype a = tagStart(s, name);
    if (a == 0)
        return QString();
    QString text = s.mid(a - 1);
    const TagScan open = tagScan(text, false);
    // No such tag, an opening tag not closed within s, or a self-closing one has no content.
    if (!open.found || !open.text.endsWith(u'>') || selfClosing(open.text))
        return QString();
    text.remove(0, open.text.size());

    QString r;
    // depth counts open tags of the same name, so nested pairs stay in the content. Example: <p>a
    // <p>b</p> c</p> gives a <p>b</p> c. Without the closing tag the content runs to the end of s.
    int depth = 1;
    while (depth != 0 && !text.isEmpty()) {
        const qsizetype lt = text.indexOf(u'<');
        if (lt < 0) {
            r += text;
            break;
        }
        r += text.left(lt);
        text.remove(0, lt);
        // The scan takes at least the "<", so every round shortens the text.
        const QString tag = tagScan(text, false).text;
        const QString nested = tagName(tag);
        if (!selfClosing(tag)) {
            if (nested == name)
                ++depth;
            else if (nested == u'/' + name)
                --depth;
        }
        if (depth == 0)
            break;
        const NestedRule rule = ruleFor(TegExc, nested);
        r += rule.replace ? rule.text : tag;
        text.remove(0, tag.size());
    }
    r = trimBlanks(r);
    // One pass over non-overlapping pairs: a run of four blanks becomes two.
    r.replace(QStringLiteral("  "), QStringLiteral(" "));
    return r;
}

QString TLumvar::Teg2(const QString &s, const QString &Name) const
{
    return Teg2(s, Name, QStringList());
}

QString TLumvar::Teg3(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name,
                      const QString &Attr, const QString &Value, const QString &S1310) const
{
    return nextTag(sl, P0, P1, P2, Name, Attr, Value, S1310).text;
}

QString TLumvar::Teg3_1(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name,
                        const QString &Attr) const
{
    return Teg1(Teg3(sl, P0, P1, P2, Name, QString(), QString(), QStringLiteral(" ")), Name, Attr);
}

QString TLumvar::Teg4(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name,
                      const QString &Attr, const QString &Value, const QString &S1310) const
{
    const QString name = lower(Name);
    QString r = Teg3(sl, P0, P1, P2, name, Attr, Value, S1310);
    if (selfClosing(r))
        return r;
    const int last = int(sl.size()) - 1;
    // When Teg3 found nothing, P2 is already at the end of the last line and the first round ends
    // the loop without adding text.
    int depth = 1;
    // Every round moves P2 on by a column at least, or to the next line.
    while (depth >= 1) {
        P2.rx() += 1;
        const QString rest = restOf(sl, P2.y(), P2.x());
        const qsizetype lt = rest.indexOf(u'<');
        if (lt < 0) {
            r += rest;
            P2 = TPoint(0, P2.y() + 1);
            if (P2.y() > last) {
                P2 = endOfLastLine(sl);
                break;
            }
            r += S1310;
            continue;
        }
        r += rest.left(lt);
        // P2 moves onto the "<", then to the tag's last character. Example: for "<b>x</b>" with P2
        // on column 3, "x" is taken, P2 goes to 5 and ends on 8 with depth 0; the closing tag is
        // kept in the result.
        P2.rx() += int(lt);
        const QString tag = tagScan(rest.mid(lt), false).text;
        const QString nested = tagName(tag);
        if (!selfClosing(tag)) {
            if (nested == name)
                ++depth;
            else if (nested == u'/' + name)
                --depth;
        }
        r += tag;
        P2.rx() += int(tag.size()) - 1;
    }
    return r;
}

QString TLumvar::Teg4_2(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name) const
{
    // With no TegExc, Teg2 keeps every inner tag and drops only the outer pair.
    return Teg2(Teg4(sl, P0, P1, P2, Name, QString(), QString(), QStringLiteral(" ")), Name);
}

QString TLumvar::Teg5(const TStringList &sl, TPoint P0, TPoint &P1) const
{
    if (!nextChar(sl, P0, u'<', P1)) {
        P1 = endOfLastLine(sl);
        return QString();
    }
    // The name runs from after "<" to the first blank or ">" on that line, or to its end. Example:
    // "x <Img src=a>" puts P1 on column 3 and gives "img".
    QString r = restOf(sl, P1.y(), P1.x() + 1);
    const qsizetype blank = r.indexOf(u' ');
    const qsizetype gt = r.indexOf(u'>');
    const qsizetype end = blank < 0 ? gt : (gt < 0 ? blank : qMin(blank, gt));
    if (end >= 0)
        r.truncate(end);
    F->DirSlash(r, u'\\', false);
    return lower(r);
}

QString TLumvar::Teg5(const TStringList &sl, TPoint P0) const
{
    TPoint P1;
    return Teg5(sl, P0, P1);
}

QString TLumvar::Teg6(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2) const
{
    TPoint at;
    // P1 is the column after the next ">", P2 the column before the "<" after it; a missing one
    // falls past the end of the last line.
    P1 = nextChar(sl, P0, u'>', at) ? TPoint(at.x() + 1, at.y()) : pastEndOfLastLine(sl);
    P2 = nextChar(sl, P1, u'<', at) ? TPoint(at.x() - 1, at.y()) : pastEndOfLastLine(sl);
    if (P1.y() == P2.y()) {
        // Adjacent "><" puts P2 before P1. Example: "<b>hi</b>" gives P1 column 4, P2 column 5 and
        // "hi"; across lines each break becomes a blank.
        if (P2.x() < P1.x())
            return QString();
        return lineAt(sl, P1.y()).mid(qsizetype(P1.x()) - 1, qsizetype(P2.x()) - P1.x() + 1);
    }
    QString r = restOf(sl, P1.y(), P1.x()) + u' ';
    for (int y = P1.y() + 1; y < P2.y(); ++y)
        r += lineAt(sl, y) + u' ';
    return r + lineAt(sl, P2.y()).left(qMax(P2.x(), 0));
}

QString TLumvar::TegN(quint8 n, const QString &Str, const QString &Name, const QString &Attr, const QString &Value,
                      const QString &S1310) const
{
    // Str is searched from column 1 of its first line and the positions found are dropped; an n
    // other than 3 or 4 gives nothing.
    if (n != 3 && n != 4)
        return QString();
    const TStringList lines = splitLines(Str);
    TPoint P1;
    TPoint P2;
    if (n == 3)
        return Teg3(lines, TPoint(1, 0), P1, P2, Name, Attr, Value, S1310);
    return Teg4(lines, TPoint(1, 0), P1, P2, Name, Attr, Value, S1310);
}

void TLumvar::WebBrowserFormatText(TStringList &sl) const
{
    const QString dir = F->ProgramDirName(true);
    for (QString &line : sl) {
        QString r;
        QString rest = line;
        // Each "<img", in any case, gets the program directory text put in right after the next
        // "src=" and its opening quote, if any: <img src="a.png"> becomes <img src="DIRa.png">,
        // DIR being what ProgramDirName(true) gives.
        for (;;) {
            const qsizetype img = rest.indexOf(QStringLiteral("<img"), 0, Qt::CaseInsensitive);
            if (img < 0)
                break;
            r += rest.left(img + 4);
            rest.remove(0, img + 4);
            const qsizetype src = rest.indexOf(QStringLiteral("src="), 0, Qt::CaseInsensitive);
            if (src < 0)
                continue;
            r += rest.left(src + 4);
            rest.remove(0, src + 4);
            if (rest.startsWith(u'"') || rest.startsWith(u'\'')) {
                r += rest.front();
                rest.remove(0, 1);
            }
            r += dir;
        }
        line = r + rest;
    }
}

bool TLumvar::TegPoisk(const TStringList &sl, int i0, int j0, const QString &ss, int k, int &i1, int &j1, int &n,
                       QString &tegs) const
{
    MessageBoxS(QStringLiteral("TegPoisk переделать!"));
    // i is a column and j a line; without a match i1 and j1 keep the start, n is 0 and tegs is
    // empty.
    i1 = i0;
    j1 = j0;
    n = 0;
    tegs.clear();
    TPoint from(i0, j0);
    TPoint at;
    while (nextChar(sl, from, u'<', at)) {
        const QString name = Teg5(sl, at);
        TPoint P1;
        TPoint P2;
        const Found tag = nextTag(sl, at, P1, P2, name, QString(), QString(), QStringLiteral(" "));
        // A search from this "<" can land on a later tag of that name, so only a complete tag
        // whose "<" is this one counts.
        const int g = tag.complete && P1 == at ? matchingGroup(tag.text, name, ss, k) : -1;
        if (g >= 0) {
            i1 = at.x();
            j1 = at.y();
            n = g;
            tegs = name;
            return true;
        }
        from = TPoint(at.x() + 1, at.y());
    }
    return false;
}

bool TLumvar::TegPoisk(const TStringList &sl, int i0, int j0, const QString &imja, const QString &swojstwo,
                       const QString &znachenie, int &i1, int &j1) const
{
    MessageBoxS(QStringLiteral("TegPoisk переделать!"));
    i1 = i0;
    j1 = j0;
    TPoint P1;
    TPoint P2;
    const Found tag = nextTag(sl, TPoint(i0, j0), P1, P2, imja, swojstwo, znachenie, QStringLiteral(" "));
    if (!tag.complete)
        return false;
    i1 = P1.x();
    j1 = P1.y();
    return true;
}

bool TLumvar::TegSravnit(const TStringList &sl, int i0, int j0, const QString &tegs, const QString &ss, int k,
                         int &n) const
{
    MessageBoxS(QStringLiteral("TegSravnit переделать!"));
    TPoint P1;
    TPoint P2;
    const Found tag = nextTag(sl, TPoint(i0, j0), P1, P2, tegs, QString(), QString(), QStringLiteral(" "));
    const int g = tag.complete ? matchingGroup(tag.text, tegs, ss, k) : -1;
    // n is 0 both for no match and for a match on group 0; the result tells them apart.
    n = g < 0 ? 0 : g;
    return g >= 0;
}

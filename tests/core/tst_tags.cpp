/*
 * Tests tag scanning of HTML-like text through lumvar::tags helpers and the Teg family of Lumvar
 * calls. tagStart, attrSearch and tagScan work on one string and give positions or the text of one
 * tag; Teg1, Teg1ValueNew, Teg2 and TegN also take a single string, while Teg3 to Teg6, TegPoisk
 * and TegSravnit walk a list of lines and report TPoint places, with x a 1-based column and y a
 * 0-based line. Line lists are written in the data rows with "|" between lines and split by
 * lines(). TegPoisk and TegSravnit also raise a notice that ModalWatcher collects, and a seeded
 * fuzz loop ends the suite by checking the bounds that every scan's results must keep.
 */
#include "lumvar/core/tagscan.h"
#include "modalwatcher.h"
#include "testsupport.h"

#include <QTest>

#include <limits>
#include <random>

// Lets TPoint be stored in and fetched from QTest data columns.
Q_DECLARE_METATYPE(TPoint)

namespace {

// Used for coordinates at the far end of the int range to test that positions do not wrap.
constexpr int IntMax = std::numeric_limits<int>::max();

// Empty text gives an empty list rather than one empty line, which the "empty list" rows depend
// on.
TStringList lines(const QString &text)
{
    return text.isEmpty() ? TStringList() : text.split(u'|');
}

} // namespace

class tst_Tags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tagStart_data();
    void tagStart();
    void attrSearch_data();
    void attrSearch();
    void tagScan_data();
    void tagScan();
    void teg1_data();
    void teg1();
    void teg1ValueNew_data();
    void teg1ValueNew();
    void teg2_data();
    void teg2();
    void teg3_data();
    void teg3();
    void teg3_1();
    void teg4_data();
    void teg4();
    void teg4_2();
    void teg5_data();
    void teg5();
    void teg6_data();
    void teg6();
    void tegN_data();
    void tegN();
    void webBrowserFormatText_data();
    void webBrowserFormatText();
    void tegPoisk();
    void tegPoiskAttribute();
    void tegSravnit();
    void fuzz();

private:
    // Created once in initTestCase and dropped in cleanupTestCase; every test between uses the
    // Lumvar state it sets up.
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Tags::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_Tags::cleanupTestCase()
{
    fx.reset();
}

void tst_Tags::tagStart_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pos");
    // pos is the 1-based place of "<", 0 when absent: in "x <a href" the "<" is the third
    // character.
    QTest::newRow("blank after") << "x <a href"
                                 << "a" << 3;
    QTest::newRow("gt after") << "<a>"
                              << "a" << 1;
    QTest::newRow("self-closing") << "xx<br/>"
                                  << "br" << 3;
    // "<b/", "<b>" and "<b " are all candidates; the earliest, at 1, wins.
    QTest::newRow("smallest of the three") << "<b/> <b> <b "
                                           << "b" << 1;
    QTest::newRow("case ignored") << "<IMG SRC"
                                  << "img" << 1;
    // "<abbr>" does not count for "a", so the result is the "<" of "<a>", the eighth character.
    QTest::newRow("longer name is not it") << "<abbr> <a>"
                                           << "a" << 8;
    QTest::newRow("at the end") << "text <a"
                                << "a" << 6;
    // The end-of-text candidate at 4 loses to the blank-ended one at 1.
    QTest::newRow("end only when nothing else") << "<a <a"
                                                << "a" << 1;
    // A tab after the name is not one of the accepted endings, so nothing is found.
    QTest::newRow("tab does not end a name") << "<a\thref>"
                                             << "a" << 0;
    QTest::newRow("absent") << "<p>x</p>"
                            << "a" << 0;
    QTest::newRow("empty text") << ""
                                << "a" << 0;
    // An empty name matches "<>", whose "<" is the second character.
    QTest::newRow("empty name") << "x<>"
                                << "" << 2;
}

void tst_Tags::tagStart()
{
    QFETCH(QString, t);
    QFETCH(QString, name);
    QFETCH(int, pos);
    QCOMPARE(lumvar::tags::tagStart(t, name), qsizetype(pos));
}

void tst_Tags::attrSearch_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<QString>("attr");
    QTest::addColumn<int>("pos");
    // The result is the 0-based index of the attribute's first letter, which is also the 1-based
    // place of the separator before it; 0 when absent.
    QTest::newRow("after a blank") << " src=x"
                                   << "src" << 1;
    // A closing quote is a valid separator: "src" starts at index 6, right after the quote.
    QTest::newRow("after a quote") << " a='1'src=x"
                                   << "src" << 6;
    QTest::newRow("after a tab") << "\tsrc=x"
                                 << "src" << 1;
    // Letters, digits, "[", code 184 and Cyrillic before the name reject it; blank, tab, quote,
    // "]", "-" and code 191 accept it.
    QTest::newRow("after a letter no") << " datasrc=x"
                                       << "src" << 0;
    QTest::newRow("after a digit no") << " 1src=x"
                                      << "src" << 0;
    QTest::newRow("after [ no") << " [src=x"
                                << "src" << 0;
    QTest::newRow("after ] yes") << " ]src=x"
                                 << "src" << 2;
    QTest::newRow("after - yes") << " data-src=x"
                                 << "src" << 6;
    QTest::newRow("after code 184 no") << QString::fromUtf16(u" \u00b8src=x") << "src" << 0;
    QTest::newRow("after Cyrillic no") << QString::fromUtf16(u" жsrc=x") << "src" << 0;
    QTest::newRow("after code 191 yes") << QString::fromUtf16(u" \u00bfsrc=x") << "src" << 2;
    // "datasrc" is skipped, and the next "src" starts at index 11.
    QTest::newRow("leftmost that counts") << " datasrc=1 src=2"
                                          << "src" << 11;
    // At index 0 there is no separator before the name, so nothing is found.
    QTest::newRow("at the very start no") << "src=x"
                                          << "src" << 0;
    // The name must be followed by "=".
    QTest::newRow("no =") << " src x"
                          << "src" << 0;
}

void tst_Tags::attrSearch()
{
    QFETCH(QString, t);
    QFETCH(QString, attr);
    QFETCH(int, pos);
    QCOMPARE(lumvar::tags::attrSearch(t, attr), qsizetype(pos));
}

void tst_Tags::tagScan_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    // Text runs through the first ">" outside quotes; cut drops that ">".
    QTest::newRow("plain") << "<a>rest" << false << "<a>" << true;
    QTest::newRow("cut") << "<a>rest" << true << "<a" << true;
    QTest::newRow("inside a tag") << " href=x>rest" << false << " href=x>" << true;
    QTest::newRow("quoted gt") << "<a t=\"1>2\">r" << false << "<a t=\"1>2\">" << true;
    QTest::newRow("single quoted gt") << "<a t='1>2'>r" << false << "<a t='1>2'>" << true;
    QTest::newRow("other mark inside") << "<a t=\"'>\">r" << false << "<a t=\"'>\">" << true;
    // A quote counts only right after "=", so the ">" inside "x>" ends this tag.
    QTest::newRow("quote not after =") << "<a \"x>\">" << false << "<a \"x>" << true;
    // Each nested "<" needs its own ">" before the tag closes.
    QTest::newRow("nested lt") << "<a <b>>c" << false << "<a <b>>" << true;
    // A quote never closed hides every ">", so the whole text comes back with found false.
    QTest::newRow("unbalanced quote") << "<a t=\"x>" << false << "<a t=\"x>" << false;
    QTest::newRow("no end") << "<a href" << true << "<a href" << false;
    QTest::newRow("empty") << "" << false << "" << false;
}

void tst_Tags::tagScan()
{
    QFETCH(QString, t);
    QFETCH(bool, cut);
    QFETCH(QString, text);
    QFETCH(bool, found);
    const lumvar::tags::TagScan r = lumvar::tags::tagScan(t, cut);
    QCOMPARE(r.text, text);
    QCOMPARE(r.found, found);
}

void tst_Tags::teg1_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attr");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QChar>("apostrophe");
    const QString link = QStringLiteral("<a href=\"x.htm\" title='T'>");
    // mark returns the quote around the value, or a blank when it is unquoted or nothing is found.
    QTest::newRow("double quotes") << link << "a"
                                   << "href"
                                   << "x.htm" << QChar(u'"');
    QTest::newRow("single quotes") << link << "a"
                                   << "title"
                                   << "T" << QChar(u'\'');
    QTest::newRow("unquoted") << "<img src=pic.png alt=1>"
                              << "img"
                              << "src"
                              << "pic.png" << QChar(u' ');
    QTest::newRow("upper case") << "<IMG SRC=\"a\">"
                                << "img"
                                << "src"
                                << "a" << QChar(u'"');
    // Like attrSearch, "datasrc" is not "src"; a "-" before the name does separate it, as in the
    // "hyphen separates" row.
    QTest::newRow("datasrc is not src") << "<img datasrc=\"b\">"
                                        << "img"
                                        << "src"
                                        << "" << QChar(u' ');
    QTest::newRow("src after datasrc") << "<img datasrc=\"b\" src=\"c\">"
                                       << "img"
                                       << "src"
                                       << "c" << QChar(u'"');
    QTest::newRow("hyphen separates") << "<img data-src=\"d\">"
                                      << "img"
                                      << "src"
                                      << "d" << QChar(u'"');
    QTest::newRow("no such tag") << "<p>x</p>"
                                 << "a"
                                 << "href"
                                 << "" << QChar(u' ');
    // Only the first tag of the name is read; the href in the second one is not looked at.
    QTest::newRow("first tag only") << "<a name=n><a href=h>"
                                    << "a"
                                    << "href"
                                    << "" << QChar(u' ');
    QTest::newRow("longer name skipped") << "<abbr title=t><a title=u>"
                                         << "a"
                                         << "title"
                                         << "u" << QChar(u' ');
    QTest::newRow("self-closing") << "<a href=x/>"
                                  << "a"
                                  << "href"
                                  << "x" << QChar(u' ');
    // A "/" or "\\" before ">" is not part of an unquoted value.
    QTest::newRow("backslash dropped") << "<a href=x\\>"
                                       << "a"
                                       << "href"
                                       << "x" << QChar(u' ');
    // Tab, CR and LF separate attributes like a blank.
    QTest::newRow("tab and breaks are blanks") << "<a\thref=\"t\"\r\ntitle=u>"
                                               << "a"
                                               << "title"
                                               << "u" << QChar(u' ');
    QTest::newRow("gt inside quotes") << "<a title=\"a>b\" href=c>"
                                      << "a"
                                      << "title"
                                      << "a>b" << QChar(u'"');
    QTest::newRow("after quoted gt") << "<a title=\"a>b\" href=c>"
                                     << "a"
                                     << "href"
                                     << "c" << QChar(u' ');
    // An unclosed quote still gives its text, up to the end of the string.
    QTest::newRow("unclosed quote") << "<a title=\"abc"
                                    << "a"
                                    << "title"
                                    << "abc" << QChar(u'"');
    QTest::newRow("tag runs on") << "x <a"
                                 << "a"
                                 << "href"
                                 << "" << QChar(u' ');
    // Attributes after the tag's ">" are not the tag's.
    QTest::newRow("outside the tag") << "<a>href=\"x\""
                                     << "a"
                                     << "href"
                                     << "" << QChar(u' ');
    QTest::newRow("empty value") << "<a href= title=t>"
                                 << "a"
                                 << "href"
                                 << "" << QChar(u' ');
    QTest::newRow("empty quoted value") << "<a href=\"\">"
                                        << "a"
                                        << "href"
                                        << "" << QChar(u'"');
    // An empty name matches the tag whose "<" is followed straight by a blank.
    QTest::newRow("empty name") << "< href=x>"
                                << ""
                                << "href"
                                << "x" << QChar(u' ');
    QTest::newRow("empty everything") << ""
                                      << ""
                                      << ""
                                      << "" << QChar(u' ');
}

void tst_Tags::teg1()
{
    QFETCH(QString, s);
    QFETCH(QString, name);
    QFETCH(QString, attr);
    QFETCH(QString, value);
    QFETCH(QChar, apostrophe);
    // Preset to "?" so a call that never writes mark fails the check; the second call checks the
    // overload without mark.
    QChar mark = u'?';
    QCOMPARE(Lumvar->Teg1(s, name, attr, mark), value);
    QCOMPARE(mark, apostrophe);
    QCOMPARE(Lumvar->Teg1(s, name, attr), value);
}

void tst_Tags::teg1ValueNew_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attr");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    // Every attribute with the same value as the one in the first tag is rewritten, in tags of any
    // name, while other values stay.
    QTest::newRow("every occurrence") << "<a href=\"x\">t<b href=\"x\">"
                                      << "a"
                                      << "href"
                                      << "y"
                                      << "<a href=\"y\">t<b href=\"y\">";
    QTest::newRow("other values stay") << "<a href=\"x\"><b href=\"z\">"
                                       << "a"
                                       << "href"
                                       << "y"
                                       << "<a href=\"y\"><b href=\"z\">";
    // The new value is always written in double quotes, and the attribute name in lower case, as
    // the "case ignored" row shows.
    QTest::newRow("unquoted") << "<a href=x title=t>"
                              << "a"
                              << "href"
                              << "y"
                              << "<a href=\"y\" title=t>";
    QTest::newRow("single quotes") << "<a href='x'>"
                                   << "a"
                                   << "href"
                                   << "y"
                                   << "<a href=\"y\">";
    QTest::newRow("case ignored") << "<A HREF=\"X\">"
                                  << "a"
                                  << "href"
                                  << "y"
                                  << "<A href=\"y\">";
    QTest::newRow("no such attribute") << "<a title=t>"
                                       << "a"
                                       << "href"
                                       << "y"
                                       << "<a title=t>";
    QTest::newRow("no such tag") << "<p>x</p>"
                                 << "a"
                                 << "href"
                                 << "y"
                                 << "<p>x</p>";
    // The attribute must follow a blank in s itself: Teg1 saw the tab as one.
    QTest::newRow("tab before") << "<a\thref=x>"
                                << "a"
                                << "href"
                                << "y"
                                << "<a\thref=x>";
}

void tst_Tags::teg1ValueNew()
{
    QFETCH(QString, s);
    QFETCH(QString, name);
    QFETCH(QString, attr);
    QFETCH(QString, value);
    QFETCH(QString, result);
    QCOMPARE(Lumvar->Teg1ValueNew(s, name, attr, value), result);
}

void tst_Tags::teg2_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withRules");
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("result");
    const QString p = QStringLiteral("<p>a <b>b</b> c</p>");
    // Teg2 gives the text between the opening tag and its matching closing tag.
    QTest::newRow("inner markup") << p << "p" << false << QStringList() << "a <b>b</b> c";
    QTest::newRow("no rules keeps") << p << "p" << true << QStringList() << "a <b>b</b> c";
    // A first rule of "-" removes every inner tag.
    QTest::newRow("remove all") << p << "p" << true << QStringList{"-"} << "a b c";
    // The first rule is the default; "-b| * " replaces each b tag with " * ", giving "a  * b *
    // c", and one pass of double blanks to single gives "a * b * c".
    QTest::newRow("rule replaces") << p << "p" << true << QStringList{"", "-b| * "} << "a * b * c";
    // A rule without "-" keeps its tag, with or without a text after "|".
    QTest::newRow("rule keeps") << p << "p" << true << QStringList{"-", "b"} << "a <b>b</b> c";
    QTest::newRow("rule keeps with text") << p << "p" << true << QStringList{"-", "b|zz"} << "a <b>b</b> c";
    // A "-b" rule without text takes the default's text, "#"; the next row shows a default without
    // "-" gives it nothing.
    QTest::newRow("rule takes default") << p << "p" << true << QStringList{"-#", "-b"} << "a #b# c";
    QTest::newRow("default kept, empty text") << p << "p" << true << QStringList{"x", "-b"} << "a b c";
    // Of two rules for the same tag the first is used, and rules and their texts are lower-cased
    // first.
    QTest::newRow("first rule wins") << p << "p" << true << QStringList{"", "-b|1", "-b|2"} << "a 1b1 c";
    QTest::newRow("rules in lower case") << p << "p" << true << QStringList{"", "-B|X"} << "a xbx c";
    QTest::newRow("other tag untouched") << p << "p" << true << QStringList{"", "-i"} << "a <b>b</b> c";
    // The "/" of a self-closing tag is dropped before the name is matched against the rules.
    QTest::newRow("slash of self-closing") << "<p>a<br/>b</p>"
                                           << "p" << true << QStringList{"", "-br| "} << "a b";
    // Inner tags of the same name are counted, so the closing tag that balances the first one ends
    // the text.
    QTest::newRow("nested same name") << "<div>1<div>2</div>3</div>"
                                      << "div" << false << QStringList() << "1<div>2</div>3";
    // A self-closing tag of the same name opens nothing.
    QTest::newRow("self-closing same name") << "<div>1<div/>2</div>x"
                                            << "div" << false << QStringList() << "1<div/>2";
    QTest::newRow("case ignored") << "<P>x</P>"
                                  << "p" << false << QStringList() << "x";
    QTest::newRow("opening tag attributes") << "<p class=\"a>b\">t</p>"
                                            << "p" << false << QStringList() << "t";
    QTest::newRow("no closing tag") << "<p>abc"
                                    << "p" << false << QStringList() << "abc";
    // A self-closing opening tag gives empty text, as does an opening tag that never ends.
    QTest::newRow("self-closing element") << "<p/>x</p>"
                                          << "p" << false << QStringList() << "";
    QTest::newRow("open tag never ends") << "<p class=\"x>y</p>"
                                         << "p" << false << QStringList() << "";
    QTest::newRow("absent") << "<a>x</a>"
                            << "p" << false << QStringList() << "";
    // A nested tag that never ends leaves the rest as it is.
    QTest::newRow("nested tag never ends") << "<p>a<b c=\""
                                           << "p" << false << QStringList() << "a<b c=\"";
    // Double blanks are halved once, not collapsed: four blanks become two, and the ends are
    // trimmed.
    QTest::newRow("blanks halve once") << "<p> a    b </p>"
                                       << "p" << false << QStringList() << "a  b";
}

void tst_Tags::teg2()
{
    QFETCH(QString, s);
    QFETCH(QString, name);
    QFETCH(bool, withRules);
    QFETCH(QStringList, rules);
    QFETCH(QString, result);
    QCOMPARE(withRules ? Lumvar->Teg2(s, name, rules) : Lumvar->Teg2(s, name), result);
}

void tst_Tags::teg3_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPoint>("p0");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attr");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    QTest::addColumn<TPoint>("p1");
    QTest::addColumn<TPoint>("p2");
    // The tag's lines are joined with the given separator; P1 is the "<" and P2 the ">".
    QTest::newRow("over a line break") << "<a|href=\"x\">" << TPoint(1, 0) << "a"
                                       << ""
                                       << ""
                                       << "<a\r\nhref=\"x\">" << TPoint(1, 0) << TPoint(9, 1);
    QTest::newRow("over three lines") << "x <a|b|c>" << TPoint(1, 0) << "a"
                                      << ""
                                      << ""
                                      << "<a\r\nb\r\nc>" << TPoint(3, 0) << TPoint(2, 2);
    // Values compare without letter case, so "y" skips href "x" and matches href "Y", the "<" at
    // column 14.
    QTest::newRow("value differs, next matches") << "<a href=\"x\"> <a href=\"Y\">" << TPoint(1, 0) << "a"
                                                 << "href"
                                                 << "y"
                                                 << "<a href=\"Y\">" << TPoint(14, 0) << TPoint(25, 0);
    // With an empty value, the tag lacking href is passed and the next one, which has href, is
    // taken.
    QTest::newRow("attribute missing") << "<a name=n>|<a href=z>" << TPoint(1, 0) << "a"
                                       << "href"
                                       << ""
                                       << "<a href=z>" << TPoint(1, 1) << TPoint(10, 1);
    // With no match P1 is column 1 of the line past the last and P2 the end of the last line: (10,
    // 1).
    QTest::newRow("no tag matches") << "<a href=1>|<a href=2>" << TPoint(1, 0) << "a"
                                    << "href"
                                    << "3"
                                    << "" << TPoint(1, 2) << TPoint(10, 1);
    QTest::newRow("not found") << "abc|de" << TPoint(1, 0) << "a"
                               << ""
                               << ""
                               << "" << TPoint(1, 2) << TPoint(2, 1);
    // An empty list also gives P2 (0, -1), the end of a last line that does not exist.
    QTest::newRow("empty list") << "" << TPoint(1, 0) << "a"
                                << ""
                                << ""
                                << "" << TPoint(1, 1) << TPoint(0, -1);
    // From column 2 the first "<a>" is passed and the one at column 5 is found.
    QTest::newRow("from inside the line") << "<a>x<a>" << TPoint(2, 0) << "a"
                                          << ""
                                          << ""
                                          << "<a>" << TPoint(5, 0) << TPoint(7, 0);
    QTest::newRow("column 0 counts as 1") << "<a>" << TPoint(0, 0) << "a"
                                          << ""
                                          << ""
                                          << "<a>" << TPoint(1, 0) << TPoint(3, 0);
    // A column past the line end moves the search to the next line.
    QTest::newRow("column past the end") << "<a>|<a >" << TPoint(10, 0) << "a"
                                         << ""
                                         << ""
                                         << "<a >" << TPoint(1, 1) << TPoint(4, 1);
    QTest::newRow("line before the list") << "<a>" << TPoint(5, -7) << "a"
                                          << ""
                                          << ""
                                          << "<a>" << TPoint(1, 0) << TPoint(3, 0);
    // A line of IntMax stays as it is in P1 rather than wrapping to a smaller line.
    QTest::newRow("line far past the list") << "<a>" << TPoint(1, IntMax) << "a"
                                            << ""
                                            << ""
                                            << "" << TPoint(1, IntMax) << TPoint(3, 0);
    // A tag the lines cut off comes back with P2 at the end of the last line.
    QTest::newRow("lines run out inside") << "x|<a href=\"x" << TPoint(1, 0) << "a"
                                          << ""
                                          << ""
                                          << "<a href=\"x" << TPoint(1, 1) << TPoint(10, 1);
    QTest::newRow("quoted gt") << "<a title=\"1>2\">" << TPoint(1, 0) << "a"
                               << ""
                               << ""
                               << "<a title=\"1>2\">" << TPoint(1, 0) << TPoint(15, 0);
    // Names compare without letter case.
    QTest::newRow("self-closing") << "<br/>" << TPoint(1, 0) << "BR"
                                  << ""
                                  << ""
                                  << "<br/>" << TPoint(1, 0) << TPoint(5, 0);
}

void tst_Tags::teg3()
{
    QFETCH(QString, text);
    QFETCH(TPoint, p0);
    QFETCH(QString, name);
    QFETCH(QString, attr);
    QFETCH(QString, value);
    QFETCH(QString, result);
    QFETCH(TPoint, p1);
    QFETCH(TPoint, p2);
    // Preset to (-9, -9) so a call that never writes them fails the comparison.
    TPoint P1(-9, -9);
    TPoint P2(-9, -9);
    QCOMPARE(Lumvar->Teg3(lines(text), p0, P1, P2, name, attr, value, QStringLiteral("\r\n")), result);
    QCOMPARE(P1, p1);
    QCOMPARE(P2, p2);
}

void tst_Tags::teg3_1()
{
    TPoint P1;
    TPoint P2;
    // The img tag runs over two lines; its ">" is column 12 of the third line.
    const TStringList sl{QStringLiteral("<p>"), QStringLiteral("<img"), QStringLiteral("src='p.png'>")};
    QCOMPARE(Lumvar->Teg3_1(sl, TPoint(1, 0), P1, P2, QStringLiteral("img"), QStringLiteral("src")),
             QStringLiteral("p.png"));
    QCOMPARE(P1, TPoint(1, 1));
    QCOMPARE(P2, TPoint(12, 2));
    // The attribute does not choose the tag: the first img is taken.
    const TStringList two{QStringLiteral("<img alt=1><img src=2>")};
    // The first img is taken though it lacks src, so the value is empty.
    QCOMPARE(Lumvar->Teg3_1(two, TPoint(1, 0), P1, P2, QStringLiteral("img"), QStringLiteral("src")), QString());
}

void tst_Tags::teg4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPoint>("p0");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attr");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    QTest::addColumn<TPoint>("p1");
    QTest::addColumn<TPoint>("p2");
    QTest::newRow("nested over lines") << "<div>1|<div>2</div>3</div>x" << TPoint(1, 0) << "div"
                                       << ""
                                       << ""
                                       << "<div>1#<div>2</div>3</div>" << TPoint(1, 0) << TPoint(19, 1);
    QTest::newRow("self-closing") << "<br/>text" << TPoint(1, 0) << "br"
                                  << ""
                                  << ""
                                  << "<br/>" << TPoint(1, 0) << TPoint(5, 0);
    QTest::newRow("self-closing same name inside") << "<p>a<p/>b</p>" << TPoint(1, 0) << "p"
                                                   << ""
                                                   << ""
                                                   << "<p>a<p/>b</p>" << TPoint(1, 0) << TPoint(13, 0);
    // Without a closing tag the rest of the lines come back and P2 is the end of the last line,
    // (1, 1).
    QTest::newRow("never closed") << "<p>a|b" << TPoint(1, 0) << "p"
                                  << ""
                                  << ""
                                  << "<p>a#b" << TPoint(1, 0) << TPoint(1, 1);
    QTest::newRow("not found") << "x" << TPoint(1, 0) << "p"
                               << ""
                               << ""
                               << "" << TPoint(1, 1) << TPoint(1, 0);
    QTest::newRow("empty list") << "" << TPoint(1, 0) << "p"
                                << ""
                                << ""
                                << "" << TPoint(1, 1) << TPoint(0, -1);
    // The attribute picks the element: the first "<p>" is 13 characters, so the second one starts
    // at column 14.
    QTest::newRow("chosen by attribute") << "<p id=1>a</p><p id=2>b</p>" << TPoint(1, 0) << "p"
                                         << "id"
                                         << "2"
                                         << "<p id=2>b</p>" << TPoint(14, 0) << TPoint(26, 0);
    // Closing tags match without letter case.
    QTest::newRow("name case") << "<P>x</p>" << TPoint(1, 0) << "P"
                               << ""
                               << ""
                               << "<P>x</p>" << TPoint(1, 0) << TPoint(8, 0);
    QTest::newRow("nested tag over a line") << "<p>a<b|c>d</p>" << TPoint(1, 0) << "p"
                                            << ""
                                            << ""
                                            << "<p>a<b#c>d</p>" << TPoint(1, 0) << TPoint(7, 1);
    QTest::newRow("closing tag at line start") << "<p>|</p>" << TPoint(1, 0) << "p"
                                               << ""
                                               << ""
                                               << "<p>#</p>" << TPoint(1, 0) << TPoint(4, 1);
    QTest::newRow("opening tag never ends") << "<p class=\"x" << TPoint(1, 0) << "p"
                                            << ""
                                            << ""
                                            << "<p class=\"x" << TPoint(1, 0) << TPoint(11, 0);
}

void tst_Tags::teg4()
{
    QFETCH(QString, text);
    QFETCH(TPoint, p0);
    QFETCH(QString, name);
    QFETCH(QString, attr);
    QFETCH(QString, value);
    QFETCH(QString, result);
    QFETCH(TPoint, p1);
    QFETCH(TPoint, p2);
    TPoint P1;
    TPoint P2;
    QCOMPARE(Lumvar->Teg4(lines(text), p0, P1, P2, name, attr, value, QStringLiteral("#")), result);
    QCOMPARE(P1, p1);
    QCOMPARE(P2, p2);
}

void tst_Tags::teg4_2()
{
    TPoint P1;
    TPoint P2;
    // Teg4_2 gives the inner text; lines are joined with a blank, so "</b>" and "c" meet as "</b>
    // c".
    const TStringList sl{QStringLiteral("x <P>a <b>b</b>"), QStringLiteral("c</p> y")};
    QCOMPARE(Lumvar->Teg4_2(sl, TPoint(1, 0), P1, P2, QStringLiteral("p")), QStringLiteral("a <b>b</b> c"));
    QCOMPARE(P1, TPoint(3, 0));
    QCOMPARE(P2, TPoint(5, 1));
}

void tst_Tags::teg5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPoint>("p0");
    QTest::addColumn<QString>("name");
    QTest::addColumn<TPoint>("p1");
    // Teg5 gives the next tag's name, lower-cased, with "/" kept for a closing tag, and P1 at its
    // "<".
    QTest::newRow("closing tag") << "text </p> more" << TPoint(1, 0) << "/p" << TPoint(6, 0);
    // A closing "/" or "\\" is not part of the name.
    QTest::newRow("self-closing") << "<br/>" << TPoint(1, 0) << "br" << TPoint(1, 0);
    QTest::newRow("backslash") << "<br\\>" << TPoint(1, 0) << "br" << TPoint(1, 0);
    QTest::newRow("blank ends it") << "<A HREF=x>" << TPoint(1, 0) << "a" << TPoint(1, 0);
    // The line end also ends a name.
    QTest::newRow("line end ends it") << "x <IMG" << TPoint(1, 0) << "img" << TPoint(3, 0);
    QTest::newRow("later line") << "ab|  <img src>" << TPoint(2, 0) << "img" << TPoint(3, 1);
    QTest::newRow("from the column") << "<a><b>" << TPoint(2, 0) << "b" << TPoint(4, 0);
    QTest::newRow("column 0") << "<a>" << TPoint(0, 0) << "a" << TPoint(1, 0);
    QTest::newRow("line before the list") << "<a>" << TPoint(1, -3) << "a" << TPoint(1, 0);
    // Nothing found: the name is empty and P1 is the end of the last line.
    QTest::newRow("none") << "ab|cde" << TPoint(1, 0) << "" << TPoint(3, 1);
    QTest::newRow("past the list") << "<a>" << TPoint(1, IntMax) << "" << TPoint(3, 0);
    QTest::newRow("empty list") << "" << TPoint(1, 0) << "" << TPoint(0, -1);
    // A lone "<" has no name; P1 is again the end, here (3, 0).
    QTest::newRow("lone lt") << "a <" << TPoint(1, 0) << "" << TPoint(3, 0);
}

void tst_Tags::teg5()
{
    QFETCH(QString, text);
    QFETCH(TPoint, p0);
    QFETCH(QString, name);
    QFETCH(TPoint, p1);
    TPoint P1;
    QCOMPARE(Lumvar->Teg5(lines(text), p0, P1), name);
    QCOMPARE(P1, p1);
    // The overload without P1 must return the same name.
    QCOMPARE(Lumvar->Teg5(lines(text), p0), name);
}

void tst_Tags::teg6_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPoint>("p0");
    QTest::addColumn<QString>("result");
    QTest::addColumn<TPoint>("p1");
    QTest::addColumn<TPoint>("p2");
    // Teg6 gives the text after the next ">" up to the following "<": P1 is the column after ">"
    // (4) and P2 the column before "<" (7).
    QTest::newRow("one line") << "<b>bold</b>" << TPoint(1, 0) << "bold" << TPoint(4, 0) << TPoint(7, 0);
    // With nothing between them, P2 is one column before P1.
    QTest::newRow("nothing between") << "<b></b>" << TPoint(1, 0) << "" << TPoint(4, 0) << TPoint(3, 0);
    // Lines are joined with a blank: "one", "two", "thr" become "one two thr".
    QTest::newRow("over lines") << "<p>one|two|thr<b>" << TPoint(1, 0) << "one two thr" << TPoint(4, 0) << TPoint(3, 2);
    // A ">" at a line end puts P1 one past that line, (4, 0), and the line break becomes a leading
    // blank.
    QTest::newRow("gt at line end") << "<p>|x<b>" << TPoint(1, 0) << " x" << TPoint(4, 0) << TPoint(1, 1);
    // A "<" at a line start puts P2 at column 0.
    QTest::newRow("lt at line start") << "<p>x|<b>" << TPoint(1, 0) << "x " << TPoint(4, 0) << TPoint(0, 1);
    // With no "<" after, the text runs to the end and P2 is one past the last line, (3, 1).
    QTest::newRow("no lt after") << "a>bc|de" << TPoint(1, 0) << "bc de" << TPoint(3, 0) << TPoint(3, 1);
    // With no ">" both points are one past the last line.
    QTest::newRow("no gt") << "abc" << TPoint(1, 0) << "" << TPoint(4, 0) << TPoint(4, 0);
    QTest::newRow("empty list") << "" << TPoint(1, 0) << "" << TPoint(1, -1) << TPoint(1, -1);
    QTest::newRow("from the column") << "<a>1<b>2<c>" << TPoint(4, 0) << "2" << TPoint(8, 0) << TPoint(8, 0);
    // A line past the list gives both points one past the last line: (8, 0) for a 7-character
    // line.
    QTest::newRow("past the list") << "<a>x<b>" << TPoint(1, IntMax) << "" << TPoint(8, 0) << TPoint(8, 0);
}

void tst_Tags::teg6()
{
    QFETCH(QString, text);
    QFETCH(TPoint, p0);
    QFETCH(QString, result);
    QFETCH(TPoint, p1);
    QFETCH(TPoint, p2);
    TPoint P1;
    TPoint P2;
    QCOMPARE(Lumvar->Teg6(lines(text), p0, P1, P2), result);
    QCOMPARE(P1, p1);
    QCOMPARE(P2, p2);
}

void tst_Tags::tegN_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("str");
    QTest::addColumn<QString>("attr");
    QTest::addColumn<QString>("result");
    // n 3 gives the Teg3 result and n 4 the Teg4 result, for tag "p", with "|" as the joining
    // separator.
    QTest::newRow("3 over CR LF") << 3 << "<p\r\nid=1>x</p>"
                                  << ""
                                  << "<p|id=1>";
    QTest::newRow("3 with attribute") << 3 << "<p>\n<p id=2>"
                                      << "id"
                                      << "<p id=2>";
    // The string is split at LF, CR and CR LF alike.
    QTest::newRow("4 over LF and CR") << 4 << "<p>\n<b>x</b>\r</p>"
                                      << ""
                                      << "<p>|<b>x</b>|</p>";
    // Empty lines are kept, so two line breaks give two separators.
    QTest::newRow("4 empty lines kept") << 4 << "<p>\n\n</p>"
                                        << ""
                                        << "<p>||</p>";
    // Any n other than 3 or 4 gives empty text.
    QTest::newRow("other n") << 5 << "<p>x</p>"
                             << ""
                             << "";
    QTest::newRow("0") << 0 << "<p>x</p>"
                       << ""
                       << "";
}

void tst_Tags::tegN()
{
    QFETCH(int, n);
    QFETCH(QString, str);
    QFETCH(QString, attr);
    QFETCH(QString, result);
    // The value argument is empty, so "3 with attribute" takes the first p that has id.
    QCOMPARE(Lumvar->TegN(quint8(n), str, QStringLiteral("p"), attr, QString(), QStringLiteral("|")), result);
}

void tst_Tags::webBrowserFormatText_data()
{
    // %1 is the program's folder.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    // Each src value in a line holding an img tag gets the program folder in front of it.
    QTest::newRow("double quotes") << "<img src=\"pic.png\">"
                                   << "<img src=\"%1pic.png\">";
    QTest::newRow("single quotes, case") << "<IMG SRC='a.png'>"
                                         << "<IMG SRC='%1a.png'>";
    QTest::newRow("unquoted, twice") << "<img src=a><img src=b>"
                                     << "<img src=%1a><img src=%1b>";
    QTest::newRow("absolute too") << "<img src=\"/x/a.png\">"
                                  << "<img src=\"%1/x/a.png\">";
    QTest::newRow("no src") << "<img alt=x>"
                            << "<img alt=x>";
    // Once the line holds an img tag, src in later tags of other names is changed too.
    QTest::newRow("src further on") << "<img alt=x> <a src=y>"
                                    << "<img alt=x> <a src=%1y>";
    QTest::newRow("no img") << "<a src=y>"
                            << "<a src=y>";
    // A src before the img tag is left alone.
    QTest::newRow("src before img") << "src=1 <img>"
                                    << "src=1 <img>";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Tags::webBrowserFormatText()
{
    QFETCH(QString, line);
    QFETCH(QString, result);
    // The folder must end with "/" so the prefix joins the file name straight.
    const QString dir = Lumvar->F->ProgramDirName(true);
    QVERIFY(dir.endsWith(u'/'));
    // A second fixed line shows each line of the list is rewritten, not only the first.
    TStringList sl{line, QStringLiteral("<img src=z>")};
    Lumvar->WebBrowserFormatText(sl);
    QCOMPARE(sl.size(), 2);
    // Rows without %1 must not be passed to arg, which would warn about a missing placeholder.
    QCOMPARE(sl.at(0), result.contains(QStringLiteral("%1")) ? result.arg(dir) : result);
    QCOMPARE(sl.at(1), QStringLiteral("<img src=%1z>").arg(dir));
}

void tst_Tags::tegPoisk()
{
    const TStringList sl{QStringLiteral("<p id=1><a href=x>"), QStringLiteral("<img src=a> <A HREF=Y>")};
    // ss holds groups of 3 fields: name, attribute, value. Groups: (img, src, b) and (a, href, y).
    const QString ss = QStringLiteral("img|src|b|a|href|y");
    int i1 = -1;
    int j1 = -1;
    int n = -1;
    // Outputs are preset to values no call would return.
    QString tegs = QStringLiteral("?");
    {
        ModalWatcher watcher;
        // The fixed notice text is raised once per call; the watcher records it.
        QVERIFY(Lumvar->TegPoisk(sl, 1, 0, ss, 3, i1, j1, n, tegs));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("TegPoisk переделать!")});
    }
    QCOMPARE(TPoint(i1, j1), TPoint(13, 1));
    QCOMPARE(n, 1);
    QCOMPARE(tegs, QStringLiteral("a"));

    // Nothing from the match on: the start comes back.
    ModalWatcher watcher;
    // From column 14, just past that "<", nothing is left to match.
    QVERIFY(!Lumvar->TegPoisk(sl, 14, 1, ss, 3, i1, j1, n, tegs));
    QCOMPARE(TPoint(i1, j1), TPoint(14, 1));
    QCOMPARE(n, 0);
    QCOMPARE(tegs, QString());
    // Groups of one field take any tag of the name; no group at all, nothing.
    QVERIFY(Lumvar->TegPoisk(sl, 1, 0, QStringLiteral("x|img"), 1, i1, j1, n, tegs));
    QCOMPARE(TPoint(i1, j1), TPoint(1, 1));
    QCOMPARE(n, 1);
    // A group width of 0, an empty list or a line past the list all fail.
    QVERIFY(!Lumvar->TegPoisk(sl, 1, 0, ss, 0, i1, j1, n, tegs));
    QVERIFY(!Lumvar->TegPoisk(TStringList(), 1, 0, ss, 3, i1, j1, n, tegs));
    QVERIFY(!Lumvar->TegPoisk(sl, 1, IntMax, ss, 3, i1, j1, n, tegs));
    // Five calls share this watcher, one notice each.
    QCOMPARE(watcher.texts.size(), 5);
}

void tst_Tags::tegPoiskAttribute()
{
    const TStringList sl{QStringLiteral("<a href=1>"), QStringLiteral("x <a"), QStringLiteral("href='2'>")};
    int i1 = -1;
    int j1 = -1;
    ModalWatcher watcher;
    QVERIFY(Lumvar->TegPoisk(sl, 1, 0, QStringLiteral("A"), QStringLiteral("href"), QStringLiteral("2"), i1, j1));
    QCOMPARE(TPoint(i1, j1), TPoint(3, 1));
    QVERIFY(!Lumvar->TegPoisk(sl, 2, 0, QStringLiteral("a"), QStringLiteral("href"), QStringLiteral("3"), i1, j1));
    // On failure the start point comes back unchanged.
    QCOMPARE(TPoint(i1, j1), TPoint(2, 0));
    // A tag the lines cut off is not a match.
    QVERIFY(!Lumvar->TegPoisk(TStringList{QStringLiteral("<a href=2")}, 1, 0, QStringLiteral("a"),
                              QStringLiteral("href"), QStringLiteral("2"), i1, j1));
    // One notice per call, three calls.
    QCOMPARE(watcher.texts, QStringList(3, QStringLiteral("TegPoisk переделать!")));
}

void tst_Tags::tegSravnit()
{
    const TStringList sl{QStringLiteral("x <img src=b alt=t>")};
    // Groups of 3: (a, href, b), (img, src, a), (img, alt, T). Only the third fits the img tag,
    // since alt=t matches T without letter case.
    const QString ss = QStringLiteral("a|href|b|img|src|a|img|alt|T");
    int n = -1;
    ModalWatcher watcher;
    QVERIFY(Lumvar->TegSravnit(sl, 1, 0, QStringLiteral("img"), ss, 3, n));
    // n is 2, the third group.
    QCOMPARE(n, 2);
    QCOMPARE(watcher.texts, QStringList{QStringLiteral("TegSravnit переделать!")});
    n = -1;
    // A name that is not the tag's fails with n 0, as does a start past the tag's "<" at column 3.
    QVERIFY(!Lumvar->TegSravnit(sl, 1, 0, QStringLiteral("a"), ss, 3, n));
    QCOMPARE(n, 0);
    n = -1;
    QVERIFY(!Lumvar->TegSravnit(sl, 4, 0, QStringLiteral("img"), ss, 3, n));
    QCOMPARE(n, 0);
    // An empty group string or a negative width fails.
    QVERIFY(!Lumvar->TegSravnit(sl, 1, 0, QStringLiteral("img"), QString(), 3, n));
    QVERIFY(!Lumvar->TegSravnit(sl, 1, 0, QStringLiteral("img"), ss, -1, n));
}

// Random and cut-off markup: every scan returns, and its positions stay in
// the list or at the end-of-list places the operations document.
void tst_Tags::fuzz()
{
    // Pieces mix tag fragments, quotes, blanks, a Cyrillic letter, a backslash and "|", so the
    // joined lines hold broken markup.
    static const QStringList pieces{"<",         ">",  "/",   "=",   "\"",   "'", " ",   "\t",   "a",   "A",
                                    "b",         "p",  "img", "src", "href", "x", "<a ", "</a>", "<p>", "</p>",
                                    "<img src=", "/>", "=\"", "='",  "<b",   "ж", "\\",  "|"};
    static const QStringList names{"", "a", "A", "p", "img", "b", "/a", "<"};
    // A fixed seed makes each run draw the same rounds, so a failing round can be replayed from
    // its context text.
    std::mt19937 engine(0x7a95u);
    const auto pick = [&engine](int range) { return std::uniform_int_distribution<int>(0, range - 1)(engine); };
    const auto piece = [&](int count) {
        QString s;
        for (int i = 0; i < count; ++i)
            s += pieces.at(pick(int(pieces.size())));
        return s;
    };
    // One time in ten the coordinate is IntMax and one in ten INT_MIN; otherwise it is from -3 up
    // to inside + 2, just outside the valid range on both sides.
    const auto coordinate = [&](int inside) {
        switch (pick(10)) {
        case 0:
            return IntMax;
        case 1:
            return std::numeric_limits<int>::min();
        default:
            return pick(inside + 6) - 3;
        }
    };
    const QString dir = Lumvar->F->ProgramDirName(true);

    for (int round = 0; round < 4000; ++round) {
        TStringList sl;
        // From 0 to 5 lines of 0 to 11 pieces each, so empty lists and empty lines both occur.
        for (int i = pick(6); i > 0; --i)
            sl << piece(pick(12));
        const int last = int(sl.size()) - 1;
        const QString lastLine = sl.isEmpty() ? QString() : sl.last();
        // The end of the last line, (0, -1) for an empty list: the place the operations report
        // when they run off the list.
        const TPoint end(int(lastLine.size()), last);
        const TPoint P0(coordinate(20), coordinate(int(sl.size())));
        const QString name = names.at(pick(int(names.size())));
        const QString attr = names.at(pick(int(names.size())));
        const QString value = pick(2) ? QString() : QStringLiteral("x");
        // A point is inside when its line exists and its 1-based column falls within that line.
        const auto inside = [&sl](TPoint p) {
            return p.y() >= 0 && p.y() < sl.size() && p.x() >= 1 && p.x() <= sl.at(p.y()).size();
        };
        // Printed with every failed check so the failing input can be read back.
        const QString context = QStringLiteral("round %1: [%2] from (%3, %4) name '%5' attr '%6'")
                                    .arg(round)
                                    .arg(sl.join(u'|'))
                                    .arg(P0.x())
                                    .arg(P0.y())
                                    .arg(name, attr);
        const QByteArray where = context.toUtf8();

        TPoint P1;
        TPoint P2;
        const QString t3 = Lumvar->Teg3(sl, P0, P1, P2, name, attr, value, QStringLiteral("\n"));
        // Empty Teg3 text means not found: P1 at column 1 past the last line and P2 at the end.
        if (t3.isEmpty()) {
            QVERIFY2(P1.x() == 1 && P1.y() > last, where);
            QVERIFY2(P2 == end, where);
        } else {
            // A found tag starts at the "<" P1 points to, and either ends at a ">" P2 points to or
            // runs to the end.
            QVERIFY2(inside(P1) && sl.at(P1.y()).at(P1.x() - 1) == u'<', where);
            QVERIFY2(t3.startsWith(u'<'), where);
            QVERIFY2(P2 == end || (inside(P2) && sl.at(P2.y()).at(P2.x() - 1) == u'>' && t3.endsWith(u'>')), where);
        }

        const QString t4 = Lumvar->Teg4(sl, P0, P1, P2, name, attr, value, QStringLiteral("\n"));
        // The Teg4 element always starts with the Teg3 opening tag for the same inputs.
        QVERIFY2(t4.startsWith(t3), where);
        QVERIFY2(P2 == end || inside(P2), where);

        const QString t5 = Lumvar->Teg5(sl, P0, P1);
        QVERIFY2(P1 == end || (inside(P1) && sl.at(P1.y()).at(P1.x() - 1) == u'<'), where);
        // The name is a piece of one line, and a line is at most 11 pieces, so this bound catches
        // a runaway scan.
        QVERIFY2(t5.size() < 12 * 16, where);

        const QString t6 = Lumvar->Teg6(sl, P0, P1, P2);
        for (const TPoint p : {P1, P2}) {
            // Teg6 points may sit at column 0 or one past a line, as in the teg6 rows, or one past
            // the end.
            const bool inLine = p.y() >= 0 && p.y() <= last && p.x() >= 0 && p.x() <= sl.at(p.y()).size() + 1;
            QVERIFY2(inLine || p == TPoint(end.x() + 1, end.y()), where);
        }
        QVERIFY2(!t6.contains(u'<') && P1.y() <= P2.y(), where);

        // One string from the same lines, joined at random by CR LF or tab, for the single-string
        // calls.
        const QString s = sl.join(pick(2) ? QStringLiteral("\r\n") : QStringLiteral("\t"));
        QChar mark;
        const QString t1 = Lumvar->Teg1(s, name, attr, mark);
        // Teg1 cannot return more than its input, and mark is always a blank or one of the two
        // quotes.
        QVERIFY2(t1.size() <= s.size() && (mark == u' ' || mark == u'"' || mark == u'\''), where);
        Lumvar->Teg1ValueNew(s, name, attr, QStringLiteral("v"));
        const QString t2 = Lumvar->Teg2(s, name, pick(2) ? QStringList{"-", "b|", "-a| "} : QStringList());
        // Replacement texts of at most one character each keep the Teg2 result within twice the
        // input.
        QVERIFY2(t2.size() <= 2 * s.size(), where);
        // These calls are checked only for returning.
        Lumvar->Teg3_1(sl, P0, P1, P2, name, attr);
        Lumvar->Teg4_2(sl, P0, P1, P2, name);
        Lumvar->TegN(quint8(3 + pick(2)), s, name, attr, value, QStringLiteral("\n"));

        TStringList images = sl;
        Lumvar->WebBrowserFormatText(images);
        // WebBrowserFormatText only inserts the folder, so removing it from each line must give
        // the original back.
        QCOMPARE(images.size(), sl.size());
        for (qsizetype i = 0; i < sl.size(); ++i)
            QCOMPARE(QString(images.at(i)).remove(dir), sl.at(i));
    }
}

QTEST_MAIN(tst_Tags)
#include "tst_tags.moc"

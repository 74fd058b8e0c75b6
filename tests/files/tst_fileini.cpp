/*
 * Tests NFileIni, which reads and writes "identifier=value" lines in a list the caller passes in,
 * and TIniProgram, which keeps such a list in its member sl tied to an ini file in the fixture
 * folder. The NFileIni cases are data-driven: each row sends one list and one identifier through a
 * typed read, then checks the value and the index found. The TIniProgram cases first write the
 * file through NStringList (writeIni), then construct the object and compare its list, reads with
 * and without reloading, and what lands on disk. init deletes the file before every test, so each
 * one starts without it.
 */
#include "filesfixture.h"
#include "lumvar/files/nfileini.h"
#include "lumvar/files/nstringlist.h"

#include "lumvar/files/tiniprogram.h"
#include "platform/os/locale.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The file name TIniProgram is expected to use; missingFileGivesDefaultsAndFirstSaveCreatesIt
// checks that ini.FileName() equals fx->path(IniName).
const QString IniName = QStringLiteral("Программа.ini");

// Pins the user's decimal separator for one test.
class Separator
{
public:
    // Scope-bound: the destructor passes a null QChar back, so the override lasts only while the
    // local object lives, even when a failing QCOMPARE returns early.
    explicit Separator(QChar c) { platform::setDecimalSeparatorOverride(c); }
    ~Separator() { platform::setDecimalSeparatorOverride(QChar()); }
};

} // namespace

class tst_FileIni : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // NFileIni on a caller's list
    void readString_data();
    void readString();
    void indexOfDefault();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void floats_data();
    void floats();
    void absentFloatIsTheDefaultItself();
    void writeAppendsThenReplacesInPlace();
    void typedWrites();

    // TIniProgram on its file
    void missingFileGivesDefaultsAndFirstSaveCreatesIt();
    void loadReloadsAndLosesUnsavedWrites();
    void writesSaveTheWholeList();
    void tmpRebuildLeavesHeaderAndSettings();
    void destroyingSavesNothing();

private:
    QString iniPath() const { return fx->path(IniName); }
    // QVERIFY inside a helper returns only from the helper, so a failed save is recorded but the
    // calling test goes on.
    void writeIni(const QStringList &lines) { QVERIFY(SL.SaveToFile(lines, iniPath())); }
    // Reads the file as it is on disk, apart from any TIniProgram's in-memory list, so tests can
    // tell saved writes from unsaved ones.
    QStringList iniLines() const
    {
        QStringList sl;
        SL.LoadFromFile(sl, iniPath());
        return sl;
    }

    NStringList SL;
    NFileIni FI;
    std::unique_ptr<FilesFixture> fx;
};

void tst_FileIni::initTestCase()
{
    fx = std::make_unique<FilesFixture>();
}

void tst_FileIni::init()
{
    // Every TIniProgram test relies on this; the missing-file test needs the file absent when its
    // object is constructed.
    QFile::remove(iniPath());
}

void tst_FileIni::readString_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("index");
    // A default that no row stores as a value, so a returned d can only mean "not found"; index -1
    // marks those rows.
    const QString d = QStringLiteral("<default>");
    // Matching ignores case and the first match wins: "width=5" at index 0 is found before
    // "Width=7".
    QTest::newRow("first match, any case") << QStringList{"width=5", "Width=7"} << "Width"
                                           << "5" << 0;
    // The identifier must start the line and be followed directly by '='; neither side is trimmed.
    QTest::newRow("space before identifier") << QStringList{" Width=5"} << "Width" << d << -1;
    QTest::newRow("space before equals") << QStringList{"Width =5"} << "Width" << d << -1;
    QTest::newRow("longer identifier") << QStringList{"Widths=5"} << "Width" << d << -1;
    QTest::newRow("value untrimmed") << QStringList{"Name= a b "} << "Name"
                                     << " a b " << 0;
    // Only the first '=' splits the line, so the value keeps "a=b" and its quotes.
    QTest::newRow("value with equals and quotes") << QStringList{"K=\"a=b\""} << "k"
                                                  << "\"a=b\"" << 0;
    // "K=" is present with an empty value: index 0, not the default.
    QTest::newRow("empty value is not absent") << QStringList{"K="} << "K"
                                               << "" << 0;
    // Non-matching lines (header, blank, text) are skipped but still counted, so the index is 3.
    QTest::newRow("other lines skipped") << QStringList{"[Программа: X]", "", "text", "K=3"} << "K"
                                         << "3" << 3;
    QTest::newRow("cyrillic case") << QStringList{"ШИРИНА=4"} << "ширина"
                                   << "4" << 0;
    QTest::newRow("empty list") << QStringList{} << "K" << d << -1;
}

void tst_FileIni::readString()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, ident);
    QFETCH(QString, expected);
    QFETCH(int, index);
    const QString d = QStringLiteral("<default>");
    // Starts at 99 so absent rows prove the call writes -1 rather than leaving the variable alone.
    int got = 99;
    QCOMPARE(FI.ReadString(lines, got, ident, d), expected);
    QCOMPARE(got, index);
    QCOMPARE(FI.ReadString(lines, ident, d), expected);
    QCOMPARE(FI.ValueExists(lines, ident), index >= 0);
}

void tst_FileIni::indexOfDefault()
{
    const QStringList sl{"a=1", "b=2", "c=3"};
    // The third argument is returned only when nothing matches: "C" finds "c=3" at 2; "x" returns
    // 1.
    QCOMPARE(FI.IndexOf(sl, "C", 0), 2);
    QCOMPARE(FI.IndexOf(sl, "x", 1), 1);
    QCOMPARE(FI.IndexOf(sl, "x", 10), 3); // cut down to the line count
    // A negative default passes through unchanged.
    QCOMPARE(FI.IndexOf(sl, "x", -1), -1);
}

void tst_FileIni::readInteger_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    // Returned for every unreadable value.
    const int d = 42;
    QTest::newRow("decimal") << "31" << 31;
    QTest::newRow("negative") << "-12" << -12;
    // Hex is read after a 0x, 0X or $ prefix; a prefix with no digits is unreadable.
    QTest::newRow("0x") << "0x1F" << 31;
    QTest::newRow("0X lower digits") << "0X1f" << 31;
    QTest::newRow("dollar") << "$1F" << 31;
    QTest::newRow("0x alone") << "0x" << d;
    QTest::newRow("dollar alone") << "$" << d;
    // A sign may precede the $ prefix: -$10 gives -16.
    QTest::newRow("negative hex") << "-$10" << -16;
    // Eight hex digits are taken as a 32-bit pattern, so 0xFFFFFFFF gives -1; a ninth digit makes
    // the value unreadable.
    QTest::newRow("hex 32-bit pattern") << "0xFFFFFFFF" << -1;
    QTest::newRow("hex beyond 32 bits") << "$100000000" << d;
    QTest::newRow("largest") << "2147483647" << std::numeric_limits<int>::max();
    QTest::newRow("smallest") << "-2147483648" << std::numeric_limits<int>::min();
    // One above INT_MAX, so the default comes back.
    QTest::newRow("overflow") << "2147483648" << d;
    // Spaces are not trimmed on either side.
    QTest::newRow("trailing space") << "12 " << d;
    QTest::newRow("leading space") << " 12" << d;
    QTest::newRow("fraction") << "1.5" << d;
    QTest::newRow("word") << "abc" << d;
    QTest::newRow("empty") << "" << d;
}

void tst_FileIni::readInteger()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    // "N=" is looked up as "n", which checks case folding once more.
    QCOMPARE(FI.ReadInteger({"N=" + value}, "n", 42), expected);
    QCOMPARE(FI.ReadInteger({}, "n", -7), -7);
}

void tst_FileIni::readBool_data()
{
    QTest::addColumn<QStringList>("lines");
    // The expected result with each default; where both columns agree, the default has no effect.
    QTest::addColumn<bool>("whenDefaultFalse");
    QTest::addColumn<bool>("whenDefaultTrue");
    QTest::newRow("0") << QStringList{"B=0"} << false << false;
    QTest::newRow("1") << QStringList{"B=1"} << true << true;
    // Any readable nonzero integer is true, and $0 counts as zero.
    QTest::newRow("other integer") << QStringList{"B=-3"} << true << true;
    QTest::newRow("hex zero") << QStringList{"B=$0"} << false << false;
    // Text such as "true" is not read, so the default comes back.
    QTest::newRow("unreadable") << QStringList{"B=true"} << false << true;
    QTest::newRow("absent") << QStringList{} << false << true;
}

void tst_FileIni::readBool()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, whenDefaultFalse);
    QFETCH(bool, whenDefaultTrue);
    QCOMPARE(FI.ReadBool(lines, "b", false), whenDefaultFalse);
    QCOMPARE(FI.ReadBool(lines, "b", true), whenDefaultTrue);
}

void tst_FileIni::floats_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("line");
    // WriteFloat uses the pinned separator; integral values are written without a fraction and
    // very large ones in exponent form.
    QTest::newRow("comma") << QChar(',') << 2.5 << "R=2,5";
    QTest::newRow("point") << QChar('.') << 2.5 << "R=2.5";
    QTest::newRow("negative small") << QChar(',') << -0.0125 << "R=-0,0125";
    QTest::newRow("integral") << QChar(',') << 100.0 << "R=100";
    QTest::newRow("large") << QChar(',') << 1e20 << "R=1e+20";
}

void tst_FileIni::floats()
{
    QFETCH(QChar, sep);
    QFETCH(double, value);
    QFETCH(QString, line);
    const Separator pinned(sep);
    QStringList sl;
    FI.WriteFloat(sl, "R", value);
    QCOMPARE(sl, QStringList{line});
    QCOMPARE(FI.ReadFloat(sl, "r", 0), value);
    // Either separator reads, whatever the locale has.
    const QChar other = sep == u',' ? u'.' : u',';
    // Swapping ',' and '.' in the written line must give the same value back.
    QCOMPARE(FI.ReadFloat({QString(line).replace(sep, other)}, "R", 0), value);
}

void tst_FileIni::absentFloatIsTheDefaultItself()
{
    const Separator pinned(u',');
    // The default comes back exactly; a text round trip would lose digits of 1/3.
    QCOMPARE(FI.ReadFloat({}, "R", 1.0 / 3), 1.0 / 3);
    // Checked with isnan because NaN never compares equal, not even to itself.
    QVERIFY(std::isnan(FI.ReadFloat({"X=1"}, "R", std::nan(""))));
}

void tst_FileIni::writeAppendsThenReplacesInPlace()
{
    QStringList sl{"[Программа: X]", "", "a=1", "b=2"};
    // An absent identifier is appended after the last line, header lines included.
    FI.WriteString(sl, "New", "x");
    QCOMPARE(sl, (QStringList{"[Программа: X]", "", "a=1", "b=2", "New=x"}));
    // "a=1" is replaced in place at index 2, spelled as in the call, with its value left
    // untrimmed.
    FI.WriteString(sl, "A", " y ");
    QCOMPARE(sl, (QStringList{"[Программа: X]", "", "A= y ", "b=2", "New=x"}));
    // The case-insensitive match replaces "New=x" with "NEW=".
    FI.WriteString(sl, "NEW", "");
    QCOMPARE(sl, (QStringList{"[Программа: X]", "", "A= y ", "b=2", "NEW="}));
    // The identifier and value are joined with '=' as they are, with nothing escaped.
    QCOMPARE(FI.Strings("K", "v=w"), QStringLiteral("K=v=w"));

    QStringList empty;
    FI.WriteString(empty, "K", "v");
    QCOMPARE(empty, QStringList{"K=v"});
}

void tst_FileIni::typedWrites()
{
    QStringList sl;
    // Integers are written in decimal and bools as 1 or 0, which the typed reads take back.
    FI.WriteInteger(sl, "I", -31);
    FI.WriteBool(sl, "T", true);
    FI.WriteBool(sl, "F", false);
    QCOMPARE(sl, (QStringList{"I=-31", "T=1", "F=0"}));
    QCOMPARE(FI.ReadInteger(sl, "I", 0), -31);
    QCOMPARE(FI.ReadBool(sl, "T", false), true);
    QCOMPARE(FI.ReadBool(sl, "F", true), false);
}

void tst_FileIni::missingFileGivesDefaultsAndFirstSaveCreatesIt()
{
    TIniProgram ini;
    QCOMPARE(ini.FileName(), iniPath());
    QVERIFY(ini.sl.isEmpty());
    // The third argument requests a reload; reloading a missing file still gives each default.
    QCOMPARE(ini.ReadString("K", "d", true), QStringLiteral("d"));
    QCOMPARE(ini.ReadInteger("K", 5, true), 5);
    QCOMPARE(ini.ReadBool("K", true, true), true);
    QCOMPARE(ini.ReadFloat("K", 1.5, true), 1.5);
    QCOMPARE(ini.IndexOf("K", -1, true), -1);
    // false keeps the write in sl only, so no file exists yet.
    ini.WriteString("A", "1", false);
    QVERIFY(!QFile::exists(iniPath()));
    // true saves the whole list, A=1 included, with CRLF line ends.
    ini.WriteInteger("B", 2, true);
    QCOMPARE(readBytes(iniPath()), QByteArray("A=1\r\nB=2\r\n"));
}

void tst_FileIni::loadReloadsAndLosesUnsavedWrites()
{
    writeIni({"A=1"});
    TIniProgram ini;
    // The constructor loaded the file, so a read without a reload already sees A=1.
    QCOMPARE(ini.ReadString("A", "", false), QStringLiteral("1"));

    ini.WriteString("A", "2", false);
    QCOMPARE(ini.ReadString("A", "", false), QStringLiteral("2"));
    int index = -1;
    // A reloading read drops the unsaved "A=2" and returns the saved value and its index.
    QCOMPARE(ini.ReadString(index, "A", "", true), QStringLiteral("1"));
    QCOMPARE(index, 0);

    // Another program's saved change shows only through a reloading read;
    // ValueExists never reloads.
    writeIni({"A=1", "B=$10"});
    QVERIFY(!ini.ValueExists("B"));
    QCOMPARE(ini.ReadInteger("B", 0, false), 0);
    // The reload picks up the new line and reads $10 as 16.
    QCOMPARE(ini.ReadInteger("B", 0, true), 16);
    QVERIFY(ini.ValueExists("B"));
}

void tst_FileIni::writesSaveTheWholeList()
{
    writeIni({"[Программа: Старое]", "", "; note", "A=1"});
    TIniProgram ini;
    // "a" matches "A=1" and replaces it in place; nothing is saved until the next call below.
    ini.WriteString("a", "2", false);
    ini.WriteBool("F", false, true);
    QCOMPARE(iniLines(), (QStringList{"[Программа: Старое]", "", "; note", "a=2", "F=0"}));
    QCOMPARE(ini.ReadBool("F", true, true), false);
    ini.WriteFloat("R", 0.5, true);
    ini.WriteInteger("A", 3, true);
    // Lines from index 3 on: "A=3" took over the line last written as "a=2"; the float text comes
    // from platform::formatGeneral, since no separator is pinned here.
    QCOMPARE(iniLines().mid(3), (QStringList{"A=3", "F=0", "R=" + platform::formatGeneral(0.5)}));
}

void tst_FileIni::tmpRebuildLeavesHeaderAndSettings()
{
    writeIni({"junk", "b=old", " C=spaced", "A=1", "Z=dropped"});
    TIniProgram ini;
    ini.WriteString("A", "unsaved", false);
    // Starts sl_tmp with the header line.
    ini.TmpAddAppTitle();
    // TmpAdd takes the value from sl when the identifier is present (A unsaved, B from "b=old")
    // and otherwise the given value. " C=spaced" does not match because of its leading space, and
    // lines follow the order of the calls.
    ini.TmpAdd("A", "0");
    ini.TmpAdd("B", "x");
    ini.TmpAdd("C", "dflt");
    // Nothing changes before TmpRev.
    QCOMPARE(ini.ReadString("Z", "", false), QStringLiteral("dropped"));
    const QStringList expected{"[Программа: Quillomb]", "A=unsaved", "B=old", "C=dflt"};
    QCOMPARE(ini.sl_tmp, expected);

    // false replaces sl with sl_tmp but leaves the five-line file as it was.
    ini.TmpRev(false);
    QCOMPARE(ini.sl, expected);
    QCOMPARE(iniLines().size(), 5);

    // A second rebuild starts afresh.
    ini.TmpAddAppTitle();
    // B is found as "B=old" in the list rebuilt above.
    ini.TmpAdd("B", "");
    ini.TmpRev(true);
    // A and C are gone because this round did not add them again.
    QCOMPARE(iniLines(), (QStringList{"[Программа: Quillomb]", "B=old"}));
}

void tst_FileIni::destroyingSavesNothing()
{
    writeIni({"A=1"});
    {
        TIniProgram ini;
        // Unsaved, and the destructor does not save it.
        ini.WriteString("A", "2", false);
    }
    QCOMPARE(iniLines(), QStringList{"A=1"});
}

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_GUILESS_MAIN(tst_FileIni)
#include "tst_fileini.moc"

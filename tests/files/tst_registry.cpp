#include "filesfixture.h"
#include "lumvar/files/programregistry.h"

#include "platform/os/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace {

// Writes Count integers and strings named Prefix0, Prefix1, ... under the
// race key, as a second process.
int writeMany(const QString &prefix, int count)
{
    // Even indices write the index as an integer, and odd ones write the name as its own text. The
    // full Software\Race path is passed because this goes straight to platform::registry. The
    // first failed write ends the process with exit code 1, which the parent test checks.
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        const bool ok = i % 2 ? platform::registry::writeString(QStringLiteral("Software\\Race"), name, name)
                              : platform::registry::writeInteger(QStringLiteral("Software\\Race"), name, i);
        if (!ok)
            return 1;
    }
    return 0;
}

// Reads back through lumvar, which is given only "Race" while writeMany wrote "Software\Race". The
// integer is returned as decimal text so that one string comparison covers both kinds. The
// defaults "<missing>" and -1 never equal an expected value, so an absent entry counts as lost.
QString raceValue(const QString &name, int i)
{
    if (i % 2)
        return lumvar::registryReadS(QStringLiteral("Race"), name, QStringLiteral("<missing>"));
    return QString::number(lumvar::registryReadI(QStringLiteral("Race"), name, -1));
}

} // namespace

class tst_Registry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void storeLocation_data();
    void storeLocation();
    void typesAreKept();
    void extremeIntegers();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void namesIgnoreLetterCase();
    void keysAreHierarchical();
    void unusableKeys();
    void readsCreateNothing();
    void programKey();
    void form01Button();
    void form01ButtonWritesOnlyChanges_data();
    void form01ButtonWritesOnlyChanges();
    void renamedProgramStartsFresh();
    void concurrentWritersLoseNothing();
    void handEditedStoreReads();
    void manyWritersWaitTheirTurn();
    void strayLinesAreKept_data();
    void strayLinesAreKept();
    void zeroByteResetsNoSetting_data();
    void zeroByteResetsNoSetting();
    void storeThatIsNoTextIsKeptAside_data();
    void storeThatIsNoTextIsKeptAside();
    void plantedLockLinkIsNotFollowed();
    void storeFolderLinkInStickyFolder_data();
    void storeFolderLinkInStickyFolder();
    void unreadableStoreIsNotReplaced();
    void writeThroughSymbolicLink();

private:
    std::unique_ptr<FilesFixture> fx;
    QTemporaryDir config;
    // Must agree with platform::registry::storeFileName, which init checks before every test.
    QString store() const { return config.path() + QStringLiteral("/lumvar/registry.ini"); }
    QString storeText() const { return QString::fromUtf8(readBytes(store())); }
};

void tst_Registry::initTestCase()
{
    QVERIFY(config.isValid());
    // Set for the whole run. Tests that change it restore this value before they compare anything.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    fx = std::make_unique<FilesFixture>();
}

void tst_Registry::init()
{
    // QDir::removeRecursively also returns true when the folder is already absent, so the first
    // test passes this check as well.
    QVERIFY(QDir(config.path() + QStringLiteral("/lumvar")).removeRecursively());
    // Stops any test from touching a store outside the temporary folder if storeFileName stopped
    // following XDG_CONFIG_HOME.
    QCOMPARE(platform::registry::storeFileName(), store());
}

void tst_Registry::storeLocation_data()
{
    QTest::addColumn<QByteArray>("xdg");
    // An expected path without a leading slash is taken below HOME, so "unset" expects
    // /home/someone/.config/lumvar/registry.ini.
    QTest::addColumn<QString>("expected"); // below HOME when relative
    QTest::newRow("xdg") << QByteArray("/srv/cfg") << "/srv/cfg/lumvar/registry.ini";
    QTest::newRow("xdg with trailing slash") << QByteArray("/srv/cfg/") << "/srv/cfg/lumvar/registry.ini";
    QTest::newRow("unset") << QByteArray() << ".config/lumvar/registry.ini";
    QTest::newRow("relative is ignored") << QByteArray("cfg") << ".config/lumvar/registry.ini";
}

void tst_Registry::storeLocation()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    // HOME and XDG_CONFIG_HOME are put back before QCOMPARE, because a failing comparison returns
    // at once and would leave later tests with the wrong store.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/someone");
    if (xdg.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg);
    const QString got = platform::registry::storeFileName();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCOMPARE(got, expected.startsWith(u'/') ? expected : "/home/someone/" + expected);
}

void tst_Registry::typesAreKept()
{
    // Reading a value as the other type returns the default, so an integer 5 and the text "5" are
    // never mixed up.
    lumvar::registryWrite("Types", "Number", 5);
    lumvar::registryWrite("Types", "Text", QStringLiteral("5"));
    QCOMPARE(lumvar::registryReadI("Types", "Number", -1), 5);
    QCOMPARE(lumvar::registryReadS("Types", "Number", "default"), QStringLiteral("default"));
    QCOMPARE(lumvar::registryReadS("Types", "Text", "default"), QStringLiteral("5"));
    QCOMPARE(lumvar::registryReadI("Types", "Text", -1), -1);

    // A later write replaces the value and its type.
    lumvar::registryWrite("Types", "Number", QStringLiteral("now text"));
    lumvar::registryWrite("Types", "Text", 7);
    QCOMPARE(lumvar::registryReadI("Types", "Number", -1), -1);
    QCOMPARE(lumvar::registryReadS("Types", "Number", "default"), QStringLiteral("now text"));
    QCOMPARE(lumvar::registryReadI("Types", "Text", -1), 7);
    QCOMPARE(lumvar::registryReadS("Types", "Text", "default"), QStringLiteral("default"));

    // An empty string is a value, not an absent one.
    lumvar::registryWrite("Types", "Empty", QString());
    QCOMPARE(lumvar::registryReadS("Types", "Empty", "default"), QString());
    QCOMPARE(lumvar::registryReadS("Types", "Missing", "default"), QStringLiteral("default"));
}

void tst_Registry::extremeIntegers()
{
    // Covers both ends of int and the byte edges. INT_MIN and -1 must come back negative from
    // their eight-digit hex form.
    for (const int v : {0, -1, 1, 255, 256, INT_MAX, INT_MIN}) {
        lumvar::registryWrite("Ints", "v", v);
        QCOMPARE(lumvar::registryReadI("Ints", "v", 42), v);
    }
}

void tst_Registry::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cyrillic") << QStringLiteral("Папка «Мои документы»");
    QTest::newRow("quotes and backslashes") << QStringLiteral("C:\\Dir\\ \"x\" \\\\ \\\"");
    QTest::newRow("line breaks and tab") << QStringLiteral("a\nb\r\nc\td\n");
    // The explicit length keeps the zero code unit inside the text instead of ending it there.
    QTest::newRow("control characters") << QString::fromUtf16(u"\u0001\u001f\u007f\u0000end", 8);
    QTest::newRow("looks like the file's own syntax") << QStringLiteral("[Software\\X]\n\"a\"=dword:00000001");
    QTest::newRow("comment start and spaces") << QStringLiteral(" ; # leading and trailing ");
    QTest::newRow("outside the basic plane") << QStringLiteral("😀𝄞");
    // Unpaired surrogates are not valid UTF-16, yet the check below still needs a store that is
    // valid UTF-8 and an exact round trip.
    QTest::newRow("lone surrogates") << QString::fromUtf16(u"a\xD800z\xDC80", 4);
    QTest::newRow("long") << QString(100000, u'я');
}

void tst_Registry::textsRoundTrip()
{
    QFETCH(QString, text);
    // The same texts as value names, and as values under an awkward name.
    lumvar::registryWrite("Texts", text, text);
    // The value name holds an equals sign, a quote, brackets and a backslash, all of which appear
    // in the file's own syntax.
    lumvar::registryWrite("Texts", "=\"[x]\\", text);
    QCOMPARE(lumvar::registryReadS("Texts", text, "default"), text);
    QCOMPARE(lumvar::registryReadS("Texts", "=\"[x]\\", "default"), text);
    // Everything written stays readable UTF-8 with one entry per line.
    QVERIFY(QFileInfo(store()).isFile());
    // Decoding then re-encoding gives back the same bytes only if the file was valid UTF-8, since
    // invalid sequences would come back as replacement characters.
    QCOMPARE(QString::fromUtf8(readBytes(store())).toUtf8(), readBytes(store()));
}

void tst_Registry::namesIgnoreLetterCase()
{
    lumvar::registryWrite("Prog\\NotePad", "Width", 600);
    // Key and value names match regardless of letter case, Cyrillic included.
    QCOMPARE(lumvar::registryReadI("PROG\\notepad", "WIDTH", -1), 600);
    QCOMPARE(lumvar::registryReadI("Prog\\NotePad", "wiDth", -1), 600);
    lumvar::registryWrite("prog\\NOTEPAD", "width", 640);
    QCOMPARE(lumvar::registryReadI("Prog\\NotePad", "Width", -1), 640);
    QCOMPARE(lumvar::registryReadI("Яблоко", "X", -1), -1);
    lumvar::registryWrite("Яблоко", "Имя", 1);
    QCOMPARE(lumvar::registryReadI("яблоко", "ИМЯ", -1), 1);

    // One key and one value, spelled as first written; a new sub-key follows
    // the spelling its parents already have.
    lumvar::registryWrite("PROG", "Top", 1);
    const QString text = storeText();
    QCOMPARE(text.count(QStringLiteral("[Software\\Prog\\NotePad]")), 1);
    // 640 written as eight hex digits is 00000280, in the spelling "Width" from the first write.
    QCOMPARE(text.count(QStringLiteral("\"Width\"=dword:00000280")), 1);
    QVERIFY(!text.contains(QStringLiteral("width"), Qt::CaseSensitive));
    QVERIFY(text.contains(QStringLiteral("[Software\\Prog]")));
}

void tst_Registry::keysAreHierarchical()
{
    lumvar::registryWrite("Calendar\\2024", "Rest", QStringLiteral("1.1, 7.1"));
    lumvar::registryWrite("Calendar", "Rest", QStringLiteral("parent"));
    lumvar::registryWrite("Calendar\\2025", "Rest", QStringLiteral("2025"));
    QCOMPARE(lumvar::registryReadS("Calendar\\2024", "Rest", ""), QStringLiteral("1.1, 7.1"));
    QCOMPARE(lumvar::registryReadS("Calendar", "Rest", ""), QStringLiteral("parent"));
    QCOMPARE(lumvar::registryReadS("Calendar\\2025", "Rest", ""), QStringLiteral("2025"));
    QCOMPARE(lumvar::registryReadS("Calendar\\2026", "Rest", "none"), QStringLiteral("none"));
    // A trailing delimiter names the same key.
    QCOMPARE(lumvar::registryReadS("Calendar\\2024\\", "Rest", ""), QStringLiteral("1.1, 7.1"));
    QVERIFY(storeText().contains(QStringLiteral("[Software\\Calendar\\2024]")));
}

void tst_Registry::unusableKeys()
{
    // An empty segment, a line break and a leading delimiter each make the key unusable. The write
    // is dropped, and not even the file is created.
    lumvar::registryWrite("A\\\\B", "v", 1);
    lumvar::registryWrite("A\nB", "v", 1);
    lumvar::registryWrite("\\A", "v", 1);
    QVERIFY(!QFileInfo::exists(store()));
    QCOMPARE(lumvar::registryReadI("A\\\\B", "v", -1), -1);
}

void tst_Registry::readsCreateNothing()
{
    // Reads of absent keys return the caller's default, and neither the folder nor the file
    // appears.
    QCOMPARE(lumvar::registryReadI("Nothing\\Here", "v", 3), 3);
    QCOMPARE(lumvar::registryReadS("Nothing", "v", "d"), QStringLiteral("d"));
    QCOMPARE(lumvar::registryReadI(lumvar::programKey(), "v", 4), 4);
    QCOMPARE(lumvar::form01ButtonValue(), quint8(0));
    QVERIFY(!QFileInfo::exists(config.path() + QStringLiteral("/lumvar")));

    lumvar::registryWrite("Some", "v", 1);
    // Once a store exists, reading missing keys, even below an existing one, must leave its bytes
    // unchanged.
    const QByteArray before = readBytes(store());
    QCOMPARE(lumvar::registryReadI("Other", "v", 9), 9);
    QCOMPARE(lumvar::registryReadI("Some\\Deeper", "v", 9), 9);
    QCOMPARE(readBytes(store()), before);
    QVERIFY(!storeText().contains(QStringLiteral("Other")));
    QVERIFY(!storeText().contains(QStringLiteral("Deeper")));
}

void tst_Registry::programKey()
{
    // The test binary's own name is the program key.
    lumvar::registryWrite(lumvar::programKey(), "Count", 3);
    lumvar::registryWrite(lumvar::programKey(), "Name", QStringLiteral("значение"));
    // programKey yields the binary's name, tst_registry, so reads by that literal name see the
    // same values.
    QCOMPARE(lumvar::registryReadI("tst_registry", "Count", -1), 3);
    QCOMPARE(lumvar::registryReadS("tst_registry", "Name", ""), QStringLiteral("значение"));
    QCOMPARE(lumvar::registryReadI(lumvar::programKey(), "Count", -1), 3);
    QCOMPARE(lumvar::registryReadS(lumvar::programKey(), "Name", ""), QStringLiteral("значение"));
    QCOMPARE(lumvar::registryReadS(lumvar::programKey(), "Count", "d"), QStringLiteral("d"));
    QCOMPARE(lumvar::registryReadI(lumvar::programKey(), "Name", -1), -1);
    QVERIFY(storeText().contains(QStringLiteral("[Software\\tst_registry]")));
}

void tst_Registry::form01Button()
{
    lumvar::setForm01Button(2);
    QCOMPARE(lumvar::form01ButtonValue(), quint8(2));
    // The byte is stored as an integer under the program key, on the line right after the key
    // line.
    QVERIFY(storeText().contains(QStringLiteral("[Software\\tst_registry]\n\"Form01ButtonValue\"=dword:00000002")));
    lumvar::setForm01Button(255);
    QCOMPARE(lumvar::registryReadI(lumvar::programKey(), "Form01ButtonValue", -1), 255);
    lumvar::setForm01Button(0);
    QCOMPARE(lumvar::form01ButtonValue(), quint8(0));

    // Values written by other means: the low byte, and nothing from a string.
    lumvar::registryWrite(lumvar::programKey(), "Form01ButtonValue", 0x1234);
    QCOMPARE(lumvar::form01ButtonValue(), quint8(0x34));
    lumvar::registryWrite(lumvar::programKey(), "Form01ButtonValue", -1);
    QCOMPARE(lumvar::form01ButtonValue(), quint8(0xFF));
    lumvar::registryWrite(lumvar::programKey(), "Form01ButtonValue", QStringLiteral("3"));
    QCOMPARE(lumvar::form01ButtonValue(), quint8(0));
}

void tst_Registry::form01ButtonWritesOnlyChanges_data()
{
    QTest::addColumn<QVariant>("before"); // invalid: no value of the name
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("written");

    QTest::newRow("0 where none is kept") << QVariant() << 0 << false;
    QTest::newRow("0 over 0") << QVariant(0) << 0 << false;
    QTest::newRow("same answer") << QVariant(2) << 2 << false;
    QTest::newRow("answer where none is kept") << QVariant() << 2 << true;
    QTest::newRow("answer forgotten") << QVariant(2) << 0 << true;
    QTest::newRow("another answer") << QVariant(2) << 3 << true;
    // Values that read as 0 through Form01ButtonValue but are not 0.
    QTest::newRow("0 over a high byte") << QVariant(0x100) << 0 << true;
    QTest::newRow("0 over a string") << QVariant(QStringLiteral("0")) << 0 << true;
}

void tst_Registry::form01ButtonWritesOnlyChanges()
{
    QFETCH(QVariant, before);
    QFETCH(int, value);
    QFETCH(bool, written);

    // Writes another value first so the store exists even when "before" is invalid, and the inode
    // taken below is never 0.
    lumvar::registryWrite(lumvar::programKey(), "Other", 1);
    if (before.typeId() == QMetaType::Int)
        lumvar::registryWrite(lumvar::programKey(), "Form01ButtonValue", before.toInt());
    else if (before.isValid())
        lumvar::registryWrite(lumvar::programKey(), "Form01ButtonValue", before.toString());
    // Every write replaces the store by a new file.
    auto inode = [this] {
        struct stat st;
        return ::stat(QFile::encodeName(store()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t was = inode();
    const QByteArray bytes = readBytes(store());
    QVERIFY(was != 0);

    lumvar::setForm01Button(quint8(value));
    QCOMPARE(lumvar::form01ButtonValue(), quint8(value));
    QCOMPARE(inode() != was, written);
    // A write must leave exactly the new integer. A skipped write must leave the bytes as they
    // were.
    if (written)
        QCOMPARE(lumvar::registryReadI(lumvar::programKey(), "Form01ButtonValue", -1), value);
    else
        QCOMPARE(readBytes(store()), bytes);
}

void tst_Registry::renamedProgramStartsFresh()
{
    lumvar::setForm01Button(7);
    // The copy runs as a program named renamed-copy, so its key differs from tst_registry and it
    // starts without this process's 7.
    const QString copy = fx->path(QStringLiteral("renamed-copy.bin"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    auto run = [&](const QString &mode) {
        QProcess p;
        p.start(copy, {mode});
        // On failure the stderr text is returned, so the QCOMPARE output shows why the child
        // failed.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    };
    QCOMPARE(run(QStringLiteral("--form01-read")), QStringLiteral("0"));
    QCOMPARE(run(QStringLiteral("--form01-set9")), QStringLiteral("9"));
    QCOMPARE(lumvar::form01ButtonValue(), quint8(7));
    // The extension is not part of the key.
    QCOMPARE(lumvar::registryReadI("renamed-copy", "Form01ButtonValue", -1), 9);
    QFile::remove(copy);
}

void tst_Registry::concurrentWritersLoseNothing()
{
    // Two child processes and this one write 150 distinct names each at the same time. Any name
    // missing or holding another value afterwards means a write was lost.
    constexpr int Count = 150;
    QProcess a;
    QProcess b;
    a.start(QCoreApplication::applicationFilePath(), {"--write-many", "A", QString::number(Count)});
    b.start(QCoreApplication::applicationFilePath(), {"--write-many", "B", QString::number(Count)});
    QVERIFY(a.waitForStarted());
    QVERIFY(b.waitForStarted());
    // This process writes at the same time, through the library.
    for (int i = 0; i < Count; ++i) {
        const QString name = QStringLiteral("C%1").arg(i);
        if (i % 2)
            lumvar::registryWrite("Race", name, name);
        else
            lumvar::registryWrite("Race", name, i);
    }
    QVERIFY(a.waitForFinished(240000));
    QVERIFY(b.waitForFinished(240000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

    QStringList lost;
    for (const char *prefix : {"A", "B", "C"}) {
        for (int i = 0; i < Count; ++i) {
            const QString name = QLatin1String(prefix) + QString::number(i);
            const QString expected = i % 2 ? name : QString::number(i);
            if (raceValue(name, i) != expected)
                lost.append(name);
        }
    }
    QCOMPARE(lost, QStringList());
    // No temporary file is left behind.
    QCOMPARE(QDir(config.path() + QStringLiteral("/lumvar")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"registry.ini", "registry.lock"}));
}

void tst_Registry::handEditedStoreReads()
{
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/lumvar")));
    // Leading bytes, comments starting with ; and #, blank lines, CR LF ends, and trailing space
    // and tab. A short hex dword "ff" is used, and the second key line is indented and in other
    // case. The m value is expected under Hand, so that line names the same key.
    const QByteArray hand("\xEF\xBB\xBF; edited by hand\r\n"
                          "\r\n"
                          "# another comment\r\n"
                          "[Software\\Hand] \r\n"
                          "\"n\"=dword:ff\t\r\n"
                          "\"s\"=\"\xD0\xB4\xD0\xB0\"\r\n"
                          "  [software\\HAND]\r\n"
                          "\"m\"=dword:00000001  \r\n");
    QVERIFY(writeBytes(store(), hand));
    // "ff" reads as 255, and the tab after it is ignored.
    QCOMPARE(lumvar::registryReadI("Hand", "n", -1), 255);
    QCOMPARE(lumvar::registryReadS("Hand", "s", ""), QStringLiteral("да"));
    QCOMPARE(lumvar::registryReadI("Hand", "m", -1), 1);
    lumvar::registryWrite("Hand", "n", 1);
    QCOMPARE(lumvar::registryReadI("Hand", "n", -1), 1);
    QCOMPARE(lumvar::registryReadS("Hand", "s", ""), QStringLiteral("да"));
    QCOMPARE(lumvar::registryReadI("Hand", "m", -1), 1);
    QVERIFY(!QFileInfo::exists(store() + QStringLiteral(".corrupt")));
    // Only the changed line differs; comments, blanks and line ends stay.
    QCOMPARE(readBytes(store()), QByteArray(hand).replace("\"n\"=dword:ff\t", "\"n\"=dword:00000001"));
}

void tst_Registry::manyWritersWaitTheirTurn()
{
    // Eight writers of 40 entries each. An exit code of 0 from every writer means none gave up
    // waiting for the lock.
    constexpr int Writers = 8;
    constexpr int Count = 40;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < Writers; ++w) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(QCoreApplication::applicationFilePath(),
                              {"--write-many", QStringLiteral("W%1_").arg(w), QString::number(Count)});
    }
    for (auto &p : writers) {
        QVERIFY(p->waitForFinished(240000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0); // no write gave up
    }
    QStringList lost;
    for (int w = 0; w < Writers; ++w) {
        for (int i = 0; i < Count; ++i) {
            const QString name = QStringLiteral("W%1_%2").arg(w).arg(i);
            if (raceValue(name, i) != (i % 2 ? name : QString::number(i)))
                lost.append(name);
        }
    }
    QCOMPARE(lost, QStringList());
}

void tst_Registry::strayLinesAreKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Every row keeps v=5 under Keep, and the "after" part adds one line the parser cannot use.
    const QByteArray head("[Software\\Keep]\n\"v\"=dword:00000005\n");
    // A value below a key line that cannot be read belongs to no key: it must
    // not take the place of Keep's own.
    const QByteArray lost("\"v\"=dword:00000009\n");
    QTest::newRow("invalid utf-8") << head << QByteArray("\"s\"=\"\xC0\xAF\"\n");
    QTest::newRow("stray byte in a comment") << head << QByteArray("; caf\xE9\n");
    // Here the stray v=9 comes before any key line, and reading Keep must still give 5.
    QTest::newRow("value before any key") << lost << head;
    QTest::newRow("unknown type") << head << QByteArray("\"b\"=hex:01,02\n");
    QTest::newRow("unterminated text") << head << QByteArray("\"s\"=\"abc\n");
    QTest::newRow("unknown escape") << head << QByteArray("\"s\"=\"a\\qb\"\n");
    QTest::newRow("number too long") << head << QByteArray("\"n\"=dword:100000000\n");
    QTest::newRow("not a number") << head << QByteArray("\"n\"=dword:xyz\n");
    QTest::newRow("garbage after a value") << head << QByteArray("\"s\"=\"a\" junk\n");
    // A broken key line followed by v=9 must not pass that value to the previous key, Keep.
    QTest::newRow("key without its bracket") << head << "[Software\\Keep\n" + lost;
    QTest::newRow("empty key") << head << "[]\n" + lost;
    QTest::newRow("key with a stray byte") << head << "[Software\\Keep\xFF]\n" + lost;
    QTest::newRow("no final line break") << head << QByteArray("\"x\"=dword:00000001");
    // A store cut short by a crash or a full disk.
    QTest::newRow("text cut off at the end") << head << QByteArray("\"s\"=\"ab");
    QTest::newRow("key cut off at the end") << head << QByteArray("[Software\\Ke");
    // Lines far longer than any sane setting, as garbage and as a value.
    QTest::newRow("huge stray line") << head << QByteArray(8 << 20, 'x') + '\n';
    QTest::newRow("huge text value") << head << "\"big\"=\"" + QByteArray(8 << 20, 'y') + "\"\n";
}

void tst_Registry::strayLinesAreKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QByteArray bytes = before + after;
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/lumvar")));
    QVERIFY(writeBytes(store(), bytes));

    // The sound lines are believed; the one that cannot be read is ignored.
    QCOMPARE(lumvar::registryReadI("Keep", "v", -1), 5);
    // Reading never rewrites the file, even when it holds unreadable lines.
    QCOMPARE(readBytes(store()), bytes);

    // A write changes nothing else and keeps that line as it was.
    lumvar::registryWrite("Keep", "w", 6);
    QCOMPARE(lumvar::registryReadI("Keep", "w", -1), 6);
    QCOMPARE(lumvar::registryReadI("Keep", "v", -1), 5);
    const QByteArray now = readBytes(store());
    // Each original line, the unreadable one included, must still be somewhere in the rewritten
    // file.
    for (const QByteArray &line : bytes.split('\n'))
        QVERIFY2(now.contains(line), line.constData());
    QVERIFY(!QFileInfo::exists(store() + QStringLiteral(".corrupt")));
}

// A crash leaves blocks of zeros: they spoil the lines they fall in, not the
// settings around them.
void tst_Registry::zeroByteResetsNoSetting_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray head("[Software\\Keep]\n\"v\"=dword:00000005\n");
    // The explicit length of 10 keeps the zero byte inside the quoted text.
    QTest::newRow("one zero byte in a value") << head << QByteArray("\"s\"=\"a\0b\"\n", 10);
    QTest::newRow("a block of zeros at the end") << head << QByteArray(4096, '\0');
    // The zeros cover the start of a key line, so the v=9 after it has no key and must not count
    // for Keep.
    QTest::newRow("zeros over the start of the file") << QByteArray(512, '\0') + "ware\\Keep]\n\"v\"=dword:00000009\n"
                                                      << head;
    QTest::newRow("zeros over a key line") << head << QByteArray("\0\0\0\0Software\\Keep]\n\"v\"=dword:9\n", 30);
}

void tst_Registry::zeroByteResetsNoSetting()
{
    // Runs the same checks on this table, which also supplies the before and after columns that
    // the called function fetches.
    strayLinesAreKept();
}

void tst_Registry::storeThatIsNoTextIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray head("[Software\\Keep]\n\"v\"=dword:00000005\n");
    QTest::newRow("binary") << QByteArray("\0\1\2\3\n\xFF\0", 7);
    QTest::newRow("zeros only") << QByteArray(4096, '\0');
    // The head text encoded with a zero byte after each byte, preceded by FF FE.
    QByteArray utf16("\xFF\xFE");
    for (const char c : head) {
        utf16 += c;
        utf16 += '\0';
    }
    QTest::newRow("utf-16") << utf16;
    QTest::newRow("not one readable line") << QByteArray("\xC0\xAF\xFF garbage\n\x80\x81\n");
    // Readable text with no key or value line counts as no store at all.
    QTest::newRow("text, but no store") << QByteArray("damaged");
}

void tst_Registry::storeThatIsNoTextIsKeptAside()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/lumvar")));
    QVERIFY(writeBytes(store(), bytes));

    // An unusable store reads as empty and is left as it is until a write.
    QCOMPARE(lumvar::registryReadI("Keep", "v", -1), -1);
    QCOMPARE(readBytes(store()), bytes);

    // A write keeps the damaged file aside and starts afresh.
    lumvar::registryWrite("Keep", "w", 6);
    // The first write renames the damaged file to .corrupt and starts a fresh store holding only
    // the new value.
    QCOMPARE(readBytes(store() + QStringLiteral(".corrupt")), bytes);
    QCOMPARE(lumvar::registryReadI("Keep", "w", -1), 6);
    QCOMPARE(lumvar::registryReadI("Keep", "v", -1), -1);

    // A second damage does not overwrite the first one kept aside.
    const QByteArray again("damaged\0again", 13);
    QVERIFY(writeBytes(store(), again));
    lumvar::registryWrite("Keep", "x", 7);
    QCOMPARE(readBytes(store() + QStringLiteral(".corrupt")), bytes);
    // A later damaged store goes to .corrupt-2, so the first saved copy is kept.
    QCOMPARE(readBytes(store() + QStringLiteral(".corrupt-2")), again);
    QCOMPARE(lumvar::registryReadI("Keep", "x", -1), 7);
}

void tst_Registry::unreadableStoreIsNotReplaced()
{
    // Something that cannot be read as a file (as root, permissions would
    // not stop us): it must survive every write untouched.
    QVERIFY(QDir().mkpath(store() + QStringLiteral("/inside")));
    QCOMPARE(lumvar::registryReadI("K", "v", -1), -1);
    lumvar::registryWrite("K", "v", 1);
    lumvar::setForm01Button(3);
    QCOMPARE(lumvar::registryReadI("K", "v", -1), -1);
    QVERIFY(QFileInfo(store() + QStringLiteral("/inside")).isDir());
    QVERIFY(!QFileInfo::exists(store() + QStringLiteral(".corrupt")));
}

void tst_Registry::writeThroughSymbolicLink()
{
    const QString real = fx->path(QStringLiteral("managed-registry.ini"));
    QFile::remove(real);
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/lumvar")));
    // QFile::link creates the store name as a link pointing at real, which does not exist yet.
    QVERIFY(QFile::link(real, store()));
    lumvar::registryWrite("Linked", "v", 1);
    // The write goes into the link's target while the store name stays a link, and the target gets
    // owner-only permissions 0600.
    QVERIFY(QFileInfo(store()).isSymLink());
    QVERIFY(readBytes(real).contains("[Software\\Linked]"));
    QCOMPARE(lumvar::registryReadI("Linked", "v", -1), 1);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void tst_Registry::plantedLockLinkIsNotFollowed()
{
    // A link in place of the lock file would have us create, or hold open,
    // a file of the planter's choosing.
    const QString victim = fx->path(QStringLiteral("planted-lock-victim"));
    QFile::remove(victim);
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/lumvar")));
    // The lock name is a link to a file that does not exist. The write must fail without creating
    // that file or a store.
    QVERIFY(QFile::link(victim, config.path() + QStringLiteral("/lumvar/registry.lock")));
    QVERIFY(!platform::registry::writeInteger(QStringLiteral("Software\\Lock"), QStringLiteral("v"), 1));
    QVERIFY(!QFileInfo::exists(victim));
    QVERIFY(!QFileInfo::exists(store()));
}

void tst_Registry::storeFolderLinkInStickyFolder_data()
{
    QTest::addColumn<bool>("linkIsOurs");
    QTest::addColumn<bool>("followed");
    QTest::newRow("another user's link") << false << false;
    QTest::newRow("our own link") << true << true;
}

// A configuration folder in a shared sticky folder, where a link stands in
// place of our "lumvar" folder: one another user planted leads nothing of the
// store, the lock included, to be created where it points.
void tst_Registry::storeFolderLinkInStickyFolder()
{
    QFETCH(bool, linkIsOurs);
    QFETCH(bool, followed);
    // Only root can change a link's owner to another user, so that row is skipped for others.
    if (!linkIsOurs && ::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    constexpr uid_t Nobody = 65534;
    QTemporaryDir base;
    const QString shared = base.path() + QStringLiteral("/shared");
    const QString target = base.path() + QStringLiteral("/target");
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QDir().mkpath(target));
    // 01777 makes the folder writable by everyone, with the sticky bit set.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QByteArray link = QFile::encodeName(shared + QStringLiteral("/lumvar"));
    QVERIFY(QFile::link(target, QFile::decodeName(link)));
    if (!linkIsOurs)
        QCOMPARE(::lchown(link.constData(), Nobody, Nobody), 0);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(shared));
    const bool written = platform::registry::writeInteger(QStringLiteral("Software\\Linked"), QStringLiteral("v"), 1);
    // XDG_CONFIG_HOME is restored before comparing, for the same reason as in storeLocation.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCOMPARE(written, followed);
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             followed ? QStringList({"registry.ini", "registry.lock"}) : QStringList());
}

int main(int argc, char **argv)
{
    // writeMany runs without a QCoreApplication and passes full key paths straight to
    // platform::registry.
    if (argc == 4 && std::strcmp(argv[1], "--write-many") == 0)
        return writeMany(QString::fromLatin1(argv[2]), std::atoi(argv[3]));
    if (argc == 2 && (std::strcmp(argv[1], "--form01-read") == 0 || std::strcmp(argv[1], "--form01-set9") == 0)) {
        // The form01 modes build the application object first, as the test run below does. They
        // then print the resulting value to stdout for the parent's run helper.
        QCoreApplication app(argc, argv);
        if (std::strcmp(argv[1], "--form01-set9") == 0)
            lumvar::setForm01Button(9);
        std::printf("%d\n", int(lumvar::form01ButtonValue()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_Registry t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_registry.moc"

/*
 * Tests platform::registry::Document, a text store of "[key]" lines, each followed by
 * "name"=dword:hex or "name"="text" lines. For a new document, serialize writes a fixed header and
 * layout. After parse, set changes or adds only the lines it needs, keeping comments, damaged
 * lines and line ends byte for byte. Later lines override earlier ones, and names match regardless
 * of case. parse refuses input that has lines but no readable key, and it counts unreadable lines.
 * splitKey is tested on its own.
 */
#include "platform/os/registryformat.h"

#include <QTest>

using platform::registry::Document;
using platform::registry::Value;

namespace {

Value integer(const QString &name, quint32 n)
{
    Value v;
    v.name = name;
    v.isInteger = true;
    v.number = n;
    return v;
}

Value text(const QString &name, const QString &t)
{
    Value v;
    v.name = name;
    v.text = t;
    return v;
}

// The header a new document's serialize begins with.
const QByteArray Head("; Per-user settings of the programs built on Lumvar.\n"
                      "; [key], then \"name\"=dword:hex for an integer or \"name\"=\"text\" for a string.\n");

} // namespace

// Registered so Value can be a data column for QFETCH.
Q_DECLARE_METATYPE(Value)

class tst_RegistryFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshStoreLayout();
    void set_data();
    void set();
    void laterLinesWin();
    void refused_data();
    void refused();
    void unreadableLinesCounted_data();
    void unreadableLinesCounted();
    void splitKey_data();
    void splitKey();
};

// The layout earlier versions wrote, so that files stay alike.
void tst_RegistryFormat::freshStoreLayout()
{
    Document doc;
    doc.set({"Software", "A"}, integer("n", 0x280));
    doc.set({"Software", "B"}, text("s", "x\"y\n"));
    // Although B was created in between, t is written under A after n. Integers use 8 hex digits,
    // so 0x280 becomes 00000280. In text, quotes and line breaks are escaped as \" and \n.
    doc.set({"Software", "A"}, text("t", "z"));
    QCOMPARE(doc.serialize(), Head
                                  + "\n[Software\\A]\n\"n\"=dword:00000280\n\"t\"=\"z\"\n"
                                    "\n[Software\\B]\n\"s\"=\"x\\\"y\\n\"\n");
    const std::optional<Document> back = Document::parse(doc.serialize());
    QVERIFY(back);
    QCOMPARE(back->serialize(), doc.serialize());
    // The key and value names are found regardless of case.
    QCOMPARE(back->find({"software", "b"}, "S")->text, QStringLiteral("x\"y\n"));
}

void tst_RegistryFormat::set_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray crlf("; mine\r\n[Software\\K]\r\n\"a\"=dword:00000001\r\n\r\n# about L\r\n[Software\\L]\r\n");
    // "software\\k" and "A" match the existing "a" line. Only its number changes, and the CRLF
    // ending and the lowercase "a" stay.
    QTest::newRow("replaced in place, line end kept, first spelling kept")
        << crlf << QStringList{"software", "k"} << integer("A", 2)
        << QByteArray(crlf).replace("\"a\"=dword:00000001", "\"a\"=dword:00000002");
    // The new line follows K's last value, ahead of the blank line and "# about L", and takes
    // CRLF.
    QTest::newRow("added after the key's last value, before the next key's comment")
        << crlf << QStringList{"Software", "K"} << text("b", "v")
        << QByteArray(crlf).replace("00000001\r\n", "00000001\r\n\"b\"=\"v\"\r\n");
    QTest::newRow("a key without values")
        << crlf << QStringList{"Software", "L"} << integer("c", 3) << crlf + "\"c\"=dword:00000003\r\n";
    // The new key is written "Software", the spelling already in the file. It is preceded by a
    // blank line and written with "\n".
    QTest::newRow("a new key at the end, spelled like its parent")
        << crlf << QStringList{"SOFTWARE", "M"} << integer("d", 4) << crlf + "\n[Software\\M]\n\"d\"=dword:00000004\n";
    // "[Software\\K" lacks its closing bracket, so the value below it does not belong to K. b goes
    // after K's first value instead.
    QTest::newRow("not after a damaged key line")
        << QByteArray("[Software\\K]\n\"a\"=dword:00000001\n[Software\\K\n\"a\"=dword:00000009\n")
        << QStringList{"Software", "K"} << integer("b", 2)
        << QByteArray(
               "[Software\\K]\n\"a\"=dword:00000001\n\"b\"=dword:00000002\n[Software\\K\n\"a\"=dword:00000009\n");
    // The unreadable "hex:00" line still belongs to K, so b goes after it, and the blank line
    // after it is kept.
    QTest::newRow("after a stray line of the key")
        << QByteArray("[Software\\K]\n\"a\"=hex:00\n\n") << QStringList{"Software", "K"} << integer("b", 2)
        << QByteArray("[Software\\K]\n\"a\"=hex:00\n\"b\"=dword:00000002\n\n");
    // The last line had no line break, so one is added before the new value.
    QTest::newRow("a final line break is added")
        << QByteArray("[Software\\K]\n\"x\"=zzz") << QStringList{"Software", "K"} << integer("a", 1)
        << QByteArray("[Software\\K]\n\"x\"=zzz\n\"a\"=dword:00000001\n");
}

void tst_RegistryFormat::set()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, path);
    QFETCH(Value, value);
    QFETCH(QByteArray, after);
    std::optional<Document> doc = Document::parse(before);
    QVERIFY(doc);
    doc->set(path, value);
    QCOMPARE(doc->serialize(), after);
    const std::optional<Value> got = Document::parse(after)->find(path, value.name);
    QVERIFY(got);
    QCOMPARE(got->isInteger, value.isInteger);
    QCOMPARE(got->number, value.number);
    QCOMPARE(got->text, value.text);
}

void tst_RegistryFormat::laterLinesWin()
{
    // The second key line matches the first regardless of case, so its text value replaces the
    // integer. Sub is a separate key, and the parent "Software" holds no values of its own.
    const std::optional<Document> doc = Document::parse("[Software\\K]\n\"a\"=dword:00000001\n"
                                                        "[software\\k]\n\"A\"=\"now text\"\n"
                                                        "[Software\\K\\Sub]\n\"a\"=dword:00000003\n");
    QVERIFY(doc);
    QCOMPARE(doc->find({"Software", "K"}, "a")->text, QStringLiteral("now text"));
    QVERIFY(!doc->find({"Software", "K"}, "a")->isInteger);
    QCOMPARE(doc->find({"Software", "K", "Sub"}, "a")->number, 3u);
    QVERIFY(!doc->find({"Software"}, "a"));
    QVERIFY(!doc->find({"Software", "K"}, "b"));
}

void tst_RegistryFormat::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused");
    // In these rows, empty input and comments alone are accepted, and so is any input with one
    // readable key line. Input that has lines but no readable key is refused.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("comments only") << QByteArray("; nothing yet\n\n") << false;
    QTest::newRow("a zero byte after a value") << QByteArray("[Software\\K]\n\"a\"=dword:1\n\0", 26) << false;
    QTest::newRow("zeros only") << QByteArray(4096, '\0') << true;
    QTest::newRow("zeros and garbage") << QByteArray("\0\0\n\xFF\n\0[Software\\K]\n", 19) << true;
    QTest::newRow("nothing readable") << QByteArray("\xFF\xFE\x80\n") << true;
    QTest::newRow("text, but no store") << QByteArray("hello\nworld\n") << true;
    QTest::newRow("one readable line among garbage") << QByteArray("\xFF\n[Software\\K]\n\x80\n") << false;
    QTest::newRow("byte-order mark before a key") << QByteArray("\xEF\xBB\xBF[Software\\K]\n") << false;
}

void tst_RegistryFormat::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    const std::optional<Document> doc = Document::parse(bytes);
    QCOMPARE(!doc, refused);
    if (doc)
        QCOMPARE(doc->serialize(), bytes.isEmpty() || bytes.endsWith('\n') ? bytes : bytes + '\n');
}

void tst_RegistryFormat::unreadableLinesCounted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("unreadable");
    // Surrounding blanks, CRLF and a short hex number like "dword:1" are all read without
    // counting.
    QTest::newRow("trailing and leading blanks are fine")
        << QByteArray("  [Software\\K] \t\n \"a\"=dword:1  \n\"b\"=\"x\"\t\r\n") << 0;
    QTest::newRow("value before any key") << QByteArray("\"a\"=dword:1\n[Software\\K]\n") << 1;
    // The key line without its closing bracket counts, and so does the value below it, which has
    // no known key.
    QTest::newRow("values below a damaged key") << QByteArray("[Software\\K]\n[Soft\n\"a\"=dword:1\n") << 2;
    // 0xE9 alone is not valid UTF-8, so that value line counts.
    QTest::newRow("stray byte") << QByteArray("[Software\\K]\n\"a\"=\"\xE9\"\n") << 1;
    QTest::newRow("space before the equals sign") << QByteArray("[Software\\K]\n\"a\" =dword:1\n") << 1;
    QTest::newRow("zero byte in a value") << QByteArray("[Software\\K]\n\"a\"=dword:\0\n", 25) << 1;
    // Values below a key line that zeros spoiled belong to no key we know.
    QTest::newRow("zeros before a key") << QByteArray("[Software\\J]\n\0\0[Software\\K]\n\"a\"=dword:1\n", 40) << 2;
}

void tst_RegistryFormat::unreadableLinesCounted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, unreadable);
    const std::optional<Document> doc = Document::parse(bytes);
    QVERIFY(doc);
    QCOMPARE(doc->unreadableLines(), unreadable);
    // Even with unreadable lines, serialize returns the input byte for byte.
    QCOMPARE(doc->serialize(), bytes);
}

void tst_RegistryFormat::splitKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("parts"); // empty: unusable
    QTest::newRow("plain") << "Software\\A\\B" << QStringList{"Software", "A", "B"};
    // Backslashes at either end are dropped, leaving only "A".
    QTest::newRow("delimiters at the ends") << "\\\\A\\" << QStringList{"A"};
    // An empty part, a control character, a lone surrogate or no part at all makes splitKey return
    // nothing, which value_or turns into an empty list.
    QTest::newRow("empty inside") << "A\\\\B" << QStringList{};
    QTest::newRow("control character") << "A\tB" << QStringList{};
    QTest::newRow("lone surrogate") << QString::fromUtf16(u"A\xD800", 2) << QStringList{};
    QTest::newRow("nothing") << "\\" << QStringList{};
}

void tst_RegistryFormat::splitKey()
{
    QFETCH(QString, key);
    QFETCH(QStringList, parts);
    QCOMPARE(platform::registry::splitKey(key).value_or(QStringList{}), parts);
}

QTEST_APPLESS_MAIN(tst_RegistryFormat)

#include "tst_registryformat.moc"

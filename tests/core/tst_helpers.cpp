/*
 * Checks the library's small helpers through the Lumvar object: indexing with a fallback, set and
 * list membership, range lists, byte-size formatting, combo-box selection, string building, mask
 * forming and colour mixing. Most tests are data-driven, one row per case. The string overloads of
 * AffiliationRange and ByteAutoToKMGb are checked against the same rows as the numeric ones. The
 * decimal separator is forced to a comma for the whole suite, restored after each test and cleared
 * at the end, so expected numbers such as 1,5 do not depend on the machine's locale.
 */
#include "notices.h"
#include "platform/os/locale.h"
#include "testsupport.h"
#include "textsource.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVariant>

#include <string>

class tst_Helpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void arrayOf();
    void charInSet_data();
    void charInSet();
    void affiliation();
    void affiliationRange_data();
    void affiliationRange();
    void affiliationRangeFuzz();
    void byteTo();
    void byteAuto_data();
    void byteAuto();
    void comboBoxText();
    void makeStr();
    void matchesMasks_data();
    void matchesMasks();
    void meanColor_data();
    void meanColor();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Helpers::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    // The formatted numbers below expect a comma, as in 1,5 and 2,5.
    platform::setDecimalSeparatorOverride(u',');
}

void tst_Helpers::cleanupTestCase()
{
    // Cleared with a null QChar before the fixture goes, so no override outlives the suite.
    platform::setDecimalSeparatorOverride(QChar());
    fx.reset();
}

void tst_Helpers::cleanup()
{
    // Puts the comma back after each test, so each one starts with it whatever the last one did.
    platform::setDecimalSeparatorOverride(u',');
}

void tst_Helpers::arrayOf()
{
    // Every overload: inside, both edges, just outside each edge, empty.
    const QList<int> ints{10, 20, 30};
    // ArrayOf returns the element at the index or, outside 0 to size - 1, the fallback. Index 3 in
    // a three-element list and index -1 both give -1 here.
    QCOMPARE(Lumvar->ArrayOf(ints, 0, -1), 10);
    QCOMPARE(Lumvar->ArrayOf(ints, 2, -1), 30);
    QCOMPARE(Lumvar->ArrayOf(ints, 3, -1), -1);
    QCOMPARE(Lumvar->ArrayOf(ints, -1, -1), -1);
    QCOMPARE(Lumvar->ArrayOf(QList<int>(), 0, 7), 7);
    QCOMPARE(Lumvar->ArrayOf(QList<int>(), -1, 7), 7);

    const QList<bool> bools{true, false};
    QCOMPARE(Lumvar->ArrayOf(bools, 0, false), true);
    QCOMPARE(Lumvar->ArrayOf(bools, 1, true), false);
    QCOMPARE(Lumvar->ArrayOf(bools, 2, true), true);
    QCOMPARE(Lumvar->ArrayOf(QList<bool>(), 0, true), true);

    const QList<QChar> chars{u'x', u'Ж'};
    QCOMPARE(Lumvar->ArrayOf(chars, 1, u'?'), QChar(u'Ж'));
    QCOMPARE(Lumvar->ArrayOf(chars, -1, u'?'), QChar(u'?'));
    QCOMPARE(Lumvar->ArrayOf(QList<QChar>(), 0, u'?'), QChar(u'?'));

    const QStringList strings{"a", ""};
    QCOMPARE(Lumvar->ArrayOf(strings, 0, QStringLiteral("d")), QStringLiteral("a"));
    // An in-range empty element is returned as it is, not replaced by the fallback.
    QCOMPARE(Lumvar->ArrayOf(strings, 1, QStringLiteral("d")), QString());
    QCOMPARE(Lumvar->ArrayOf(strings, 2, QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(Lumvar->ArrayOf(QStringList(), 0, QStringLiteral("d")), QStringLiteral("d"));

    QString called;
    const QList<TNotifyEvent> events{[&](QObject *) { called = "first"; }, TNotifyEvent()};
    const TNotifyEvent fallback = [&](QObject *) { called = "fallback"; };
    Lumvar->ArrayOf(events, 0, fallback)(nullptr);
    QCOMPARE(called, QStringLiteral("first"));
    // Likewise, an in-range empty TNotifyEvent comes back empty, so it is tested, not called. Only
    // out-of-range indexes give the fallback.
    QVERIFY(!Lumvar->ArrayOf(events, 1, fallback));
    Lumvar->ArrayOf(events, 2, fallback)(nullptr);
    QCOMPARE(called, QStringLiteral("fallback"));
    Lumvar->ArrayOf(QList<TNotifyEvent>(), -1, fallback)(nullptr);
    QCOMPARE(called, QStringLiteral("fallback"));
}

void tst_Helpers::charInSet_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("expected");
    QTest::newRow("member") << QChar(u'.') << true;
    QTest::newRow("other member") << QChar(u',') << true;
    QTest::newRow("not a member") << QChar(u'1') << false;
    QTest::newRow("zero code") << QChar(u'\0') << false;
    // 255 is the highest code that is still looked up in the set.
    QTest::newRow("top 8-bit member") << QChar(0xFF) << true;
    // Above 255 nothing is a member, whatever its low byte.
    QTest::newRow("Ю has the low byte of .") << QChar(u'Ю') << false;
    QTest::newRow("а has the low byte of 0") << QChar(u'а') << false;
    QTest::newRow("prime has the low byte of 2") << QChar(u'′') << false;
    QTest::newRow("U+01FF has the low byte of ÿ") << QChar(0x01FF) << false;
}

void tst_Helpers::charInSet()
{
    QFETCH(QChar, c);
    QFETCH(bool, expected);
    // TSysCharSet is a bit set over byte values. The four members are set by their byte codes, and
    // 255 is set too.
    TSysCharSet set;
    // Holds the low bytes of every wide character in the table.
    for (const char m : {'.', ',', '0', '2'})
        set.set(uchar(m));
    set.set(0xFF);
    QCOMPARE(Lumvar->CharInSet(c, set), expected);
}

void tst_Helpers::affiliation()
{
    // Integer and string lists compare whole values. AffiliationS is exact and case-sensitive, and
    // an empty list holds nothing.
    QVERIFY(Lumvar->AffiliationB(3, {1, 3}));
    QVERIFY(!Lumvar->AffiliationB(3, {}));
    QVERIFY(Lumvar->AffiliationI(-7, {0, -7}));
    QVERIFY(!Lumvar->AffiliationI(0, {}));
    QVERIFY(Lumvar->AffiliationS(QStringLiteral("Ab"), {QStringLiteral("x"), QStringLiteral("Ab")}));
    QVERIFY(!Lumvar->AffiliationS(QStringLiteral("ab"), {QStringLiteral("Ab")}));
    QVERIFY(!Lumvar->AffiliationS(QStringLiteral("ab"), {}));
    // AffiliationSPos looks for each element inside the text, case-sensitively, so .txt is found
    // in file.txt but not in file.TXT.
    QVERIFY(Lumvar->AffiliationSPos(QStringLiteral("file.txt"), {QStringLiteral(".doc"), QStringLiteral(".txt")}));
    QVERIFY(!Lumvar->AffiliationSPos(QStringLiteral("file.TXT"), {QStringLiteral(".txt")}));
    // An empty element would occur in every text; it must not match.
    QVERIFY(!Lumvar->AffiliationSPos(QStringLiteral("abc"), {QString()}));
    QVERIFY(!Lumvar->AffiliationSPos(QStringLiteral("abc"), {}));
}

void tst_Helpers::affiliationRange_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("expected");
    // Items are separated by commas. An item is a single number or an inclusive range a-b.
    const QString r = QStringLiteral("1-5, 7, 10-12");
    QTest::newRow("in first range") << 3 << r << true;
    QTest::newRow("single value") << 7 << r << true;
    QTest::newRow("in last range") << 11 << r << true;
    QTest::newRow("gap") << 6 << r << false;
    QTest::newRow("range ends inclusive") << 12 << r << true;
    // Reading stops at the first empty item, so the 5 after 1,, is never reached, while a trailing
    // comma just ends the list. A range whose start exceeds its end matches nothing. An empty side
    // reads as 0, spaces inside a number are dropped, and an empty list matches nothing.
    QTest::newRow("empty item ends the list") << 5 << "1,,5" << false;
    QTest::newRow("reversed range") << 3 << "5-1" << false;
    QTest::newRow("empty side is 0") << 0 << "-3" << true;
    QTest::newRow("spaces inside numbers") << 12 << "1 2" << true;
    QTest::newRow("empty range") << 0 << "" << false;
    QTest::newRow("trailing comma") << 2 << "2," << true;
}

void tst_Helpers::affiliationRange()
{
    QFETCH(int, n);
    QFETCH(QString, range);
    QFETCH(bool, expected);
    QCOMPARE(Lumvar->AffiliationRange(n, range), expected);
    // The string overload must agree on every row.
    QCOMPARE(Lumvar->AffiliationRange(QString::number(n), range), expected);
}

// A few thousand random range lists: the reader must return on each.
void tst_Helpers::affiliationRangeFuzz()
{
    // A number too long to read is reported; keep such notices quiet.
    Notices notices;
    // A fixed seed makes every run read the same texts. Every 50th round asks for 400 characters
    // instead of 40.
    TextSource source(0x5eed0004u);
    for (int round = 0; round < 3000; ++round) {
        const QString s = source.next(round % 50 == 0 ? 400 : 40);
        Lumvar->AffiliationRange(source.pick(2000) - 1000, s);
    }
}

void tst_Helpers::byteTo()
{
    // Binary units: 1536 / 1024 = 1.5, 2^31 bytes is 2 GB, and 2^41 bytes is 2 TB.
    QCOMPARE(Lumvar->ByteToKb(1536), 1.5);
    QCOMPARE(Lumvar->ByteToMb(3 * 1024 * 1024), 3.0);
    QCOMPARE(Lumvar->ByteToGb(qint64(1) << 31), 2.0);
    QCOMPARE(Lumvar->ByteToTb(qint64(1) << 41), 2.0);
}

void tst_Helpers::byteAuto_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QString>("expected");
    // 1536 bytes is 1536 / 1024 = 1.5 KB, written 1,5. 5000000 bytes is about 4.77 MB, so the
    // width-3 row gives 4,8 and the width-2 row gives 5. 1000 bytes is about 0.977 KB, giving
    // 0,98.
    QTest::newRow("two forms") << qint64(1536) << QList<int>{1, 4, -2, 4} << "1,5 Кбайт (1 536 байт)";
    QTest::newRow("small: no second form") << qint64(999) << QList<int>{2, 3, -2, 4} << "999 Б";
    QTest::newRow("total width 3") << qint64(5000000) << QList<int>{23, 1, 99, 1} << "4,8 Мб";
    QTest::newRow("total width 2") << qint64(5000000) << QList<int>{22, 1, 99, 1} << "5 Мб";
    QTest::newRow("decimal threshold") << qint64(1000) << QList<int>{2, 4, 99, 1} << "0,98 Кбайт";
    QTest::newRow("empty first form") << qint64(5000) << QList<int>{40, 4, -1, 2} << " (5000 бит)";
    QTest::newRow("no unit name") << qint64(2048) << QList<int>{0, 7, 99, 1} << "2";
    QTest::newRow("giga") << qint64(3) * 1024 * 1024 * 1024 << QList<int>{1, 3, 99, 1} << "3,0 ГБ";
    QTest::newRow("tera") << (qint64(1) << 41) << QList<int>{0, 2, 99, 1} << "2 Тбит";
    QTest::newRow("negative counts as small") << qint64(-5000) << QList<int>{-2, 4, 1, 4} << "-5000 байт";
}

void tst_Helpers::byteAuto()
{
    QFETCH(qint64, bytes);
    QFETCH(QList<int>, args);
    QFETCH(QString, expected);
    // Each row's numbers are narrowed to qint8, and the rows keep within its range.
    const auto c = [&](int i) { return qint8(args[i]); };
    QCOMPARE(Lumvar->ByteAutoToKMGb(bytes, c(0), c(1), c(2), c(3)), expected);
    // The textual form of the same count must format identically.
    QCOMPARE(Lumvar->ByteAutoToKMGb(QString::number(bytes), c(0), c(1), c(2), c(3)), expected);
}

void tst_Helpers::comboBoxText()
{
    QComboBox box;
    box.setEditable(true);
    // The list holds two spellings of one word that differ only in case, plus an empty item.
    box.addItems({QStringLiteral("Один"), QStringLiteral("Два"), QString(), QStringLiteral("два")});
    QComboBox *p = &box;
    // Matching ignores case and takes the first match: ДВА selects Два at index 1, not два at
    // index 3.
    Lumvar->ComboBoxText(p, QStringLiteral("ДВА"));
    QCOMPARE(box.currentIndex(), 1);
    // Text not in the list clears the selection and goes into the edit field, which needs the box
    // to be editable.
    Lumvar->ComboBoxText(p, QStringLiteral("три"));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QStringLiteral("три"));
    // An empty string selects the empty item at index 2 rather than clearing the selection.
    Lumvar->ComboBoxText(p, QString());
    QCOMPARE(box.currentIndex(), 2);
    QComboBox *none = nullptr;
    Lumvar->ComboBoxText(none, QStringLiteral("x")); // no control, nothing to do
}

void tst_Helpers::makeStr()
{
    QLabel label;
    const std::string eight = "ё8";
    const char *cstr = "c";
    const QString text = QStringLiteral("Текст");
    // Each argument becomes text and is appended in order. Bools become T and F, the double uses
    // the comma separator, and a QObject and a meta-object give their class names. The QVariant
    // gives its value, and quint8 200 is written as a number, not a character.
    const QString s = Lumvar->MakeStr(42, qint64(-9000000000LL), true, false, 'x', 2.5, text, u'Ж', cstr, eight, &label,
                                      &QObject::staticMetaObject, QVariant(7), u"юни", quint8(200));
    QCOMPARE(s, QStringLiteral("42-9000000000TFx2,5ТекстЖcё8QLabelQObject7юни200"));
    QCOMPARE(Lumvar->MakeStr(), QString());
    QObject *nothing = nullptr;
    QCOMPARE(Lumvar->MakeStr(nothing, Qt::AlignLeft), QString()); // a null object and an enum add nothing
}

void tst_Helpers::matchesMasks_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QString>("expected");
    // A plain word gets a star on each side, while one already starting with a star gets only the
    // trailing one. A lone question mark stays as it is, and an empty string becomes a single
    // star. With lower, the text is turned to lower case.
    QTest::newRow("word") << "abc" << false << "*abc*";
    QTest::newRow("extension") << "*.txt" << false << "*.txt*";
    QTest::newRow("question mark") << "?" << false << "?";
    QTest::newRow("empty") << "" << false << "*";
    QTest::newRow("lowered") << "ПАПКА" << true << "*папка*";
    QTest::newRow("kept") << "ПАПКА" << false << "*ПАПКА*";
}

void tst_Helpers::matchesMasks()
{
    QFETCH(QString, s);
    QFETCH(bool, lower);
    QFETCH(QString, expected);
    // MatchesMasks changes s in place, so the result is read back from s.
    Lumvar->MatchesMasks(s, lower);
    QCOMPARE(s, expected);
}

void tst_Helpers::meanColor_data()
{
    QTest::addColumn<uint>("c1");
    QTest::addColumn<uint>("c2");
    QTest::addColumn<uint>("expected");
    // Each 8-bit channel is averaged and rounded down: (0xFF + 0x00) / 2 = 0x7F. The top byte of
    // each input is ignored.
    QTest::newRow("white and black") << 0xFFFFFFu << 0x000000u << 0x7F7F7Fu;
    QTest::newRow("channels apart") << 0x0000FFu << 0xFF0000u << 0x7F007Fu;
    QTest::newRow("top byte dropped") << 0xFF102030u << 0x80102030u << 0x102030u;
}

void tst_Helpers::meanColor()
{
    QFETCH(uint, c1);
    QFETCH(uint, c2);
    QFETCH(uint, expected);
    QCOMPARE(Lumvar->MeanColor(c1, c2), TColor(expected));
}

QTEST_MAIN(tst_Helpers)
#include "tst_helpers.moc"

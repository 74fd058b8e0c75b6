/*
 * Checks the Russian-language helpers of NNumber and NString with Qt Test: spelling numbers as
 * words, matching a noun to a count, Latin transliteration, swapping text between keyboard
 * layouts, shifted-key mapping and random word generation. Most checks come in pairs. A *_data
 * slot adds rows, and QTest runs the slot of the same name once per row, reading the values back
 * with QFETCH. Every slot uses the same two members, N and S. Only the coverage check seeds the
 * generator with platform::randomize before drawing its large sample.
 */
#include "lumvar/text/nnumber.h"
#include "lumvar/text/nstring.h"
#include "lumvar/text/numberwords.h"
#include "platform/os/random.h"

#include <QSet>
#include <QTest>

#include <limits>

// QTest runs the private slots in declaration order. A slot with a matching _data slot runs once
// for each row that slot adds.
class tst_RussianWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberWords_data();
    void numberWords();
    void numberWordsNeverSayZeroInside();
    void declension_data();
    void declension();
    void declensionFromText();
    void translit_data();
    void translit();
    void translitRoundTrip();
    void translitChar_data();
    void translitChar();
    void translitString();
    void convertRuEn_data();
    void convertRuEn();
    void convertRuEnWholeKeyboard();
    void keyShift_data();
    void keyShift();
    void wordRandom_data();
    void wordRandom();
    void wordRandomCoversItsAlphabet();

private:
    // Used only by the two number-spelling slots, through NumberWords.
    NNumber N;
    NString S;
};

void tst_RussianWords::numberWords_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    // Zero is the only row whose text is the zero word. The next slot checks that this word never
    // appears inside a larger number.
    QTest::newRow("0") << qint64(0) << "ноль";
    QTest::newRow("7") << qint64(7) << "семь";
    QTest::newRow("19") << qint64(19) << "девятнадцать";
    QTest::newRow("40") << qint64(40) << "сорок";
    // Тысяча takes the feminine одна and две, while миллион in the 1000001 and 2000000 rows takes
    // один and два. The gender of the count word follows the scale word.
    QTest::newRow("1000") << qint64(1000) << "одна тысяча";
    QTest::newRow("2000") << qint64(2000) << "две тысячи";
    // 12 is a teen, so тысяч takes its many form even though the last digit is 2.
    QTest::newRow("12000") << qint64(12000) << "двенадцать тысяч";
    QTest::newRow("21000") << qint64(21000) << "двадцать одна тысяча";
    QTest::newRow("2022") << qint64(2022) << "две тысячи двадцать два";
    QTest::newRow("100000") << qint64(100000) << "сто тысяч";
    QTest::newRow("1000001") << qint64(1000001) << "один миллион один";
    QTest::newRow("2000000") << qint64(2000000) << "два миллиона";
    QTest::newRow("milliard") << qint64(1000000000) << "один миллиард";
    QTest::newRow("-15") << qint64(-15) << "минус пятнадцать";
    QTest::newRow("511") << qint64(511) << "пятьсот одиннадцать";
    // Each three-digit group of 9 223 372 036 854 775 807 is spelled, from quintillions down to
    // units.
    QTest::newRow("max") << std::numeric_limits<qint64>::max()
                         << "девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два триллиона "
                            "тридцать шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот семьдесят пять "
                            "тысяч восемьсот семь";
    // The magnitude 9 223 372 036 854 775 808 does not fit in a positive qint64. The text ending
    // in восемь therefore requires the value to be spelled without first negating it as a qint64.
    QTest::newRow("most negative")
        << std::numeric_limits<qint64>::min()
        << "минус девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два триллиона "
           "тридцать шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот семьдесят пять "
           "тысяч восемьсот восемь";
}

void tst_RussianWords::numberWords()
{
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    QCOMPARE(N.NumberWords(n), expected);
}

void tst_RussianWords::numberWordsNeverSayZeroInside()
{
    // Values with empty inner groups: 1000000 and 10^18 have all-zero lower groups, and 5000005
    // has an all-zero thousands group.
    for (qint64 n : {qint64(1000000), qint64(1000000000000000000LL), qint64(5000005)}) {
        const QString w = N.NumberWords(n);
        // Rejects the word at index 0 of NumberWordUnits. It also rejects any doubled, leading or
        // trailing space that a skipped zero group could leave behind.
        QVERIFY2(!w.contains(NumberWordUnits[0]) && !w.contains(QStringLiteral("  ")) && w == w.trimmed(),
                 qPrintable(w));
    }
}

void tst_RussianWords::declension_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    // The forms are passed as one, few, many. Zero takes the many form.
    QTest::newRow("0") << qint64(0) << "0 ошибок";
    QTest::newRow("1") << qint64(1) << "1 ошибку";
    QTest::newRow("3") << qint64(3) << "3 ошибки";
    // 11 to 14 take the many form whatever their last digit, as the 111, 112, 212 and 1014 rows
    // also show. 21, 101 and 1023 are chosen by their last digit.
    QTest::newRow("11") << qint64(11) << "11 ошибок";
    QTest::newRow("21") << qint64(21) << "21 ошибку";
    QTest::newRow("101") << qint64(101) << "101 ошибку";
    QTest::newRow("111") << qint64(111) << "111 ошибок";
    QTest::newRow("112") << qint64(112) << "112 ошибок";
    QTest::newRow("212") << qint64(212) << "212 ошибок";
    QTest::newRow("1014") << qint64(1014) << "1014 ошибок";
    QTest::newRow("1023") << qint64(1023) << "1023 ошибки";
    // The minus sign stays in the text, but the form is chosen from the absolute value: -22 ends
    // in 2 and gets ошибки.
    QTest::newRow("negative takes its magnitude's form") << qint64(-1) << "-1 ошибку";
    QTest::newRow("-22") << qint64(-22) << "-22 ошибки";
    // The full magnitude is printed, so choosing the form must not negate the value as a qint64.
    // It ends in 8, which gives the many form.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-9223372036854775808 ошибок";
}

void tst_RussianWords::declension()
{
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    // The result is the number, a space and the chosen form.
    QCOMPARE(S.DeclensionNouns(n, QStringLiteral("ошибку"), QStringLiteral("ошибки"), QStringLiteral("ошибок")),
             expected);
}

// The text overload reads a number out of a string that has surrounding spaces and a trailing
// unit. The value 2 selects the few form дня.
void tst_RussianWords::declensionFromText()
{
    // The number shown is the value read, not the text given.
    QCOMPARE(S.DeclensionNouns(QStringLiteral(" 2 шт."), QStringLiteral("день"), QStringLiteral("дня"),
                               QStringLiteral("дней")),
             QStringLiteral("2 дня"));
}

void tst_RussianWords::translit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("en");
    QTest::addColumn<QString>("expected");
    // en true converts Cyrillic to Latin; en false converts Latin to Cyrillic.
    QTest::newRow("щи to latin") << "щи" << true << "schi";
    QTest::newRow("schi to cyrillic") << "schi" << false << "щи";
    // A leading Yo is read as one letter, and the letter keeps its capital: Yoga gives Ёга.
    QTest::newRow("Yoga") << "Yoga" << false << "Ёга";
    // A capital letter makes its whole Latin group upper case, so Щ becomes SCH, not Sch.
    QTest::newRow("capital makes a capital group") << "Щука" << true << "SCHuka";
    QTest::newRow("Юля") << "Юля" << true << "YUlya";
    // When writing Latin, each letter gets one spelling even though several are accepted on
    // reading: в gives v, ц gives ts, ы gives y and ь gives i'.
    QTest::newRow("first row wins") << "вцыь" << true << "vtsyi'";
    // Reading accepts every variant: v and w both give в, ts and c give ц, yi and y give ы, ' and
    // ` give ь, and '' gives ъ.
    QTest::newRow("every variant read") << "vw ts c yi y ' ` ''" << false << "вв ц ц ы ы ь ь ъ";
    // ye is matched before the single e, so it gives э rather than a separate letter followed by
    // е.
    QTest::newRow("ye and e") << "ye e" << false << "э е";
    // Longer groups are matched first, so sch is not read as s followed by ch.
    QTest::newRow("sch before sh") << "sch sh ch" << false << "щ ш ч";
    QTest::newRow("other characters stay") << "1, 2!" << true << "1, 2!";
}

void tst_RussianWords::translit()
{
    QFETCH(QString, text);
    QFETCH(bool, en);
    QFETCH(QString, expected);
    QCOMPARE(S.TranslitRuEn(text, en), expected);
}

void tst_RussianWords::translitRoundTrip()
{
    // Every letter whose Latin form is unambiguous comes back.
    const QString word = QStringLiteral("съешь же ещё этих мягких французских булок");
    // Converts to Latin and back in one expression. Letters in the phrase such as ъ, ё, э and ш
    // must each have a Latin form that reads back as the same letter.
    QCOMPARE(S.TranslitRuEn(S.TranslitRuEn(word, true), false), word);
}

void tst_RussianWords::translitChar_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("expected");
    // TranslitChar sorts one character into En, Ru, Num or Sym. The underscore and backslash are
    // counted as Latin.
    QTest::newRow("underscore") << QChar(u'_') << int(En);
    QTest::newRow("backslash") << QChar(u'\\') << int(En);
    QTest::newRow("A") << QChar(u'A') << int(En);
    QTest::newRow("z") << QChar(u'z') << int(En);
    // Ё and ё lie outside the Unicode run А..я but are still counted as Russian.
    QTest::newRow("ё") << QChar(u'ё') << int(Ru);
    QTest::newRow("Ё") << QChar(u'Ё') << int(Ru);
    QTest::newRow("А") << QChar(u'А') << int(Ru);
    QTest::newRow("я") << QChar(u'я') << int(Ru);
    QTest::newRow("7") << QChar(u'7') << int(Num);
    QTest::newRow("space") << QChar(u' ') << int(Sym);
    QTest::newRow("@") << QChar(u'@') << int(Sym);
    QTest::newRow("{") << QChar(u'{') << int(Sym);
    // Ѐ is in the Cyrillic block but outside the classified letters, so it falls to Sym.
    QTest::newRow("Ѐ") << QChar(u'Ѐ') << int(Sym);
}

void tst_RussianWords::translitChar()
{
    QFETCH(QChar, c);
    QFETCH(int, expected);
    // The enum result is cast to int so it compares against the int column.
    QCOMPARE(int(S.TranslitChar(c)), expected);
}

void tst_RussianWords::translitString()
{
    // The asserts show that a string passes when it holds a character of the given class. The 1
    // counts for Num, abc has no Cyrillic for Ru, and an empty string gives false.
    QVERIFY(S.TranslitString(QStringLiteral("abc 1"), Num));
    QVERIFY(!S.TranslitString(QStringLiteral("abc"), Ru));
    QVERIFY(!S.TranslitString(QString(), Sym));
}

void tst_RussianWords::convertRuEn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("en");
    QTest::addColumn<QString>("expected");
    // Rewrites text typed on the wrong layout, key by key: ghbdtn is привет typed with the Latin
    // layout active.
    QTest::newRow("to russian") << "ghbdtn" << false << "привет";
    QTest::newRow("to english") << "руддщ" << true << "hello";
    QTest::newRow("capital letter") << "Й" << true << "Q";
    QTest::newRow("capital back") << "Q" << false << "Й";
    // Х and х sit on the same keys as { and [, so the letter case decides which bracket comes out.
    QTest::newRow("bracket case matters") << "Хх" << true << "{[";
    QTest::newRow("brackets back") << "{[" << false << "Хх";
    // The Russian keys ? . , are & / ? on the Latin layout, so ? appears on both sides. Each
    // character is converted exactly once.
    QTest::newRow("punctuation chain") << "?.," << true << "&/?";
    QTest::newRow("punctuation back") << "&/?" << false << "?.,";
}

void tst_RussianWords::convertRuEn()
{
    QFETCH(QString, text);
    QFETCH(bool, en);
    QFETCH(QString, expected);
    QCOMPARE(S.ConvertRuEn(text, en), expected);
}

void tst_RussianWords::convertRuEnWholeKeyboard()
{
    // Every key of both tables there and back: the replacement chain never
    // feeds a character into a later pair.
    const QString russian = QStringLiteral("йцукенгшщзфывапролдячсмитьхъжэбюё?.,\"№;:ХЪЖЭБЮЁ");
    const QString english = S.ConvertRuEn(russian, true);
    // The Latin result lists the same keys in the same order as the Russian string, so the reverse
    // call must rebuild the Russian string exactly.
    QCOMPARE(english, QStringLiteral("qwertyuiopasdfghjklzxcvbnm[];',.`&/?@#$^{}:\"<>~"));
    QCOMPARE(S.ConvertRuEn(english, false), russian);
}

void tst_RussianWords::keyShift_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("expected");
    // KeyShift returns the shifted character of each key on the chosen layout. The minus key gives
    // _ on both layouts.
    QTest::newRow("english") << "1-2" << int(En) << "!_@";
    QTest::newRow("russian") << "1-2" << int(Ru) << "!_\"";
    // Num changes only keys whose shifted character is the same on both layouts. 1 and - change,
    // but 2 stays because it shifts to @ on one layout and " on the other.
    QTest::newRow("digits only common") << "1-2" << int(Num) << "!_2";
    QTest::newRow("whole english row") << "`1234567890-=\\[];',./" << int(En) << "~!@#$%^&*()_+|{}:\"<>?";
    QTest::newRow("whole russian row") << "1234567890-=\\" << int(Ru) << "!\"№;%:?*()_+/";
    // Letters are left alone rather than upper-cased.
    QTest::newRow("letters stay") << "ab" << int(En) << "ab";
}

void tst_RussianWords::keyShift()
{
    QFETCH(QString, text);
    QFETCH(int, layout);
    QFETCH(QString, expected);
    // The int column is cast back to TTranslit for the call.
    QCOMPARE(S.KeyShift(text, TTranslit(layout)), expected);
}

void tst_RussianWords::wordRandom_data()
{
    QTest::addColumn<bool>("propis");
    QTest::addColumn<bool>("rus");
    QTest::addColumn<bool>("eng");
    QTest::addColumn<bool>("num");
    QTest::addColumn<QString>("alphabet");
    // The flags are propis, rus, eng and num. alphabet lists every character a row may produce.
    // propis adds the capitals of whichever letter sets are chosen.
    QTest::newRow("digits") << false << false << false << true << "0123456789";
    QTest::newRow("latin lower") << false << false << true << false << "abcdefghijklmnopqrstuvwxyz";
    QTest::newRow("latin both") << true << false << true << false
                                << "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QTest::newRow("cyrillic lower") << false << true << false << false << "абвгдежзийклмнопрстуфхцчшщъыьэюя";
    QTest::newRow("cyrillic and digits")
        << true << true << false << true
        << "абвгдежзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ0123456789";
    // Capitals alone add no set of their own, so nothing can be drawn.
    QTest::newRow("capitals alone choose nothing") << true << false << false << false << "";
}

void tst_RussianWords::wordRandom()
{
    QFETCH(bool, propis);
    QFETCH(bool, rus);
    QFETCH(bool, eng);
    QFETCH(bool, num);
    QFETCH(QString, alphabet);
    const QString w = S.WordRandom(8, propis, rus, eng, num);
    // An empty alphabet must give an empty word. Otherwise the word must be exactly 8 characters.
    QCOMPARE(w.size(), alphabet.isEmpty() ? 0 : 8);
    for (QChar c : w)
        QVERIFY2(alphabet.contains(c), qPrintable(w));
    // Zero and negative lengths both give an empty string.
    QCOMPARE(S.WordRandom(0, propis, rus, eng, num), QString());
    QCOMPARE(S.WordRandom(-3, propis, rus, eng, num), QString());
}

void tst_RussianWords::wordRandomCoversItsAlphabet()
{
    platform::randomize();
    // 20000 draws over 126 characters give about 159 of each, so a missing character would point
    // to a gap in the sets.
    const QString w = S.WordRandom(20000, true, true, true, true);
    const QSet<QChar> seen(w.begin(), w.end());
    // 10 digits + 2 x 26 Latin + 2 x 32 Cyrillic; none of Ё/ё.
    QCOMPARE(seen.size(), 126);
    QVERIFY(!seen.contains(u'ё') && !seen.contains(u'Ё'));
    // Roughly uniform: every character near its share of 20000 / 126 = 159.
    QHash<QChar, int> counts;
    for (QChar c : w)
        ++counts[c];
    // The bounds 80 and 260 allow about half the expected 159 below it and about 100 above it.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        QVERIFY2(it.value() > 80 && it.value() < 260, qPrintable(QString(it.key())));
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_RussianWords)
#include "tst_russianwords.moc"

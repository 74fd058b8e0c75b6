/*
 * Tests the message dialog behind Form01Message and its Info, Conf and Error forms, plus the
 * MessageBox helpers. It checks which buttons appear and where, how long text wraps, the check-box
 * row, the keys, the remembered answer and how numbers and booleans are written. A ModalDriver
 * callback captures each shown dialog into a Shot and presses a button; the call returns the
 * pressed button's number, or 0 for the close box. Ticking the check box stores the answer that
 * Form01ButtonValue reads, so init and cleanup both reset it with Form01Button(0), and no test
 * answers for the next. A custom main lets the same executable also run as a child process that
 * prints the stored answer.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "platform/os/locale.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

// The check-box caption used by most tests.
const QString DontShow = QStringLiteral("Больше не показывать");

// What a test needs to know of a shown message dialog.
struct Shot
{
    QString title;
    QSize client;
    QRect label;
    QRect image;
    bool imageHasPixmap = false;
    QRect checkBox;
    bool checkBoxFocused = false;
    QStringList captions;
    QList<QRect> buttons;
    bool firstIsDefault = false;
};

// Widgets the dialog lacks leave their fields at defaults: an invalid QRect, false, or no entry.
Shot capture(QWidget *w)
{
    Shot s;
    s.title = w->windowTitle();
    s.client = w->size();
    if (auto *label = w->findChild<QLabel *>(QStringLiteral("Label1")))
        s.label = label->geometry();
    if (auto *image = w->findChild<QLabel *>(QStringLiteral("Image1"))) {
        s.image = image->geometry();
        s.imageHasPixmap = !image->pixmap().isNull();
    }
    if (auto *box = w->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))) {
        s.checkBox = box->geometry();
        s.checkBoxFocused = w->focusWidget() == box;
    }
    // Looks for Button1 to Button3 in order and skips missing ones, so captions and buttons list
    // only the shown buttons.
    for (int i = 1; i <= 3; ++i) {
        if (auto *b = w->findChild<QPushButton *>(QStringLiteral("Button%1").arg(i))) {
            s.captions << b->text();
            s.buttons << b->geometry();
            if (i == 1)
                s.firstIsDefault = b->isDefault();
        }
    }
    return s;
}

void press(QWidget *w, int button)
{
    auto *b = w->findChild<QPushButton *>(QStringLiteral("Button%1").arg(button));
    QVERIFY2(b, "no such button");
    QTest::mouseClick(b, Qt::LeftButton);
}

void tick(QWidget *w)
{
    auto *box = w->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    QVERIFY2(box, "no check box");
    // Clicks 6 pixels from the left edge at mid height, over the check indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
}

} // namespace

class tst_Form01Message : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void compaction_data();
    void compaction();
    void oneWordLayout_data();
    void oneWordLayout();
    void longMessageWraps();
    void checkBoxRow();
    void keys();
    void closeBoxGivesZero();
    void rememberedAnswer();
    void rememberedAcrossProcesses();
    void messageBoxes_data();
    void messageBoxes();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Form01Message::init()
{
    fx = std::make_unique<LumvarFixture>();
    Lumvar->Form01Button(0);
}

void tst_Form01Message::cleanup()
{
    Lumvar->Form01Button(0);
    platform::setDecimalSeparatorOverride(QChar());
    fx.reset();
}

void tst_Form01Message::compaction_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("lefts");

    // With no captions, a single OK appears, centred: (256 - 75) / 2 rounds down to 90.
    QTest::newRow("no captions: one OK") << QStringList{"", "", ""} << 1 << QStringList{"OK"} << QList<int>{90};
    QTest::newRow("only the third becomes button 1")
        << QStringList{"", "", "Третья"} << 1 << QStringList{"Третья"} << QList<int>{90};
    QTest::newRow("only the second") << QStringList{"", "Вторая", ""} << 1 << QStringList{"Вторая"} << QList<int>{90};
    // Two 75-wide buttons with an 8-pixel gap span 158 pixels, so (256 - 158) / 2 = 49 for the
    // first and 49 + 83 = 132 for the second.
    QTest::newRow("gap in the middle closes up")
        << QStringList{"A", "", "C"} << 2 << QStringList{"A", "C"} << QList<int>{49, 132};
    QTest::newRow("gap at the front closes up")
        << QStringList{"", "B", "C"} << 2 << QStringList{"B", "C"} << QList<int>{49, 132};
    QTest::newRow("three in a row") << QStringList{"A", "B", "C"} << 3 << QStringList{"A", "B", "C"}
                                    << QList<int>{8, 91, 174};
}

void tst_Form01Message::compaction()
{
    QFETCH(QStringList, given);
    QFETCH(int, pressed);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, lefts);

    Shot s;
    ModalDriver driver([&](QWidget *w) {
        s = capture(w);
        press(w, pressed);
    });
    // The three given captions fill the three button slots; empty ones are dropped before
    // numbering.
    const int result = Lumvar->Form01Message("", "Слово", given[0], given[1], given[2], mtInformation, "");
    QCOMPARE(driver.fired, 1);
    // The result is the pressed button's position after the gaps close up, not its original slot;
    // in the gap rows, "C" answers 2.
    QCOMPARE(result, pressed);
    // A one-word message keeps the dialog at a fixed width of 256.
    QCOMPARE(s.client.width(), 256);
    QCOMPARE(s.captions, shown);
    QVERIFY(s.firstIsDefault);
    for (int i = 0; i < s.buttons.size(); ++i) {
        QCOMPARE(s.buttons[i].left(), lefts[i]);
        QCOMPARE(s.buttons[i].size(), QSize(75, 25));
        QCOMPARE(s.buttons[i].top(), s.buttons[0].top());
    }
}

void tst_Form01Message::oneWordLayout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasIcon");
    QTest::newRow("warning") << int(mtWarning) << true;
    QTest::newRow("error") << int(mtError) << true;
    QTest::newRow("information") << int(mtInformation) << true;
    QTest::newRow("confirmation") << int(mtConfirmation) << true;
    QTest::newRow("custom") << int(mtCustom) << false;
}

void tst_Form01Message::oneWordLayout()
{
    QFETCH(int, kind);
    QFETCH(bool, hasIcon);

    Shot s;
    ModalDriver driver([&](QWidget *w) {
        s = capture(w);
        press(w, 1);
    });
    QCOMPARE(Lumvar->Form01Message("+Проверка", "Слово", "OK", "", "", TMsgDlgType(kind), ""), 1);
    QCOMPARE(driver.fired, 1);
    QCOMPARE(s.title, QStringLiteral("Quillomb: Проверка"));
    QCOMPARE(s.client.width(), 256);
    // With an icon, the text starts at 48: an 8-pixel margin, the 32-pixel icon, and another 8.
    QCOMPARE(s.label.topLeft(), QPoint(hasIcon ? 48 : 8, 8));
    QVERIFY(s.label.height() > 0 && s.label.height() < 30);
    QCOMPARE(s.image.isValid(), hasIcon);
    if (hasIcon) {
        QCOMPARE(s.image, QRect(8, 8, 32, 32));
        QVERIFY(s.imageHasPixmap);
    }
    // The icon pushes a short text's buttons down to 48; without it they follow the text.
    const int rowTop = hasIcon ? 48 : s.label.bottom() + 1 + 8;
    QVERIFY(hasIcon || rowTop < 48);
    // A single button is centred at 90, as in the compaction rows.
    QCOMPARE(s.buttons.value(0), QRect(90, rowTop, 75, 25));
    QCOMPARE(s.client.height(), rowTop + 25 + 8);
}

void tst_Form01Message::longMessageWraps()
{
    QString text;
    // 120 numbered words, far too long for one line.
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("слово%1 ").arg(i);
    text = text.trimmed();

    Shot s;
    QFont font;
    ModalDriver driver([&](QWidget *w) {
        s = capture(w);
        font = w->findChild<QLabel *>(QStringLiteral("Label1"))->font();
        press(w, 1);
    });
    QCOMPARE(Lumvar->Form01MessageInfo("", text, ""), 1);
    QCOMPARE(s.title, QStringLiteral("Quillomb"));
    const QFontMetrics fm(font);
    // The label wraps at 600 pixels and fills to within one word's width of that limit.
    QVERIFY2(s.label.width() <= 600 && s.label.width() > 600 - fm.horizontalAdvance(QStringLiteral("слово100 ")),
             qPrintable(QString::number(s.label.width())));
    QVERIFY(s.label.height() >= 3 * fm.height());
    // The dialog is as wide as the label's right edge plus an 8-pixel margin.
    QCOMPARE(s.client.width(), s.label.left() + s.label.width() + 8);
    // The label shows the whole text at its own width: nothing is cut off.
    const QRect needed = fm.boundingRect(QRect(0, 0, s.label.width(), 1 << 20), Qt::TextWordWrap, text);
    QVERIFY(needed.width() <= s.label.width());
    QCOMPARE(needed.height(), s.label.height());
    QCOMPARE(s.buttons.value(0).top(), s.label.bottom() + 1 + 8);
    // The single button is centred in the widened dialog.
    QCOMPARE(s.buttons.value(0).left(), (s.client.width() - 75) / 2);
}

void tst_Form01Message::checkBoxRow()
{
    Shot s;
    ModalDriver driver([&](QWidget *w) {
        s = capture(w);
        press(w, 2);
    });
    QCOMPARE(Lumvar->Form01MessageConf("", "Слово", DontShow), 2);
    QCOMPARE(s.captions, (QStringList{"Да", "Нет"}));
    // The check box starts at 48, below the icon area, and is 600 wide.
    QCOMPARE(s.checkBox.topLeft(), QPoint(8, 48));
    QCOMPARE(s.checkBox.width(), 600);
    QVERIFY(s.checkBoxFocused);
    // A long check box caption does not widen the window.
    QCOMPARE(s.client.width(), 256);
    QCOMPARE(s.buttons.value(0).top(), s.checkBox.bottom() + 1 + 8);
    QCOMPARE(s.client.height(), s.buttons.value(0).bottom() + 1 + 8);
    QCOMPARE(int(Lumvar->Form01ButtonValue()), 0); // not ticked: nothing remembered
}

void tst_Form01Message::keys()
{
    bool openAfterEscape = false;
    ModalDriver driver([&](QWidget *w) {
        // Keys go to the focused widget, or to the dialog when nothing has focus.
        QWidget *focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Escape);
        openAfterEscape = w->isVisible();
        // Return triggers the default button, which is Button1, so the call returns 1.
        QTest::keyClick(focus, Qt::Key_Return);
    });
    QCOMPARE(Lumvar->Form01Message("", "Слово", "Первая", "Вторая", "", mtWarning, DontShow), 1);
    QVERIFY(openAfterEscape);
}

void tst_Form01Message::closeBoxGivesZero()
{
    ModalDriver driver([&](QWidget *w) {
        // The tick alone stores nothing: closing the window returns 0 and leaves the stored answer
        // at 0.
        tick(w);
        w->close();
    });
    QCOMPARE(Lumvar->Form01MessageConf("", "Слово", DontShow), 0);
    QCOMPARE(driver.fired, 1);
    QCOMPARE(int(Lumvar->Form01ButtonValue()), 0);
}

void tst_Form01Message::rememberedAnswer()
{
    {
        ModalDriver driver([&](QWidget *w) {
            tick(w);
            press(w, 2);
        });
        // Ticking the box and pressing button 2 stores 2.
        QCOMPARE(Lumvar->Form01MessageConf("", "Продолжить?", DontShow), 2);
    }
    QCOMPARE(int(Lumvar->Form01ButtonValue()), 2);
    {
        // Any dialog with a check box answers at once, whatever its buttons.
        ModalDriver driver([&](QWidget *w) { press(w, 1); });
        // Neither dialog shows, as fired stays 0. Both return the stored 2, even with a different
        // caption and different buttons.
        QCOMPARE(Lumvar->Form01MessageError("", "Ошибка", DontShow), 2);
        QCOMPARE(Lumvar->Form01Message("", "Другое", "A", "B", "C", mtCustom, QStringLiteral("Другая галочка")), 2);
        QCOMPARE(driver.fired, 0);
    }
    {
        // Without a check box the remembered answer is not consulted.
        ModalDriver driver([&](QWidget *w) { press(w, 1); });
        // With an empty check-box caption, the dialog shows and returns the pressed button.
        QCOMPARE(Lumvar->Form01MessageError("", "Ошибка", ""), 1);
        QCOMPARE(driver.fired, 1);
    }
    // A dialog without a check box leaves the stored answer unchanged.
    QCOMPARE(int(Lumvar->Form01ButtonValue()), 2);
}

void tst_Form01Message::rememberedAcrossProcesses()
{
    ModalDriver driver([&](QWidget *w) {
        tick(w);
        press(w, 3);
    });
    QCOMPARE(Lumvar->Form01Message("", "Слово", "A", "B", "C", mtWarning, DontShow), 3);

    // The same executable reads the same program key.
    QProcess child;
    // QProcess passes the parent's environment on by default, so the child sees the same
    // XDG_CONFIG_HOME and store.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-remembered-answer")});
    // Allows a full minute for the child to start and answer.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("3"));
}

void tst_Form01Message::messageBoxes_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // Each call string has the form "kind:argument:argument". A kind of S with two parts passes a
    // title and text; S1 passes text only; I, B and R pass an integer, a boolean or a real.
    QTest::newRow("text with title") << "S:Заголовок:Текст"
                                     << "Заголовок"
                                     << "Текст";
    QTest::newRow("empty title is the application's") << "S::Текст"
                                                      << "Quillomb"
                                                      << "Текст";
    QTest::newRow("text only") << "S1:Текст"
                               << "Quillomb"
                               << "Текст";
    QTest::newRow("integer") << "I:-42"
                             << "Число"
                             << "-42";
    QTest::newRow("true") << "B:1"
                          << "Логика"
                          << "true";
    QTest::newRow("false") << "B:0"
                           << "Логика"
                           << "false";
    QTest::newRow("real with locale separator") << "R:1.5"
                                                << "Число"
                                                << "1,5";
    QTest::newRow("real, whole") << "R:100"
                                 << "Число"
                                 << "100";
    QTest::newRow("real, negative") << "R:-2.25"
                                    << "Число"
                                    << "-2,25";
    // Reals are written with at most 15 significant digits.
    QTest::newRow("real, 15 digits") << "R:0.333333333333333333"
                                     << "Число"
                                     << "0,333333333333333";
    // Rounding to 15 digits carries all the way up to 1.
    QTest::newRow("real, rounding carries") << "R:0.9999999999999999"
                                            << "Число"
                                            << "1";
    QTest::newRow("real, small stays fixed") << "R:0.0001"
                                             << "Число"
                                             << "0,0001";
    // Below 0.0001, reals switch to scientific notation with an upper-case E.
    QTest::newRow("real, smaller is scientific") << "R:0.000015"
                                                 << "Число"
                                                 << "1,5E-5";
    QTest::newRow("real, 15 integer digits") << "R:123456789012345"
                                             << "Число"
                                             << "123456789012345";
    // With 16 integer digits, a real is written in scientific form, rounded to 15 significant
    // digits.
    QTest::newRow("real, 16 integer digits") << "R:1234567890123456"
                                             << "Число"
                                             << "1,23456789012346E15";
    QTest::newRow("real, large") << "R:1e20"
                                 << "Число"
                                 << "1E20";
}

void tst_Form01Message::messageBoxes()
{
    QFETCH(QString, call);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Forces a comma as the decimal separator, whatever the system locale; cleanup clears it
    // again.
    platform::setDecimalSeparatorOverride(u',');

    QString shownTitle, shownText;
    QList<QAbstractButton *> buttons;
    ModalDriver driver([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        shownTitle = box->windowTitle();
        shownText = box->text();
        buttons = box->buttons();
        // Every helper shows a plain box: no icon and a single OK button.
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    // Splits on every colon, so "S::Текст" gives an empty title part and the application's name is
    // shown.
    const QStringList parts = call.split(u':');
    if (parts[0] == "S")
        Lumvar->MessageBoxS(parts[1], parts[2]);
    else if (parts[0] == "S1")
        Lumvar->MessageBoxS(parts[1]);
    else if (parts[0] == "I")
        Lumvar->MessageBoxI(parts[1].toInt());
    else if (parts[0] == "B")
        Lumvar->MessageBoxB(parts[1] == "1");
    else
        Lumvar->MessageBoxR(parts[1].toDouble());
    QCOMPARE(driver.fired, 1);
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, text);
    QCOMPARE(buttons.size(), 1);
}

// A second process of this very program reads the remembered answer through
// the registry store, as another run of the search tool would.
int main(int argc, char *argv[])
{
    // The store goes to a private folder; a child started by the suite inherits it.
    std::unique_ptr<QTemporaryDir> config;
    // In child mode, only the stored answer is printed and the process exits with 0; no tests run.
    if (argc == 2 && qstrcmp(argv[1], "--print-remembered-answer") == 0) {
        QApplication app(argc, argv);
        // The module is created so that Lumvar is available to read the stored answer.
        LumvarModule module;
        std::printf("%d\n", int(Lumvar->Form01ButtonValue()));
        return 0;
    }
    // Set before QApplication is created, so the settings store lands in the temporary folder.
    // config is declared outside the branch so the folder lives until the tests end.
    config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config->path().toLocal8Bit());
    QApplication app(argc, argv);
    tst_Form01Message tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_form01message.moc"

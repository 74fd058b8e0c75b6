/*
 * Checks that start-up and shutdown manage the global Lumvar instance, that notices raised while
 * parsing a number, a date or an angle open the expected dialogs, and that LabelPosition puts a
 * label on computed points. showOf runs a call while a ModalDriver is alive; the driver's callback
 * records the class, name, title, text, icon and button count of a modal window and dismisses it,
 * and showOf reports how many windows the driver counted. Each test makes its own LumvarFixture,
 * and destroying it ends the library, so the notice sink is checked both while it lives and after
 * it is gone.
 */
#include "lumvar/text/notice.h"
#include "modaldriver.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

namespace {

// What the one modal window a notice opened showed.
struct Shown
{
    QString className;
    QString objectName;
    QString title;
    QString text;
    // Stays NoIcon, with buttons at 0, when the window is not a QMessageBox; for the library's own
    // dialog only the class, name, title and text are filled.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
};

// If several windows open, each one overwrites the single Shown, so callers check the window count
// to make sure only one appeared.
Shown showOf(const std::function<void()> &raise, int &windows)
{
    Shown shown;
    ModalDriver driver([&](QWidget *w) {
        shown.className = QString::fromLatin1(w->metaObject()->className());
        shown.objectName = w->objectName();
        shown.title = w->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            shown.text = box->text();
            shown.icon = box->icon();
            shown.buttons = box->buttons().size();
            // Pressing OK dismisses the box so that the call inside raise can return.
            box->button(QMessageBox::Ok)->click();
            return;
        }
        // The library's own dialog is not a QMessageBox, so its message is read from the child
        // label named Label1 and it is dismissed with the button named Button1; if a child is
        // missing, text stays empty or no button is pressed.
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("Label1")))
            shown.text = label->text();
        if (auto *ok = w->findChild<QAbstractButton *>(QStringLiteral("Button1")))
            ok->click();
    });
    raise();
    // The count is read only after raise has returned, so it covers every window the call opened.
    windows = driver.fired;
    return shown;
}

} // namespace

class tst_Lumvar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startupAndShutdown();
    void noticesShowTheDialogs();
    void shutdownDisconnectsNotices();
    void labelPosition_data();
    void labelPosition();
};

void tst_Lumvar::startupAndShutdown()
{
    // The application object started it; the fixture starts it afresh.
    QVERIFY(Lumvar);
    {
        LumvarFixture fx;
        QVERIFY(Lumvar);
        // Each of these members must be non-null once the fixture's start-up has run.
        QVERIFY(Lumvar->C && Lumvar->DT && Lumvar->F && Lumvar->FI);
        QVERIFY(Lumvar->N && Lumvar->R && Lumvar->S && Lumvar->SL);
        // Start-up only reads the library's files; it creates none.
        QVERIFY(QDir(fx.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    }
    // Destroying the fixture leaves no instance and no started state, even though an instance
    // existed before the fixture was made.
    QVERIFY(!Lumvar);
    QVERIFY(!lumvar::started());
}

// Start-up connects the lower areas' notices to the library's dialogs.
void tst_Lumvar::noticesShowTheDialogs()
{
    LumvarFixture fx;
    int windows = 0;

    // An unreadable number: the system's message box under the application title.
    const Shown number =
        showOf([] { QCOMPARE(NNumber().StrToInt(QStringLiteral("99999999999999999999")), qint64(0)); }, windows);
    QCOMPARE(windows, 1);
    QCOMPARE(number.className, QStringLiteral("QMessageBox"));
    QCOMPARE(number.title, QStringLiteral("Quillomb"));
    QCOMPARE(number.icon, QMessageBox::Critical);
    QCOMPARE(number.buttons, qsizetype(1));
    // The header line and the conversion error each end in \r\n; only the start of the text is
    // compared.
    QVERIFY2(number.text.startsWith(QStringLiteral("Программа \"Quillomb\" выдала ошибку:\r\n"
                                                   "'99999999999999999999' is not a valid integer value.\r\n")),
             qPrintable(number.text));

    // An unreadable date: the library's error dialog with the area's caption.
    TDateTime value = 1;
    // TestDateMsg rejects 31 February and reports it; this dialog carries the date area's caption
    // instead of the application title.
    const Shown date = showOf([&] { QVERIFY(!NDateTime().TestDateMsg(QStringLiteral("31.02.2024"), value)); }, windows);
    QCOMPARE(windows, 1);
    QCOMPARE(date.objectName, QStringLiteral("Form01Message"));
    QCOMPARE(date.title, QStringLiteral("Ввод даты"));
    QCOMPARE(date.text, QStringLiteral("Дата \"31.02.2024\" записана неправильно!"));

    // An angle out of range: the same dialog under the application title.
    double rad = 0;
    const Shown angle = showOf(
        [&] {
            // 95 lies outside the bounds -90 to 90 given here, so Test returns false and the
            // notice names that range and its unit.
            QVERIFY(!NRadian().Test(QStringLiteral("95°"), QStringLiteral("Широта"), QStringLiteral("°"), -90, 90, rad,
                                    180, 0));
        },
        windows);
    QCOMPARE(windows, 1);
    QCOMPARE(angle.objectName, QStringLiteral("Form01Message"));
    QCOMPARE(angle.title, QStringLiteral("Quillomb"));
    QVERIFY2(angle.text.contains(QStringLiteral("должно быть в пределах от -90 до 90 °!")), qPrintable(angle.text));
}

void tst_Lumvar::shutdownDisconnectsNotices()
{
    {
        LumvarFixture fx;
        // Swapping in nullptr returns the sink that start-up installed; it is put straight back so
        // the fixture shuts down with the sink it set.
        const lumvar::NoticeSink connected = lumvar::setNoticeSink(nullptr);
        QVERIFY(connected);
        lumvar::setNoticeSink(connected);
    }
    // After shutdown the slot is empty, so swapping in nullptr gives back a null sink.
    QVERIFY(!lumvar::setNoticeSink(nullptr));
    // Nothing opens a window with the library gone; the notice goes to the
    // standard error stream.
    int windows = 0;
    // The same overflowing number that opened a box above now opens none, so the driver counts 0.
    showOf([] { QCOMPARE(NNumber().StrToInt(QStringLiteral("99999999999999999999")), qint64(0)); }, windows);
    QCOMPARE(windows, 0);
}

void tst_Lumvar::labelPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPoint>("expected");
    // Control at (100, 50) 200 x 21; label 40 x 14.
    QTest::newRow("left, odd difference rounds up") << int(lpLeft) << int(Qt::AlignLeft) << QPoint(57, 53);
    // x = 100 + 200 + 3 = 303, with the same vertical centring as on the left.
    QTest::newRow("right") << int(lpRight) << int(Qt::AlignLeft) << QPoint(303, 53);
    // y = 50 − 14 − 3 = 33; left alignment keeps x at the control's left edge.
    QTest::newRow("above, left aligned") << int(lpAbove) << int(Qt::AlignLeft) << QPoint(100, 33);
    // The label's right edge lines up with the control's right edge: 100 + 200 − 40 = 260.
    QTest::newRow("above, right aligned") << int(lpAbove) << int(Qt::AlignRight) << QPoint(260, 33);
    // y = 50 + 21 + 3 = 74, and centred x = 100 + (200 − 40) / 2 = 180.
    QTest::newRow("below, centred") << int(lpBelow) << int(Qt::AlignHCenter) << QPoint(180, 74);
}

void tst_Lumvar::labelPosition()
{
    QFETCH(int, position);
    QFETCH(int, alignment);
    QFETCH(QPoint, expected);
    LumvarFixture fx;
    QWidget parent;
    QWidget control(&parent);
    control.setGeometry(100, 50, 200, 21);
    // Owned by parent, which deletes it when the test returns.
    auto *label = new QLabel(&parent);
    label->setGeometry(0, 0, 40, 14);
    label->setAlignment(Qt::Alignment(alignment));
    // The last argument is the gap in pixels between label and control, and the expected points
    // include it.
    Lumvar->LabelPosition(label, &control, TLabelPosition(position), 3);
    QCOMPARE(label->pos(), expected);
    // Placement only moves the label; its 40 x 14 size must stay the same.
    QCOMPARE(label->size(), QSize(40, 14));
}

QTEST_MAIN(tst_Lumvar)
#include "tst_lumvar.moc"

/*
 * Checks the main window at 144 dpi under both ways a screen can give that density: this process
 * runs with Qt's high-dpi scaling, so the window's device pixel ratio is 1.5, and then starts
 * itself again with QUILLOMB_DENSITY_FONTS set, scaling off and only the fonts enlarged. Each test
 * builds its own TForm1 under a fixture made in init and dropped in cleanup. The tests check that
 * labels and buttons have room for their text, that controls lie inside the client area and apart,
 * and that the framed window fits the work area.
 */
#include "app/unit1.h"
#include "testsupport.h"

#include "platform/widgets/workarea.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

// The main window on a screen of 144 dpi, both ways it comes: the whole window
// scaled by 1.5 (so the work area is that much smaller in the window's
// pixels), and, in a second run of this program, the fonts drawn half as large
// again in unscaled pixels.
class tst_Density : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new fixture for each test, so that nothing one test's form leaves behind reaches the next.
    void init() { fx = std::make_unique<LumvarFixture>(); }
    void cleanup() { fx.reset(); }
    void densityTookEffect();
    void labelsShowTheirText();
    void controlsInsideAndApart();
    void windowInsideWorkArea();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Density::densityTookEffect()
{
    // Otherwise the rest proves nothing.
    TForm1 form;
    // In the fonts-only run the ratio must stay 1, and the larger fonts must show as larger
    // controls: an edit taller than 22 pixels and a label wider than 100.
    if (qEnvironmentVariableIsSet("QUILLOMB_DENSITY_FONTS")) {
        QCOMPARE(form.devicePixelRatioF(), 1.0);
        QVERIFY(form.LabeledEdit1.edit->height() > 22);
        QVERIFY(form.LabeledEdit2.EditLabel->width() > 100);
    } else {
        // In the scaled run 144 dpi over the usual 96 gives the ratio 1.5.
        QCOMPARE(form.devicePixelRatioF(), 1.5);
    }
}

void tst_Density::labelsShowTheirText()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Each label with the control it names; the label must start at x 0 or more and be as wide and
    // tall as its own font metrics need for its text.
    const QList<QPair<QLabel *, QWidget *>> pairs = {
        {form.Label1, form.ComboBox1},
        {form.LabeledEdit1.EditLabel, form.LabeledEdit1.edit},
        {form.LabeledEdit2.EditLabel, form.LabeledEdit2.edit},
    };
    // Each failure message is the label's text, which tells which pair failed.
    for (const auto &[label, control] : pairs) {
        QVERIFY2(label->x() >= 0, qPrintable(label->text()));
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
        QVERIFY2(label->height() >= label->fontMetrics().height(), qPrintable(label->text()));
        // Still beside its control, 3 pixels left of it.
        QCOMPARE(label->geometry().right() + 1 + 3, control->x());
    }
    // Buttons are checked only for the width of their caption.
    for (QPushButton *b : {form.Button1, form.Button2})
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->text()));
}

void tst_Density::controlsInsideAndApart()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect client = form.rect();
    // Only the form's direct child widgets that are shown and are not windows are collected.
    QList<QWidget *> controls;
    for (QObject *o : form.children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->isVisible())
            controls << w;
    // At least 12 controls, so that an empty or half-built form cannot pass the loop below without
    // checking anything.
    QVERIFY(controls.size() >= 12);
    // Each control is tested against the client rectangle, and each pair is tested once, since j
    // starts after i; a failure names both objects.
    for (int i = 0; i < controls.size(); ++i) {
        const QRect r = controls[i]->geometry();
        QVERIFY2(client.contains(r), qPrintable(controls[i]->objectName()));
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!r.intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + QStringLiteral(" / ") + controls[j]->objectName()));
    }
    // The rows of the found-files list show whole lines.
    form.ListBox1->addItem(QStringLiteral("/папка/файл.txt"));
    QVERIFY(form.ListBox1->visualItemRect(form.ListBox1->item(0)).height() >= form.ListBox1->fontMetrics().height());
}

void tst_Density::windowInsideWorkArea()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // frameGeometry includes the title bar and borders, so the whole window has to fit the work
    // area, not only its client part; the message gives position, frame size and area size.
    const QRect area = platform::workArea();
    QVERIFY2(area.contains(form.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                 .arg(form.x())
                                                                 .arg(form.y())
                                                                 .arg(form.frameGeometry().width())
                                                                 .arg(form.frameGeometry().height())
                                                                 .arg(area.width())
                                                                 .arg(area.height())));
}

int main(int argc, char **argv)
{
    // Tells the child run from the first one, in main as in densityTookEffect.
    const bool fontsOnly = qEnvironmentVariableIsSet("QUILLOMB_DENSITY_FONTS");
    // Set before QApplication is built, because the toolkit reads these variables when it starts.
    qputenv("QT_FONT_DPI", "144");
    // With scaling off, the 144 dpi only makes the fonts larger in unscaled pixels.
    if (fontsOnly)
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    tst_Density tc;
    QTEST_SET_MAIN_SOURCE_PATH
    int rc = QTest::qExec(&tc, argc, argv);
    // Only the first run starts a child, so the program runs exactly twice.
    if (!fontsOnly) {
        // Scaling is chosen once per process: the other way runs in a child.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLOMB_DENSITY_FONTS"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The same program with the same arguments, the program name left out; its output goes to
        // this process's channels.
        child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        // waitForFinished(-1) waits without a time limit. A child that fails, crashes or cannot
        // start makes the result fail, and the first run's own nonzero result is kept as it is.
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            rc = rc ? rc : 1;
    }
    return rc;
}

#include "tst_density.moc"

#include "app/unit1.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class tst_Form1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstStart();
    void startFromHistory();
    void recordSearch_data();
    void recordSearch();
    void layout();
    void closeAsksStop();

private:
    std::unique_ptr<LumvarFixture> fx;
    QString historyFile() const { return fx->path(QStringLiteral("Список папок.ini")); }
    void record(TForm1 &form, const QString &folder)
    {
        form.SearchDir = folder;
        Lumvar->F->DirSlash(form.SearchDir, u'/', true);
        form.RecordSearch();
    }
};

void tst_Form1::init()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_Form1::cleanup()
{
    fx.reset();
}

void tst_Form1::firstStart()
{
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillomb"));
    QCOMPARE(form.LabeledEdit1.edit->text(), QString());
    QCOMPARE(form.LabeledEdit2.edit->text(), QString());
    QCOMPARE(form.ComboBox1->count(), 0);
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("/"));
    QCOMPARE(form.SearchState, 0);
    QVERIFY(!QFile::exists(historyFile()));

    form.LabeledEdit1.edit->setText("*.txt");
    form.LabeledEdit2.edit->setText(QStringLiteral("Фраза"));
    record(form, "/data/a");
    QCOMPARE(readBytes(historyFile()), QByteArray("*.txt\r\n\xD4\xF0\xE0\xE7\xE0\r\n/data/a/\r\n/data/a/\r\n"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("/data/a/"));
    QCOMPARE(form.ComboBox1->count(), 1);
}

void tst_Form1::startFromHistory()
{
    QVERIFY(writeBytes(historyFile(), "*.pas\r\nbegin\r\n/\xCF\xE0\xEF\xEA\xE0/\r\n/a/\r\n/b/\r\n"));
    TForm1 form;
    QCOMPARE(form.LabeledEdit1.edit->text(), QStringLiteral("*.pas"));
    QCOMPARE(form.LabeledEdit2.edit->text(), QStringLiteral("begin"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("/Папка/"));
    QCOMPARE(form.ComboBox1->count(), 2);
    QCOMPARE(form.ComboBox1->itemText(1), QStringLiteral("/b/"));
}

void tst_Form1::recordSearch_data()
{
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("sorted whatever the order")
        << QStringList{"/c", "/a/", "/B"} << QStringList{"/B/", "/a/", "/B/", "/c/"};
    QTest::newRow("case-insensitive duplicate keeps first spelling, line 2 the new one")
        << QStringList{"/Data", "/DATA/"} << QStringList{"/DATA/", "/Data/"};
    QTest::newRow("cyrillic case folding") << QStringList{QStringLiteral("/Ёлка"), QStringLiteral("/ёЛКА"),
                                                          QStringLiteral("/Ящик"), QStringLiteral("/аист")}
                                           << QStringList{QStringLiteral("/аист/"), QStringLiteral("/аист/"),
                                                          QStringLiteral("/Ёлка/"), QStringLiteral("/Ящик/")};
}

void tst_Form1::recordSearch()
{
    QFETCH(QStringList, searches);
    QFETCH(QStringList, history);
    TForm1 form;
    form.LabeledEdit1.edit->setText("*");
    form.LabeledEdit2.edit->setText("x");
    for (const QString &s : searches)
        record(form, s);
    QStringList lines;
    QVERIFY(Lumvar->SL->LoadFromFile(lines, historyFile()));
    QCOMPARE(lines.mid(0, 2), (QStringList{"*", "x"}));
    QCOMPARE(lines.mid(2), history);
    QCOMPARE(form.ComboBox1->count(), history.size() - 1);
}

void tst_Form1::layout()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(912, 440));
    // Each label sits 3 pixels left of its control, centred on it, unclipped.
    const QList<QPair<QLabel *, QWidget *>> pairs = {
        {form.Label1, form.ComboBox1},
        {form.LabeledEdit1.EditLabel, form.LabeledEdit1.edit},
        {form.LabeledEdit2.EditLabel, form.LabeledEdit2.edit},
    };
    for (const auto &[label, control] : pairs) {
        QCOMPARE(label->geometry().right() + 1 + 3, control->x());
        QVERIFY(label->x() >= 0);
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }
    QCOMPARE(form.Button2->text(), QStringLiteral("Найти"));
    QVERIFY(!form.BitBtn1->icon().isNull());
    QCOMPARE(form.BitBtn1->property("NumGlyphs").toInt(), 2);
}

void tst_Form1::closeAsksStop()
{
    TForm1 form;
    form.SearchState = TForm1::StateRunning;
    bool canClose = false;
    form.FormCloseQuery(canClose);
    QVERIFY(canClose);
    QCOMPARE(form.SearchState, int(TForm1::StateStopAsked));
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"

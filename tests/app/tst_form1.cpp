/*
 * Tests for the main search form, TForm1: each test builds a form on a fresh LumvarFixture and
 * checks what it shows, what it writes to the history file and how it reacts to pasting, focus
 * keys, closing and a finished search. The history file holds the mask, the phrase and the current
 * folder on its first three lines, then the folder list, joined by CR LF. Helpers read that file
 * back as raw bytes or as lines, so both its encoding and its order are checked. Tests that start
 * a second form read back what the first one left behind.
 */
#include "app/commandline.h"
#include "app/unit1.h"
#include "platform/os/nativename.h"
#include "testsupport.h"

#include "platform/widgets/linesview.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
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
    void oneLineFields_data();
    void oneLineFields();
    void pastedLineBreakKeepsHistory();
    void lineOutsideCodePage_data();
    void lineOutsideCodePage();
    void closeAsksStop();
    void countsPanelSaysWhy_data();
    void countsPanelSaysWhy();
    void storedWindows1251Shown();
    void tabLeavesLinesPanel_data();
    void tabLeavesLinesPanel();

private:
    // Created in init and destroyed in cleanup, so every test function gets its own fixture and
    // its own history file path.
    std::unique_ptr<LumvarFixture> fx;
    QString historyFile() const { return fx->path(QStringLiteral("Список папок.ini")); }
    // Mirrors one search: the folder is given a trailing slash (for example "/data/a" becomes
    // "/data/a/") before RecordSearch writes the history.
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
    // Resetting here rather than relying on the next init drops the fixture as soon as the test
    // function ends.
    fx.reset();
}

void tst_Form1::firstStart()
{
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillomb"));
    // With no history the mask lets every file through.
    QCOMPARE(form.LabeledEdit1.edit->text(), QStringLiteral("*"));
    // No history also means an empty phrase, an empty folder list shown as "/", and search state
    // 0.
    QCOMPARE(form.LabeledEdit2.edit->text(), QString());
    QCOMPARE(form.ComboBox1->count(), 0);
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("/"));
    QCOMPARE(form.SearchState, 0);
    // Constructing the form must not create the history file; only a recorded search writes it.
    QVERIFY(!QFile::exists(historyFile()));

    form.LabeledEdit1.edit->setText("*.txt");
    form.LabeledEdit2.edit->setText(QStringLiteral("Фраза"));
    record(form, "/data/a");
    // Four lines: mask, phrase, current folder and the one-entry list, so the list repeats the
    // current folder.
    QCOMPARE(readBytes(historyFile()), QByteArray("*.txt\r\n\xD4\xF0\xE0\xE7\xE0\r\n/data/a/\r\n/data/a/\r\n"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("/data/a/"));
    QCOMPARE(form.ComboBox1->count(), 1);
}

void tst_Form1::startFromHistory()
{
    // Five lines: the third line becomes the current folder and the last two fill the list, hence
    // a count of 2.
    QVERIFY(writeBytes(historyFile(), "*.pas\r\nbegin\r\n/\xCF\xE0\xEF\xEA\xE0/\r\n/a/\r\n/b/\r\n"));
    TForm1 form;
    QCOMPARE(form.LabeledEdit1.edit->text(), QStringLiteral("*.pas"));
    QCOMPARE(form.LabeledEdit2.edit->text(), QStringLiteral("begin"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("/Папка/"));
    QCOMPARE(form.ComboBox1->count(), 2);
    // Index 1 shows the list keeps the order of the file lines.
    QCOMPARE(form.ComboBox1->itemText(1), QStringLiteral("/b/"));
}

void tst_Form1::recordSearch_data()
{
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QStringList>("history");
    // The history's first entry is the last folder searched; the rest is the list sorted without
    // regard to case, so "/a/" precedes "/B/".
    QTest::newRow("sorted whatever the order")
        << QStringList{"/c", "/a/", "/B"} << QStringList{"/B/", "/a/", "/B/", "/c/"};
    // "/DATA/" becomes the current folder, but the list keeps the earlier "/Data/" rather than
    // adding a second entry.
    QTest::newRow("case-insensitive duplicate keeps first spelling, line 2 the new one")
        << QStringList{"/Data", "/DATA/"} << QStringList{"/DATA/", "/Data/"};
    // "/ёЛКА" folds onto "/Ёлка", so only three folders remain in the sorted list, and the last
    // search "/аист" heads it.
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
    // The first two lines hold the mask and phrase unchanged, whatever the folders.
    QCOMPARE(lines.mid(0, 2), (QStringList{"*", "x"}));
    QCOMPARE(lines.mid(2), history);
    // The combo lists every history line after the current folder, so it has one item fewer than
    // the history rows.
    QCOMPARE(form.ComboBox1->count(), history.size() - 1);
}

void tst_Form1::layout()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The window must open at exactly 912 by 440.
    QCOMPARE(form.size(), QSize(912, 440));
    // Each label sits 3 pixels left of its control, centred on it, unclipped.
    const QList<QPair<QLabel *, QWidget *>> pairs = {
        {form.Label1, form.ComboBox1},
        {form.LabeledEdit1.EditLabel, form.LabeledEdit1.edit},
        {form.LabeledEdit2.EditLabel, form.LabeledEdit2.edit},
    };
    for (const auto &[label, control] : pairs) {
        // geometry().right() is the last pixel column, so adding 1 gives the first column after
        // the label, and 3 more gives the control's x.
        QCOMPARE(label->geometry().right() + 1 + 3, control->x());
        QVERIFY(label->x() >= 0);
        // The label must be at least as wide as its text's advance, so no part of it is clipped.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }
    QCOMPARE(form.Button2->text(), QStringLiteral("Найти"));
    QVERIFY(!form.BitBtn1->icon().isNull());
    // The button keeps a NumGlyphs property of 2 next to its icon.
    QCOMPARE(form.BitBtn1->property("NumGlyphs").toInt(), 2);
}

void tst_Form1::oneLineFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    // The same six cases run against the folder combo and both edits.
    for (const char *field : {"ComboBox1", "LabeledEdit1", "LabeledEdit2"}) {
        const QByteArray f(field);
        QTest::newRow(f + ", LF") << field << "ab\ncd"
                                  << "ab";
        QTest::newRow(f + ", CR LF") << field << "ab\r\ncd"
                                     << "ab";
        // A break at the start leaves nothing to keep, so the paste inserts nothing.
        QTest::newRow(f + ", leading break") << field << "\nab"
                                             << "";
        QTest::newRow(f + ", paragraph separator") << field << QStringLiteral("ab\u2029cd") << "ab";
        // A NUL character ends the line the same way a line break does.
        QTest::newRow(f + ", zero") << field << QStringLiteral("ab") + QChar(0) + "cd"
                                    << "ab";
        // A line without a break, holding a bar, a space and a Cyrillic letter, must pass through
        // unchanged.
        QTest::newRow(f + ", one line") << field << QStringLiteral("a|b Ё") << QStringLiteral("a|b Ё");
    }
}

void tst_Form1::oneLineFields()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    TForm1 form;
    // The combo's editor has no object name of its own, so it is reached through lineEdit(); the
    // edits are found by object name.
    QLineEdit *edit = field == "ComboBox1" ? form.ComboBox1->lineEdit() : form.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // Pasted between two letters: only the pasted text is cut.
    edit->setText(QStringLiteral("XY"));
    edit->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), u'X' + kept + u'Y');
    // The cursor lands right after the kept text: with "ab" kept, "XabY" has the cursor at 3.
    QCOMPARE(edit->cursorPosition(), 1 + kept.size());
    // Text set from outside the keyboard is held to one line as well.
    edit->setText(pasted);
    QCOMPARE(edit->text(), kept);
}

void tst_Form1::tabLeavesLinesPanel_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Allowing the parent covers a focus that lands inside a composite widget rather than on the
    // named one.
    QTest::addColumn<QString>("next"); // the widget holding focus afterwards, or its parent
    QTest::newRow("tab wraps to the folder") << Qt::KeyboardModifiers() << QStringLiteral("ComboBox1");
    QTest::newRow("shift+tab back to the files")
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringLiteral("ListBox1");
}

void tst_Form1::tabLeavesLinesPanel()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, next);
    TForm1 form;
    form.show();
    // Keyboard focus needs an active window; a merely exposed one would make the focus checks
    // unreliable.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Memo1->setPlainText(QStringLiteral("строка"));
    form.Memo1->setFocus();
    QTRY_VERIFY(form.Memo1->hasFocus());
    // Tab from the lines panel must move focus, not insert a tab: the text is checked unchanged
    // afterwards.
    QTest::keyClick(form.Memo1, Qt::Key_Tab, modifiers);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // The failure message shows which widget actually took focus.
    QVERIFY2(focus->objectName() == next || (focus->parentWidget() && focus->parentWidget()->objectName() == next),
             qPrintable(focus->objectName()));
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("строка"));
}

void tst_Form1::pastedLineBreakKeepsHistory()
{
    {
        TForm1 form;
        form.LabeledEdit1.edit->setText("*.txt");
        form.LabeledEdit2.edit->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("word\r\n/elsewhere/\r\n"));
        form.LabeledEdit2.edit->paste();
        record(form, "/data");
    }
    // Only "word", the text before the pasted break, reaches the phrase line; the pasted folder
    // never appears in the file.
    QCOMPARE(readBytes(historyFile()), QByteArray("*.txt\r\nword\r\n/data/\r\n/data/\r\n"));
    // A second form reading that file must restore the one-line phrase and the recorded folder.
    TForm1 next;
    QCOMPARE(next.LabeledEdit2.edit->text(), QStringLiteral("word"));
    QCOMPARE(next.ComboBox1->currentText(), QStringLiteral("/data/"));
}

void tst_Form1::lineOutsideCodePage_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("file");
    // Written before: "*.txt", "ok", "/data/", "/data/".
    const QByteArray folderOut = "*\r\nx\r\n/data/\r\n/data/\r\n";
    QTest::newRow("CJK folder") << "*"
                                << "x" << QStringLiteral("/日本") << folderOut;
    QTest::newRow("Greek folder") << "*"
                                  << "x" << QStringLiteral("/Ω") << folderOut;
    QTest::newRow("Latin accent folder") << "*"
                                         << "x" << QStringLiteral("/Café") << folderOut;
    // The folder name is built from native bytes through fromNativeName, giving a name the code
    // page cannot write back.
    QTest::newRow("undecodable byte") << "*"
                                      << "x" << platform::fromNativeName("/caf\xe9") << folderOut;
    // Here the folder fits but the mask and phrase do not, so those two lines stay as last written
    // and "/c/" joins "/data/" in the list.
    QTest::newRow("mask and phrase") << QStringLiteral("*.😀") << QStringLiteral("日本") << "/c"
                                     << QByteArray("*.txt\r\nok\r\n/c/\r\n/c/\r\n/data/\r\n");
    QTest::newRow("Cyrillic and signs the code page holds")
        << QStringLiteral("№*") << QStringLiteral("«ёж»") << QStringLiteral("/Ёж €")
        << QByteArray("\xB9*\r\n\xAB\xB8\xE6\xBB\r\n/\xA8\xE6 \x88/\r\n/\xA8\xE6 \x88/\r\n/data/\r\n");
}

void tst_Form1::lineOutsideCodePage()
{
    QFETCH(QString, mask);
    QFETCH(QString, phrase);
    QFETCH(QString, folder);
    QFETCH(QByteArray, file);
    QVERIFY(writeBytes(historyFile(), "*.txt\r\nok\r\n/data/\r\n/data/\r\n"));
    QString folderSlash = folder;
    // The expected folder gets the same trailing slash that record adds.
    Lumvar->F->DirSlash(folderSlash, u'/', true);
    {
        TForm1 form;
        form.LabeledEdit1.edit->setText(mask);
        form.LabeledEdit2.edit->setText(phrase);
        record(form, folder);
        // The session still lists the folder and shows what was typed.
        QCOMPARE(form.ComboBox1->currentText(), folderSlash);
        // In memory the history holds exactly what was typed, even where the file cannot.
        QCOMPARE(form.HistoryList.mid(0, 3), (QStringList{mask, phrase, folderSlash}));
        QVERIFY(form.HistoryList.mid(3).contains(folderSlash));
    }
    // Every line reads back as it was meant: what the code page cannot hold
    // stays as last written or, in the list, stays out.
    QCOMPARE(readBytes(historyFile()), file);
    TForm1 next;
    QStringList lines;
    QVERIFY(Lumvar->SL->LoadFromFile(lines, historyFile()));
    // Whatever was kept in the file, a new form shows line three as the folder and every later
    // line in its list.
    QCOMPARE(next.ComboBox1->currentText(), lines.at(2));
    QCOMPARE(next.ComboBox1->count(), lines.size() - 3);
}

void tst_Form1::closeAsksStop()
{
    TForm1 form;
    form.SearchState = TForm1::StateRunning;
    bool canClose = false;
    // Closing during a running search is allowed, and the search is asked to stop instead.
    form.FormCloseQuery(canClose);
    QVERIFY(canClose);
    QCOMPARE(form.SearchState, int(TForm1::StateStopAsked));
}

void tst_Form1::countsPanelSaysWhy_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("windows1251");
    // Expected texts for the second status panel; the tree holds two folders, the root and "sub",
    // and only a.txt contains the phrase.
    QTest::addColumn<QString>("panel"); // a trailing "…" stands for the time taken
    const QString noMask = QStringLiteral("Имя файла не задано — ни один файл не просмотрен");
    const QString noPhrase = QStringLiteral("Слово или фраза не заданы — искать нечего");
    const QString only1251 = QStringLiteral("только Windows-1251 · ");
    const QString counts = QStringLiteral("2 папки · 2 файла · найдено: 1 файл, 1 строка · не прочитано: 0 файлов · …");
    QTest::newRow("empty mask") << ""
                                << "hit" << false << noMask;
    // A mask made only of blanks and semicolons counts as no mask.
    QTest::newRow("only separators") << " ; ;"
                                     << "hit" << false << noMask;
    QTest::newRow("empty phrase") << "*"
                                  << "" << false << noPhrase;
    // When both are empty, the missing mask is reported, not the missing phrase.
    QTest::newRow("both empty: the mask first") << ""
                                                << "" << false << noMask;
    // A single blank is searched for like any phrase; the mask "*.txt" admits only one of the two
    // files.
    QTest::newRow("a blank is a phrase") << "*.txt"
                                         << " " << false
                                         << QStringLiteral("2 папки · 1 файл · найдено: 1 файл, 1 строка · "
                                                           "не прочитано: 0 файлов · …");
    QTest::newRow("counts") << "*"
                            << "hit" << false << counts;
    // The Windows-1251 note comes before the counts, separated by " · ".
    QTest::newRow("Windows-1251 alone, counts") << "*"
                                                << "hit" << true << only1251 + counts;
    QTest::newRow("Windows-1251 alone, empty phrase") << "*"
                                                      << "" << true << only1251 + noPhrase;
}

// A search that cannot find anything still runs and ends as done; the
// second panel says why, and that only Windows-1251 is read when so.
void tst_Form1::countsPanelSaysWhy()
{
    QFETCH(QString, mask);
    QFETCH(QString, phrase);
    QFETCH(bool, windows1251);
    QFETCH(QString, panel);
    // Builds the search tree: a.txt at the root with one matching line, and sub/b.dat without a
    // match.
    QTemporaryDir tree;
    QVERIFY(writeBytes(tree.path() + "/a.txt", "a hit here\n"));
    QVERIFY(QDir(tree.path()).mkdir("sub"));
    QVERIFY(writeBytes(tree.path() + "/sub/b.dat", "nothing\n"));
    const QString cwd = QDir::currentPath();
    TForm1 form;
    StartOptions o;
    o.Windows1251 = windows1251;
    // Starting with the Windows-1251 option must show the note on the panel before any search.
    form.StartFrom(o);
    QCOMPARE(form.StatusCounts->text(), windows1251 ? QStringLiteral("только Windows-1251") : QString());
    form.ComboBox1->setEditText(tree.path());
    form.LabeledEdit1.edit->setText(mask);
    form.LabeledEdit2.edit->setText(phrase);
    form.Button2Click();
    // The search may leave the working directory elsewhere; restoring it keeps later tests where
    // they began.
    QDir::setCurrent(cwd);
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("Готово!"));
    // The time taken varies, so a panel text ending in "…" is compared only up to that mark.
    if (panel.endsWith(u'…'))
        QVERIFY2(form.StatusCounts->text().startsWith(panel.chopped(1)), qPrintable(form.StatusCounts->text()));
    else
        QCOMPARE(form.StatusCounts->text(), panel);
}

void tst_Form1::storedWindows1251Shown()
{
    // The stored setting is read when a form is built, so each form reflects the value stored just
    // before it.
    TForm1::StoreRecogniseUnicode(false);
    {
        TForm1 form;
        QCOMPARE(form.StatusCounts->text(), QStringLiteral("только Windows-1251"));
    }
    // Storing true again leaves the setting as the other tests expect, and the new form then shows
    // no note.
    TForm1::StoreRecogniseUnicode(true);
    TForm1 form;
    QCOMPARE(form.StatusCounts->text(), QString());
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"

#include "app/unit1.h"
#include "modaldriver.h"
#include "testsupport.h"

#include "platform/widgets/shelltreeview.h"

#include "platform/widgets/linesview.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Ticks the listed folders in the removal dialog and presses `button`.
std::unique_ptr<ModalDriver> tickAndPress(const QStringList &folders, const QString &button)
{
    // The lambda runs only once the dialog opens, after this function has returned, so `folders`
    // and `button` are captured by value.
    return std::make_unique<ModalDriver>([folders, button](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("CheckListBox"));
        // QVERIFY only returns from the lambda here, so no button is pressed and the test's own
        // `fired` check reports the failure.
        QVERIFY(list);
        for (int i = 0; i < list->count(); ++i) {
            // Exact, case-sensitive match on the item text; items not listed keep their state.
            if (folders.contains(list->item(i)->text()))
                list->item(i)->setCheckState(Qt::Checked);
        }
        w->findChild<QPushButton *>(button)->click();
    });
}

// Joins each string with CR LF, the last one included, so {"*", "x"} gives "*\r\nx\r\n" and an
// empty list gives empty bytes. Text goes through toLatin1, so only Latin-1 names come back
// unchanged.
QByteArray lines(const QStringList &l)
{
    QByteArray b;
    for (const QString &s : l)
        b += s.toLatin1() + "\r\n";
    return b;
}

} // namespace

class tst_History : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void remove_data();
    void remove();
    void untouchedWithoutChoice_data();
    void untouchedWithoutChoice();
    void removeAtMost255();
    void escapeOpensRemoval_data();
    void escapeOpensRemoval();
    void escapeClosesDropDownOnly();
    void browsedFolderWithLineBreak();
    void typedPrefixOfHistory_data();
    void typedPrefixOfHistory();
    void historyPopupCoversMaskField();
    void browse_data();
    void browse();

private:
    // A fresh fixture for every test function, made in init and dropped in cleanup.
    std::unique_ptr<LumvarFixture> fx;
    QString historyFile() const { return fx->path(QStringLiteral("Список папок.ini")); }
};

void tst_History::init()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_History::cleanup()
{
    fx.reset();
}

void tst_History::remove_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("after");
    const QStringList head{"*.txt", "x", "/b/"};
    QTest::newRow("line 2's folder stays, another goes")
        << head + QStringList{"/a/", "/b/", "/c/"} << QStringList{"/b/", "/c/"} << head + QStringList{"/a/", "/b/"};
    QTest::newRow("line 2 found first ignoring case")
        << QStringList{"*", "x", "/DATA/", "/data/", "/z/"} << QStringList{"/data/"}
        << QStringList{"*", "x", "/DATA/", "/data/", "/z/"};
    QTest::newRow("all others") << head + QStringList{"/a/", "/c/", "/d/"} << QStringList{"/a/", "/c/", "/d/"} << head;
    // A name holding "|" must go as one entry and must not be split at the "|".
    QTest::newRow("a folder named with the separator")
        << head + QStringList{"/a/", "/a|b/", "/c/"} << QStringList{"/a|b/"} << head + QStringList{"/a/", "/c/"};
    const QStringList head2{"*", "x", "/z/"};
    QTest::newRow("separator in a name, its neighbours ticked")
        << head2 + QStringList{"/a/", "/a/|/b/", "/b/"} << QStringList{"/a/", "/b/"} << head2 + QStringList{"/a/|/b/"};
    QTest::newRow("separator in a name, it ticked")
        << head2 + QStringList{"/a/", "/a/|/b/", "/b/"} << QStringList{"/a/|/b/"} << head2 + QStringList{"/a/", "/b/"};
    QTest::newRow("separator in a name, all ticked")
        << head2 + QStringList{"/a/", "/a/|/b/", "/b/", "|"} << QStringList{"/a/", "/a/|/b/", "/b/", "|"} << head2;
    // Both ticked folders equal the mask and the phrase lines, and the file is expected unchanged.
    QTest::newRow("mask or phrase equal to a folder stays")
        << QStringList{"/m/", "/p/", "/b/", "/m/", "/p/"} << QStringList{"/m/", "/p/"}
        << QStringList{"/m/", "/p/", "/b/", "/m/", "/p/"};
}

void tst_History::remove()
{
    QFETCH(QStringList, history);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, after);
    QVERIFY(writeBytes(historyFile(), lines(history)));
    TForm1 form;
    auto driver = tickAndPress(ticked, QStringLiteral("OKButton"));
    form.BitBtn1Click();
    QCOMPARE(driver->fired, 1);
    QCOMPARE(readBytes(historyFile()), lines(after));
    QCOMPARE(form.HistoryList, after);
    // Only lines after the first three are in the box: in the first row `after` has 5 lines, so 2
    // items.
    QCOMPARE(form.ComboBox1->count(), after.size() - 3);
    QCOMPARE(form.ComboBox1->currentText(), after.at(2));
}

void tst_History::untouchedWithoutChoice_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("button");
    QTest::newRow("nothing ticked") << QStringList() << "OKButton";
    QTest::newRow("refused") << QStringList{"/a/"} << "CancelButton";
}

void tst_History::untouchedWithoutChoice()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, button);
    // LF line ends: any rewrite would turn them into CR LF.
    const QByteArray before = "*\nx\n/b/\n/a/\n/b/\n";
    QVERIFY(writeBytes(historyFile(), before));
    TForm1 form;
    auto driver = tickAndPress(ticked, button);
    form.BitBtn1Click();
    QCOMPARE(driver->fired, 1);
    QCOMPARE(readBytes(historyFile()), before);
    // Five lines minus the three head lines leave "/a/" and "/b/".
    QCOMPARE(form.ComboBox1->count(), 2);
}

void tst_History::removeAtMost255()
{
    QStringList history{"*", "x", "/b/"};
    QStringList folders;
    // Zero-padded to three digits, so the names run "/f000/" to "/f299/" and sort in order.
    for (int i = 0; i < 300; ++i)
        folders << QStringLiteral("/f%1/").arg(i, 3, 10, QChar(u'0'));
    QVERIFY(writeBytes(historyFile(), lines(history + folders)));
    TForm1 form;
    auto driver = tickAndPress(folders, QStringLiteral("OKButton"));
    form.BitBtn1Click();
    // All 300 are ticked, but only the first 255 go, which leaves "/f255/" to "/f299/", 45
    // folders.
    QCOMPARE(form.HistoryList, history + folders.mid(255));
}

void tst_History::escapeOpensRemoval_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("folder box") << "ComboBox1";
    QTest::newRow("mask") << "LabeledEdit1";
    QTest::newRow("phrase") << "LabeledEdit2";
    QTest::newRow("found files") << "ListBox1";
    QTest::newRow("lines") << "Memo1";
    QTest::newRow("find button") << "Button2";
}

void tst_History::escapeOpensRemoval()
{
    QFETCH(QString, focus);
    // The only folder after the head lines is "/a/", so that alone is listed.
    QVERIFY(writeBytes(historyFile(), lines({"*", "x", "/b/", "/a/"})));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *target = form.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    // Focus moves through the event loop. A compound widget such as the combo box hands focus to a
    // child, hence the ancestor check.
    QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    QStringList listed;
    ModalDriver driver([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("CheckListBox"));
        // With no list found, `listed` stays empty and the later comparison fails instead of the
        // test crashing.
        for (int i = 0; list && i < list->count(); ++i)
            listed << list->item(i)->text();
        w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
    });
    // Through the window, as a key from the keyboard comes.
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(driver.fired, 1);
    QCOMPARE(listed, QStringList{"/a/"});
}

void tst_History::escapeClosesDropDownOnly()
{
    QVERIFY(writeBytes(historyFile(), lines({"*", "x", "/b/", "/a/", "/b/"})));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ComboBox1->setFocus();
    form.ComboBox1->showPopup();
    // The drop-down list sits in its own popup window, and that window's visibility is what is
    // watched.
    QWidget *popup = form.ComboBox1->view()->window();
    QTRY_VERIFY(popup->isVisible());
    QTRY_VERIFY(QApplication::activePopupWidget());
    ModalDriver driver([](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click(); });
    // Sent to the active popup, which gets the key before the form.
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    // Long enough for a dialog the key had opened to show.
    QTest::qWait(200);
    QCOMPARE(driver.fired, 0);
    QCOMPARE(readBytes(historyFile()), lines({"*", "x", "/b/", "/a/", "/b/"}));
    // The items are "/a/" and "/b/". Escape must not change the picked one.
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("/b/"));

    // With the list closed, Escape is the window's again.
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    // The callback cancels, and the compare above has already shown that Escape alone leaves the
    // file as it was.
    QTRY_COMPARE(driver.fired, 1);
}

void tst_History::typedPrefixOfHistory_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter searches what was typed") << "enter";
    QTest::newRow("an entry picked with the keys") << "keys";
    QTest::newRow("an entry clicked") << "click";
}

void tst_History::typedPrefixOfHistory()
{
    QFETCH(QString, how);
    QTemporaryDir tmp;
    // canonicalPath resolves symlinks, so the expected paths are built from the same resolved root
    // the form will see.
    const QString root = QDir(tmp.path()).canonicalPath();
    QVERIFY(QDir(root).mkpath(QStringLiteral("LIB")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("library")));
    const QString entry = root + QStringLiteral("/library/");
    // The history entry goes through QFile::encodeName, not through `lines`, because the temporary
    // root may hold characters Latin-1 cannot carry.
    QVERIFY(writeBytes(historyFile(), lines({"*", "zq-none", "/b/", "/b/"}) + QFile::encodeName(entry) + "\r\n"));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *edit = form.ComboBox1->lineEdit();
    edit->setFocus();
    edit->clear();
    // Typed in other letter case: the pop-up still offers the entry.
    const QString typed = root + QStringLiteral("/LIB");
    // "LIB" is a prefix of "library" only when case is ignored. Both folders exist, so the typed
    // path names a real folder too.
    QTest::keyClicks(edit, typed);
    QCompleter *history = form.FolderHistory;
    QVERIFY(history);
    auto *popup = qobject_cast<QAbstractItemView *>(history->popup());
    QTest::keyClick(edit, Qt::Key_Down);
    QTRY_VERIFY(popup->isVisible());
    // One row: the "/b/" lines do not start with the typed root.
    QCOMPARE(popup->model()->rowCount(), 1);
    // The field keeps exactly what was typed.
    QCOMPARE(edit->text(), typed);
    if (how == "enter") {
        QTest::keyClick(popup, Qt::Key_Return);
        // Enter with nothing picked searches the typed text, with a trailing slash added.
        QCOMPARE(form.SearchDir, typed + u'/');
    } else if (how == "keys") {
        // Down moves onto the only entry, which Return then takes.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(form.SearchDir, entry);
    } else {
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                          popup->visualRect(popup->model()->index(0, 0)).center());
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(edit->text(), entry);
        // A click only fills the field. The search waits for Enter.
        QCOMPARE(form.SearchDir, QString()); // taken, not yet searched
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(form.SearchDir, entry);
    }
    QVERIFY(!popup->isVisible());
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("Готово!"));
}

// The pop-up came up while typing, over the mask field below, and took the
// click meant for that field; its font was not the window's.
void tst_History::historyPopupCoversMaskField()
{
    QVERIFY(writeBytes(historyFile(), lines({"*", "x", "/b/", "/data/", "/dataset/", "/other/"})));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *folder = form.ComboBox1->lineEdit();
    QLineEdit *mask = form.LabeledEdit1.edit;
    QAbstractItemView *popup = form.FolderHistory->popup();
    mask->clear();
    folder->setFocus();
    folder->clear();
    QTest::keyClicks(folder, QStringLiteral("/da"));
    // Long enough for a list that typing would open to show.
    QTest::qWait(300);
    QVERIFY2(!popup->isVisible(), "typing alone opens no list");

    QTest::mouseClick(mask, Qt::LeftButton, {}, mask->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), mask);
    QTest::keyClicks(mask, QStringLiteral("*.q"));
    QCOMPARE(mask->text(), QStringLiteral("*.q"));
    QCOMPARE(folder->text(), QStringLiteral("/da"));

    // Asked for, it lists what extends the typed text, in the window's font.
    folder->setFocus();
    // Sent through the window, as in escapeOpensRemoval, so the key takes the route a real
    // keypress takes.
    QTest::keyClick(form.windowHandle(), Qt::Key_Down);
    QTRY_VERIFY(popup->isVisible());
    QStringList listed;
    for (int r = 0; r < popup->model()->rowCount(); ++r)
        listed << popup->model()->index(r, 0).data().toString();
    // Only entries extending "/da" are listed. "/other/" is left out.
    QCOMPARE(listed, (QStringList{"/data/", "/dataset/"}));
    QCOMPARE(popup->font(), form.font());
    QCOMPARE(QFontInfo(popup->font()).pixelSize(), QFontInfo(form.font()).pixelSize());

    // Typing on narrows it; a click beside it closes it and reaches the field.
    QTest::keyClicks(popup, QStringLiteral("tas"));
    // Keys typed into the popup reach the field: "/da" plus "tas" gives "/datas", which only
    // "/dataset/" extends.
    QCOMPARE(folder->text(), QStringLiteral("/datas"));
    QTRY_COMPARE(popup->model()->rowCount(), 1);
    const QPoint onMask = mask->mapToGlobal(mask->rect().center());
    // The click is tried only where the popup does not cover the mask field's centre, since there
    // it would land on the list itself.
    if (!popup->geometry().contains(onMask)) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(onMask));
        QTRY_VERIFY(!popup->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), mask);
        QCOMPARE(folder->text(), QStringLiteral("/datas"));
    }
}

void tst_History::browsedFolderWithLineBreak()
{
    QTemporaryDir tmp;
    const QString root = QDir(tmp.path()).canonicalPath();
    // A real newline in the folder name.
    const QString odd = root + QStringLiteral("/two\nlines");
    QVERIFY(QDir().mkpath(odd));
    QVERIFY(writeBytes(odd + QStringLiteral("/f.txt"), "a hit\n"));
    const QByteArray before = lines({"*", "x", "/b/", "/a/", "/b/"});
    QVERIFY(writeBytes(historyFile(), before));
    TForm1 form;
    ModalDriver driver([&](QWidget *w) {
        w->findChild<platform::ShellTreeView *>(QStringLiteral("ShellTreeView"))->setPath(odd);
        w->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
    form.Button1Click();
    QCOMPARE(driver.fired, 1);
    // In the box the newline is shown as U+240A, with a trailing slash added.
    const QString shown = root + QStringLiteral("/two\u240Alines/");
    QCOMPARE(form.ComboBox1->currentText(), shown);

    // Searched by its real name; the history keeps mask and phrase, not the folder.
    for (int run = 0; run < 2; ++run) {
        form.LabeledEdit2.edit->setText(QStringLiteral("hit"));
        form.Button2Click();
        QCOMPARE(form.SearchDir, odd + u'/');
        QCOMPARE(form.StatusBar1->text(), QStringLiteral("Готово!"));
        QCOMPARE(form.FoundFiles.size(), 1);
        QCOMPARE(form.FoundFiles.at(0).F, odd + QStringLiteral("/f.txt"));
        QCOMPARE(form.ComboBox1->currentText(), shown);
        QCOMPARE(readBytes(historyFile()), lines({"*", "hit", "/b/", "/a/", "/b/"}));
        QCOMPARE(form.ComboBox1->count(), 2);
    }
    // Each hit is shown as the displayed folder plus the file name, followed by the matching line.
    QCOMPARE(form.Memo1->toPlainText(), shown + QStringLiteral("f.txt\na hit\n"));
}

void tst_History::browse_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("refused") << false;
}

void tst_History::browse()
{
    QFETCH(bool, confirm);
    QTemporaryDir tmp;
    const QString root = QDir(tmp.path()).canonicalPath();
    QVERIFY(QDir(root).mkpath(QStringLiteral("start/picked")));
    const QByteArray before = lines({"*", "x", "/b/", "/a/"});
    QVERIFY(writeBytes(historyFile(), before));
    TForm1 form;
    // The browse dialog is expected to open at this folder.
    form.ComboBox1->setEditText(root + QStringLiteral("/start"));
    QString opened;
    ModalDriver driver([&](QWidget *w) {
        auto *tree = w->findChild<platform::ShellTreeView *>(QStringLiteral("ShellTreeView"));
        opened = tree->path();
        tree->setPath(root + QStringLiteral("/start/picked"));
        w->findChild<QPushButton *>(confirm ? "OKButton" : "CancelButton")->click();
    });
    form.Button1Click();
    QCOMPARE(driver.fired, 1);
    QCOMPARE(opened, root + QStringLiteral("/start"));
    // A confirmed pick replaces the text with the picked folder and a trailing slash. A refused
    // one leaves the text as typed.
    QCOMPARE(form.ComboBox1->currentText(),
             confirm ? root + QStringLiteral("/start/picked/") : root + QStringLiteral("/start"));
    QCOMPARE(readBytes(historyFile()), before);
    // Browsing adds no item to the box, which still holds just "/a/", and writes nothing to the
    // file.
    QCOMPARE(form.ComboBox1->count(), 1);
}

// Creates the application and runs every private slot in order, with init and cleanup around each
// test function.
QTEST_MAIN(tst_History)
#include "tst_history.moc"

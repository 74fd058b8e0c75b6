/*
 * Data-driven tests of MaskEdit, whose masks, as these rows use them, are positions followed by
 * optional ";flag;blank" fields. The content is read two ways: editText() shows every position,
 * with blanks as the blank character. text() gives the value, with blanks as spaces, trailing
 * blanks dropped, and literals kept when the flag is 1 or dropped when it is 0. Rows cover setText
 * before and after a mask, typing through the type helper, pasting, deleting by keys and by the
 * context menu, setEditText round trips, validity and password display. The delete rows expect the
 * remaining name letters to close up and be re-folded, so the new first letter is upper case.
 */
#include "platform/widgets/maskedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using platform::MaskEdit;

class tst_MaskEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setText_data();
    void setText();
    void textBeforeMask_data();
    void textBeforeMask();
    void typing_data();
    void typing();
    void paste_data();
    void paste();
    void deletingLeavesSmallFirstLetter_data();
    void deletingLeavesSmallFirstLetter();
    void deletingByMenuLeavesSmallFirstLetter_data();
    void deletingByMenuLeavesSmallFirstLetter();
    void editTextRoundTrip_data();
    void editTextRoundTrip();
    void validText_data();
    void validText();
    void passwordChar_data();
    void passwordChar();
};

// QTest::keyClicks takes ASCII only; this types any text, one key per character.
static void type(QWidget *w, const QString &keys)
{
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// '>' folds the first position to upper case and '<' folds the rest to lower. There are 23 'c'
// positions, so a six-letter name shows 17 blanks after it.
static const QString nameMask = QStringLiteral(">c<cccccccccccccccccccccc");
// '!' aligns the value to the right, the backslashes make the spaces literal, and ";1;_" keeps
// literals in text() with '_' as the blank.
static const QString angleMask = QStringLiteral("!99°\\ 99′\\ 99″;1;_");
// The rows expect '/' to show as '.' and ':' as ':', for both setting and typing.
static const QString dateTimeMask = QStringLiteral("!99/99/9999 99:99:99;1;_");

void tst_MaskEdit::setText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("text");

    // With the flag at 1 the value carries the dots; with the flag at 0 only the digits are given
    // and the dots are supplied in editText().
    QTest::newRow("date, literals kept") << "00.00.0000;1;_"
                                         << "16.12.2026"
                                         << "16.12.2026"
                                         << "16.12.2026";
    QTest::newRow("date, literals dropped") << "00.00.0000;0;_"
                                            << "16122026"
                                            << "16.12.2026"
                                            << "16122026";
    // With literals kept each value character stands for one position,
    // whatever the value has where the mask has a literal.
    QTest::newRow("other separators") << dateTimeMask << "16-12-2026 10-20-30"
                                      << "16.12.2026 10:20:30"
                                      << "16.12.2026 10:20:30";
    // "/" and ":" are the date and time separators, shown as the program writes them.
    QTest::newRow("date and time separators") << dateTimeMask << "16.12.2026 10:20:30"
                                              << "16.12.2026 10:20:30"
                                              << "16.12.2026 10:20:30";
    QTest::newRow("separators, literals dropped") << "99/99 99:99;0;_"
                                                  << "16121020"
                                                  << "16.12 10:20"
                                                  << "16121020";
    QTest::newRow("escaped slash is itself") << "99\\/99;1;_"
                                             << "12/34"
                                             << "12/34"
                                             << "12/34";
    // 'a' does not fit a digit position, so that position becomes a blank: '_' in editText() and a
    // space in text().
    QTest::newRow("wrong kind leaves a blank") << "00.00.0000;1;_"
                                               << "1a.12.2026"
                                               << "1_.12.2026"
                                               << "1 .12.2026";
    QTest::newRow("too long") << "000;1;_"
                              << "12345"
                              << "123"
                              << "123";
    // Literals are dropped from the value and the last position's blank is trailing, so "(123)
    // 45_" gives "12345".
    QTest::newRow("short, trailing blanks dropped") << "(000) 000;0;_"
                                                    << "12345"
                                                    << "(123) 45_"
                                                    << "12345";
    // A value one character short fills from the right, leaving the first position blank.
    QTest::newRow("right-aligned") << angleMask << "5° 03′ 07″"
                                   << "_5° 03′ 07″"
                                   << "5° 03′ 07″";
    QTest::newRow("right-aligned, full") << angleMask << "12° 03′ 07″"
                                         << "12° 03′ 07″"
                                         << "12° 03′ 07″";
    QTest::newRow("hours sign is a literal") << "!99\\h99'99\";1;_"
                                             << "5h03'07\""
                                             << "_5h03'07\""
                                             << "5h03'07\"";
    QTest::newRow("Qt mask codes are literals here") << "99h99X;1;_"
                                                     << "12h34X"
                                                     << "12h34X"
                                                     << "12h34X";
    QTest::newRow("digit or sign") << "#99;1;_"
                                   << "-12"
                                   << "-12"
                                   << "-12";
    QTest::newRow("letters only") << "LL00;0;_"
                                  << "1b12"
                                  << "_b12"
                                  << " b12";
    // With no fields after the positions, a space in the value still becomes a blank, which shows
    // as '_'.
    QTest::newRow("space inside is a blank") << "ccc"
                                             << "a c"
                                             << "a_c"
                                             << "a c";
    // The third field sets the blank character, here '*' for the two unfilled positions.
    QTest::newRow("blank character") << "000;1;*"
                                     << "1"
                                     << "1**"
                                     << "1";
    QTest::newRow("case folding") << nameMask << "иВАНОВ" << QString("Иванов") + QString(17, u'_') << "Иванов";
    // '<' directly followed by '>' stops folding, so the last two letters keep their case.
    QTest::newRow("case folding stopped") << ">cc<>cc"
                                          << "abcd"
                                          << "ABcd"
                                          << "ABcd";
    // With no mask, both views return the value unchanged, spaces included.
    QTest::newRow("no mask") << ""
                             << " as is "
                             << " as is "
                             << " as is ";
    // A mask of only '>' has no positions but still folds the whole text to upper case.
    QTest::newRow("upper case, no positions") << ">"
                                              << "abc"
                                              << "ABC"
                                              << "ABC";
    QTest::newRow("lower case, no positions") << "<"
                                              << "ÀBC"
                                              << "àbc"
                                              << "àbc";
}

void tst_MaskEdit::setText()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, editText);
    QFETCH(QString, text);

    MaskEdit e;
    e.setEditMask(mask);
    // Fields that follow their text (the date picker's page) hear of every set, once.
    QSignalSpy changed(&e, &QLineEdit::textChanged);
    e.setText(value);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(e.editText(), editText);
    QCOMPARE(e.text(), text);

    // What text() gives back sets the same field again.
    MaskEdit again;
    again.setEditMask(mask);
    again.setText(e.text());
    QCOMPARE(again.editText(), editText);
}

// Here the value is set while no mask exists, and the mask applied later reformats it.
void tst_MaskEdit::textBeforeMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("editText");

    QTest::newRow("date") << "00.00.0000;1;_"
                          << "16.12.2026"
                          << "16.12.2026";
    QTest::newRow("name") << nameMask << "иВАНОВ" << QString("Иванов") + QString(17, u'_');
    QTest::newRow("angle") << angleMask << "5° 03′ 07″"
                           << "_5° 03′ 07″";
    // Each value character takes one position: 'a' and 'b' do not fit digits and leave blanks, '1'
    // fills the third position, and '2' has no position left.
    QTest::newRow("does not fit") << "000;1;_"
                                  << "ab12"
                                  << "__1";
}

void tst_MaskEdit::textBeforeMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, editText);

    MaskEdit e;
    e.setText(value);
    QCOMPARE(e.text(), value);
    e.setEditMask(mask);
    QCOMPARE(e.editText(), editText);
    // editMask() returns the mask exactly as it was given.
    QCOMPARE(e.editMask(), mask);

    // Dropping the mask keeps the value.
    const QString kept = e.text();
    // Removing the mask keeps the value: afterwards text() and editText() both equal what text()
    // gave before.
    e.setEditMask(QString());
    QCOMPARE(e.text(), kept);
    QCOMPARE(e.editText(), kept);
}

void tst_MaskEdit::typing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("text");

    QTest::newRow("name") << nameMask << "иВАНОВ" << QString("Иванов") + QString(17, u'_') << "Иванов";
    // Typed digits move past the literal dots, so eight keys fill the whole date.
    QTest::newRow("date skips literals") << "00.00.0000;1;_"
                                         << "16122026"
                                         << "16.12.2026"
                                         << "16.12.2026";
    QTest::newRow("date and time skip the separators") << dateTimeMask << "16122026102030"
                                                       << "16.12.2026 10:20:30"
                                                       << "16.12.2026 10:20:30";
    // With literals dropped from the value, a typed dot lands on the literal position without
    // adding a character to text().
    QTest::newRow("date, literal typed") << "00.00.0000;0;_"
                                         << "16.12.2026"
                                         << "16.12.2026"
                                         << "16122026";
    // The rejected 'a' leaves the cursor where it was, so '6' fills the second digit. The
    // remaining blanks are trailing except where literal dots follow them.
    QTest::newRow("wrong kind rejected") << "00.00.0000;1;_"
                                         << "1a6"
                                         << "16.__.____"
                                         << "16.  .";
    QTest::newRow("extra dropped") << "000;1;_"
                                   << "12345"
                                   << "123"
                                   << "123";
    // '#' takes a sign as well as a digit, so '+' fills the first position.
    QTest::newRow("sign") << "#99;1;_"
                          << "+7"
                          << "+7_"
                          << "+7";
    QTest::newRow("upper case, no positions") << ">"
                                              << "abc"
                                              << "ABC"
                                              << "ABC";
}

void tst_MaskEdit::typing()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, editText);
    QFETCH(QString, text);

    MaskEdit e;
    e.setEditMask(mask);
    // The cursor is set to 0 so that typing starts at the first position wherever setEditMask left
    // it.
    e.setCursorPosition(0);
    type(&e, keys);
    QCOMPARE(e.editText(), editText);
    QCOMPARE(e.text(), text);
}

void tst_MaskEdit::paste_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("editText");

    // Characters beyond the mask's last position are dropped.
    QTest::newRow("extra dropped") << "00.00.0000;1;_"
                                   << "16.12.2026 and more"
                                   << "16.12.2026";
    // The letters x and y fall away and the digits still fill the date.
    QTest::newRow("wrong kinds rejected") << "00.00.0000;1;_"
                                          << "16x12y2026"
                                          << "16.12.2026";
    // No letter fits a digit position, so all three positions stay blank.
    QTest::newRow("letters into digits") << "000;1;_"
                                         << "abc"
                                         << "___";
    QTest::newRow("case folded") << nameMask << "пЕТРОВ" << QString("Петров") + QString(17, u'_');
}

void tst_MaskEdit::paste()
{
    QFETCH(QString, mask);
    QFETCH(QString, clip);
    QFETCH(QString, editText);

    MaskEdit e;
    e.setEditMask(mask);
    e.setCursorPosition(0);
    // The clipboard is shared by the whole application, so it is set just before paste().
    QApplication::clipboard()->setText(clip);
    e.paste();
    QCOMPARE(e.editText(), editText);
}

void tst_MaskEdit::deletingLeavesSmallFirstLetter_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("edits"); // steps separated by blanks, see below
    QTest::addColumn<QString>("text");
    // A cursor value of -1 means the position is not checked, which the undo rows use.
    QTest::addColumn<int>("cursor");

    const QString date = QStringLiteral("00.00.0000;1;_");
    // Deleting the first letter closes up the name, and the new first letter 'в' is folded to 'В'.
    QTest::newRow("Delete at the start") << nameMask << "Иванов"
                                         << "home del"
                                         << "Ванов" << 0;
    QTest::newRow("Backspace after the first") << nameMask << "Иванов"
                                               << "at:1 bs"
                                               << "Ванов" << 0;
    // Two Deletes at position 2 remove "ан", giving "Ивов" with the cursor left at 2.
    QTest::newRow("Delete in the middle") << nameMask << "Иванов"
                                          << "at:2 del del"
                                          << "Ивов" << 2;
    QTest::newRow("selection deleted") << nameMask << "Иванов"
                                       << "sel:0-3 del"
                                       << "Нов" << 0;
    QTest::newRow("selection cut") << nameMask << "Иванов"
                                   << "sel:0-2 cut"
                                   << "Анов" << 0;
    // After the cut leaves "Анов", the paste writes "Ив" over the first two positions instead of
    // inserting, which replaces "Ан" and gives "Ивов" with the cursor at 2.
    QTest::newRow("cut, then pasted at the start") << nameMask << "Иванов"
                                                   << "sel:0-2 cut home paste"
                                                   << "Ивов" << 2;
    // Typing 'п' over the selected "Ива" replaces it; 'п' is folded to 'П' and the rest closes up
    // into "Пнов".
    QTest::newRow("typed over a selection") << nameMask << "Иванов"
                                            << "sel:0-3 type:п"
                                            << "Пнов" << 1;
    // From position 5, just past "Иван ", Ctrl+Backspace removes that word and its space, and
    // "петров" becomes "Петров".
    QTest::newRow("word deleted back") << nameMask << "Иван петров"
                                       << "at:5 cbs"
                                       << "Петров" << 0;
    QTest::newRow("undo of a delete") << nameMask << "Иванов"
                                      << "home del undo"
                                      << "Иванов" << -1;
    QTest::newRow("undo and redo of a delete") << nameMask << "Иванов"
                                               << "home del undo redo"
                                               << "Ванов" << -1;
    // After everything is cleared, the first typed letter is folded up and the second is folded
    // down, whatever case each was typed in.
    QTest::newRow("everything deleted, then typed") << nameMask << "Иванов"
                                                    << "sel:0-6 del type:с type:Ы"
                                                    << "Сы" << 2;
    // Digits keep their places: a date is not a text.
    QTest::newRow("date position blanked") << date << "16.12.2026"
                                           << "home del"
                                           << " 6.12.2026" << 0;
}

// Steps: home, at:N (cursor to N), sel:A-B, del, bs, cbs (Ctrl+Backspace),
// cut, paste (what was cut), type:C, undo, redo.
void tst_MaskEdit::deletingLeavesSmallFirstLetter()
{
    QFETCH(QString, mask);
    QFETCH(QString, start);
    QFETCH(QString, edits);
    QFETCH(QString, text);
    QFETCH(int, cursor);

    MaskEdit e;
    e.setEditMask(mask);
    e.setText(start);
    // Steps are split on single spaces, so a type: step cannot contain a space.
    for (const QString &step : edits.split(u' ')) {
        if (step == "home") {
            QTest::keyClick(&e, Qt::Key_Home);
        } else if (step.startsWith("at:")) {
            e.setCursorPosition(step.mid(3).toInt());
        } else if (step.startsWith("sel:")) {
            const QStringList ab = step.mid(4).split(u'-');
            // setSelection takes a start and a length, so "sel:0-3" selects three characters from
            // position 0.
            e.setSelection(ab[0].toInt(), ab[1].toInt() - ab[0].toInt());
        } else if (step == "del") {
            QTest::keyClick(&e, Qt::Key_Delete);
        } else if (step == "bs") {
            QTest::keyClick(&e, Qt::Key_Backspace);
        } else if (step == "cbs") {
            QTest::keyClick(&e, Qt::Key_Backspace, Qt::ControlModifier);
        } else if (step == "cut") {
            QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
        } else if (step == "paste") {
            QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        } else if (step.startsWith("type:")) {
            type(&e, step.mid(5));
        } else if (step == "undo") {
            QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
        } else if (step == "redo") {
            // Ctrl+Shift+Z is the redo shortcut these rows rely on.
            QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QFAIL(qPrintable(step));
        }
    }
    // For nameMask, editText() must also equal the value padded with '_' up to the 23 positions.
    QCOMPARE(e.text(), text);
    // The field shows what the value says: a closed-up text, folded as the mask says.
    if (mask == nameMask)
        QCOMPARE(e.editText(), text + QString(23 - text.size(), u'_'));
    if (cursor >= 0)
        QCOMPARE(e.cursorPosition(), cursor);
    // Every cut row cuts the first two letters of start, so the clipboard must hold them as they
    // were.
    if (edits.contains("cut"))
        QCOMPARE(QApplication::clipboard()->text(), start.left(2));
}

void tst_MaskEdit::deletingByMenuLeavesSmallFirstLetter_data()
{
    // The "&" is the shortcut marker that Qt keeps inside the action's text.
    QTest::addColumn<QString>("action"); // the context menu's entry, as Qt words it
    QTest::newRow("cut") << "Cu&t";
    QTest::newRow("delete") << "Delete";
}

void tst_MaskEdit::deletingByMenuLeavesSmallFirstLetter()
{
    QFETCH(QString, action);
    MaskEdit e;
    e.setEditMask(nameMask);
    e.setText(QStringLiteral("Иванов"));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.setSelection(0, 2);
    bool triggered = false;
    // The timer fires only once an event loop runs, which happens inside the menu's own loop while
    // sendEvent is still showing it. The lambda triggers the matching entry and closes the menu so
    // that sendEvent can return. If no popup is active, triggered stays false and the test fails
    // below.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            if (a->text().startsWith(action)) {
                a->trigger();
                triggered = true;
                break;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), e.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&e, &event);
    QVERIFY(triggered);
    // Removing "Ив" from the menu closes up and folds the name to "Анов", as the key-driven rows
    // do.
    QCOMPARE(e.text(), QStringLiteral("Анов"));
    // One undo restores the whole name, capital included.
    QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.text(), QStringLiteral("Иванов"));
}

void tst_MaskEdit::editTextRoundTrip_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");

    // setEditText takes the shown form, and a '_' in a required position becomes a space in
    // text().
    QTest::newRow("blank in a required position") << "00.00.0000;1;_"
                                                  << "1_.12.2026"
                                                  << "1 .12.2026";
    // Literals and the trailing blanks are dropped, which leaves only "1612".
    QTest::newRow("literals dropped") << "00.00.0000;0;_"
                                      << "16.12.____"
                                      << "1612";
    // The leading blank is dropped, while the blanks before the final literal stay as spaces.
    QTest::newRow("right-aligned") << angleMask << "_5° 03′ __″"
                                   << "5° 03′   ″";
}

void tst_MaskEdit::editTextRoundTrip()
{
    QFETCH(QString, mask);
    QFETCH(QString, shown);
    QFETCH(QString, text);

    MaskEdit e;
    e.setEditMask(mask);
    e.setEditText(shown);
    QCOMPARE(e.editText(), shown);
    QCOMPARE(e.text(), text);
}

void tst_MaskEdit::validText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");

    QTest::newRow("all required filled") << "00.00.0000;1;_"
                                         << "16.12.2026" << true;
    // Nine digits leave the last required position blank.
    QTest::newRow("required blank") << "00.00.0000;1;_"
                                    << "16.12.202" << false;
    // The right-aligned value leaves only the optional first position blank, so it is valid.
    QTest::newRow("optional blank") << angleMask << "5° 03′ 07″" << true;
    QTest::newRow("optional only, empty") << nameMask << "" << true;
    // An empty value is invalid because the 'C' position must be filled.
    QTest::newRow("any required, empty") << "Ccc"
                                         << "" << false;
    QTest::newRow("no mask") << ""
                             << "" << true;
}

void tst_MaskEdit::validText()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(bool, valid);

    MaskEdit e;
    e.setEditMask(mask);
    e.setText(value);
    QCOMPARE(e.isValidText(), valid);
}

void tst_MaskEdit::passwordChar_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QChar>("password");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("text");

    QTest::newRow("star") << "" << QChar(u'*') << "abc"
                          << "***"
                          << "abc"
                          << "abc";
    QTest::newRow("hash") << "" << QChar(u'#') << "abc"
                          << "###"
                          << "abc"
                          << "abc";
    // A null QChar turns hiding off, so the display shows the typed text.
    QTest::newRow("none") << "" << QChar() << "abc"
                          << "abc"
                          << "abc"
                          << "abc";
    // The display shows the password character for each of the three positions, the blank one
    // included.
    QTest::newRow("with a mask") << "000;1;_" << QChar(u'x') << "12"
                                 << "xxx"
                                 << "12_"
                                 << "12";
}

void tst_MaskEdit::passwordChar()
{
    QFETCH(QString, mask);
    QFETCH(QChar, password);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, editText);
    QFETCH(QString, text);

    MaskEdit e;
    e.setEditMask(mask);
    // '?' is set first so that each row checks that a later setPasswordChar, including a null one,
    // replaces an earlier one.
    e.setPasswordChar(u'?');
    e.setPasswordChar(password);
    QCOMPARE(e.passwordChar(), password);
    e.setCursorPosition(0);
    type(&e, keys);
    // The display is checked again after reading editText() and text(), to show that reading them
    // does not reveal the hidden text.
    QCOMPARE(e.displayText(), shown);
    QCOMPARE(e.editText(), editText);
    QCOMPARE(e.text(), text);
    // Reading the positions under a password leaves it hidden.
    QCOMPARE(e.displayText(), shown);
}

QTEST_MAIN(tst_MaskEdit)
#include "tst_maskedit.moc"

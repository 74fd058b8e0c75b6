/*
 * Runs the program lock and the close-password check through their dialogs, then checks both the
 * dialogs shown and the state that results. Script checks for the active modal window every 5 ms
 * and answers each new one from a list of Answer values, recording its caption, text and button
 * captions. A Script must exist before the call that opens dialogs, because that call blocks until
 * its windows are answered. lock and unlock wrap the usual answer sequences. cleanup forgets any
 * PIN and clears ClosePassword after every test, so each test starts unlocked. The expected
 * strings use the same "caption | text" form that Script records.
 */
#include "testsupport.h"

#include "lumvar/core/lock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

// One answer to one dialog: type into the password field and press "OK"
// (a null text presses "Отмена"), or press a message button (0: close box).
struct Answer
{
    // A null string presses the cancel button; an empty but non-null string would type nothing and
    // press OK.
    QString typed;
    // −1 means type into the field, 0 closes the window, and n > 0 clicks the child button named
    // Button<n>.
    int button = -1;
};
// Registers Answer with the meta-type system so that it can be a QTest data column and a QFETCH
// type.
Q_DECLARE_METATYPE(Answer)

namespace {

Answer type(const QString &text)
{
    return {text, -1};
}

Answer refuse()
{
    // A null QString marks the answer as a refusal.
    return {QString(), -1};
}

Answer press(int button)
{
    return {QString(), button};
}

// Answers the modal windows that open while it lives, in order, and keeps
// "caption | text" of each (the prompt of an input dialog, the message of a
// message box) and its buttons' captions. A window beyond the script is
// closed and noted.
class Script : public QObject
{
public:
    explicit Script(QList<Answer> answers)
        : m_answers(std::move(answers))
    {
        m_timer.setInterval(5);
        // On each tick, only a visible modal window that differs from the last one answered is
        // handled, so a window that is still closing is not answered twice.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == m_last)
                return;
            // m_last is a QPointer, so it turns null when its window is destroyed, and a new
            // window at the same address still counts as new.
            m_last = w;
            answer(w);
        });
        m_timer.start();
    }

    QStringList shown;
    QList<QStringList> buttons;
    bool overrun = false;
    bool done() const { return m_answers.isEmpty(); }

private:
    void answer(QWidget *w)
    {
        // Input dialogs carry their prompt in FormLabel1 and message windows carry their text in
        // Label1; the prompt is used when both exist.
        auto *prompt = w->findChild<QLabel *>(QStringLiteral("FormLabel1"));
        auto *message = w->findChild<QLabel *>(QStringLiteral("Label1"));
        shown << w->windowTitle() + QStringLiteral(" | ") + (prompt ? prompt->text() : message ? message->text() : "");
        QStringList captions;
        // Records the captions of Button1 to Button3, in that order, for whichever of them exist.
        for (int k = 1; k <= 3; ++k) {
            if (auto *b = w->findChild<QAbstractButton *>(QStringLiteral("Button%1").arg(k)))
                captions << b->text();
        }
        buttons << captions;
        // A window beyond the script has already been recorded above; it is closed and flagged
        // through overrun.
        if (m_answers.isEmpty()) {
            overrun = true;
            w->close();
            return;
        }
        const Answer a = m_answers.takeFirst();
        if (a.button == 0) {
            w->close();
        } else if (a.button > 0) {
            if (auto *b = w->findChild<QAbstractButton *>(QStringLiteral("Button%1").arg(a.button)))
                b->click();
        } else if (auto *field = w->findChild<QLineEdit *>(QStringLiteral("FormMaskEdit1"))) {
            // Typed as keys, as a user would; a password field hides them.
            field->setFocus();
            // Each UTF-16 unit is sent as one key click that carries that character as its text.
            for (const QChar c : a.typed)
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            // A null string is a refusal and presses CancelButton; any other string presses
            // OKButton.
            const QString name = a.typed.isNull() ? QStringLiteral("CancelButton") : QStringLiteral("OKButton");
            if (auto *b = w->findChild<QAbstractButton *>(name))
                b->click();
        }
        // Closing whatever is still open keeps the caller from blocking when the named button was
        // missing or did not close the window.
        if (w->isVisible())
            w->close();
    }

    QList<Answer> m_answers;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Expected "caption | text" records; the \r\n separators and the quotes must match the library's
// messages exactly.
const QString Confirm = QStringLiteral(
    "Quillomb: блокировка программы! | При блокировании программы \"Quillomb\" никакие функции работать не будут. "
    "Она будет работать в автономном режиме. Поэтому Вам необходимо настроить эту программу перед блокировкой.\r\n\r\n"
    "Внимание! Для блокировки программы необходимо дважды ввести PIN-код. Программа не сохраняет PIN-код на "
    "компьютере, уничтожает при его разблокировке (или при закрытии программы).\r\n\r\n"
    "Хотите заблокировать программу?");
const QString Pin1 = QStringLiteral("Quillomb: PIN № 1 | Введите PIN-код:");
const QString Pin2 = QStringLiteral("Quillomb: PIN № 2 | Введите PIN-код еще раз:");
const QString Mismatch = QStringLiteral("Quillomb: разблокировано! | Пароли не совпали! Программа не заблокирована!");
const QString UnlockPrompt = QStringLiteral("Quillomb: снятие блокировки | Введите PIN-код:");
const QString WrongPin =
    QStringLiteral("Quillomb: ошибка пароля! | Пароль введен неверно!\r\nПрограмма заблокирована!");
const QString Unlocked = QStringLiteral("Quillomb: разблокировано! | Программа разблокирована!");
const QString ClosePrompt = QStringLiteral("Quillomb: пароль | Введите пароль для закрытия программы \"Quillomb\":");

// Locks with pin, answering every dialog; the dialogs shown.
QStringList lock(const QString &pin, const QString &text = QString())
{
    // Answers yes, types the PIN twice, then presses the first button of the final message.
    Script s({press(1), type(pin), type(pin), press(1)});
    const bool locked = Lumvar->ProgramBlokirowkaWkl(text);
    // A failure is only logged, so callers that care compare the returned list or check locked().
    if (!locked || !s.done() || s.overrun)
        qWarning("locking failed: %s", qPrintable(s.shown.join(u'\n')));
    return s.shown;
}

// Unlocks with typed; its result, with the dialogs shown in `shown`.
bool unlock(const QString &typed, QStringList *shown = nullptr)
{
    // One PIN prompt, then the result message dismissed with its first button.
    Script s({type(typed), press(1)});
    const bool r = Lumvar->ProgramBlokirowkaOtkl();
    if (shown)
        *shown = s.shown;
    return r;
}

} // namespace

class tst_ProgramLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void lockMessage_data();
    void lockMessage();
    void twoDifferentPinsLeaveItUnlocked();
    void unlockWithWrongThenRightPin();
    void unlockWithoutLock();
    void newLockReplacesThePin();
    void refused_data();
    void refused();
    void restartForgetsThePin();
    void lockedNotice_data();
    void lockedNotice();
    void formClose_data();
    void formClose();
    void wipeOverwrites();
    void sameSecret_data();
    void sameSecret();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_ProgramLock::initTestCase()
{
    // One fixture for the whole class; cleanup resets the lock state between tests instead of
    // restarting the library.
    fx = std::make_unique<LumvarFixture>();
}

void tst_ProgramLock::cleanupTestCase()
{
    fx.reset();
}

void tst_ProgramLock::cleanup()
{
    // Runs after every test function and every data row, so a lock or close password set by one
    // row never reaches the next.
    programlock::forget();
    ClosePassword.clear();
}

void tst_ProgramLock::lockMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Empty text gives the bare message; any other text follows it after \r\n.
    QTest::newRow("no text") << ""
                             << "Программа заблокирована!";
    QTest::newRow("text on a line of its own") << "Настройки сохранены."
                                               << "Программа заблокирована!\r\nНастройки сохранены.";
}

void tst_ProgramLock::lockMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QVERIFY(!programlock::locked());
    const QStringList shown = lock(QStringLiteral("2468"), text);
    // The confirmation, the two PIN prompts, then the lock message built from text.
    QCOMPARE(shown, (QStringList{Confirm, Pin1, Pin2, QStringLiteral("Quillomb: заблокировано! | ") + message}));
    QVERIFY(programlock::locked());
}

void tst_ProgramLock::twoDifferentPinsLeaveItUnlocked()
{
    // Yes, two different PINs, then the first button of the mismatch message; the call returns
    // false.
    Script s({press(1), type(QStringLiteral("1234")), type(QStringLiteral("4321")), press(1)});
    QVERIFY(!Lumvar->ProgramBlokirowkaWkl(QStringLiteral("x")));
    QCOMPARE(s.shown, (QStringList{Confirm, Pin1, Pin2, Mismatch}));
    QVERIFY(s.shown.last().section(u'|', 0, 0).trimmed().endsWith(QStringLiteral("разблокировано!")));
    QVERIFY(!programlock::locked());
    // Neither PIN locked it.
    QVERIFY(!unlock(QStringLiteral("1234")));
    QVERIFY(!unlock(QStringLiteral("4321")));
}

void tst_ProgramLock::unlockWithWrongThenRightPin()
{
    lock(QStringLiteral("2468"));
    QStringList shown;
    // A changed last digit, a prefix and an extension of the right PIN are each refused, and the
    // lock stays on.
    for (const QString &wrong : {QStringLiteral("2467"), QStringLiteral("246"), QStringLiteral("24680")}) {
        QVERIFY(!unlock(wrong, &shown));
        QCOMPARE(shown, (QStringList{UnlockPrompt, WrongPin}));
        QVERIFY(programlock::locked());
    }
    // The right PIN unlocks, shows the unlocked message and clears the locked state.
    QVERIFY(unlock(QStringLiteral("2468"), &shown));
    QCOMPARE(shown, (QStringList{UnlockPrompt, Unlocked}));
    QVERIFY(!programlock::locked());
    // The PIN went with the lock.
    QVERIFY(!unlock(QStringLiteral("2468"), &shown));
    QCOMPARE(shown, (QStringList{UnlockPrompt, WrongPin}));
}

void tst_ProgramLock::unlockWithoutLock()
{
    QStringList shown;
    // With no lock, unlocking still prompts and answers any PIN with the wrong-PIN message.
    QVERIFY(!unlock(QStringLiteral("0000"), &shown));
    QCOMPARE(shown, (QStringList{UnlockPrompt, WrongPin}));
}

void tst_ProgramLock::newLockReplacesThePin()
{
    // Locking while already locked goes through the same four dialogs; otherwise lock would log a
    // warning.
    lock(QStringLiteral("1111"));
    lock(QStringLiteral("пин-код"));
    // Only the second PIN opens it, because it replaced the first.
    QVERIFY(!unlock(QStringLiteral("1111")));
    QVERIFY(unlock(QStringLiteral("пин-код")));
}

void tst_ProgramLock::refused_data()
{
    QTest::addColumn<bool>("lockedBefore");
    QTest::addColumn<bool>("unlocking");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("shown");
    // Each row lists the answers and exactly the windows expected; after a refusal the call must
    // end without opening another window.
    QTest::newRow("lock: Нет") << false << false << QList<Answer>{press(2)} << QStringList{Confirm};
    QTest::newRow("lock: close box") << false << false << QList<Answer>{press(0)} << QStringList{Confirm};
    QTest::newRow("lock: first PIN refused")
        << false << false << QList<Answer>{press(1), refuse()} << QStringList{Confirm, Pin1};
    QTest::newRow("lock: second PIN refused")
        << false << false << QList<Answer>{press(1), type("1234"), refuse()} << QStringList{Confirm, Pin1, Pin2};
    // Refusing the first PIN of a relock leaves the old lock in place.
    QTest::newRow("relock refused keeps the lock")
        << true << false << QList<Answer>{press(1), refuse()} << QStringList{Confirm, Pin1};
    QTest::newRow("unlock refused") << true << true << QList<Answer>{refuse()} << QStringList{UnlockPrompt};
    // Unlocking with no lock still shows the prompt, and refusing it returns false.
    QTest::newRow("unlock refused, no lock") << false << true << QList<Answer>{refuse()} << QStringList{UnlockPrompt};
}

void tst_ProgramLock::refused()
{
    QFETCH(bool, lockedBefore);
    QFETCH(bool, unlocking);
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, shown);
    if (lockedBefore)
        lock(QStringLiteral("9999"));
    // Built before the call, so its timer is already running when the first dialog opens.
    Script s(answers);
    QVERIFY(!(unlocking ? Lumvar->ProgramBlokirowkaOtkl() : Lumvar->ProgramBlokirowkaWkl(QStringLiteral("x"))));
    // No message after a refusal.
    QCOMPARE(s.shown, shown);
    // Every scripted answer was used.
    QVERIFY(s.done());
    // The lock state is the same as it was before the call.
    QCOMPARE(programlock::locked(), lockedBefore);
}

void tst_ProgramLock::restartForgetsThePin()
{
    lock(QStringLiteral("1234"));
    QVERIFY(programlock::locked());
    // Destroying the module drops the lock together with its PIN.
    fx->module.reset();
    QVERIFY(!programlock::locked());
    // A new module starts unlocked, so the old PIN fails like any other.
    fx->module = std::make_unique<LumvarModule>();
    QStringList shown;
    QVERIFY(!unlock(QStringLiteral("1234"), &shown));
    QCOMPARE(shown, (QStringList{UnlockPrompt, WrongPin}));
}

void tst_ProgramLock::lockedNotice_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<int>("calls");
    QTest::newRow("OK") << 1 << true << 0;
    QTest::newRow("Выход") << 2 << true << 1;
    QTest::newRow("close box") << 0 << true << 0;
    QTest::newRow("Выход without a handler") << 2 << false << 0;
}

void tst_ProgramLock::lockedNotice()
{
    QFETCH(int, button);
    QFETCH(bool, handler);
    QFETCH(int, calls);
    int called = 0;
    // Starts as this, so a handler call that passes nullptr shows up as a change.
    QObject *sender = this;
    Script s({press(button)});
    const TNotifyEvent onClose = [&](QObject *o) {
        ++called;
        sender = o;
    };
    // An empty TNotifyEvent means no handler.
    Lumvar->ProgramBlokirowkaDalee(handler ? onClose : TNotifyEvent());
    QCOMPARE(s.shown, QStringList{QStringLiteral("Quillomb: заблокировано! | Программа \"Quillomb\" заблокирована! "
                                                 "Для продолжения работы нажмите \"OK\". Для закрытия программы "
                                                 "нажмите \"Выход\".")});
    // The notice offers exactly OK and Выход, in that order.
    QCOMPARE(s.buttons, QList<QStringList>{(QStringList{QStringLiteral("OK"), QStringLiteral("Выход")})});
    // Only Выход with a handler set calls the handler, once and with a null sender; OK and the
    // close box call nothing.
    QCOMPARE(called, calls);
    if (calls)
        QVERIFY(sender == nullptr);
}

void tst_ProgramLock::formClose_data()
{
    QTest::addColumn<QString>("password"); // empty: none kept
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("message");
    const QString bye =
        QStringLiteral("Quillomb: пароль | Программа \"Quillomb\" завершила свою работу!\r\nДо свидания!");
    const QString wrong =
        QStringLiteral("Quillomb: пароль | Пароль введен неверно!\r\nПрограмма \"Quillomb\" продолжает работать!");
    const QString goesOn = QStringLiteral("Quillomb: пароль | Программа \"Quillomb\" продолжает работать!");
    // The right password gives caHide and the farewell message.
    QTest::newRow("right") << "7654321" << type("7654321") << int(caHide) << bye;
    QTest::newRow("wrong") << "7654321" << type("7654320") << int(caNone) << wrong;
    QTest::newRow("refused") << "7654321" << refuse() << int(caNone) << goesOn;
    // A Cyrillic password goes through makeRecord and through typed keys in the same way.
    QTest::newRow("Cyrillic password") << "закрыть" << type("закрыть") << int(caHide) << bye;
    // With nothing kept, any typed text is judged wrong.
    QTest::newRow("none kept, something typed") << "" << type("x") << int(caNone) << wrong;
    // Nothing is asked of a program without a password: the refusal is it.
    QTest::newRow("none kept, refused") << "" << refuse() << int(caHide) << bye;
}

void tst_ProgramLock::formClose()
{
    QFETCH(QString, password);
    QFETCH(Answer, answer);
    QFETCH(int, action);
    QFETCH(QString, message);
    // Few rounds keep the suite quick; the comparison is the same.
    ClosePassword = closepassword::makeRecord(password, 1000);
    // The password answer, then the first button of the result message.
    Script s({answer, press(1)});
    // caHide when the typed password matches, or when no password is kept and the prompt is
    // refused; caNone otherwise.
    QCOMPARE(int(Lumvar->FormClose()), action);
    QCOMPARE(s.shown, (QStringList{ClosePrompt, message}));
    QVERIFY(s.done());
}

void tst_ProgramLock::wipeOverwrites()
{
    // A copy sharing the buffer sees the overwrite.
    QString secret = QString::fromUtf8("пин 1234");
    // QString copies are implicitly shared, so copy shares secret's buffer and shows what wipe
    // wrote into it.
    const QString copy = secret;
    programlock::wipe(secret);
    QVERIFY(secret.isEmpty());
    // "пин 1234" is 8 UTF-16 units, and each one is overwritten with NUL.
    QCOMPARE(copy, QString(8, QChar(0)));

    // Static text is only let go, never written to.
    QString literal = QStringLiteral("1234");
    programlock::wipe(literal);
    QVERIFY(literal.isEmpty());
    // The literal's static data still reads 1234 after wipe.
    QCOMPARE(QStringLiteral("1234"), QString::fromLatin1("1234"));

    QString empty;
    programlock::wipe(empty);
    QVERIFY(empty.isEmpty());
}

void tst_ProgramLock::sameSecret_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("same");
    // Only identical strings match, two empty strings included.
    QTest::newRow("same") << "2468"
                          << "2468" << true;
    QTest::newRow("last differs") << "2469"
                                  << "2468" << false;
    QTest::newRow("first differs") << "3468"
                                   << "2468" << false;
    QTest::newRow("prefix") << "246"
                            << "2468" << false;
    QTest::newRow("repeats the stored") << "24682468"
                                        << "2468" << false;
    // A stored empty secret matches only an empty typed one.
    QTest::newRow("nothing stored") << "0"
                                    << "" << false;
    // A NUL is not the same as nothing: the lengths are compared, not just the text up to a
    // terminator.
    QTest::newRow("NUL typed, nothing stored") << QString(QChar(0)) << "" << false;
    QTest::newRow("both empty") << ""
                                << "" << true;
    // The comparison is case-sensitive for Cyrillic as well.
    QTest::newRow("case counts") << "Пин"
                                 << "пин" << false;
}

void tst_ProgramLock::sameSecret()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, same);
    QCOMPARE(programlock::sameSecret(typed, stored), same);
}

QTEST_MAIN(tst_ProgramLock)
#include "tst_programlock.moc"

/*
 * Tests the author window: its layout and photo cycling, the hidden key sequence that opens it
 * modally, how it closes, that its biography is loaded only on its first opening, and the styling
 * of the biography HTML. Typist sends keys to a plain widget of its own while handing the window a
 * fake clock, so time limits are tested by moving a counter rather than by waiting. OpenWatcher
 * polls until the window is the active modal widget, then runs a check inside that modal run. The
 * fixture and the window are made once in initTestCase and shared by every test, so init checks
 * that each test starts with the window hidden and no sequence flags set.
 */
#include "testsupport.h"

#include "lumvar/dialogs/authorphoto.h"
#include "lumvar/dialogs/maker.h"
#include "lumvar/dialogs/tauthorbiography.h"
#include "platform/widgets/htmlview.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// One second expressed as a TDateTime, which counts in days: 1/86400 of a day.
constexpr TDateTime Second = 1.0 / 86400.0;

// Types into a window of the program as a user would, with the author
// window's clock in its hand: keys take no time, pauses are explicit.
class Typist
{
public:
    // Installs a clock that returns m_now, so while this object lives the window reads time only
    // from pause tokens.
    explicit Typist(TAuthorBiography *bio)
        : m_bio(bio)
    {
        m_bio->setClock([this] { return m_now; });
        m_target.setObjectName(QStringLiteral("someWindowOfTheProgram"));
    }
    // Removes the clock again, because the installed lambda captures this and must not outlive the
    // Typist.
    ~Typist() { m_bio->setClock(nullptr); }

    // Tokens: "Q+" Shift with Q, "Q^" the same with Shift pressed a tick
    // earlier, "Q" a main-row key or letter, "k3" a keypad
    // digit, "5s" / "4.9s" a pause of that many seconds. Each token is
    // followed by a tick of the watcher.
    void type(const QString &tokens)
    {
        // Splits on spaces and skips empty pieces, so doubled spaces add no tokens and no extra
        // ticks.
        for (const QString &t : tokens.split(u' ', Qt::SkipEmptyParts)) {
            // Checked first and case-sensitively, so letter tokens, which are written in upper
            // case, never count as pauses. For example, "4.9s" adds 4.9 * Second to the fake clock
            // and no real time passes.
            if (t.endsWith(u's')) {
                m_now += t.chopped(1).toDouble() * Second;
            } else if (t.endsWith(u'+')) {
                // The explicit Shift press and release give the window separate Shift events
                // around the letter, all inside one tick.
                QTest::keyPress(&m_target, Qt::Key_Shift);
                QTest::keyClick(&m_target, key(t.front()), Qt::ShiftModifier);
                QTest::keyRelease(&m_target, Qt::Key_Shift, Qt::ShiftModifier);
            } else if (t.endsWith(u'^')) {
                // Shift goes down a tick before the letter and up before the next.
                // Raw events: QTest would press and release Shift around the letter.
                send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                tick();
                send(QEvent::KeyPress, key(t.front()), Qt::ShiftModifier);
                send(QEvent::KeyRelease, key(t.front()), Qt::ShiftModifier);
                send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
            } else if (t.startsWith(u'k')) {
                // Takes the digit after the 'k', so "k3" becomes Qt::Key_3 with KeypadModifier.
                QTest::keyClick(&m_target, key(t.back()), Qt::KeypadModifier);
            } else {
                // A main-row key or letter with no modifiers; "Q" becomes Qt::Key_Q.
                QTest::keyClick(&m_target, key(t.front()));
            }
            // Each token is followed by a real pause, so queued events and the window's timers run
            // before the next key.
            tick();
        }
    }

    // A 25 ms real wait that processes events meanwhile.
    static void tick() { QTest::qWait(25); }

private:
    // For Latin letters and digits, Qt::Key values equal the upper-case code point; 'q' becomes
    // 0x51, which is Qt::Key_Q.
    static Qt::Key key(QChar c) { return Qt::Key(c.toUpper().unicode()); }
    void send(QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers mods)
    {
        QKeyEvent e(type, k, mods);
        // sendEvent delivers at once, which keeps the exact order of the raw Shift and letter
        // events.
        QApplication::sendEvent(&m_target, &e);
    }

    TAuthorBiography *m_bio;
    // Every Typist restarts the fake clock at this same value, in days.
    TDateTime m_now = 46000.5;
    QWidget m_target;
};

// Fifteen tokens: Shift+Q, six letters and eight digits. This matches the 15 entries of bio->Key,
// one flag per step.
const QString Sequence = QStringLiteral("Q+ U I L O M B 3 1 4 1 5 9 2 6");

// Counts the set flags from the front up to the first clear one; {true, true, false, true} gives
// 2, and an empty list gives 0.
int leadingFlags(const QList<bool> &key)
{
    int n = 0;
    while (n < key.size() && key.at(n))
        ++n;
    return n;
}

// Runs `action` on the author window once it shows modally; closes it after
// if the action did not.
class OpenWatcher : public QObject
{
public:
    // Polls every 5 ms and acts only once the author window is both visible and the active modal
    // widget.
    OpenWatcher(TAuthorBiography *bio, std::function<void()> action)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this, bio, action] {
            if (QApplication::activeModalWidget() != bio || !bio->isVisible())
                return;
            // Stops the timer before running the action, because the action may spin the event
            // loop and the timer must not fire again inside it.
            m_timer.stop();
            ++opened;
            action();
            // Ends the modal run if the action left the window open, so the test can go on.
            if (bio->isVisible())
                bio->done(0);
        });
        m_timer.start();
    }
    // The number of times the action ran; it can only be 0 or 1, since the timer stops on the
    // first match.
    int opened = 0;

private:
    QTimer m_timer;
};

// Presses Shift, clicks Esc with Shift held, then releases Shift, as a user's chord.
void shiftEscape(QWidget *w)
{
    QTest::keyPress(w, Qt::Key_Shift);
    QTest::keyClick(w, Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyRelease(w, Qt::Key_Shift, Qt::ShiftModifier);
}

} // namespace

class tst_AuthorBiography : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void window();
    void keySequence_data();
    void keySequence();
    void closing();
    void biographyLoadedOnce();
    void biographyHtml();

private:
    std::unique_ptr<LumvarFixture> fx;
    // ownNewForm and ownBio are filled only when the library did not create NewForm or
    // AuthorBiography itself; bio points at whichever instance is in use.
    std::unique_ptr<TNewForm> ownNewForm;
    std::unique_ptr<TAuthorBiography> ownBio;
    TAuthorBiography *bio = nullptr;
};

void tst_AuthorBiography::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    // Installs a form in the NewForm global only when none exists, and remembers that this test
    // owns it.
    if (!NewForm) {
        ownNewForm = std::make_unique<TNewForm>();
        NewForm = ownNewForm.get();
    }
    // One key watcher only: the library's own when its start-up made one.
    if (AuthorBiography) {
        bio = AuthorBiography;
    } else {
        ownBio = std::make_unique<TAuthorBiography>();
        bio = ownBio.get();
    }
}

void tst_AuthorBiography::cleanupTestCase()
{
    ownBio.reset();
    // Clears the NewForm global before destroying the form it points at, so the global never holds
    // a deleted object.
    if (ownNewForm) {
        NewForm = nullptr;
        ownNewForm.reset();
    }
    fx.reset();
}

void tst_AuthorBiography::init()
{
    // Any flags of the last test run out with the real clock.
    Typist::tick();
    // Checks the shared window between tests: it must be hidden, and no step of the sequence may
    // still be counted.
    QVERIFY(!bio->isVisible());
    QCOMPARE(leadingFlags(bio->Key), 0);
}

void tst_AuthorBiography::window()
{
    // One flag per token of Sequence.
    QCOMPARE(bio->Key.size(), 15);
    QCOMPARE(bio->windowTitle(), maker::Name);
    QVERIFY(!bio->isVisible());
    // The window starts on photo 6.
    QCOMPARE(bio->i1, 6);

    QLabel *image = bio->findChild<QLabel *>(QStringLiteral("Image"));
    QVERIFY(image);
    const QImage photo6 = authorphoto::photo(6).toImage();
    QCOMPARE(image->pixmap().toImage(), photo6);
    QCOMPARE(image->geometry(), QRect(QPoint(0, 0), photo6.size()));
    QCOMPARE(image->toolTip(), QStringLiteral("Щелкните по картинке для смены фото"));
    // The window is as wide as the photo plus 500 pixels for the HTML view beside it.
    QCOMPARE(bio->size(), QSize(photo6.width() + 500, photo6.height()));
    QCOMPARE(bio->Web, bio->findChild<platform::HtmlView *>(QStringLiteral("Web")));
    QCOMPARE(bio->Web->geometry(), QRect(photo6.width(), 0, 500, photo6.height()));

    // The image cycles through the photos as the photo window's does.
    QList<int> seen;
    // Eight clicks from photo 6 run 7, 8, then wrap to 1 through 6. The last click lands back on
    // the starting photo, so the pixmap must match photo 6 again.
    for (int i = 0; i < 8; ++i) {
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        seen << bio->i1;
    }
    QCOMPARE(seen, (QList<int>{7, 8, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(image->pixmap().toImage(), photo6);
}

void tst_AuthorBiography::keySequence_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    // Each row gives the typed tokens, whether the window opens, and how many leading flags stay
    // set.
    QTest::addColumn<int>("flags"); // leading flags set afterwards; all others clear

    QTest::newRow("the whole sequence opens") << Sequence << true << 0;
    QTest::newRow("keypad digits count") << QStringLiteral("Q+ U I L O M B k3 k1 k4 k1 k5 k9 k2 k6") << true << 0;
    QTest::newRow("main row and keypad mixed") << QStringLiteral("Q+ U I L O M B 3 k1 4 k1 5 k9 2 k6") << true << 0;
    QTest::newRow("Shift pressed a tick before the letter")
        << QStringLiteral("Q^ U I L O M B 3 1 4 1 5 9 2 6") << true << 0;
    QTest::newRow("the first steps") << QStringLiteral("Q+ U I L") << false << 4;
    QTest::newRow("without Shift nothing starts") << QStringLiteral("Q U I L") << false << 0;
    QTest::newRow("Shift with another letter") << QStringLiteral("W+ U I") << false << 0;
    QTest::newRow("a skipped step stops there") << QStringLiteral("Q+ U L O M B 3") << false << 2;
    QTest::newRow("keys out of order are ignored") << QStringLiteral("Q+ I U L I L") << false << 4;
    QTest::newRow("a pause under 5 s goes on") << QStringLiteral("Q+ U 4.9s I 4.9s L") << false << 4;
    // A gap of 5 s or more clears every flag, so the L after it does not count.
    QTest::newRow("a pause of 5 s starts over") << QStringLiteral("Q+ U I 5s L") << false << 0;
    QTest::newRow("a pause before the last digit") << QStringLiteral("Q+ U I L O M B 3 1 4 1 5 9 2 5s 6") << false << 0;
    // After the 7 s gap clears everything, Shift+Q starts over, and with U two flags are set.
    QTest::newRow("Shift+Q again after a pause") << QStringLiteral("Q+ U I 7s Q+ U") << false << 2;
    // The gaps add up to far over 5 s, yet the window opens, so the limit applies to each gap
    // between keys, not to the whole sequence.
    QTest::newRow("slow but in time all the way")
        << QStringLiteral("Q+ 4s U 4s I 4s L 4s O 4s M 4s B 4s 3 4s 1 4s 4 4s 1 4s 5 4s 9 4s 2 4s 6") << true << 0;
}

void tst_AuthorBiography::keySequence()
{
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    QFETCH(int, flags);

    // A new Typist per row restarts the fake clock from the same value.
    Typist typist(bio);
    QString shownText;
    // Reads the text while the window is shown, since the watcher closes it right after.
    OpenWatcher watcher(bio, [&] { shownText = bio->Web->toPlainText(); });
    typist.type(typed);
    QTRY_COMPARE(watcher.opened, opens ? 1 : 0);
    QVERIFY(!bio->isVisible());
    // After opening, every flag is clear; otherwise only the first `flags` entries stay set.
    QList<bool> expected(15, false);
    for (int i = 0; i < flags; ++i)
        expected[i] = true;
    QCOMPARE(bio->Key, expected);
    if (opens) {
        QVERIFY(bio->AWeb);
        QVERIFY(shownText.contains(maker::Name));
    }
}

void tst_AuthorBiography::closing()
{
    Typist typist(bio);
    bool escapeKeptOpen = false;
    bool shiftKeptOpen = false;
    bool shiftEscapeClosed = false;
    OpenWatcher watcher(bio, [&] {
        // A plain Esc must not close the window; the two ticks give any delayed close time to
        // happen.
        QTest::keyClick(bio, Qt::Key_Escape);
        Typist::tick();
        Typist::tick();
        escapeKeptOpen = bio->isVisible();
        QTest::keyClick(bio, Qt::Key_Shift);
        Typist::tick();
        shiftKeptOpen = bio->isVisible();
        shiftEscape(bio);
        // Waits up to one second, processing events, for Shift+Esc to hide the window.
        shiftEscapeClosed = QTest::qWaitFor([&] { return !bio->isVisible(); }, 1000);
    });
    typist.type(Sequence);
    QTRY_COMPARE(watcher.opened, 1);
    QVERIFY(escapeKeptOpen);
    QVERIFY(shiftKeptOpen);
    QVERIFY(shiftEscapeClosed);

    // Shift+Esc does nothing to a hidden window.
    shiftEscape(bio);
    Typist::tick();
    QVERIFY(!bio->isVisible());
}

void tst_AuthorBiography::biographyLoadedOnce()
{
    Typist typist(bio);
    OpenWatcher first(bio, [&] { shiftEscape(bio); });
    typist.type(Sequence);
    QTRY_COMPARE(first.opened, 1);
    QVERIFY(bio->AWeb);

    // What the window shows now stays: the biography is not loaded again.
    QVERIFY(bio->Web->loadDocument(QStringLiteral("<p>left as it was</p>")));
    QString second;
    OpenWatcher again(bio, [&] {
        second = bio->Web->toPlainText().trimmed();
        shiftEscape(bio);
    });
    // The 6 s pause is over the 5 s gap limit, so the second sequence starts from no flags.
    typist.type(QStringLiteral("6s ") + Sequence);
    QTRY_COMPARE(again.opened, 1);
    QCOMPARE(second, QStringLiteral("left as it was"));
}

void tst_AuthorBiography::biographyHtml()
{
    const QString html = authorBiographyHtml();
    const QRegularExpression style(QStringLiteral("<style>(.*)</style>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = style.match(html);
    QVERIFY(m.hasMatch());
    QString css = m.captured(1);
    // Spaces are removed so that both "text-align: justify" and "text-align:justify" match.
    css.remove(u' ');
    QVERIFY(css.contains(QStringLiteral("p{")));
    for (const char *rule : {"text-align:justify", "text-indent:24px", "margin:0"})
        QVERIFY2(css.contains(QLatin1String(rule)), rule);

    // Rendered: every paragraph justified with the indent.
    QTextDocument doc;
    doc.setHtml(html);
    QVERIFY(doc.blockCount() >= 2);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Empty blocks carry no text, so their format is not checked.
        if (b.text().isEmpty())
            continue;
        // Only the horizontal part of the alignment is compared, so a vertical flag would not
        // spoil the match.
        QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
        QCOMPARE(b.blockFormat().textIndent(), 24.0);
        QCOMPARE(b.blockFormat().topMargin(), 0.0);
        QCOMPARE(b.blockFormat().bottomMargin(), 0.0);
    }
    QVERIFY(doc.toPlainText().contains(maker::Name));
}

QTEST_MAIN(tst_AuthorBiography)
#include "tst_authorbiography.moc"

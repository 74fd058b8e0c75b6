/*
 * Exercises HtmlView through Qt Test data rows: each *_data function fills columns that its test
 * function fetches. Document-state rows drive the view through navigate, load, write and close,
 * then check whether a document exists and which text remains. Link tests find a link's screen
 * point with pointOn, click it, and record the URLs handed to the URL opener override. cleanup
 * clears that override after each test. Resource tests check that a local picture leaves the
 * page's height small, and that LoopbackListener sees no connection while a page names loopback
 * HTTP addresses.
 */
#include "platform/widgets/htmlview.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::HtmlView;

namespace {

// A listening socket on the loopback interface that only counts who called.
class LoopbackListener
{
public:
    // Binding to port 0, left by the value-initialised address, lets the system choose a free
    // loopback port, which getsockname then reads back. If any step fails, the chain stops early
    // and m_port stays 0, which remoteResourcesNotFetched checks with port() > 0.
    LoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_fd, 4) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    // Only a socket that was actually made is closed; m_fd stays -1 when socket() failed.
    ~LoopbackListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }
    // A listening socket polls readable once a connection waits in its backlog, so a positive poll
    // result means something connected; nothing is accepted. The zero timeout makes this an
    // instant check. With m_fd at -1, poll ignores the entry and returns 0.
    bool called() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The view shown at a size where a short document fits without scrolling.
struct ShownView
{
    // Navigating to about: gives the view a document; documentStates shows that loadDocument does
    // nothing on a view without one.
    ShownView()
    {
        view.resize(400, 300);
        view.show();
        view.navigate(QUrl(QStringLiteral("about:")));
    }
    HtmlView view;
};

// A point on the visible text `text`, in viewport coordinates.
QPoint pointOn(const HtmlView &view, const QString &text)
{
    // Only the first match counts. The cursor sits one character inside the match, so the centre
    // of its rectangle falls on the text and not on the boundary before it. For example, "the
    // link" in "before the link after" starts at 7, so the cursor goes to 8, between 't' and 'h'.
    // The result is (-1, -1) when the text is absent.
    const QTextCursor found = view.document()->find(text);
    if (found.isNull())
        return QPoint(-1, -1);
    QTextCursor c(view.document());
    c.setPosition(found.selectionStart() + 1);
    return view.cursorRect(c).center();
}

} // namespace

class tst_HtmlView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and data row. clickedLinks installs a lambda that captures a
    // local list by reference, so the lambda must not outlive that test.
    void cleanup() { platform::setUrlOpenerOverride(nullptr); }
    void documentStates_data();
    void documentStates();
    void navigateOnlyToAbout_data();
    void navigateOnlyToAbout();
    void clickedLinks_data();
    void clickedLinks();
    void readOnly();
    void localImagesNotRead_data();
    void localImagesNotRead();
    void remoteResourcesNotFetched();
};

void tst_HtmlView::documentStates_data()
{
    // Steps: "about" navigates to the empty page, "load:X" loads X,
    // "write:X" writes X, "close" closes the document.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("hasDocument");
    QTest::addColumn<QString>("text");

    QTest::newRow("fresh view: no document") << QStringList() << false << "";
    QTest::newRow("load without a document does nothing") << QStringList{"load:<p>a</p>"} << false << "";
    // The closing step also returns false here, because no write ever opened a document.
    QTest::newRow("write without a document does nothing") << QStringList{"write:<p>a</p>", "close"} << false << "";
    QTest::newRow("about: an empty document") << QStringList{"about"} << true << "";
    QTest::newRow("load after about") << QStringList{"about", "load:<p>a</p>"} << true << "a";
    QTest::newRow("load replaces") << QStringList{"about", "load:<p>a</p>", "load:<p>b</p>"} << true << "b";
    QTest::newRow("about empties a loaded document") << QStringList{"about", "load:<p>a</p>", "about"} << true << "";
    // Successive writes build one document until close, so the two halves join into "ab" inside
    // the bold tag.
    QTest::newRow("writes into an open document append")
        << QStringList{"about", "write:<b>a", "write:b</b>", "close"} << true << "ab";
    // After a close, the next write starts a fresh document instead of appending to the closed
    // one.
    QTest::newRow("a write after close starts over")
        << QStringList{"about", "write:a", "close", "write:b", "close"} << true << "b";
    QTest::newRow("a write replaces a loaded document")
        << QStringList{"about", "load:<p>a</p>", "write:b", "close"} << true << "b";
    QTest::newRow("scripts are text nobody runs, and not shown")
        << QStringList{"about", "load:<script>document.write('x')</script><p>a</p>"} << true << "a";
}

// Each load, write or close result is compared with hasDocument(), so these calls must report
// success exactly when a document exists to act on.
void tst_HtmlView::documentStates()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, hasDocument);
    QFETCH(QString, text);

    HtmlView view;
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("about"))
            QVERIFY(view.navigate(QUrl(QStringLiteral("about:"))));
        else if (step == QLatin1String("close"))
            QCOMPARE(view.closeDocument(), view.hasDocument());
        else if (step.startsWith(QLatin1String("load:")))
            QCOMPARE(view.loadDocument(step.mid(5)), view.hasDocument());
        else if (step.startsWith(QLatin1String("write:")))
            QCOMPARE(view.writeDocument(step.mid(6)), view.hasDocument());
        else
            QFAIL("unknown step");
    }
    QCOMPARE(view.hasDocument(), hasDocument);
    // Trimmed so that whitespace the plain-text conversion puts around paragraphs does not count.
    QCOMPARE(view.toPlainText().trimmed(), text);
}

void tst_HtmlView::navigateOnlyToAbout_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("taken");

    // The about scheme is accepted in any letter case, with or without "blank"; every other scheme
    // and relative addresses are refused.
    QTest::newRow("about:") << "about:" << true;
    QTest::newRow("about:blank") << "about:blank" << true;
    QTest::newRow("ABOUT:BLANK") << "ABOUT:BLANK" << true;
    QTest::newRow("http") << "http://example.org/" << false;
    QTest::newRow("file") << "file:///etc/hostname" << false;
    QTest::newRow("relative") << "page.html" << false;
}

void tst_HtmlView::navigateOnlyToAbout()
{
    QFETCH(QString, url);
    QFETCH(bool, taken);

    HtmlView view;
    // The return value says whether the address was taken, and a fresh view gains a document only
    // from a taken address.
    QCOMPARE(view.navigate(QUrl(url)), taken);
    QCOMPARE(view.hasDocument(), taken);

    // A document already shown stays when an address is refused.
    HtmlView shown;
    // When the address is taken, the loaded text is replaced by the empty page; when it is
    // refused, "kept" remains.
    shown.navigate(QUrl(QStringLiteral("about:")));
    shown.loadDocument(QStringLiteral("<p>kept</p>"));
    shown.navigate(QUrl(url));
    QCOMPARE(shown.toPlainText().trimmed(), taken ? QString() : QStringLiteral("kept"));
}

// Only http and https links with a host, and a mailto with an address, are expected to reach the
// opener. Schemeless, host-relative, anchor and other-scheme links are not.
void tst_HtmlView::clickedLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("opened");

    QTest::newRow("http") << "http://example.org/page" << true;
    QTest::newRow("https") << "https://example.org/" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << true;
    QTest::newRow("mailto") << "mailto:team@example.org" << true;
    QTest::newRow("file") << "file:///etc/hostname" << false;
    QTest::newRow("ftp") << "ftp://example.org/" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("relative page") << "page.html" << false;
    QTest::newRow("relative to the host") << "//example.org/page" << false;
    QTest::newRow("in-page anchor") << "#top" << false;
    QTest::newRow("http without a host") << "http:page" << false;
    QTest::newRow("empty mailto") << "mailto:" << false;
}

void tst_HtmlView::clickedLinks()
{
    QFETCH(QString, href);
    QFETCH(bool, opened);

    QList<QUrl> asked;
    // Returning true reports the URL as opened, so the test records requests without launching
    // anything outside.
    platform::setUrlOpenerOverride([&asked](const QUrl &url) {
        asked << url;
        return true;
    });
    ShownView v;
    // Escaping keeps quotes and ampersands in the href inside the attribute value.
    v.view.loadDocument(QStringLiteral("<p>before <a href=\"%1\">the link</a> after</p>").arg(href.toHtmlEscaped()));
    const QPoint at = pointOn(v.view, QStringLiteral("the link"));
    // Confirms that the point lies on the anchor before clicking, so a count of zero means the
    // link was refused, not missed.
    QCOMPARE(v.view.anchorAt(at), href);

    // Mouse events go to the viewport, the child of the scroll area that receives them.
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(asked.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(asked.first(), QUrl(href));
    // Whatever was clicked, the view shows the same page.
    QCOMPARE(v.view.toPlainText().trimmed(), QStringLiteral("before the link after"));

    // Clicking beside the link opens nothing.
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, pointOn(v.view, QStringLiteral("efore")));
    // The second click lands one character into "before", outside the anchor, so the count must
    // not change.
    QCOMPARE(asked.size(), opened ? 1 : 0);
}

void tst_HtmlView::readOnly()
{
    ShownView v;
    v.view.loadDocument(QStringLiteral("<p>fixed</p>"));
    v.view.setFocus();
    // Typing and Backspace must both leave the loaded text as it was.
    QTest::keyClicks(v.view.viewport(), QStringLiteral("typed"));
    QTest::keyClick(v.view.viewport(), Qt::Key_Backspace);
    QCOMPARE(v.view.toPlainText().trimmed(), QStringLiteral("fixed"));
}

void tst_HtmlView::localImagesNotRead_data()
{
    // Each src is formatted with the temporary folder's path. The relative row relies on the test
    // making that folder current.
    QTest::addColumn<QString>("src"); // %1 is the folder holding a 60 x 80 picture.png
    QTest::addColumn<bool>("asBackground");

    QTest::newRow("absolute file URL") << "file://%1/picture.png" << false;
    QTest::newRow("plain absolute path") << "%1/picture.png" << false;
    QTest::newRow("relative to the current folder") << "picture.png" << false;
    QTest::newRow("background picture") << "file://%1/picture.png" << true;
}

void tst_HtmlView::localImagesNotRead()
{
    QFETCH(QString, src);
    QFETCH(bool, asBackground);

    QTemporaryDir dir;
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("picture.png"))));
    const QString oldCurrent = QDir::currentPath();
    // The current folder is switched so that the bare name "picture.png" resolves to the saved
    // file.
    QDir::setCurrent(dir.path());

    const QString url = src.arg(dir.path());
    const QString html =
        asBackground ? QStringLiteral("<table><tr><td background=\"%1\" width=\"10\">x</td></tr></table>").arg(url)
                     : QStringLiteral("<img src=\"%1\">").arg(url);
    ShownView v;
    v.view.loadDocument(html);
    // Lets queued events run before the document is inspected.
    QTest::qWait(20);
    const QVariant shown = v.view.document()->resource(QTextDocument::ImageResource, QUrl(url));
    // The page with the picture would be at least 80 pixels high.
    const qreal height = v.view.document()->size().height();
    // Restored before the checks, because a failing QVERIFY returns at once and would otherwise
    // leave the process in the temporary folder.
    QDir::setCurrent(oldCurrent);

    // 40 is half the picture's 80-pixel height; a page containing the picture could not be this
    // short.
    QVERIFY2(height < 40, qPrintable(QString::number(height)));
    // The resource may be null or some placeholder, as long as it is not the 60 x 80 picture.
    QVERIFY(shown.value<QImage>().size() != picture.size());
}

void tst_HtmlView::remoteResourcesNotFetched()
{
    LoopbackListener listener;
    // A port of 0 means the listener could not be set up.
    QVERIFY(listener.port() > 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(listener.port());
    ShownView v;
    v.view.loadDocument(QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1/style.css\"></head>"
                                       "<body style=\"background-image: url(%1/back.png)\">"
                                       "<img src=\"%1/picture.png\" width=\"60\" height=\"80\"><p>text</p>"
                                       "</body></html>")
                            .arg(base));
    // An http address is refused like any address other than about.
    QVERIFY(!v.view.navigate(QUrl(base + QStringLiteral("/page.html"))));
    // Gives any connection attempt 200 ms to reach the listener's backlog before it is polled.
    QTest::qWait(200);
    QVERIFY(!listener.called());
    // The picture's place stays empty: nothing but transparent pixels.
    const QImage img =
        v.view.document()->resource(QTextDocument::ImageResource, QUrl(base + "/picture.png")).value<QImage>();
    // A null image or a transparent first pixel both mean that the remote picture's content was
    // not drawn.
    QVERIFY(img.isNull() || img.pixelColor(0, 0).alpha() == 0);
}

QTEST_MAIN(tst_HtmlView)
#include "tst_htmlview.moc"

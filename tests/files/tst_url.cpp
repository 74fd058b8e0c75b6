/*
 * Checks NFile's URL helpers against a temporary folder that FilesFixture installs as the
 * executable's folder. It covers URLFormat's percent-decoding, URLtoFileName's mapping of a site
 * and an address to a path under that folder, and the two download methods against a LoopbackHttp
 * server on 127.0.0.1. initTestCase must run first, since it clears the proxy variables and builds
 * fx, and every expected path is built with fx's path(). One NFile, F, serves all tests, and
 * cleanupTestCase destroys the fixture, whose destructor clears the folder override.
 */
#include "filesfixture.h"
#include "loopbackhttp.h"
#include "lumvar/files/nfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class tst_Url : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void urlFormat_data();
    void urlFormat();
    void decodesEveryCyrillicLetter();
    void urlToFileName_data();
    void urlToFileName();
    void shortFormHasNoSite();
    void downloadsCreateFolders();
    void errorPageOnlyForFirstTransport();

private:
    // Shared by every test; the paths its methods return are expected under fx's folder, the
    // executable-folder override the fixture sets.
    NFile F;
    // Held by pointer so it is built in initTestCase, after the proxy variables are cleared, and
    // torn down in cleanupTestCase.
    std::unique_ptr<FilesFixture> fx;
};

void tst_Url::initTestCase()
{
    bypassProxies();
    fx = std::make_unique<FilesFixture>();
}

void tst_Url::cleanupTestCase()
{
    fx.reset();
}

void tst_Url::urlFormat_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Cyrillic") << "%D0%9F%D1%80%D0%B8" << QString::fromUtf8("При");
    // Only upper-case hex is decoded: "%d0%9f" comes back unchanged.
    QTest::newRow("lower-case hex left") << "%d0%9f"
                                         << "%d0%9f";
    // One lower-case digit keeps the whole "%D0%9f" sequence encoded, and the lower-case "%2f"
    // stays too.
    QTest::newRow("mixed case left") << "%D0%9f%2f"
                                     << "%D0%9f%2f";
    QTest::newRow("space and slash") << "a%20b%2Fc"
                                     << "a b/c";
    // Printable ASCII from %20 up to %7F is decoded; codes below %20, as in the next row, stay as
    // escapes.
    QTest::newRow("first and last ASCII") << "%20%7F" << QStringLiteral(u" \u007F");
    QTest::newRow("controls left") << "%1F%00%0A"
                                   << "%1F%00%0A";
    // A byte that does not form a known UTF-8 sequence is left encoded.
    QTest::newRow("lone high byte left") << "%80%FF"
                                         << "%80%FF";
    // A "%25" decoded joins the text after it, decoded again when its code
    // comes later in the same pass, or by a later pass.
    QTest::newRow("%25 then higher code") << "%2541"
                                          << "A";
    // Traces: "%2541" gives "%41", whose code follows %25, so it becomes "A" in the same pass;
    // "%2520" gives "%20", whose code was handled before %25, so it stays.
    QTest::newRow("%25 then lower code") << "%2520"
                                         << "%20";
    // "%25D0%259F" first gives "%D0%9F", a pair that only a later pass turns into one letter.
    QTest::newRow("%25 then Cyrillic") << "%25D0%259F" << QString::fromUtf8("П");
    QTest::newRow("pass 1 letters") << "%D0%81%D1%91%D0%84" << QString::fromUtf8("ЁёЄ");
    QTest::newRow("pass 1 symbols") << "%E2%84%96%E2%82%AC%C2%A0" << QString::fromUtf8("№€\u00A0");
    QTest::newRow("unassigned 152") << "%C2%98" << QStringLiteral(u"\u0098");
    QTest::newRow("alphabet ends") << "%D0%90%D0%AF%D0%B0%D0%BF%D1%80%D1%8F" << QString::fromUtf8("АЯапря");
    // A well-formed two-byte sequence outside the characters the decoder knows stays encoded.
    QTest::newRow("not Windows-1251") << "%D3%80"
                                      << "%D3%80";
    // An escape cut short at the end of the text is kept as written.
    QTest::newRow("truncated") << "%D0%9"
                               << "%D0%9";
    // No escapes: '+' is not read as a space, and the text comes back as is.
    QTest::newRow("plain") << "http://x.org/a+b?c=d"
                           << "http://x.org/a+b?c=d";
}

void tst_Url::urlFormat()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(F.URLFormat(url), expected);
}

// Every letter of the Russian alphabet comes back from its UTF-8 encoding.
void tst_Url::decodesEveryCyrillicLetter()
{
    // toPercentEncoding writes upper-case hex, the only case URLFormat decodes, so all 66 letters,
    // Ё and ё included, must come back.
    const QString letters = QString::fromUtf8("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    const QString encoded = QString::fromLatin1(letters.toUtf8().toPercentEncoding());
    QCOMPARE(F.URLFormat(encoded), letters);
}

void tst_Url::urlToFileName_data()
{
    // site is the base for a relative address, f0 is appended to the name, completed is the
    // address after the call, and f is the name relative to fx's folder.
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("f0");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("f");
    // f0 is appended as text: "page.htm" with ".txt" gives "page.htm.txt". In the next row, a
    // trailing slash followed by "index.html" gives a file inside that folder, and the slashes
    // between site and address are joined into one.
    QTest::newRow("relative with site") << "http://example.org"
                                        << "docs/page.htm"
                                        << ".txt"
                                        << "http://example.org/docs/page.htm"
                                        << "example.org/docs/page.htm.txt";
    QTest::newRow("slashes on both sides") << "http://example.org/"
                                           << "/docs/"
                                           << "index.html"
                                           << "http://example.org/docs/"
                                           << "example.org/docs/index.html";
    QTest::newRow("absolute ignores site") << "http://example.org"
                                           << "https://other.net/a/b"
                                           << ""
                                           << "https://other.net/a/b"
                                           << "other.net/a/b";
    QTest::newRow("query and port") << ""
                                    << "http://127.0.0.1:8080/find?q=a|b&n=<1>"
                                    << ".html"
                                    << "http://127.0.0.1:8080/find?q=a|b&n=<1>"
                                    << "127.0.0.1_8080/find_q=a_b&n=_1_.html";
    // The name is percent-decoded, but the completed address is not.
    QTest::newRow("Cyrillic decoded") << ""
                                      << "http://ru.org/%D0%9F%D1%80%D0%B8%20x.html"
                                      << ""
                                      << "http://ru.org/%D0%9F%D1%80%D0%B8%20x.html"
                                      << QString::fromUtf8("ru.org/При x.html");
    QTest::newRow("double slash inside") << ""
                                         << "http://a.org//b"
                                         << ""
                                         << "http://a.org//b"
                                         << "a.org/b";
    // An empty address ignores site and f0: both outputs come back empty, and the "stale" name is
    // cleared.
    QTest::newRow("empty") << "http://example.org"
                           << ""
                           << "x"
                           << ""
                           << "";
    // A name from a URL never leaves the executable's folder.
    QTest::newRow("dot-dot segments") << ""
                                      << "http://evil.org/../../etc/passwd"
                                      << ""
                                      << "http://evil.org/../../etc/passwd"
                                      << "evil.org/__/__/etc/passwd";
    // A whole "." segment becomes "_", just as a ".." segment becomes "__".
    QTest::newRow("dot segment") << ""
                                 << "http://evil.org/./x"
                                 << ""
                                 << "http://evil.org/./x"
                                 << "evil.org/_/x";
    // Upper-case "%2E%2E" decodes to ".." and is replaced; lower-case "%2e%2e" stays literal text,
    // so it is no dot segment.
    QTest::newRow("encoded dots") << ""
                                  << "http://evil.org/%2E%2E/%2e%2e/x"
                                  << ""
                                  << "http://evil.org/%2E%2E/%2e%2e/x"
                                  << "evil.org/__/%2e%2e/x";
    // A decoded backslash splits segments, so "..\..\x" gives two "__" folders.
    QTest::newRow("encoded backslashes") << ""
                                         << "http://evil.org/..%5C..%5Cx"
                                         << ""
                                         << "http://evil.org/..%5C..%5Cx"
                                         << "evil.org/__/__/x";
    // With no site, the leading slash is dropped from the address, and the ".." left over becomes
    // "__".
    QTest::newRow("dot-dot relative") << ""
                                      << "/../x"
                                      << ""
                                      << "../x"
                                      << "__/x";
    // The segment check runs after f0 is appended: "a/" plus ".." makes a ".." segment too.
    QTest::newRow("dot-dot from f0") << ""
                                     << "http://h.org/a/"
                                     << ".."
                                     << "http://h.org/a/"
                                     << "h.org/a/__";
    // Only segments that are exactly "." or ".." change.
    QTest::newRow("dots in names stay") << ""
                                        << "http://h.org/.cfg/a..b/..."
                                        << ""
                                        << "http://h.org/.cfg/a..b/..."
                                        << "h.org/.cfg/a..b/...";
    // Leading slashes never reach the name, so it stays relative to fx's folder.
    QTest::newRow("absolute path") << ""
                                   << "//etc/passwd"
                                   << ""
                                   << "/etc/passwd"
                                   << "etc/passwd";
    QTest::newRow("file scheme") << ""
                                 << "file:///etc/passwd"
                                 << ""
                                 << "file:///etc/passwd"
                                 << "etc/passwd";
    // Backslashes become slashes, and the drive's colon becomes '_'.
    QTest::newRow("drive") << ""
                           << "C:\\Windows\\x.ini"
                           << ""
                           << "C:\\Windows\\x.ini"
                           << "C_/Windows/x.ini";
}

void tst_Url::urlToFileName()
{
    QFETCH(QString, site);
    QFETCH(QString, url);
    QFETCH(QString, f0);
    QFETCH(QString, completed);
    QFETCH(QString, f);
    // Preset so the test shows that the call overwrites name, even when the result is empty.
    QString name = QStringLiteral("stale");
    // URLtoFileName completes the address in place, so it gets a copy to compare with completed.
    QString address = url;
    const QString result = F.URLtoFileName(site, address, name, f0);
    QCOMPARE(address, completed);
    QCOMPARE(name, f);
    // An empty address yields a null string; any other address yields the full path under fx's
    // folder.
    QCOMPARE(result, url.isEmpty() ? QString() : fx->path(f));
    if (!url.isEmpty()) {
        // cleanPath folds any ".." left in the result, and the trailing '/' stops a sibling
        // folder, whose name merely begins with the fixture's, from passing the prefix check.
        const QString inside = QFileInfo(fx->dir.path()).canonicalFilePath() + u'/';
        QVERIFY2(QDir::cleanPath(result).startsWith(inside), qPrintable(result));
    }
}

void tst_Url::shortFormHasNoSite()
{
    // The two-argument form takes no site: an absolute address supplies its own host, and a
    // relative one is used as the name.
    QCOMPARE(F.URLtoFileName("http://a.org/b?c", ".htm"), fx->path("a.org/b_c.htm"));
    QCOMPARE(F.URLtoFileName("b/c", ""), fx->path("b/c"));
}

// The target's folder chain appears with a download worth saving.
void tst_Url::downloadsCreateFolders()
{
    LoopbackHttp server;
    server.route("/page", LoopbackHttp::response(200, "text"));
    const QString first = fx->path("a/b/c/page1.html");
    const QString second = fx->path("d/e/page2.html");
    // Neither a/b/c nor d/e exists beforehand, so each download method has to build its chain.
    QVERIFY(F.URLDownLoad1(server.url("/page"), first));
    QVERIFY(F.URLDownLoad2(server.url("/page"), second));
    QCOMPARE(readBytes(first), QByteArray("text"));
    QCOMPARE(readBytes(second), QByteArray("text"));
    // A folder where the chain needs one: no file.
    QVERIFY(writeBytes(fx->path("plain"), "x"));
    // Both methods fail when "plain", a regular file, stands where a folder must be made.
    QVERIFY(!F.URLDownLoad1(server.url("/page"), fx->path("plain/page.html")));
    QVERIFY(!F.URLDownLoad2(server.url("/page"), fx->path("plain/page.html")));
}

void tst_Url::errorPageOnlyForFirstTransport()
{
    LoopbackHttp server;
    server.route("/gone", LoopbackHttp::response(404, "<h1>Not here</h1>"));
    const QString first = fx->path("err1/gone.html");
    // The first method saves a 404 body as the page and reports success.
    QVERIFY(F.URLDownLoad1(server.url("/gone"), first));
    QCOMPARE(readBytes(first), QByteArray("<h1>Not here</h1>"));
    // The second method reports failure on the same answer and makes no folder for it.
    QVERIFY(!F.URLDownLoad2(server.url("/gone"), fx->path("err2/gone.html")));
    QVERIFY(!QFileInfo::exists(fx->path("err2")));
}

// Runs on QCoreApplication, so the suite needs no GUI.
QTEST_GUILESS_MAIN(tst_Url)
#include "tst_url.moc"

/*
 * Tests the two download functions, one built on libcurl and one on Qt's network stack, against a
 * loopback HTTP server whose routes each test fills with canned bytes or a handler that drives the
 * connection. Most cases are data-driven over a Client column; the download helper picks the
 * function, writes into a shared temporary folder, and the test then checks the return value, the
 * target's bytes and that the folder holds nothing else. init gives every test a fresh server and
 * short timeouts. cleanup drops the server, clears the timeout and limit overrides and empties the
 * folder, so no case sees another's routes, limits or files.
 */
#include "loopbackhttp.h"
#include "platform/os/download.h"
#include "platform/os/registry.h"
#include "tempconfighome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Chooses which of the two platform functions download() calls; declared as a metatype below so it
// can be a QTest column.
enum class Client { Curl, Qt };

// The default, empty PrepareTarget is passed on unchanged to whichever function runs.
bool download(Client client, const QString &url, const QString &target, const platform::PrepareTarget &prepare = {})
{
    return client == Client::Curl ? platform::downloadWithCurl(url, target, prepare)
                                  : platform::downloadWithQt(url, target, prepare);
}

QByteArray readAll(const QString &name)
{
    QFile f(name);
    // A missing file reads as "<missing>" rather than as empty, so the "200 empty" case, which
    // expects an empty QByteArray, cannot pass when no file was written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // Truncates first and is true only when every byte went out, so "previous" fully replaces
    // whatever an earlier case left.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Everything in the folder, temporaries of the atomic writer included.
QStringList entries(const QString &folder)
{
    // Hidden is needed so dot-named temporaries are counted; dropping "." and ".." makes an empty
    // folder give an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray pattern(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char('a' + (i * 7 + i / 251) % 26);
    return b;
}

// Resident set size figures of this process, in KiB.
qint64 statusKiB(const char *key)
{
    // Returns -1 if the status file cannot be read or no line starts with key.
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

// Needed for QTest::addColumn<Client> and QFETCH to carry the enum.
Q_DECLARE_METATYPE(Client)

class tst_Download : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void savesResponse_data();
    void savesResponse();
    void brokenTransferFails_data();
    void brokenTransferFails();
    void unreachableLeavesNoTrace_data();
    void unreachableLeavesNoTrace();
    void stalledServerKeepsCallerResponsive_data();
    void stalledServerKeepsCallerResponsive();
    void fullDiskLeavesNoPartialFile_data();
    void fullDiskLeavesNoPartialFile();
    void largeBodyIsStreamed();
    void tricklingServerIsStoppedByDeadline_data();
    void tricklingServerIsStoppedByDeadline();
    void endlessBodyIsStoppedBySizeCap_data();
    void endlessBodyIsStoppedBySizeCap();
    void oversizedHeadersAreRefused_data();
    void oversizedHeadersAreRefused();
    void limitsComeFromSettings();

private:
    // Adds only the column; the caller adds one row per client.
    void addClients();

    // Downloads read their limits from the store: never the real home's.
    TempConfigHome m_config;
    // Made once for the whole run; cleanup empties it after each test.
    QTemporaryDir m_dir;
    // Replaced in init for every test, so routes never carry over.
    std::unique_ptr<LoopbackHttp> m_server;
};

void tst_Download::initTestCase()
{
    bypassProxies();
    QVERIFY(m_dir.isValid());
}

void tst_Download::init()
{
    m_server = std::make_unique<LoopbackHttp>();
    // A zero port means the server is not listening.
    QVERIFY(m_server->port() != 0);
    // Short timeouts keep the stalled-server cases inside their five-second bound; some tests set
    // their own.
    platform::setDownloadTimeouts({2000, 300});
}

void tst_Download::cleanup()
{
    m_server.reset();
    // Back to the defaults, so the next test and limitsComeFromSettings start from the stored
    // settings.
    platform::setDownloadTimeouts({});
    platform::setDownloadLimits(std::nullopt);
    // Removes leftover temporaries too, so each entries() check starts from an empty folder.
    for (const QString &name : entries(m_dir.path()))
        QFile::remove(m_dir.filePath(name));
}

void tst_Download::addClients()
{
    QTest::addColumn<Client>("client");
}

// path, what the server answers, whether the client saves it, and what.
void tst_Download::savesResponse_data()
{
    QTest::addColumn<Client>("client");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("content");
    // 3 * 131072 + 17 = 393233 bytes: three whole blocks and a short tail.
    const QByteArray big = pattern(3 * 131072 + 17); // several blocks of either client
    for (const Client c : {Client::Curl, Client::Qt}) {
        const char *name = c == Client::Curl ? "curl" : "qt";
        QTest::addRow("%s 200", name) << c << QByteArray("/ok") << true << QByteArray("hello");
        QTest::addRow("%s 200 empty", name) << c << QByteArray("/empty") << true << QByteArray();
        QTest::addRow("%s 200 big", name) << c << QByteArray("/big") << true << big;
        // /old redirects to /ok, so following it must save "hello".
        QTest::addRow("%s redirect", name) << c << QByteArray("/old") << true << QByteArray("hello");
        // Only the first client keeps error pages.
        QTest::addRow("%s 404 page", name)
            << c << QByteArray("/missing") << (c == Client::Curl) << QByteArray("no such page");
        // /loop redirects to itself; both clients must give up and leave "previous" in place.
        QTest::addRow("%s redirect loop", name) << c << QByteArray("/loop") << false << QByteArray();
    }
}

void tst_Download::savesResponse()
{
    QFETCH(Client, client);
    QFETCH(QByteArray, path);
    QFETCH(bool, saved);
    QFETCH(QByteArray, content);
    m_server->route("/ok", LoopbackHttp::response(200, "hello"));
    m_server->route("/empty", LoopbackHttp::response(200, QByteArray()));
    // Built with the same call as the "big" row, so the saved bytes can equal that column.
    m_server->route("/big", LoopbackHttp::response(200, pattern(3 * 131072 + 17)));
    m_server->route("/old", LoopbackHttp::redirect("/ok"));
    m_server->route("/missing", LoopbackHttp::response(404, "no such page"));
    m_server->route("/loop", LoopbackHttp::redirect("/loop"));

    const QString target = m_dir.filePath("page.html");
    // A file already there shows whether a failed download left it untouched.
    QVERIFY(writeAll(target, "previous"));
    QCOMPARE(download(client, m_server->url(path), target), saved);
    QCOMPARE(readAll(target), saved ? content : QByteArray("previous"));
    // Only the target remains: no temporary is left, on success or on failure.
    QCOMPARE(entries(m_dir.path()), QStringList{"page.html"});
}

void tst_Download::brokenTransferFails_data()
{
    QTest::addColumn<Client>("client");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("hadFile");
    const QByteArray full = LoopbackHttp::response(200, pattern(400000));
    // Half of the full response's bytes, so the body ends far short of 400000 bytes.
    const QByteArray lengthCut = full.left(full.size() / 2);
    // Chunks that never reach the closing empty one.
    const QByteArray chunkCut = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "10000\r\n"
                                + pattern(0x10000) + "\r\n10000\r\n" + pattern(0x8000);
    for (const Client c : {Client::Curl, Client::Qt}) {
        const char *name = c == Client::Curl ? "curl" : "qt";
        // With no earlier file, the failure must leave the folder empty.
        QTest::addRow("%s, length, new file", name) << c << lengthCut << false;
        QTest::addRow("%s, length, over a file", name) << c << lengthCut << true;
    }
    // Qt (6.4) takes a chunked body cut short for a whole one and gives no
    // way to tell; only libcurl is held to it.
    QTest::newRow("curl, chunks, over a file") << Client::Curl << chunkCut << true;
}

// The server hangs up before the end of the body.
void tst_Download::brokenTransferFails()
{
    QFETCH(Client, client);
    QFETCH(QByteArray, answer);
    QFETCH(bool, hadFile);
    // The route answers with these bytes as they stand.
    m_server->route("/cut", answer);
    const QString target = m_dir.filePath("cut.bin");
    if (hadFile)
        QVERIFY(writeAll(target, "previous"));

    QVERIFY(!download(client, m_server->url("/cut"), target));
    if (hadFile)
        QCOMPARE(readAll(target), QByteArray("previous"));
    QCOMPARE(entries(m_dir.path()), hadFile ? QStringList{"cut.bin"} : QStringList());
}

void tst_Download::unreachableLeavesNoTrace_data()
{
    addClients();
    QTest::newRow("curl") << Client::Curl;
    QTest::newRow("qt") << Client::Qt;
}

// Neither the target nor its folder appears when there is nothing to save,
// and a refused folder abandons a good download.
void tst_Download::unreachableLeavesNoTrace()
{
    QFETCH(Client, client);
    m_server->route("/ok", LoopbackHttp::response(200, "hello"));
    const QString live = m_server->url("/ok");
    // Bound but not listening: connecting is refused.
    const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Binding port 0 lets the kernel pick a free port; getsockname reads it back into a.
    QVERIFY(::bind(bound, reinterpret_cast<sockaddr *>(&a), len) == 0
            && ::getsockname(bound, reinterpret_cast<sockaddr *>(&a), &len) == 0);
    // Closes the socket on every exit, including a failed QVERIFY that returns early.
    const auto closeBound = qScopeGuard([bound] { ::close(bound); });
    const QString refused = QStringLiteral("http://127.0.0.1:%1/ok").arg(ntohs(a.sin_port));

    // Counts calls so the test can tell when the target was prepared.
    int prepared = 0;
    const auto prepare = [&prepared] {
        ++prepared;
        return true;
    };
    const QString target = m_dir.filePath("p.html");
    // Neither a refused connection nor an unsupported scheme may reach the prepare step.
    QVERIFY(!download(client, refused, target, prepare));
    QVERIFY(!download(client, "gopher://127.0.0.1/ok", target, prepare));
    QCOMPARE(prepared, 0);
    // A prepare step that returns false makes an otherwise good download fail, with nothing left
    // in the folder.
    QVERIFY(!download(client, live, target, [] { return false; }));
    QVERIFY(entries(m_dir.path()).isEmpty());
    QVERIFY(download(client, live, target, prepare));
    // A successful download prepares its target exactly once.
    QCOMPARE(prepared, 1);
}

void tst_Download::stalledServerKeepsCallerResponsive_data()
{
    QTest::addColumn<Client>("client");
    QTest::addColumn<bool>("headersFirst");
    QTest::newRow("curl, silent") << Client::Curl << false;
    QTest::newRow("curl, after headers") << Client::Curl << true;
    QTest::newRow("qt, silent") << Client::Qt << false;
    QTest::newRow("qt, after headers") << Client::Qt << true;
}

void tst_Download::stalledServerKeepsCallerResponsive()
{
    QFETCH(Client, client);
    QFETCH(bool, headersFirst);
    // Optionally sends headers promising 1000 bytes and only 10 of them, then holds the connection
    // without sending more.
    m_server->route("/stall", [headersFirst](LoopbackHttp::Connection &c) {
        if (headersFirst)
            c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nsome of it");
        c.hold();
    });
    int ticks = 0;
    QTimer window;
    // The timer fires only if the download keeps running this thread's event loop.
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
    window.start(20);
    QElapsedTimer t;
    t.start();
    const QString target = m_dir.filePath("stall.html");
    QVERIFY(!download(client, m_server->url("/stall"), target));
    // The timeouts set in init must end the wait well before five seconds.
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    // Three ticks of 20 ms mean events were processed for at least 60 ms.
    QVERIFY(ticks >= 3); // the caller's timers ran while it waited
    QVERIFY(entries(m_dir.path()).isEmpty());
}

void tst_Download::fullDiskLeavesNoPartialFile_data()
{
    QTest::addColumn<Client>("client");
    QTest::addColumn<bool>("tmpfs");
    QTest::newRow("curl, tmpfs") << Client::Curl << true;
    QTest::newRow("qt, tmpfs") << Client::Qt << true;
    QTest::newRow("curl, size limit") << Client::Curl << false;
    QTest::newRow("qt, size limit") << Client::Qt << false;
}

// A real full disk where we may mount one; the file-size limit stands in for
// it everywhere (the writes fail part-way either way).
void tst_Download::fullDiskLeavesNoPartialFile()
{
    QFETCH(Client, client);
    QFETCH(bool, tmpfs);
    // A 1 MiB body, far more than the 64 KiB that either branch allows to be written.
    m_server->route("/big", LoopbackHttp::response(200, pattern(1 << 20)));
    QTemporaryDir mnt;
    const QByteArray m = QFile::encodeName(mnt.path());
    // Mounting needs root; the size-limit rows cover hosts where it is refused.
    if (tmpfs && (::geteuid() != 0 || ::mount("tmpfs", m.constData(), "tmpfs", 0, "size=64k") != 0))
        QSKIP("cannot mount a small tmpfs here (needs root and mount rights)");
    const QString target = mnt.filePath("big.bin");
    QVERIFY(writeAll(target, "previous"));

    bool ok = true;
    if (tmpfs) {
        ok = download(client, m_server->url("/big"), target);
    } else {
        struct rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // process.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        ok = download(client, m_server->url("/big"), target);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    // Results are read before unmounting, since afterwards the path shows the underlying folder;
    // the checks come after the umount so a failing QVERIFY cannot return with the mount still in
    // place.
    const QByteArray after = readAll(target);
    const QStringList left = entries(mnt.path());
    if (tmpfs)
        ::umount(m.constData());
    QVERIFY(!ok);
    QCOMPARE(after, QByteArray("previous"));
    QCOMPARE(left, QStringList{"big.bin"});
}

// The second client holds the body in the file, not in memory: the peak
// resident size grows far less than the body, which is 200 MiB.
void tst_Download::largeBodyIsStreamed()
{
    constexpr qint64 Size = 200LL << 20;
    m_server->route("/huge", [](LoopbackHttp::Connection &c) {
        // The handler stops as soon as a send fails, for instance when the client hangs up.
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Size) + "\r\n\r\n"))
            return;
        const QByteArray chunk = pattern(1 << 20);
        for (qint64 sent = 0; sent < Size; sent += chunk.size()) {
            if (!c.send(chunk))
                return;
        }
    });
    // Longer timeouts, since 200 MiB takes time even on loopback.
    platform::setDownloadTimeouts({5000, 5000});
    const QString target = m_dir.filePath("huge.bin");
    // Resets the peak to the present size (Linux 4.0 and later).
    QFile clear("/proc/self/clear_refs");
    QVERIFY(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
    clear.close();
    const qint64 before = statusKiB("VmRSS:");
    // The Qt function is called directly, since only it is measured.
    QVERIFY(platform::downloadWithQt(m_server->url("/huge"), target, {}));
    // Growth is the new peak minus the resident size before, both in KiB.
    const qint64 growth = statusKiB("VmHWM:") - before;
    QCOMPARE(QFileInfo(target).size(), Size);
    qInfo("peak resident growth for a %lld MiB body: %lld KiB", Size >> 20, growth);
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer keeps freed blocks in quarantine: the resident size tells nothing here");
#endif
    // The bound is a quarter of the body: 200 MiB is 204800 KiB, so growth must stay under 51200
    // KiB.
    QVERIFY2(growth < (Size >> 10) / 4, qPrintable(QString::number(growth)));
}

void tst_Download::tricklingServerIsStoppedByDeadline_data()
{
    QTest::addColumn<Client>("client");
    QTest::addColumn<bool>("hadFile");
    for (const Client c : {Client::Curl, Client::Qt}) {
        const char *name = c == Client::Curl ? "curl" : "qt";
        QTest::addRow("%s, new file", name) << c << false;
        QTest::addRow("%s, over a file", name) << c << true;
    }
}

// One byte at a time, each well within the idle limit: only the deadline
// ends it. The whole body would take seconds; the deadline is far shorter.
void tst_Download::tricklingServerIsStoppedByDeadline()
{
    QFETCH(Client, client);
    QFETCH(bool, hadFile);
    constexpr int Bytes = 200;
    m_server->route("/drip", [](LoopbackHttp::Connection &c) {
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Bytes) + "\r\n\r\n"))
            return;
        // At 20 ms a byte, the 200 bytes would take about four seconds.
        for (int i = 0; i < Bytes; ++i) {
            if (!c.send("x"))
                return;
            QThread::msleep(20);
        }
    });
    // A 400 ms deadline against a 1 GiB cap, so only the deadline can stop this transfer.
    platform::setDownloadLimits(platform::DownloadLimits{400, qint64(1) << 30});
    const QString target = m_dir.filePath("drip.txt");
    if (hadFile)
        QVERIFY(writeAll(target, "previous"));
    QVERIFY(!download(client, m_server->url("/drip"), target));
    if (hadFile)
        QCOMPARE(readAll(target), QByteArray("previous"));
    QCOMPARE(entries(m_dir.path()), hadFile ? QStringList{"drip.txt"} : QStringList());
}

void tst_Download::endlessBodyIsStoppedBySizeCap_data()
{
    QTest::addColumn<Client>("client");
    QTest::addColumn<QByteArray>("framing");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("saved");
    // 1 MiB: a body of exactly this size must be saved, one eight times larger refused.
    constexpr qint64 Cap = 1 << 20;
    for (const Client c : {Client::Curl, Client::Qt}) {
        const char *name = c == Client::Curl ? "curl" : "qt";
        for (const char *framing : {"length", "chunked", "close"}) {
            QTest::addRow("%s, %s, at the cap", name, framing) << c << QByteArray(framing) << Cap << true;
            QTest::addRow("%s, %s, past the cap", name, framing) << c << QByteArray(framing) << Cap * 8 << false;
        }
    }
}

// A body larger than the cap fails and leaves the old file, whether its
// length is announced, sent in chunks or ended only by the server hanging up.
void tst_Download::endlessBodyIsStoppedBySizeCap()
{
    QFETCH(Client, client);
    QFETCH(QByteArray, framing);
    QFETCH(qint64, size);
    QFETCH(bool, saved);
    m_server->route("/body", [framing, size](LoopbackHttp::Connection &c) {
        // Every framing closes the connection; "close" sends neither length nor chunking, so only
        // the hang-up ends its body.
        QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (framing == "length")
            head += "Content-Length: " + QByteArray::number(size) + "\r\n";
        else if (framing == "chunked")
            head += "Transfer-Encoding: chunked\r\n";
        if (!c.send(head + "\r\n"))
            return;
        const QByteArray block(64 * 1024, 'z');
        for (qint64 sent = 0; sent < size; sent += block.size()) {
            // The last part is cut to what remains; 1 MiB is sixteen 64 KiB blocks, so no part is
            // short at the cap.
            const QByteArray part = block.left(qMin<qint64>(block.size(), size - sent));
            // A chunk's size line is hexadecimal, as HTTP/1.1 chunked coding requires.
            if (!c.send(framing == "chunked" ? QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n" : part))
                return;
        }
        // The empty closing chunk ends a chunked body; without it the transfer would count as
        // broken.
        if (framing == "chunked")
            c.send("0\r\n\r\n");
    });
    // The cap matches Cap in the data rows; the one-minute deadline cannot end these transfers
    // first.
    platform::setDownloadLimits(platform::DownloadLimits{60000, 1 << 20});
    const QString target = m_dir.filePath("body.bin");
    QVERIFY(writeAll(target, "previous"));
    QCOMPARE(download(client, m_server->url("/body"), target), saved);
    if (saved)
        QCOMPARE(QFileInfo(target).size(), size);
    else
        QCOMPARE(readAll(target), QByteArray("previous"));
    QCOMPARE(entries(m_dir.path()), QStringList{"body.bin"});
}

void tst_Download::oversizedHeadersAreRefused_data()
{
    QTest::addColumn<Client>("client");
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<int>("headerBytes");
    QTest::addColumn<bool>("saved");
    for (const Client c : {Client::Curl, Client::Qt}) {
        const char *name = c == Client::Curl ? "curl" : "qt";
        QTest::addRow("%s, 20 KiB of headers", name) << c << 1000 << 20 * 1024 << true;
        // Qt drops them all past a hundred fields: no length, no coding.
        QTest::addRow("%s, 150 header lines", name) << c << 1000 << 150 * 1000 << (c == Client::Curl);
        QTest::addRow("%s, 400 KiB in short lines", name) << c << 1000 << 400 * 1024 << false;
        QTest::addRow("%s, 400 KiB in long lines", name) << c << 60 * 1024 << 400 * 1024 << false;
        QTest::addRow("%s, 400 KiB in one line", name) << c << 400 * 1024 << 400 * 1024 << false;
    }
}

// Header lines of lineBytes each up to headerBytes in all, then a small body.
void tst_Download::oversizedHeadersAreRefused()
{
    QFETCH(Client, client);
    QFETCH(int, lineBytes);
    QFETCH(int, headerBytes);
    QFETCH(bool, saved);
    m_server->route("/headers", [lineBytes, headerBytes](LoopbackHttp::Connection &c) {
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n"))
            return;
        const QByteArray value(lineBytes, 'h');
        // Whole lines are sent until the total reaches headerBytes, so the last line may overshoot
        // it.
        for (int sent = 0, n = 0; sent < headerBytes; ++n) {
            const QByteArray line = "X-Filler-" + QByteArray::number(n) + ": " + value + "\r\n";
            if (!c.send(line))
                return;
            sent += int(line.size());
        }
        // The blank line ends the headers; "hello" is the five-byte body that Content-Length
        // announced.
        c.send("\r\nhello");
    });
    // Only the header limit may refuse them, not the idle clock.
    platform::setDownloadTimeouts({2000, 60000});
    const QString target = m_dir.filePath("headers.txt");
    QVERIFY(writeAll(target, "previous"));
    QCOMPARE(download(client, m_server->url("/headers"), target), saved);
    QCOMPARE(readAll(target), saved ? QByteArray("hello") : QByteArray("previous"));
    QCOMPARE(entries(m_dir.path()), QStringList{"headers.txt"});
}

void tst_Download::limitsComeFromSettings()
{
    const QString key = QString(platform::DownloadLimitsKey);
    const QString deadline = QString(platform::DeadlineSecondsName);
    const QString cap = QString(platform::MaxMegabytesName);
    const platform::DownloadLimits defaults;
    // With nothing stored, the limits are the defaults.
    QCOMPARE(platform::downloadLimits().deadlineMs, defaults.deadlineMs);
    QCOMPARE(platform::downloadLimits().maxBytes, defaults.maxBytes);
    // The defaults are at least ten minutes and 100 MiB.
    QVERIFY(defaults.deadlineMs >= 600 * 1000);
    QVERIFY(defaults.maxBytes >= qint64(100) << 20);

    QVERIFY(platform::registry::writeInteger(key, deadline, 90));
    QVERIFY(platform::registry::writeInteger(key, cap, 3));
    // Stored values are seconds and megabytes: 90 becomes 90000 ms and 3 becomes 3 << 20 = 3145728
    // bytes.
    QCOMPARE(platform::downloadLimits().deadlineMs, 90 * 1000);
    QCOMPARE(platform::downloadLimits().maxBytes, qint64(3) << 20);

    // Nothing sensible, or no number at all: the defaults hold.
    QVERIFY(platform::registry::writeInteger(key, deadline, 0));
    QVERIFY(platform::registry::writeInteger(key, cap, -5));
    QCOMPARE(platform::downloadLimits().deadlineMs, defaults.deadlineMs);
    QCOMPARE(platform::downloadLimits().maxBytes, defaults.maxBytes);
    // A string, even one holding a number, is not taken as the cap.
    QVERIFY(platform::registry::writeString(key, cap, "3"));
    QCOMPARE(platform::downloadLimits().maxBytes, defaults.maxBytes);

    // The test seam wins over the settings, until it is cleared.
    platform::setDownloadLimits(platform::DownloadLimits{5, 7});
    QCOMPARE(platform::downloadLimits().maxBytes, 7);
    platform::setDownloadLimits(std::nullopt);
    QCOMPARE(platform::downloadLimits().deadlineMs, defaults.deadlineMs);
}

// A GUI-less main still gives an event loop, which the stalled-server test relies on for its
// timer.
QTEST_GUILESS_MAIN(tst_Download)
#include "tst_download.moc"

#include "platform/os/download.h"
#include "platform/os/downloadtarget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr long BlockSize = 131072;

void ensureCurlInitialised()
{
    // The program is single-threaded, so the first call is the only one
    // that initialises; the library stays up for the process's life.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

// One transfer on the multi interface, its sockets and timer driven by a
// local event loop instead of a blocking wait.
class CurlTransfer
{
public:
    CurlTransfer(const QString &target, const PrepareTarget &prepare, const DownloadLimits &limits)
        : m_limits(limits)
        , m_target(target, prepare, limits.maxBytes)
    {
    }
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    bool run(const QString &url);

private:
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static int onSocket(CURL *, curl_socket_t s, int what, void *self, void *);
    static int onTimer(CURLM *, long timeoutMs, void *self);

    void watch(curl_socket_t s, int what);
    void retire(std::unique_ptr<QSocketNotifier> &notifier);
    void act(curl_socket_t s, int flags);
    void finish(bool completed);

    DownloadLimits m_limits;
    DownloadTarget m_target;
    CURLM *m_multi = nullptr;
    CURL *m_easy = nullptr;
    bool m_added = false;
    QEventLoop m_loop;
    QTimer m_curlTimer;
    QTimer m_watchdog;
    QElapsedTimer m_sinceData;
    QElapsedTimer m_sinceStart;
    std::map<curl_socket_t, Watch> m_sockets;
    // A notifier may be retired from inside its own signal: kept until the end.
    std::vector<std::unique_ptr<QSocketNotifier>> m_retired;
    bool m_done = false;
    bool m_ok = false;
};

CurlTransfer::~CurlTransfer()
{
    if (m_added)
        curl_multi_remove_handle(m_multi, m_easy);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

bool CurlTransfer::run(const QString &url)
{
    ensureCurlInitialised();
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    if (!m_multi || !m_easy)
        return false;
    const DownloadTimeouts timeouts = downloadTimeouts();
    const QByteArray address = url.toUtf8();
    // No user agent and no extra headers. Proxies come from the environment's
    // variables (http_proxy, https_proxy, no_proxy...), libcurl's default.
    curl_easy_setopt(m_easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, long(MaxRedirects));
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.connectMs));
    // A body announced larger than the cap is refused at its headers; one
    // that does not say is stopped by the target at the cap.
    curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limits.maxBytes));
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, BlockSize);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);

    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlTransfer::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlTransfer::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);

    m_curlTimer.setSingleShot(true);
    QObject::connect(&m_curlTimer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    // The idle clock also bounds the wait for the first answer; connecting
    // has its own, shorter limit inside libcurl. The deadline holds however
    // the server paces its bytes.
    const qint64 shortest = std::min<qint64>(timeouts.idleMs, m_limits.deadlineMs);
    m_watchdog.setInterval(int(std::clamp<qint64>(shortest / 4, 10, 1000)));
    QObject::connect(&m_watchdog, &QTimer::timeout, [this, timeouts] {
        if (m_sinceData.elapsed() > timeouts.idleMs || m_sinceStart.elapsed() > m_limits.deadlineMs)
            finish(false);
    });
    m_sinceData.start();
    m_sinceStart.start();
    m_watchdog.start();

    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK)
        return false;
    m_added = true;
    if (!m_done)
        m_loop.exec();
    m_watchdog.stop();
    m_curlTimer.stop();
    if (!m_ok)
        return false;
    return m_target.commit();
}

size_t CurlTransfer::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    t->m_sinceData.restart();
    // Anything but the full count makes libcurl stop with a write error.
    return t->m_target.write(data, qint64(bytes)) ? bytes : 0;
}

size_t CurlTransfer::onHeader(char *, size_t size, size_t count, void *self)
{
    static_cast<CurlTransfer *>(self)->m_sinceData.restart();
    return size * count;
}

int CurlTransfer::onSocket(CURL *, curl_socket_t s, int what, void *self, void *)
{
    static_cast<CurlTransfer *>(self)->watch(s, what);
    return 0;
}

int CurlTransfer::onTimer(CURLM *, long timeoutMs, void *self)
{
    auto *t = static_cast<CurlTransfer *>(self);
    // libcurl may not be re-entered from here: the timer calls back later.
    if (timeoutMs < 0)
        t->m_curlTimer.stop();
    else
        t->m_curlTimer.start(int(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void CurlTransfer::retire(std::unique_ptr<QSocketNotifier> &notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    m_retired.push_back(std::move(notifier));
}

void CurlTransfer::watch(curl_socket_t s, int what)
{
    Watch &w = m_sockets[s];
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead && !w.read) {
        w.read = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Read);
        QObject::connect(w.read.get(), &QSocketNotifier::activated, [this, s] { act(s, CURL_CSELECT_IN); });
    } else if (!wantRead) {
        retire(w.read);
    }
    if (wantWrite && !w.write) {
        w.write = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Write);
        QObject::connect(w.write.get(), &QSocketNotifier::activated, [this, s] { act(s, CURL_CSELECT_OUT); });
    } else if (!wantWrite) {
        retire(w.write);
    }
    if (what == CURL_POLL_REMOVE)
        m_sockets.erase(s);
}

void CurlTransfer::act(curl_socket_t s, int flags)
{
    if (m_done)
        return;
    int running = 0;
    curl_multi_socket_action(m_multi, s, flags, &running);
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(m_multi, &left)) {
        // A body cut short is CURLE_PARTIAL_FILE, not success.
        if (msg->msg == CURLMSG_DONE)
            finish(msg->data.result == CURLE_OK);
    }
}

void CurlTransfer::finish(bool completed)
{
    if (m_done)
        return;
    m_done = true;
    m_ok = completed;
    m_loop.quit();
}

} // namespace

bool downloadWithCurl(const QString &url, const QString &target, const PrepareTarget &prepare)
{
    CurlTransfer transfer(target, prepare, downloadLimits());
    return transfer.run(url);
}

} // namespace platform

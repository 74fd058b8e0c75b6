#include "platform/os/download.h"
#include "platform/os/downloadtarget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <algorithm>

namespace platform {

namespace {

constexpr qint64 BlockSize = 65536;
// Bounds what Qt buffers ahead of us; the body itself goes to the file.
constexpr qint64 ReadBuffer = 16 * BlockSize;

// The desktop's proxies for this manager alone, leaving the application's
// global proxy choice as the program set it.
class SystemProxies : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

// The length the server announced for a body sent as it is; -1 when it
// does not say or the body comes compressed.
qint64 announcedLength(const QNetworkReply *reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!length.isValid() || !(encoding.isEmpty() || encoding == "identity"))
        return -1;
    return length.toLongLong();
}

// Qt may finish a reply without an error when the server hangs up before
// the length it announced; the count of bytes tells. A compressed body,
// which Qt inflates, announces its compressed length and is taken on trust.
bool isComplete(const QNetworkReply *reply, qint64 received)
{
    const qint64 length = announcedLength(reply);
    return length < 0 || received == length;
}

// Headers libcurl would refuse: more than MaxHeaderBytes of them. Qt (6.4)
// reads any amount, then drops every header of an answer past limits of its
// own (a hundred fields) and reads the body to the end of the connection,
// whatever length or coding it had; an answer without a single header is
// taken for one of those.
bool headersRefused(const QNetworkReply *reply)
{
    const QList<QNetworkReply::RawHeaderPair> &headers = reply->rawHeaderPairs();
    qint64 bytes = 0;
    for (const QNetworkReply::RawHeaderPair &h : headers)
        bytes += h.first.size() + h.second.size() + 4;
    return headers.isEmpty() || bytes > MaxHeaderBytes;
}

bool isSuccess(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

} // namespace

bool downloadWithQt(const QString &url, const QString &target, const PrepareTarget &prepare)
{
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != u"http" && address.scheme() != u"https"))
        return false;

    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxies);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);

    const DownloadLimits limits = downloadLimits();
    DownloadTarget file(target, prepare, limits.maxBytes);
    const DownloadTimeouts timeouts = downloadTimeouts();
    QEventLoop loop;
    QElapsedTimer sinceData;
    QElapsedTimer sinceStart;
    bool sent = false;
    bool failed = false;
    qint64 received = 0;
    QNetworkReply *reply = manager.get(request);
    reply->setReadBufferSize(ReadBuffer);

    // The reply goes once the loop is left, which stops its transfer.
    const auto fail = [&] {
        failed = true;
        loop.quit();
    };
    const auto drain = [&] {
        if (failed || !isSuccess(reply))
            return;
        char block[BlockSize];
        while (reply->bytesAvailable() > 0) {
            const qint64 n = reply->read(block, BlockSize);
            if (n <= 0)
                break;
            if (!file.write(block, n)) {
                fail();
                return;
            }
            received += n;
        }
    };
    QObject::connect(reply, &QNetworkReply::requestSent, [&] {
        sent = true;
        sinceData.restart();
    });
    // Qt says nothing while headers come in, so the idle clock bounds how
    // long they may go on. Once they are in, oversized ones are refused, and
    // a body announced larger than the cap is not waited for.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        sinceData.restart();
        if (headersRefused(reply) || (isSuccess(reply) && announcedLength(reply) > limits.maxBytes))
            fail();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        sinceData.restart();
        // An error page is not worth reading: stop at its headers.
        if (!isSuccess(reply))
            fail();
        else
            drain();
    });
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        drain();
        loop.quit();
    });
    QTimer watchdog;
    const qint64 shortest = std::min<qint64>({timeouts.connectMs, timeouts.idleMs, limits.deadlineMs});
    watchdog.setInterval(int(std::clamp<qint64>(shortest / 4, 10, 1000)));
    // The deadline holds however the server paces its bytes.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (sinceData.elapsed() > (sent ? timeouts.idleMs : timeouts.connectMs)
            || sinceStart.elapsed() > limits.deadlineMs)
            fail();
    });
    sinceData.start();
    sinceStart.start();
    watchdog.start();
    if (!reply->isFinished())
        loop.exec();
    watchdog.stop();

    const bool ok = !failed && reply->isFinished() && reply->error() == QNetworkReply::NoError && isSuccess(reply)
                    && !headersRefused(reply) && isComplete(reply, received);
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    delete reply;
    return ok && file.commit();
}

} // namespace platform

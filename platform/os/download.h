#pragma once

#include <QString>

#include <functional>
#include <optional>

// Saving the resource behind a URL to a file. Both clients block the caller
// but run a local event loop while they wait, so the window stays responsive;
// both honour the desktop's proxy settings, follow at most MaxRedirects
// redirects and give up on a server that stops answering, on a download that
// outlasts its deadline and on a body larger than the size cap, however the
// server paces it (DownloadLimits). A transfer that breaks off is a failure,
// and the target is replaced only by a complete body: the bytes go to a
// temporary file beside it first (FileWriter).
namespace platform {

struct DownloadTimeouts
{
    int connectMs = 30000; // until the request is on its way
    int idleMs = 60000;    // longest silence of the server after that
};

// Test seam: shorter waits for a test's dead server. Never used by the product.
void setDownloadTimeouts(const DownloadTimeouts &timeouts);
DownloadTimeouts downloadTimeouts();

// The whole of a download, from the first connection to the last byte, and
// the most bytes its body may have. Settings of the user's registry store,
// integers under DownloadLimitsKey: DeadlineSecondsName (an hour by default)
// and MaxMegabytesName (a gibibyte by default); a value missing or not above
// zero keeps the default.
struct DownloadLimits
{
    qint64 deadlineMs = 3600 * 1000;
    qint64 maxBytes = qint64(1024) << 20;
};
inline constexpr QLatin1String DownloadLimitsKey("Software\\Lumvar\\Download");
inline constexpr QLatin1String DeadlineSecondsName("DeadlineSeconds");
inline constexpr QLatin1String MaxMegabytesName("MaxMegabytes");

// The limits in force: the test seam's when set, else the settings.
DownloadLimits downloadLimits();
// Test seam: small limits without touching the settings; nullopt returns to them.
void setDownloadLimits(const std::optional<DownloadLimits> &limits);

// The most the response headers of one answer may take, as libcurl allows.
inline constexpr qint64 MaxHeaderBytes = 300 * 1024;

inline constexpr int MaxRedirects = 10;

// Runs once a response is to be saved, just before the target is created
// (it makes the target's folder): an address that cannot be fetched leaves
// no trace. False abandons the download.
using PrepareTarget = std::function<bool()>;

// libcurl (http, https, ftp); proxies from the environment's variables.
// Saves whatever the server finally answers, error pages included.
bool downloadWithCurl(const QString &url, const QString &target, const PrepareTarget &prepare);

// Qt's HTTP client (http, https); proxies from the system configuration.
// Saves only a successful (2xx) response, and none whose headers libcurl
// would refuse or that has no header at all (what Qt leaves of one with too
// many); on any failure the target is left as it was. A body shorter than its Content-Length fails; one cut off in
// chunked encoding passes, as Qt reports it complete.
bool downloadWithQt(const QString &url, const QString &target, const PrepareTarget &prepare);

} // namespace platform

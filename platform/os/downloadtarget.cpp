/*
 * Holds the download test seams, reads the limits and implements DownloadTarget. Limits are the
 * seam's when set, else two registry integers scaled to milliseconds and bytes. A DownloadTarget
 * opens its FileWriter only on the first write or at commit, after the prepare callback, and once
 * Failed it refuses every later write and commit.
 */
#include "platform/os/downloadtarget.h"

#include "platform/os/registry.h"

namespace platform {

namespace {

DownloadTimeouts g_timeouts;
std::optional<DownloadLimits> g_limits;

// A missing value or one not above zero keeps the fallback; MaxMegabytes 5 gives 5 × 1048576 =
// 5242880 bytes.
qint64 positiveSetting(QLatin1String name, qint64 unit, qint64 fallback)
{
    const std::optional<qint32> v = registry::readInteger(QString(DownloadLimitsKey), QString(name));
    return v && *v > 0 ? *v * unit : fallback;
}

} // namespace

DownloadLimits downloadLimits()
{
    if (g_limits)
        return *g_limits;
    const DownloadLimits defaults;
    return DownloadLimits{positiveSetting(DeadlineSecondsName, 1000, defaults.deadlineMs),
                          positiveSetting(MaxMegabytesName, qint64(1) << 20, defaults.maxBytes)};
}

void setDownloadLimits(const std::optional<DownloadLimits> &limits)
{
    g_limits = limits;
}

void setDownloadTimeouts(const DownloadTimeouts &timeouts)
{
    g_timeouts = timeouts;
}

DownloadTimeouts downloadTimeouts()
{
    return g_timeouts;
}

DownloadTarget::DownloadTarget(const QString &name, const PrepareTarget &prepare, qint64 maxBytes)
    : m_name(name)
    , m_prepare(prepare)
    , m_maxBytes(maxBytes)
{
}

DownloadTarget::~DownloadTarget()
{
    if (m_state == State::Open)
        m_writer.discard();
}

bool DownloadTarget::ensureOpen()
{
    if (m_state == State::Closed) {
        // Runs only from Closed, so prepare is called at most once; a false answer or a failed
        // open leaves the state Failed.
        const bool ok = (!m_prepare || m_prepare()) && m_writer.open(m_name) == OpenStatus::Ok;
        m_state = ok ? State::Open : State::Failed;
    }
    return m_state == State::Open;
}

bool DownloadTarget::write(const char *data, qint64 size)
{
    if (!ensureOpen())
        return false;
    // Counted before the check, so a block that crosses the cap fails whole: with a cap of 100 and
    // 90 written, a 20-byte block makes 110 and the file is discarded.
    m_written += size;
    if (m_written <= m_maxBytes && m_writer.write(data, size))
        return true;
    m_writer.discard();
    m_state = State::Failed;
    return false;
}

bool DownloadTarget::commit()
{
    // An empty body reaches here with no write at all, so its file is created only now.
    if (!ensureOpen())
        return false;
    const bool ok = m_writer.commit();
    m_state = ok ? State::Committed : State::Failed;
    return ok;
}

} // namespace platform

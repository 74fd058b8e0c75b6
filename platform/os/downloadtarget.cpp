#include "platform/os/downloadtarget.h"

namespace platform {

namespace {

DownloadTimeouts g_timeouts;

} // namespace

void setDownloadTimeouts(const DownloadTimeouts &timeouts)
{
    g_timeouts = timeouts;
}

DownloadTimeouts downloadTimeouts()
{
    return g_timeouts;
}

DownloadTarget::DownloadTarget(const QString &name, const PrepareTarget &prepare)
    : m_name(name)
    , m_prepare(prepare)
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
        const bool ok = (!m_prepare || m_prepare()) && m_writer.open(m_name) == OpenStatus::Ok;
        m_state = ok ? State::Open : State::Failed;
    }
    return m_state == State::Open;
}

bool DownloadTarget::write(const char *data, qint64 size)
{
    if (!ensureOpen())
        return false;
    if (m_writer.write(data, size))
        return true;
    m_writer.discard();
    m_state = State::Failed;
    return false;
}

bool DownloadTarget::commit()
{
    if (!ensureOpen())
        return false;
    const bool ok = m_writer.commit();
    m_state = ok ? State::Committed : State::Failed;
    return ok;
}

} // namespace platform

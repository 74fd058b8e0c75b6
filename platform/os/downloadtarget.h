#pragma once

#include "platform/os/download.h"
#include "platform/os/fileio.h"

// The file a download writes, shared by both clients: created on the first
// byte worth keeping (or at the end, for an empty body), replaced atomically
// on commit, and discarded when the download does not commit or its body
// grows past maxBytes.
namespace platform {

class DownloadTarget
{
public:
    DownloadTarget(const QString &name, const PrepareTarget &prepare, qint64 maxBytes);
    ~DownloadTarget();
    DownloadTarget(const DownloadTarget &) = delete;
    DownloadTarget &operator=(const DownloadTarget &) = delete;

    bool write(const char *data, qint64 size);
    bool commit();

private:
    bool ensureOpen();

    QString m_name;
    PrepareTarget m_prepare;
    qint64 m_maxBytes;
    qint64 m_written = 0;
    FileWriter m_writer;
    enum class State { Closed, Open, Failed, Committed } m_state = State::Closed;
};

} // namespace platform

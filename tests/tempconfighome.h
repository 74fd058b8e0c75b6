#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The user's configuration folder as the test process found it; a suite that
// set its own before a TempConfigHome starts keeps it.
inline const QByteArray InitialXdgConfigHome = qgetenv("XDG_CONFIG_HOME");

// Points the user's configuration folder (where the registry store lives) at
// "config" inside a temporary folder while it lives, so tests never write
// into the real home. Needs nothing of the library.
class TempConfigHome
{
public:
    TempConfigHome()
        : TempConfigHome(QString())
    {
    }
    // Under base when given, else under a temporary folder of its own.
    explicit TempConfigHome(const QString &base)
    {
        if (qgetenv("XDG_CONFIG_HOME") != InitialXdgConfigHome)
            return;
        if (base.isEmpty())
            m_dir = std::make_unique<QTemporaryDir>();
        m_config = QFile::encodeName((m_dir ? m_dir->path() : base) + QStringLiteral("/config"));
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    ~TempConfigHome()
    {
        if (m_config.isEmpty() || qgetenv("XDG_CONFIG_HOME") != m_config)
            return;
        if (InitialXdgConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", InitialXdgConfigHome);
    }
    TempConfigHome(const TempConfigHome &) = delete;
    TempConfigHome &operator=(const TempConfigHome &) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_config;
};

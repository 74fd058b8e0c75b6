#pragma once

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"
#include "platform/os/exepath.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The user's configuration folder as the test process found it; a suite that
// set its own before starting the fixture keeps it.
inline const QByteArray InitialXdgConfigHome = qgetenv("XDG_CONFIG_HOME");

// The library started for one suite, with "beside the executable" and the
// user's configuration folder (the registry store) pointed at a temporary
// folder, so tests never write next to the test binaries or into the real home.
class LumvarFixture
{
public:
    LumvarFixture()
    {
        if (qgetenv("XDG_CONFIG_HOME") == InitialXdgConfigHome) {
            m_config = QFile::encodeName(dir.path() + QStringLiteral("/config"));
            qputenv("XDG_CONFIG_HOME", m_config);
        }
        platform::setExecutableFolderOverride(dir.path());
        platform::setApplicationTitle(QStringLiteral("Quillomb"));
        module = std::make_unique<LumvarModule>();
    }
    ~LumvarFixture()
    {
        module.reset();
        platform::setExecutableFolderOverride(QString());
        if (!m_config.isEmpty() && qgetenv("XDG_CONFIG_HOME") == m_config) {
            if (InitialXdgConfigHome.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", InitialXdgConfigHome);
        }
    }
    QString path(const QString &name) const { return dir.path() + u'/' + name; }

    QTemporaryDir dir;
    std::unique_ptr<LumvarModule> module;

private:
    QByteArray m_config;
};

inline QByteArray readBytes(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

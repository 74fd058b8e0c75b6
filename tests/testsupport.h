#pragma once

#include "lumvar/core/lumvar.h"
#include "platform/application.h"
#include "platform/exepath.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The library started for one suite, with "beside the executable" pointed at
// a temporary folder so tests never write next to the test binaries.
class LumvarFixture
{
public:
    LumvarFixture()
    {
        platform::setExecutableFolderOverride(dir.path());
        platform::setApplicationTitle(QStringLiteral("Quillomb"));
        module = std::make_unique<LumvarModule>();
    }
    ~LumvarFixture()
    {
        module.reset();
        platform::setExecutableFolderOverride(QString());
    }
    QString path(const QString &name) const { return dir.path() + u'/' + name; }

    QTemporaryDir dir;
    std::unique_ptr<LumvarModule> module;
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

#pragma once

#include "filebytes.h"
#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"
#include "platform/os/exepath.h"
#include "tempconfighome.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <memory>

// The library started afresh for one suite, with "beside the executable" and the
// user's configuration folder (the registry store) pointed at a temporary
// folder, so tests never write next to the test binaries or into the real home.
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

private:
    TempConfigHome m_config{dir.path()};
};

// Text in UTF-16 with its byte-order mark.
inline QByteArray utf16Marked(const QString &s, bool bigEndian)
{
    QStringEncoder encode(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                          QStringConverter::Flag::WriteBom);
    return encode(s);
}

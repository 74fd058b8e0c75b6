#pragma once

#include "filebytes.h"
#include "notices.h"
#include "platform/os/apptitle.h"
#include "platform/os/errormode.h"
#include "platform/os/exepath.h"
#include "tempconfighome.h"

#include <QString>
#include <QTemporaryDir>

// What a suite of the files area needs of a program's start, without the
// root object and so without the toolkit: "beside the executable" and the
// user's configuration folder (the registry store) in a temporary folder, the
// application title, notices kept here instead of shown, and file calls that
// fail rather than kill the process (a pipe gone, a file past its size limit),
// as the library's start-up sets them.
class FilesFixture
{
public:
    FilesFixture()
    {
        platform::setExecutableFolderOverride(dir.path());
        platform::setApplicationTitle(QStringLiteral("Quillomb"));
        platform::failCriticalErrorsQuietly();
    }
    ~FilesFixture() { platform::setExecutableFolderOverride(QString()); }
    FilesFixture(const FilesFixture &) = delete;
    FilesFixture &operator=(const FilesFixture &) = delete;

    QString path(const QString &name) const { return dir.path() + u'/' + name; }

    QTemporaryDir dir;
    Notices notices;

private:
    TempConfigHome m_config{dir.path()};
};

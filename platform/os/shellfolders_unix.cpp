#include "platform/os/shellfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

enum : quint16 {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PROGRAMS = 0x0002,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_STARTUP = 0x0007,
    CSIDL_MYDOCUMENTS = 0x000C,
    CSIDL_MYMUSIC = 0x000D,
    CSIDL_MYVIDEO = 0x000E,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_FONTS = 0x0014,
    CSIDL_TEMPLATES = 0x0015,
    CSIDL_APPDATA = 0x001A,
    CSIDL_LOCAL_APPDATA = 0x001C,
    CSIDL_INTERNET_CACHE = 0x0020,
    CSIDL_MYPICTURES = 0x0027,
    CSIDL_PROFILE = 0x0028,
};

QString standard(QStandardPaths::StandardLocation kind)
{
    return QStandardPaths::writableLocation(kind);
}

// Roaming application data holds what should follow the user: XDG's
// configuration home; the machine-local kind is XDG's data home. Folders
// shared by all users, and the system's own, are not the user's to create.
QString folderFor(quint16 csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return standard(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS:
        return standard(QStandardPaths::DocumentsLocation);
    case CSIDL_MYMUSIC:
        return standard(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO:
        return standard(QStandardPaths::MoviesLocation);
    case CSIDL_MYPICTURES:
        return standard(QStandardPaths::PicturesLocation);
    case CSIDL_TEMPLATES:
        return standard(QStandardPaths::TemplatesLocation);
    case CSIDL_APPDATA:
        return standard(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA:
        return standard(QStandardPaths::GenericDataLocation);
    case CSIDL_INTERNET_CACHE:
        return standard(QStandardPaths::GenericCacheLocation);
    case CSIDL_PROGRAMS:
        return standard(QStandardPaths::ApplicationsLocation);
    case CSIDL_FONTS:
        // Where fontconfig looks for the user's own fonts.
        return standard(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts");
    case CSIDL_STARTUP:
        return standard(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case CSIDL_PROFILE:
        return QDir::homePath();
    default:
        return QString();
    }
}

} // namespace

QString specialFolder(quint16 csidl)
{
    QString folder = folderFor(quint16(csidl & 0x00FF));
    // writableLocation gives an empty string when it has no answer; a
    // relative one (HOME unset) would land in whatever the current folder is.
    if (folder.isEmpty() || !folder.startsWith(u'/'))
        return QString();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}

} // namespace platform

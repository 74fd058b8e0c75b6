#include "lumvar/files/nfile.h"

#include "platform/os/exepath.h"
#include "platform/os/fileio.h"
#include "platform/os/pathdelim.h"
#include "platform/os/shellfolders.h"

#include <QStorageInfo>
#include <QStringList>

#include <algorithm>

namespace {

bool isFolderDelim(QChar c)
{
    return c == u'\\' || c == u'/';
}

// The drive's ':' ends a name part too.
qsizetype lastDelim(QStringView s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (isFolderDelim(s[i]) || s[i] == u':')
            return i;
    }
    return -1;
}

qsizetype lastFolderDelim(QStringView s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (isFolderDelim(s[i]))
            return i;
    }
    return -1;
}

// "X:\..." or "X:/...", X a drive letter or a placeholder for one.
bool hasDriveSpec(QStringView s)
{
    return s.size() >= 3 && s[1] == u':' && isFolderDelim(s[2]);
}

// "C:\..." or "C:/...": complete whatever the base.
bool hasDrive(QStringView s)
{
    return hasDriveSpec(s) && s[0].unicode() < 128 && s[0].isLetter();
}

bool isPosixAbsolute(QStringView s)
{
    return platform::PathDelim == u'/' && s.startsWith(u'/');
}

// The algebra below works on '\'; the result is spelled the way the caller
// spelled the names (a POSIX base gives a POSIX result).
QChar spellingOf(const QString &first, const QString &second)
{
    for (const QString *s : {&first, &second}) {
        for (const QChar c : *s) {
            if (isFolderDelim(c))
                return c;
        }
    }
    return platform::PathDelim;
}

QString spelled(QString name, QChar delim)
{
    if (delim == u'/')
        name.replace(u'\\', u'/');
    return name;
}

QString backslashed(QString name)
{
    return name.replace(u'/', u'\\');
}

// The leading segment up to and including the first '\', or all of s.
QStringView leadingSegment(QStringView s)
{
    const qsizetype cut = s.indexOf(u'\\');
    return cut < 0 ? s : s.left(cut + 1);
}

// Roots where a name given with an unknown drive may live: the file system's
// root first, then the mounted disks (removable ones included) by name.
QStringList volumeRoots()
{
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (v.isValid() && v.isReady() && root != u"/" && v.device().startsWith("/dev/"))
            roots.append(root.endsWith(u'/') ? root : root + u'/');
    }
    std::sort(roots.begin(), roots.end());
    roots.prepend(QStringLiteral("/"));
    return roots;
}

} // namespace

QString NFile::ProgramDirName(bool FullDir) const
{
    return ExtractFilePath(platform::executableFullName(), FullDir);
}

QString NFile::ProgramExeName(bool FullDir, bool Ext) const
{
    const QString full = platform::executableFullName();
    return FullDir ? full : ExtractFileName(full, Ext);
}

QString NFile::ExtractFileName(const QString &FileName, bool Ext) const
{
    QString name = FileName.mid(lastDelim(FileName) + 1);
    if (!Ext) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            name.truncate(dot);
    }
    return name;
}

QString NFile::ExtractFilePath(const QString &FileName, bool FullDir) const
{
    // A trailing delimiter does not end a path: the path of a folder is its parent.
    QStringView name(FileName);
    qsizetype d = lastDelim(name);
    while (d >= 0 && d == name.size() - 1) {
        name.chop(1);
        d = lastDelim(name);
    }
    if (d < 0)
        return QString();
    QStringView path = name.left(d + 1);
    if (!FullDir) {
        const qsizetype prev = lastFolderDelim(path.left(path.size() - 1));
        if (prev >= 0)
            path = path.mid(prev + 1);
    }
    return path.toString();
}

QString NFile::ExtractFileExt(const QString &FileName, bool Point) const
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    if (dot < 0 || dot < lastDelim(FileName))
        return QString();
    return FileName.mid(Point ? dot : dot + 1);
}

QString NFile::FileNameAbsolute(const QString &f, const QString &f_base) const
{
    if (f.isEmpty())
        return QString();
    if (isPosixAbsolute(f) || hasDrive(f))
        return f;
    const QString base = f_base.isEmpty() ? platform::executableFullName() : f_base;
    const QChar delim = spellingOf(base, f);

    QString rest = backslashed(f);
    qsizetype lead = 0;
    while (lead < rest.size() && rest[lead] == u'\\')
        ++lead;
    rest.remove(0, lead);

    // The space makes a base that ends with a delimiter count as the folder itself.
    QString folder = ExtractFilePath(backslashed(base) + u' ', true);
    while (rest.startsWith(u'.')) {
        const qsizetype cut = rest.indexOf(u'\\');
        const QStringView segment = cut < 0 ? QStringView(rest) : QStringView(rest).left(cut);
        if (segment == u"..") {
            folder = ExtractFilePath(folder, true);
            if (folder.isEmpty())
                return QString();
        } else if (segment != u".") {
            // A hidden name (".config") is a name like any other.
            break;
        }
        rest = cut < 0 ? QString() : rest.mid(cut + 1);
    }
    return spelled(folder + rest, delim);
}

QString NFile::FileNameRelative(const QString &f, const QString &f_base) const
{
    if (f.isEmpty())
        return QString();
    const QString base = f_base.isEmpty() ? platform::executableFullName() : f_base;
    const QChar delim = spellingOf(base, f);
    QString a = backslashed(f);
    QString b = backslashed(base);

    if (a == b)
        return spelled(QStringLiteral(".\\") + ExtractFileName(a, true), delim);
    if (a.front() != b.front())
        return f;

    for (;;) {
        const QStringView sa = leadingSegment(a);
        if (sa.isEmpty() || sa != leadingSegment(b))
            break;
        const qsizetype n = sa.size();
        a.remove(0, n);
        b.remove(0, n);
    }
    const qsizetype up = ExtractFilePath(b, true).count(u'\\');
    for (qsizetype i = 0; i < up; ++i)
        a.prepend(QStringLiteral("..\\"));
    if (!a.startsWith(u'.'))
        a.prepend(QStringLiteral(".\\"));
    return spelled(a, delim);
}

QString NFile::DiskFileName(const QString &f) const
{
    if (f.isEmpty())
        return f;
    QString name = f;
    if (name.startsWith(u'\\'))
        name.prepend(u'.');
    if (name.startsWith(u'.'))
        return FileNameAbsolute(name, QString());
    if (isPosixAbsolute(name))
        return name;

    // Drive letters mean nothing here: a name with a drive, or with a
    // placeholder for one, is looked for below each root a disk has.
    if (!hasDriveSpec(name))
        return name;
    const QString below = name.mid(3).replace(u'\\', u'/');
    for (const QString &root : volumeRoots()) {
        const QString candidate = root + below;
        if (platform::isRegularFile(candidate))
            return candidate;
    }
    return name;
}

QString NFile::FormatFileName(const QString &FileName, QChar Null) const
{
    static const QString forbidden = QStringLiteral("\"'*/:<>?\\|");
    QString out;
    out.reserve(FileName.size());
    for (const QChar c : FileName) {
        if (!forbidden.contains(c))
            out += c;
        else if (!Null.isNull())
            out += Null;
    }
    return out;
}

QString NFile::SaveDialog(const QString &f, const QString &ext) const
{
    if (QStringView(f).right(ext.size()).compare(ext, Qt::CaseInsensitive) == 0)
        return f;
    return f + u'.' + ext;
}

QString NFile::SpecialPath(quint16 CSIDL) const
{
    return platform::specialFolder(CSIDL);
}

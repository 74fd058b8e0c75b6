/*
 * Copies single files and whole folder trees. FileCopy creates the target's folder chain and hands
 * the copy to the platform copier. DirCopy appends the source's last name to the target and
 * refuses a target that resolves inside the source. It then creates the target, records its device
 * and inode, and lets TreeCopier walk the source, copying regular files and creating real
 * sub-folders at the same relative place below the target.
 */
#include "lumvar/files/nfile.h"
#include "lumvar/files/nstringlist.h"

#include "platform/os/filecopy.h"
#include "platform/os/foldertree.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The name with every link in its existing part resolved, the part still to
// be created appended as written.
QString resolvedName(const QString &name)
{
    // A name that does not exist yet is resolved from its deepest existing ancestor, so a target
    // still to be created can be compared with the canonical source: with /a/b existing,
    // "/a/b/new/x" gives the canonical /a/b plus "/new/x".
    QString path = QDir::cleanPath(QDir::current().absoluteFilePath(name));
    QString rest;
    while (!QFileInfo::exists(path)) {
        const qsizetype cut = path.lastIndexOf(u'/');
        if (cut <= 0)
            return QDir::cleanPath(u'/' + path.mid(1) + rest);
        rest.prepend(path.mid(cut));
        path.truncate(cut);
    }
    return QDir::cleanPath(QFileInfo(path).canonicalFilePath() + rest);
}

bool inside(const QString &folder, const QString &tree)
{
    // Adding a trailing '/' to both names keeps "/data/ab/" from counting as inside "/data/a".
    const QString f = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString t = tree.endsWith(u'/') ? tree : tree + u'/';
    return f.startsWith(t);
}

class TreeCopier : public platform::FolderWalker
{
public:
    TreeCopier(const NFile &f, const QString &start, const QString &target, const struct stat &targetStat)
        : m_f(f)
        , m_start(start)
        , m_target(target)
        , m_targetStat(targetStat)
    {
    }

protected:
    // The target reached by another name (a bind mount of it in the source)
    // is not copied into itself.
    bool admit(const platform::WalkFolder &folder) override
    {
        struct stat st;
        return ::fstat(folder.Fd, &st) == 0 && (st.st_dev != m_targetStat.st_dev || st.st_ino != m_targetStat.st_ino);
    }
    // The current target folder is the target plus the walked folder's path past the start: start
    // "/s/", target "/t/s/" and folder "/s/x/" give "/t/s/x/".
    void enter(const platform::WalkFolder &folder) override { m_here = m_target + folder.Path.mid(m_start.size()); }
    void entry(const platform::WalkFolder &folder, const platform::WalkEntry &e) override
    {
        if (e.Kind == platform::EntryKind::Regular)
            platform::copyFile(folder.Fd, e.Native, m_here + e.Name, NStringList::BlockSize);
        else if (e.Kind == platform::EntryKind::Directory && !e.SymLink)
            m_f.CreateDir(m_here + e.Name);
    }

private:
    const NFile &m_f;
    QString m_start;
    QString m_target;
    struct stat m_targetStat;
    QString m_here;
};

} // namespace

bool NFile::FileCopy(const QString &OldFile, const QString &NewFile) const
{
    CreateDirF(NewFile);
    const QByteArray source = platform::toNativeName(OldFile);
    // The source is opened relative to the current folder (AT_FDCWD), so a relative OldFile is
    // taken from there.
    return !NewFile.isEmpty() && platform::copyFile(AT_FDCWD, source, NewFile, NStringList::BlockSize);
}

void NFile::DirCopy(const QString &OldDir, const QString &NewDir) const
{
    if (OldDir.isEmpty() || NewDir.isEmpty() || !QFileInfo(OldDir).isDir())
        return;
    QString source = OldDir;
    QString target = NewDir;
    DirSlash(source, platform::PathDelim, true);
    DirSlash(target, platform::PathDelim, true);
    QString last = source;
    DirSlash(last, platform::PathDelim, false);
    target += ExtractFileName(last, true);
    DirSlash(target, platform::PathDelim, true);
    // A copy into its own tree would grow while it is walked.
    if (inside(resolvedName(target), QFileInfo(source).canonicalFilePath()))
        return;
    CreateDir(target);
    struct stat targetStat;
    const QByteArray targetName = platform::toNativeName(target);
    // The target's identity is taken after it is created, so admit can skip the target when the
    // walk meets it under another name.
    if (targetName.isEmpty() || ::stat(targetName.constData(), &targetStat) != 0)
        return;
    TreeCopier copier(*this, source, target, targetStat);
    copier.walk(source);
}

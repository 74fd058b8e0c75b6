#include "platform/os/registry.h"

#include "platform/os/fileio.h"
#include "platform/os/nativename.h"
#include "platform/os/posixio.h"
#include "platform/os/registryformat.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::registry {

namespace {

// A writer waits its turn this long at most: a write takes milliseconds, so
// only a hung process holds the lock longer, and then giving up beats
// hanging the window.
constexpr auto LockPatience = std::chrono::seconds(60);

enum class Load { Ok, Missing, Corrupt, Unreadable };

// --- Where -----------------------------------------------------------------

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home;
    struct passwd pw;
    struct passwd *found = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        return QByteArray(found->pw_dir);
    return QByteArray();
}

QByteArray storeFolder()
{
    // Relative values are invalid by the XDG rules and must be ignored.
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (!config.startsWith('/')) {
        const QByteArray home = homeFolder();
        if (home.isEmpty())
            return QByteArray();
        config = withoutTrailingSlashes(home) + "/.config";
    }
    config = withoutTrailingSlashes(config);
    return (config == "/" ? QByteArray() : config) + "/lumvar";
}

QByteArray storeFile(const QByteArray &folder)
{
    return folder + "/registry.ini";
}

// --- Files -------------------------------------------------------------------

Load load(const QByteArray &file, std::optional<Document> &doc)
{
    doc.reset();
    int fd = openRetrying(file.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Load::Missing : Load::Unreadable;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        closeOnce(fd);
        return Load::Unreadable;
    }
    QByteArray bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = readRetrying(fd, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, n);
            continue;
        }
        if (n == 0)
            break;
        closeOnce(fd);
        return Load::Unreadable;
    }
    closeOnce(fd);
    doc = Document::parse(bytes);
    return doc ? Load::Ok : Load::Corrupt;
}

bool makeFolders(const QByteArray &folder)
{
    for (qsizetype i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/')
            continue;
        const QByteArray part = folder.left(i);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Through a link if the store is one; a crash or a full disk leaves the old
// store in place.
bool replaceFile(const QByteArray &file, const QByteArray &bytes)
{
    FileWriter writer;
    return writer.open(fromNativeName(file), 0600) == OpenStatus::Ok && writer.write(bytes.constData(), bytes.size())
           && writer.commit();
}

// Keeps a damaged store for the user instead of overwriting it.
bool moveAside(const QByteArray &file)
{
    for (int i = 1; i < 1000; ++i) {
        const QByteArray aside = file + ".corrupt" + (i == 1 ? QByteArray() : "-" + QByteArray::number(i));
        struct stat st;
        if (::lstat(aside.constData(), &st) == 0)
            continue;
        if (errno != ENOENT)
            return false;
        return ::rename(file.constData(), aside.constData()) == 0;
    }
    return false;
}

// One writer at a time across processes; the others wait their turn. The
// lock file is never a link, nor is its folder reached through a link
// another user planted in a shared sticky folder: either would make us create
// or lock a file of the planter's choosing.
class StoreLock
{
public:
    explicit StoreLock(const QByteArray &folder)
    {
        int folderFd = openFolderForSaves(folder);
        if (folderFd >= 0)
            m_fd = openAtRetrying(folderFd, "registry.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        closeOnce(folderFd);
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            closeOnce(m_fd);
            return;
        }
        // Polled rather than blocking, so that the wait has an end; the pause
        // grows so that many waiters do not spin.
        const auto until = std::chrono::steady_clock::now() + LockPatience;
        auto pause = std::chrono::microseconds(200);
        while (flockRetrying(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
                closeOnce(m_fd);
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
        }
    }
    ~StoreLock() { closeOnce(m_fd); }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

std::optional<Value> lookUp(const QString &key, const QString &name)
{
    const std::optional<QStringList> path = splitKey(key);
    const QByteArray folder = storeFolder();
    std::optional<Document> doc;
    if (!path || folder.isEmpty() || load(storeFile(folder), doc) != Load::Ok)
        return std::nullopt;
    return doc->find(*path, name);
}

bool update(const QString &key, const Value &value)
{
    const std::optional<QStringList> path = splitKey(key);
    const QByteArray folder = storeFolder();
    if (!path || folder.isEmpty() || !makeFolders(folder))
        return false;
    const StoreLock lock(folder);
    if (!lock.held())
        return false;

    // Re-read under the lock: another process may have written since.
    const QByteArray file = storeFile(folder);
    std::optional<Document> doc;
    switch (load(file, doc)) {
    case Load::Ok:
        break;
    case Load::Missing:
        doc.emplace();
        break;
    case Load::Corrupt:
        if (!moveAside(file))
            return false;
        doc.emplace();
        break;
    case Load::Unreadable:
        return false;
    }
    doc->set(*path, value);
    return replaceFile(file, doc->serialize());
}

} // namespace

std::optional<qint32> readInteger(const QString &key, const QString &name)
{
    const std::optional<Value> v = lookUp(key, name);
    if (!v || !v->isInteger)
        return std::nullopt;
    return qint32(v->number);
}

std::optional<QString> readString(const QString &key, const QString &name)
{
    const std::optional<Value> v = lookUp(key, name);
    if (!v || v->isInteger)
        return std::nullopt;
    return v->text;
}

bool writeInteger(const QString &key, const QString &name, qint32 value)
{
    Value v;
    v.name = name;
    v.isInteger = true;
    v.number = quint32(value);
    return update(key, v);
}

bool writeString(const QString &key, const QString &name, const QString &value)
{
    Value v;
    v.name = name;
    v.text = value;
    return update(key, v);
}

QString storeFileName()
{
    const QByteArray folder = storeFolder();
    return folder.isEmpty() ? QString() : fromNativeName(storeFile(folder));
}

} // namespace platform::registry

#include "platform/os/registry.h"

#include "platform/os/fileio.h"
#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <QList>
#include <QStringDecoder>
#include <QStringList>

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

// A writer waits this long for another process's write to finish; longer
// means that process hangs, and settings are not worth hanging the window.
constexpr auto LockPatience = std::chrono::seconds(5);

struct Value
{
    QString name;
    bool isInteger = false;
    quint32 number = 0;
    QString text;
};

struct Key
{
    QStringList path;
    QList<Value> values;
};

using Store = QList<Key>;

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

// --- Names -------------------------------------------------------------------

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool printable(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

std::optional<QStringList> splitKey(const QString &key)
{
    QStringList parts = key.split(u'\\');
    while (!parts.isEmpty() && parts.front().isEmpty())
        parts.removeFirst();
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString &p : parts) {
        if (p.isEmpty() || !printable(p))
            return std::nullopt;
    }
    return parts;
}

bool samePath(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameName(a[i], b[i]))
            return false;
    }
    return true;
}

Key *findKey(Store &store, const QStringList &path)
{
    for (Key &k : store) {
        if (samePath(k.path, path))
            return &k;
    }
    return nullptr;
}

Value *findValue(Key &key, const QString &name)
{
    for (Value &v : key.values) {
        if (sameName(v.name, name))
            return &v;
    }
    return nullptr;
}

// A new key takes the spelling its parent levels already have.
QStringList spelledLikeStore(const Store &store, QStringList path)
{
    for (const Key &k : store) {
        const qsizetype n = std::min(k.path.size(), path.size());
        for (qsizetype i = 0; i < n && sameName(k.path[i], path[i]); ++i)
            path[i] = k.path[i];
    }
    return path;
}

// --- Text form -----------------------------------------------------------------

QString quoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
        } else if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += c;
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else if (u < 0x20 || u == 0x7F || c.isSurrogate()) {
            // Lone surrogates too: UTF-8 cannot carry them.
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool parseQuoted(QStringView line, qsizetype &pos, QString &out)
{
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == u'"')
            return true;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case u'\\':
        case u'"':
            out += e;
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            if (pos + 4 > line.size())
                return false;
            char16_t code = 0;
            for (int k = 0; k < 4; ++k) {
                const int d = hexDigit(line[pos++]);
                if (d < 0)
                    return false;
                code = char16_t(code * 16 + d);
            }
            out += QChar(code);
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

bool parseValue(QStringView line, Value &v)
{
    qsizetype pos = 0;
    if (!parseQuoted(line, pos, v.name))
        return false;
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    ++pos;
    const QStringView rest = line.mid(pos);
    if (rest.startsWith(u'"')) {
        qsizetype p = 0;
        v.isInteger = false;
        return parseQuoted(rest, p, v.text) && p == rest.size();
    }
    if (!rest.startsWith(QLatin1String("dword:")))
        return false;
    const QStringView hex = rest.mid(6);
    if (hex.isEmpty() || hex.size() > 8)
        return false;
    quint32 n = 0;
    for (const QChar c : hex) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        n = n * 16 + quint32(d);
    }
    v.isInteger = true;
    v.number = n;
    return true;
}

// Strict: anything this code would not have written makes the file corrupt,
// so a damaged file is never half-read and then written back as the truth.
bool parse(const QString &text, Store &store)
{
    store.clear();
    Key *current = nullptr;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return false;
            const std::optional<QStringList> path = splitKey(line.mid(1, line.size() - 2).toString());
            if (!path)
                return false;
            current = findKey(store, *path);
            if (!current) {
                store.append(Key{*path, {}});
                current = &store.last();
            }
            continue;
        }
        Value v;
        if (!current || !parseValue(line, v))
            return false;
        if (Value *old = findValue(*current, v.name))
            *old = v;
        else
            current->values.append(v);
    }
    return true;
}

QByteArray serialize(const Store &store)
{
    QString out =
        QStringLiteral("; Per-user settings of the programs built on Lumvar.\n"
                       "; [key], then \"name\"=dword:hex for an integer or \"name\"=\"text\" for a string.\n");
    for (const Key &k : store) {
        out += u'\n';
        out += QStringLiteral("[") + k.path.join(u'\\') + QStringLiteral("]\n");
        for (const Value &v : k.values) {
            out += quoted(v.name) + u'=';
            if (v.isInteger)
                out += QStringLiteral("dword:%1").arg(v.number, 8, 16, QLatin1Char('0'));
            else
                out += quoted(v.text);
            out += u'\n';
        }
    }
    return out.toUtf8();
}

// --- Files -------------------------------------------------------------------

Load load(const QByteArray &file, Store &store)
{
    store.clear();
    const int fd = openRetrying(file.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Load::Missing : Load::Unreadable;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Load::Unreadable;
    }
    QByteArray bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, n);
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        ::close(fd);
        return Load::Unreadable;
    }
    ::close(fd);

    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError() || !parse(text, store)) {
        store.clear();
        return Load::Corrupt;
    }
    return Load::Ok;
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

class StoreLock
{
public:
    explicit StoreLock(const QByteArray &folder)
    {
        m_fd = openRetrying((folder + "/registry.lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        const auto until = std::chrono::steady_clock::now() + LockPatience;
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~StoreLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

std::optional<Value> lookUp(const QString &key, const QString &name)
{
    Store store;
    const std::optional<QStringList> path = splitKey(key);
    const QByteArray folder = storeFolder();
    if (!path || folder.isEmpty() || load(storeFile(folder), store) != Load::Ok)
        return std::nullopt;
    Key *k = findKey(store, *path);
    const Value *v = k ? findValue(*k, name) : nullptr;
    return v ? std::optional<Value>(*v) : std::nullopt;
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
    Store store;
    switch (load(file, store)) {
    case Load::Ok:
    case Load::Missing:
        break;
    case Load::Corrupt:
        if (!moveAside(file))
            return false;
        break;
    case Load::Unreadable:
        return false;
    }

    Key *k = findKey(store, *path);
    if (!k) {
        store.append(Key{spelledLikeStore(store, *path), {}});
        k = &store.last();
    }
    if (Value *old = findValue(*k, value.name)) {
        old->isInteger = value.isInteger;
        old->number = value.number;
        old->text = value.text;
    } else {
        k->values.append(value);
    }
    return replaceFile(file, serialize(store));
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

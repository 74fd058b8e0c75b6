/*
 * Answers the sysinfo.h queries on Unix. The kernel release comes from uname and is parsed into
 * numbers. The os-release fields are read from a file, or from the test override, and unquoted
 * line by line. The effective user's name comes from the password database, and the start-up
 * environment comes from /proc/self/environ. The only state these functions share is the override
 * name: setOsReleaseFile sets it, and osRelease reads it on every call.
 */
#include "platform/os/sysinfo.h"

#include "platform/os/posixio.h"

#include <QFile>

#include <climits>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A function-local static holds the override name; while it is empty, the real release files are
// read.
QString &osReleaseOverride()
{
    static QString name;
    return name;
}

// A file that cannot be opened yields an empty array, which osRelease treats the same as an empty
// file.
QByteArray readWhole(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A value of the release file is shell-like: quoted with " or ', and inside
// double quotes \ escapes $, ", \ and `.
QString unquote(QStringView v)
{
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\'')) {
        const bool dbl = v.front() == u'"';
        // Drops the two quotes. Inside single quotes everything is kept exactly as written.
        v = v.mid(1, v.size() - 2);
        if (!dbl)
            return v.toString();
        QString out;
        for (qsizetype i = 0; i < v.size(); ++i) {
            // Only these four characters lose their backslash, so \n stays two characters and a
            // final lone backslash is kept; e.g. the quoted value "a\"b" becomes a"b.
            if (v[i] == u'\\' && i + 1 < v.size() && QStringView(u"$\"\\`").contains(v[i + 1]))
                ++i;
            out += v[i];
        }
        return out;
    }
    return v.toString();
}

} // namespace

SystemVersion parseKernelRelease(const QString &release)
{
    SystemVersion v;
    // These pointers let the loop fill major, minor and build in turn.
    int *parts[] = {&v.majorVersion, &v.minorVersion, &v.build};
    qsizetype i = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            // Each later number needs a dot followed directly by a digit; otherwise parsing stops
            // there. Example: "6.1.0-13-amd64" gives 6, 1 and 0, and the rest is "-13-amd64".
            if (i >= release.size() || release[i] != u'.' || i + 1 >= release.size() || !release[i + 1].isDigit())
                break;
            ++i;
        }
        qint64 n = 0;
        const qsizetype start = i;
        while (i < release.size() && release[i].isDigit()) {
            // The value is clamped at INT_MAX, so a long run of digits cannot overflow the int
            // field.
            n = qMin<qint64>(n * 10 + release[i].digitValue(), INT_MAX);
            ++i;
        }
        if (i == start)
            break;
        *parts[k] = int(n);
    }
    // Separators after the numbers are skipped, so "-13-amd64" is stored as "13-amd64".
    while (i < release.size() && QStringView(u".-+_~").contains(release[i]))
        ++i;
    v.servicePack = release.mid(i);
    return v;
}

SystemVersion systemVersion()
{
    utsname u{};
    if (::uname(&u) != 0)
        return SystemVersion();
    return parseKernelRelease(QString::fromUtf8(u.release));
}

QHash<QString, QString> parseOsRelease(const QByteArray &text)
{
    QHash<QString, QString> fields;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=' or with an empty name are skipped. A repeated name keeps its last
        // value, since insert replaces.
        if (eq <= 0)
            continue;
        fields.insert(line.left(eq).trimmed(), unquote(QStringView(line).mid(eq + 1).trimmed()));
    }
    return fields;
}

QHash<QString, QString> osRelease()
{
    if (!osReleaseOverride().isEmpty())
        return parseOsRelease(readWhole(osReleaseOverride()));
    QByteArray text = readWhole(QStringLiteral("/etc/os-release"));
    // The fallback file is read only when the first one is missing or empty.
    if (text.isEmpty())
        text = readWhole(QStringLiteral("/usr/lib/os-release"));
    return parseOsRelease(text);
}

void setOsReleaseFile(const QString &name)
{
    osReleaseOverride() = name;
}

QString userName()
{
    // sysconf gives -1 when the limit is indeterminate; 16384 bytes is then the starting size.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(size_t(size), '\0');
    passwd pw{};
    passwd *found = nullptr;
    int rc = 0;
    // ERANGE means the buffer was too small, so it doubles. Once it reaches 1 MiB the loop stops,
    // and the remaining ERANGE makes the result empty.
    while ((rc = ::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    // found is null when the database has no entry for the user, even when rc is 0.
    if (rc != 0 || !found || !found->pw_name)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}

QString computerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the array leaves a terminating zero in place, even when the name
    // is truncated.
    if (::gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QList<QByteArray> startupEnvironment()
{
    // The block the kernel laid out at start; setenv() builds its entries
    // elsewhere, so later changes do not show here.
    QByteArray block;
    const int fd = openRetrying("/proc/self/environ", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buf[4096];
        ssize_t n;
        // Reads 4 KiB at a time until end of file or an error. A failed open leaves the block
        // empty, so the result is an empty list.
        while ((n = readRetrying(fd, buf, sizeof buf)) > 0)
            block.append(buf, n);
        int f = fd;
        closeOnce(f);
    }
    QList<QByteArray> entries;
    // Entries are separated by zero bytes; the empty piece after the final zero is dropped.
    for (const QByteArray &e : block.split('\0'))
        if (!e.isEmpty())
            entries << e;
    return entries;
}

} // namespace platform

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Mounts whose file system may stop answering for ever: FUSE, network file
// systems, and automount points that mount one. Calls on a local disk come
// back (with an error, if need be); calls on these may not, so a walk makes
// them through a guard (callguard.h) and makes the others directly, at full
// speed.
namespace platform {

class UnsureMounts
{
public:
    // From a table in the mountinfo format; the process's own by default.
    static UnsureMounts read(const QString &mountInfo = QStringLiteral("/proc/self/mountinfo"));
    static bool isUnsureType(QByteArrayView type);

    bool isEmpty() const { return m_points.isEmpty(); }
    // The innermost unsure mount that a real path (in the system's bytes,
    // from the root) lies on or under, as a key that is never 0 and stays
    // the same for the mount point; 0 when none does.
    quint64 keyOf(QByteArrayView path) const;
    // The key of the unsure mount a name (in the system's bytes) leads to,
    // found without asking any file system: the name is resolved from what
    // the kernel holds in its cache of names. Resolved is false when it
    // could not be, and the name must be taken as possibly on one.
    quint64 keyOfName(const QByteArray &name, bool &resolved) const;
    // Whether the real path is on an unsure mount or has one below it.
    bool anyUnder(QByteArrayView path) const;

    QList<QByteArray> points() const { return m_points; }

private:
    QList<QByteArray> m_points;
};

// A field of the mountinfo format as it was before the kernel wrote space,
// tab, newline and backslash as \ooo.
QByteArray unescapedMountField(QByteArrayView field);

// The real path the kernel names an open descriptor by, from the root;
// empty when it cannot say (a removed folder).
QByteArray realPathOf(int fd);

} // namespace platform

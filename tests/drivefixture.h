#pragma once

#include "platform/os/drives.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

// A made-up machine for the drive letters: a mount table, block devices and
// labels in a temporary folder, in force while the fixture lives. "/" is a
// fixed disk (254:0, "vda") unless a test mounts something else there.
//
//   DriveFixture drives;
//   drives.removable(folder, "STICK");   // folder becomes a removable drive
//   drives.install();
class DriveFixture
{
public:
    DriveFixture()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("block"));
        QDir(m_dir.path()).mkpath(QStringLiteral("by-label"));
    }
    ~DriveFixture() { platform::resetDriveSources(); }

    // One line of the mount table; spaces and backslashes escaped as the kernel does.
    void mount(const QString &point, const QString &fsType, const QString &devNo, const QString &source,
               const QString &root = QStringLiteral("/"))
    {
        m_table += QStringLiteral("%1 1 %2 %3 %4 rw,relatime - %5 %6 rw\n")
                       .arg(++m_id)
                       .arg(devNo, escaped(root), escaped(point), fsType, escaped(source))
                       .toUtf8();
    }
    // A block device; a partition names its disk, whose facts it shares.
    void device(const QString &devNo, const QString &kernelName, bool removable, int scsiType = 0,
                const QString &diskName = QString())
    {
        const QString block = m_dir.path() + QStringLiteral("/block/");
        const QString folder = diskName.isEmpty() ? kernelName : diskName + u'/' + kernelName;
        QDir(block).mkpath(folder + QStringLiteral("/device"));
        if (diskName.isEmpty()) {
            write(block + folder + QStringLiteral("/removable"), removable ? "1\n" : "0\n");
            write(block + folder + QStringLiteral("/device/type"), QByteArray::number(scsiType) + '\n');
        } else {
            write(block + folder + QStringLiteral("/partition"), "1\n");
        }
        link(folder.toUtf8(), (block + devNo).toUtf8());
    }
    // The label as udev spells it in /dev/disk/by-label.
    void label(const QString &kernelName, const QByteArray &escapedLabel)
    {
        const QByteArray link = (m_dir.path() + QStringLiteral("/by-label/")).toUtf8() + escapedLabel;
        this->link(("../../" + kernelName).toUtf8(), link);
    }
    // Folder a removable drive with that label, and "/" a fixed disk.
    void removable(const QString &folder, const QString &label)
    {
        rootDisk();
        device(QStringLiteral("8:16"), QStringLiteral("sdb"), true);
        device(QStringLiteral("8:17"), QStringLiteral("sdb1"), false, 0, QStringLiteral("sdb"));
        if (!label.isEmpty())
            this->label(QStringLiteral("sdb1"), label.toUtf8());
        mount(folder, QStringLiteral("vfat"), QStringLiteral("8:17"), QStringLiteral("/dev/sdb1"));
    }
    void rootDisk()
    {
        if (m_root)
            return;
        m_root = true;
        device(QStringLiteral("254:0"), QStringLiteral("vda"), false);
        mount(QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("254:0"), QStringLiteral("/dev/vda"));
    }
    void install()
    {
        write(m_dir.path() + QStringLiteral("/mountinfo"), m_table);
        platform::DriveSources s;
        s.MountInfo = m_dir.path() + QStringLiteral("/mountinfo");
        s.DevBlock = m_dir.path() + QStringLiteral("/block");
        s.ByLabel = m_dir.path() + QStringLiteral("/by-label");
        platform::setDriveSources(s);
    }

private:
    static QString escaped(QString s)
    {
        return s.replace(u'\\', QStringLiteral("\\134")).replace(u' ', QStringLiteral("\\040"));
    }
    static void link(const QByteArray &target, const QByteArray &name)
    {
        if (::symlink(target.constData(), name.constData()) != 0)
            qWarning("DriveFixture: cannot link %s", name.constData());
    }
    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    QTemporaryDir m_dir;
    QByteArray m_table;
    int m_id = 20;
    bool m_root = false;
};

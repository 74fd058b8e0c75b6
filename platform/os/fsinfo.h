#pragma once

#include "platform/os/folderhandle.h"

#include <QString>

// The process's current folder and what kind of file system a folder is on.
namespace platform {

// Makes the folder current. A name longer than the system allows in one call
// is entered component by component; on failure the current folder stays.
bool setCurrentFolder(const QString &folder);

// True for kernel pseudo file systems (proc, sysfs, devtmpfs, devpts, cgroup,
// debugfs, tracefs, securityfs, ...): their files are endless, blocking or
// have side effects, and a walk must not go in. Relative names against the
// current folder.
bool isPseudoFileSystem(const QString &folder);
bool isPseudoFileSystem(const FolderHandle &folder);

} // namespace platform

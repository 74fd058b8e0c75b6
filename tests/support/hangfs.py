#!/usr/bin/python3
# A FUSE file system that stops answering, as a dead network share or a
# dropped sshfs connection does, for the tests of a search that must not
# freeze. Run as: hangfs.py MOUNTPOINT [--all]
#   default: the root lists ok.txt (holds "needle"), stuck-read.txt (its
#            reads never answer) and the folder sub/ with ok2.txt;
#   --all:   nothing is answered below the root, the root's listing included.
# It stays in the foreground until killed; unmount with fusermount -u -z.
import errno
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

NEVER = threading.Event()
TEXT = "первая строка\nздесь needle есть\n".encode()


class Hang(Operations):
    def __init__(self, hang_all):
        self.all = hang_all
        self.files = {"/ok.txt": TEXT, "/stuck-read.txt": TEXT, "/sub/ok2.txt": TEXT}
        self.dirs = {"/": ["ok.txt", "stuck-read.txt", "sub"], "/sub": ["ok2.txt"]}

    def never(self):
        NEVER.wait()
        raise FuseOSError(errno.EIO)

    def getattr(self, path, fh=None):
        if self.all and path != "/":
            self.never()
        now = time.time()
        if path in self.dirs:
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_size=0,
                        st_ctime=now, st_mtime=now, st_atime=now)
        if path in self.files:
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=len(self.files[path]),
                        st_ctime=now, st_mtime=now, st_atime=now)
        raise FuseOSError(errno.ENOENT)

    def opendir(self, path):
        if self.all:
            self.never()
        return 0

    def readdir(self, path, fh):
        return [".", ".."] + self.dirs.get(path, [])

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        if "stuck" in path:
            self.never()
        return self.files[path][offset:offset + size]

    def statfs(self, path):
        if self.all:
            self.never()
        return dict(f_bsize=4096, f_blocks=100, f_bavail=50, f_bfree=50, f_files=10, f_ffree=5, f_namemax=255)


if __name__ == "__main__":
    FUSE(Hang("--all" in sys.argv[2:]), sys.argv[1], foreground=True, nothreads=False)

#!/usr/bin/env python3
"""A read-only FUSE file system that mirrors a folder and stalls, as a
network share that stops answering does: every look-up and read below its
root waits until a release file appears (or a minute has passed, so that
nothing waits for ever).

    stalling_fs.py SOURCE MOUNTPOINT STATE_FOLDER

In STATE_FOLDER it writes "ready" once mounted, "stalled" when a request
waits, and "released" when the waiting ends; it waits for "release".
It ends on SIGTERM or when unmounted.
"""

import errno
import os
import sys
import time

try:
    from fusepy import FUSE, FuseOSError, Operations
except ImportError:
    from fuse import FUSE, FuseOSError, Operations

LONGEST_STALL = 60.0


class Stalling(Operations):
    def __init__(self, source, state):
        self.source = source
        self.state = state

    def _mark(self, name):
        with open(os.path.join(self.state, name), "w"):
            pass

    def _stall(self):
        self._mark("stalled")
        start = time.monotonic()
        while not os.path.exists(os.path.join(self.state, "release")):
            if time.monotonic() - start > LONGEST_STALL:
                break
            time.sleep(0.02)
        self._mark("released")

    def _real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def init(self, path):
        self._mark("ready")

    def getattr(self, path, fh=None):
        if path != "/":
            self._stall()
        try:
            st = os.lstat(self._real(path))
        except OSError as e:
            raise FuseOSError(e.errno)
        return {
            key: getattr(st, key)
            for key in ("st_mode", "st_nlink", "st_size", "st_uid", "st_gid", "st_atime", "st_mtime", "st_ctime")
        }

    def readdir(self, path, fh):
        self._stall()
        return [".", ".."] + os.listdir(self._real(path))

    def open(self, path, flags):
        self._stall()
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        self._stall()
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, size)

    def release(self, path, fh):
        os.close(fh)
        return 0


def main():
    source, mountpoint, state = sys.argv[1:4]
    FUSE(Stalling(source, state), mountpoint, foreground=True, nothreads=False, ro=True)


if __name__ == "__main__":
    main()

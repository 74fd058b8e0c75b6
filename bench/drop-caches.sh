#!/bin/sh
# Before a cold run: written pages to disk, then every clean page, folder
# and inode the kernel caches dropped. Root only.
sync
echo 3 >/proc/sys/vm/drop_caches

#pragma once

#include <dirent.h>

// Descriptors this process holds now (the count includes the one used to
// look): tests compare it before and after, to catch one left open.
inline int openFds()
{
    DIR *d = ::opendir("/proc/self/fd");
    int n = 0;
    while (d && ::readdir(d))
        ++n;
    if (d)
        ::closedir(d);
    return n;
}

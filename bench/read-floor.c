/* read-floor [--lock] DIR
 *
 * The least a walk that reads every file must cost: every regular file
 * under DIR read whole in 61,440-byte blocks, folders entered relative to
 * their parent, symbolic links never followed, nothing decoded or tested.
 * With --lock, each file is also locked shared before it is read, as every
 * reader of the program's files must (a writer holding it makes it wait):
 * the least a reader that keeps that rule must cost.
 * Prints the number of files and bytes read. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static char block[61440];
static unsigned long long files;
static unsigned long long bytes;
static int lockShared;

static void readFile(int folder, const char *name)
{
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    if (lockShared)
        flock(fd, LOCK_SH | LOCK_NB);
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0)
        bytes += (unsigned long long)n;
    ++files;
    close(fd);
}

static void walk(int fd)
{
    DIR *d = fdopendir(fd);
    if (!d) {
        close(fd);
        return;
    }
    const int folder = dirfd(d);
    struct dirent *e;
    while ((e = readdir(d)) != NULL) {
        const char *name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
        }
        if (type == DT_REG) {
            readFile(folder, name);
        } else if (type == DT_DIR) {
            const int sub = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                walk(sub);
        }
    }
    closedir(d);
}

int main(int argc, char **argv)
{
    lockShared = argc == 3 && strcmp(argv[1], "--lock") == 0;
    if (argc != 2 + lockShared) {
        fputs("usage: read-floor [--lock] DIR\n", stderr);
        return 64;
    }
    const char *dir = argv[1 + lockShared];
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        perror(dir);
        return 1;
    }
    walk(fd);
    printf("%llu files, %llu bytes\n", files, bytes);
    return 0;
}

/* window-shown [--cpu N] [--timeout MS] [--busy] PROGRAM [ARG...]
 *
 * Starts PROGRAM and prints the milliseconds from its start to the moment its
 * first top-level window is mapped, then ends it (its whole process group).
 * The watcher is a plain X client that asks the server to report every
 * top-level window created and then the mapping of each; it sleeps in poll
 * until the server speaks, so what it costs is the same for every program.
 * With --cpu the program (not the watcher) runs on that processor alone.
 * With --busy it also prints the processor time its threads had spent by
 * then, in milliseconds: steadier than the wall time on a loaded machine.
 * Exits 1 when no window is mapped within the timeout (default 20 s). */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Run time of every thread of pid, from the scheduler's own account. */
static double busyMs(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *d = opendir(path);
    if (!d)
        return -1;
    double ns = 0;
    struct dirent *t;
    while ((t = readdir(d)) != NULL) {
        if (t->d_name[0] == '.')
            continue;
        char stat[320];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, t->d_name);
        FILE *f = fopen(stat, "r");
        unsigned long long run = 0;
        if (f) {
            if (fscanf(f, "%llu", &run) == 1)
                ns += (double)run;
            fclose(f);
        }
    }
    closedir(d);
    return ns / 1e6;
}

static void endGroup(pid_t pid)
{
    kill(-pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            kill(-pid, SIGKILL); /* helpers it left behind */
            return;
        }
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char **argv)
{
    int cpu = -1;
    int busy = 0;
    double timeoutMs = 20000;
    int a = 1;
    for (; a < argc && argv[a][0] == '-'; ++a) {
        if (strcmp(argv[a], "--cpu") == 0 && a + 1 < argc)
            cpu = atoi(argv[++a]);
        else if (strcmp(argv[a], "--timeout") == 0 && a + 1 < argc)
            timeoutMs = atof(argv[++a]);
        else if (strcmp(argv[a], "--busy") == 0)
            busy = 1;
        else if (strcmp(argv[a], "--") == 0) {
            ++a;
            break;
        } else {
            fprintf(stderr, "usage: window-shown [--cpu N] [--timeout MS] [--busy] PROGRAM [ARG...]\n");
            return 2;
        }
    }
    if (a >= argc) {
        fprintf(stderr, "usage: window-shown [--cpu N] [--timeout MS] [--busy] PROGRAM [ARG...]\n");
        return 2;
    }

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(NULL, &screenNumber);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "window-shown: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    /* The round trip makes sure the selection holds before the program runs. */
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        setpgid(0, 0);
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        close(xcb_get_file_descriptor(c));
        execvp(argv[a], argv + a);
        perror(argv[a]);
        _exit(127);
    }
    setpgid(pid, pid);

    double shown = -1;
    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    while (shown < 0) {
        xcb_generic_event_t *e;
        while (shown < 0 && (e = xcb_poll_for_event(c)) != NULL) {
            const double at = nowMs();
            switch (e->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const xcb_create_notify_event_t *cn = (const xcb_create_notify_event_t *)e;
                if (cn->parent != root || cn->override_redirect)
                    break;
                /* Its own mapping is reported wherever a window manager puts it. */
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, cn->window, XCB_CW_EVENT_MASK, &mask);
                xcb_get_window_attributes_reply_t *wa =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, cn->window), NULL);
                if (wa && wa->map_state != XCB_MAP_STATE_UNMAPPED && !wa->override_redirect)
                    shown = nowMs();
                free(wa);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const xcb_map_notify_event_t *mn = (const xcb_map_notify_event_t *)e;
                if (mn->event == mn->window && !mn->override_redirect)
                    shown = at;
                break;
            }
            default:
                break;
            }
            free(e);
        }
        if (shown >= 0)
            break;
        if (xcb_connection_has_error(c)) {
            fprintf(stderr, "window-shown: lost the display\n");
            endGroup(pid);
            return 2;
        }
        const double left = start + timeoutMs - nowMs();
        int status;
        if (left <= 0 || waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "window-shown: %s showed no window\n", argv[a]);
            endGroup(pid);
            return 1;
        }
        if (poll(&pfd, 1, left < 100 ? (int)left + 1 : 100) < 0 && errno != EINTR)
            break;
    }
    if (busy)
        printf("%.1f %.1f\n", shown - start, busyMs(pid));
    else
        printf("%.1f\n", shown - start);
    fflush(stdout);
    endGroup(pid);
    xcb_disconnect(c);
    return 0;
}

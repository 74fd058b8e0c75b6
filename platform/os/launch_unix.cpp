#include "platform/os/launch.h"

#include "platform/os/posixio.h"

#include <csignal>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

bool isRunnableFile(const QByteArray &name)
{
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(name.constData(), X_OK) == 0;
}

// What execvp would run, found before forking: between fork and exec only
// calls that take no lock may be made.
QByteArray findProgram(const QByteArray &name)
{
    if (name.contains('/'))
        return name;
    QByteArray path = qgetenv("PATH");
    if (path.isNull())
        path = "/bin:/usr/bin";
    for (const QByteArray &folder : path.split(':')) {
        const QByteArray candidate = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
        if (isRunnableFile(candidate))
            return candidate;
    }
    return {};
}

} // namespace

bool startProgram(const QByteArrayList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    for (const QByteArray &a : arguments)
        if (a.contains('\0'))
            return false;
    const QByteArray program = findProgram(arguments.first());
    if (program.isEmpty())
        return false;
    std::vector<char *> argv;
    argv.reserve(std::size_t(arguments.size()) + 1);
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through the pipe; a successful
    // one closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process exits at once, so the program is nobody's
        // child to wait for, and leaves our session.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &byDefault, nullptr);
        // Nothing of ours stays open in the program.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execve(program.constData(), argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    const pid_t waited = retryInterrupted([&] { return ::waitpid(child, &status, 0); });
    int error = 0;
    const ssize_t reported = readRetrying(report[0], &error, sizeof error);
    ::close(report[0]);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && reported == 0;
}

} // namespace platform

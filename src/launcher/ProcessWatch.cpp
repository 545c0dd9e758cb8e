#include "launcher/ProcessWatch.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorlane {

namespace {

// Called by number: the C library has wrappers only from glibc 2.36 on.
int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

bool sendThroughPidfd(int pidfd, int signal) {
#ifdef SYS_pidfd_send_signal
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
#else
    (void)pidfd;
    (void)signal;
    return false;
#endif
}

// By id alone, an ended process that no one has reaped yet still answers the signal test;
// its state in /proc tells it apart. A later process under the same id cannot be told apart.
bool runningById(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char line[1024];
    const ssize_t length = ::read(fd, line, sizeof line);
    ::close(fd);
    if (length <= 0) return true;
    // The state follows the command name, which is in parentheses and may hold any byte.
    const char* close = nullptr;
    for (const char* at = line; at < line + length; ++at)
        if (*at == ')') close = at;
    return !(close && close + 2 < line + length && close[2] == 'Z');
}

}  // namespace

ProcessWatch::ProcessWatch(pid_t pid) : pid_(pid) {
    const int pidfd = openPidfd(pid);
    if (pidfd >= 0)
        pidfd_ = pidfd;
    else if (errno == ESRCH)
        pidfd_ = kEnded;
    // Otherwise (no pidfd in this kernel, or none to spare) the id is all there is.
}

ProcessWatch::~ProcessWatch() {
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool ProcessWatch::running() const {
    if (pidfd_ == kEnded) return false;
    if (pidfd_ == kByIdAlone) return runningById(pid_);
    // A pidfd becomes readable when its process ends, reaped or not.
    pollfd end{pidfd_, POLLIN, 0};
    int ready = 0;
    do ready = ::poll(&end, 1, 0);
    while (ready < 0 && errno == EINTR);
    // A poll that fails tells nothing; the process ran when it was last seen.
    return ready <= 0;
}

bool ProcessWatch::signal(int signal) const {
    if (!running()) return false;
    return pidfd_ >= 0 ? sendThroughPidfd(pidfd_, signal) : ::kill(pid_, signal) == 0;
}

}  // namespace vorlane

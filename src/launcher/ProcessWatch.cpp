#include "launcher/ProcessWatch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vorlane {

ProcessWatch::ProcessWatch(pid_t pid) : pid_(pid) {}

ProcessWatch::~ProcessWatch() = default;

bool ProcessWatch::running() const {
    if (::kill(pid_, 0) != 0 && errno == ESRCH) return false;
    // A process that has ended but was not yet reaped still answers the signal test.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid_));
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

bool ProcessWatch::signal(int signal) const { return ::kill(pid_, signal) == 0; }

}  // namespace vorlane

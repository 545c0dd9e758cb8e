#include "support/Umask.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {

namespace {

constexpr int kNoAnswer = -1;

// The "Umask:" line of /proc/self/status (Linux 4.7 on), or kNoAnswer.
int umaskFromProc() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kNoAnswer;
    // The line is near the top; the first few lines are enough.
    char text[1024];
    std::size_t length = 0;
    while (length < sizeof text - 1) {
        const ssize_t got = ::read(fd, text + length, sizeof text - 1 - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text[length] = '\0';
    static constexpr char kKey[] = "\nUmask:";
    const char* line = std::strstr(text, kKey);
    if (!line) return kNoAnswer;
    char* end = nullptr;
    const long mask = std::strtol(line + sizeof kKey - 1, &end, 8);
    if (end == line + sizeof kKey - 1 || mask < 0 || mask > 0777) return kNoAnswer;
    return static_cast<int>(mask);
}

// Where /proc cannot answer, the only other way to learn the mask is to set it and set it
// back, which must not happen while other threads may create files. So the mask is learnt
// here, while the program's static objects are made, before main can start a thread; a later
// change of the mask is then missed, which none of our programs makes.
const int startUmask = [] {
    const int mask = umaskFromProc();
    if (mask != kNoAnswer) return mask;
    const mode_t set = ::umask(0);
    ::umask(set);
    return static_cast<int>(set);
}();

}  // namespace

mode_t currentUmask() {
    const int mask = umaskFromProc();
    return static_cast<mode_t>(mask != kNoAnswer ? mask : startUmask);
}

}  // namespace support

// A stand-in for a program without the launcher's channel, for the launcher's tests: it writes
// "<its own path>.log" when it starts and when it is asked to terminate.
#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

std::string logPath;
volatile std::sig_atomic_t terminated = 0;

void note(const char* line) {
    if (std::FILE* log = std::fopen(logPath.c_str(), "a")) {
        std::fprintf(log, "%s\n", line);
        std::fclose(log);
    }
}

}  // namespace

int main(int, char** argv) {
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    logPath = std::string(length > 0 ? self : argv[0]) + ".log";
    std::signal(SIGTERM, [](int) { terminated = 1; });
    note("start");
    while (!terminated) ::usleep(10000);
    note("terminated");
    return 0;
}

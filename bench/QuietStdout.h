// QuietStdout: standard output (or another descriptor, such as standard error) sent to
// /dev/null while the object lives, so the trace and log lines of set-ups, memory tables and
// plots do not bury a benchmark report.
#pragma once

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

class QuietStdout {
public:
    explicit QuietStdout(int descriptor = STDOUT_FILENO) : descriptor_(descriptor) {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_ = ::dup(descriptor_);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, descriptor_);
        if (null >= 0) ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, descriptor_);
        ::close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int descriptor_;
    int saved_ = -1;
};

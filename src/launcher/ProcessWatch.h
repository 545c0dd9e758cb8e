// ProcessWatch: one started process, watched until it ends and signalled while it runs.
#pragma once

#include <sys/types.h>

namespace vorlane {

/// Watches the process `pid` from the moment the watch is made. Letting the watch go never
/// affects the process. Not copyable: a watch stands for one process.
class ProcessWatch {
public:
    explicit ProcessWatch(pid_t pid);
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    pid_t pid() const { return pid_; }

    /// Whether the process still runs. One that has ended but is not yet reaped has ended.
    bool running() const;
    /// Sends `signal` to the process if it still runs; answers whether it was sent.
    bool signal(int signal) const;

private:
    pid_t pid_;
};

}  // namespace vorlane

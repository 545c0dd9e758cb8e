// ProcessWatch: one started process, watched until it ends and signalled while it runs.
#pragma once

#include <sys/types.h>

namespace vorlane {

/// Watches the process `pid` from the moment the watch is made, through a pidfd: once that
/// process has ended, the watch never takes a later process under the same id for it, neither
/// in `running()` nor in `signal()`. Make the watch right after starting the process, while the
/// id is surely its own. Where the kernel has no pidfd (before Linux 5.3), the watch goes by
/// the id alone. Letting the watch go never affects the process. Not copyable: a watch stands
/// for one process.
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
    static constexpr int kByIdAlone = -1;  // no pidfd to be had: the id is all there is
    static constexpr int kEnded = -2;      // the process had ended before the watch was made

    pid_t pid_;
    int pidfd_ = kByIdAlone;  // a pidfd, or one of the two values above
};

}  // namespace vorlane

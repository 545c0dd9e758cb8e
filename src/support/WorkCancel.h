// WorkCancel: whether the long work a thread does for a window was asked to stop, for the
// readers and writers of large files, which ask between rows.
#pragma once

#include <atomic>

namespace support {

/// While it lives, `stop` is the stop request of the work this thread does.
class CancelScope {
public:
    explicit CancelScope(const std::atomic<bool>& stop);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    const std::atomic<bool>* outer_;
};

/// Whether the work this thread does was asked to stop; false outside a CancelScope.
bool cancelRequested();

/// The reason a read or a write gives when it stopped on request.
inline constexpr const char* kCancelled = "It was cancelled.";

}  // namespace support

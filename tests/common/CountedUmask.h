// CountedUmask: replaces umask() in a test program, counting every change of the process's
// file-creation mask, so that a test sees whether the code under test changes it even for a
// moment (a file another thread creates then gets the wrong mode). Include it in one source
// file of a test program only: it defines the program's umask().
#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace testing_support {

/// Changes of the mask since the program started, counted by the umask below.
inline std::atomic<int> umaskChanges{0};

/// Puts back, at the end of a scope, the mask in force before it.
struct RestoreUmask {
    mode_t mask;
    ~RestoreUmask() { ::umask(mask); }
};

}  // namespace testing_support

extern "C" mode_t umask(mode_t mask) noexcept {
    const auto previous = static_cast<mode_t>(::syscall(SYS_umask, mask));
    if (previous != mask) testing_support::umaskChanges.fetch_add(1);
    return previous;
}

// The file-creation mask, read without changing it: from /proc, and where /proc cannot answer,
// the mask the program started with.
#include "support/Umask.h"
#include "CountedUmask.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

namespace {

using testing_support::RestoreUmask;
using testing_support::umaskChanges;

TEST(CurrentUmask, IsTheMaskInForceAndReadingItLeavesItAlone) {
    const RestoreUmask restore{::umask(022)};
    for (const mode_t mask : {022, 027, 077, 002, 0, 0777, 0123}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        const int changes = umaskChanges.load();
        EXPECT_EQ(support::currentUmask(), mask);
        EXPECT_EQ(umaskChanges.load(), changes) << "reading the mask changed it";
    }
}

TEST(CurrentUmask, WithoutProcIsTheMaskTheProgramStartedWith) {
    enum : int { kRight = 0, kWrong = 1, kCannotHideProc = 2 };
    const pid_t child = ::fork();
    if (child == 0) {
        // Nothing before this test changes the mask for good, so it is still the one at start;
        // the one in force now must differ from it.
        const mode_t atStart = ::umask(0);
        ::umask(atStart == 077 ? 027 : 077);
        // /proc is hidden under an empty file system, in a mount namespace of this process's own.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 ||
            ::access("/proc/self/status", F_OK) == 0)
            ::_exit(kCannotHideProc);
        ::_exit(support::currentUmask() == atStart ? kRight : kWrong);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotHideProc) GTEST_SKIP() << "/proc cannot be hidden here";
    EXPECT_EQ(WEXITSTATUS(status), kRight);
}

}  // namespace

// Configuration files: the check, the all-or-nothing reader and the replacing writer.
#include "automata/ConfigFile.h"

#include "automata/Limits.h"
#include "CountedUmask.h"
#include "TestSupport.h"
#include "support/Trace.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

using automata::checkConfigFile;
using automata::FileCheck;
using automata::FileFormat;
using automata::Grid;
using automata::kExcitableFormat;
using automata::kLifeFormat;
using testing_support::gridOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// One file text and the verdict expected for it. The fileType is 0 for a plain file, 1 for one
// with memory and -1 when the first word does not belong to the format; it is expected for refused
// files too, since the word is read before the fault is met.
struct CheckCase {
    const char* what;
    std::string content;
    bool valid;
    int fileType;
    int rows = -1, columns = -1, tau = -1;  // compared only for valid files
};

// Runs the check on each text in turn, written to the same file name. Standard error and the trace
// are captured and dropped, because only the verdict matters here; the diagnostic lines have a
// test of their own.
void expectChecks(const FileFormat& format, const std::vector<CheckCase>& cases) {
    ScratchFolder folder;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        FileCheck check;
        testing::internal::CaptureStderr();
        traceOf([&] { check = checkConfigFile(folder.write("f.txt", c.content), format); });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(check.valid(), c.valid);
        EXPECT_EQ(check.fileType, c.fileType);
        // A refused file may have been left at any stage of the reading, so its sizes are not
        // compared. For a valid plain file the default tau of -1 is itself the expected value.
        if (c.valid) {
            EXPECT_EQ(check.rows, c.rows);
            EXPECT_EQ(check.columns, c.columns);
            EXPECT_EQ(check.tau, c.tau);
        }
    }
}

TEST(ConfigFileCheck, ExcitableFiles) {
    // A memory file holds its word, the sizes, tau, then tau layers with an empty line after each,
    // and last the grid: in "memory", tau 2 is followed by 01/10 and 22/11, and the grid is 12/21.
    // One character parts two rows, so an x will do, while a second one, such as the space or
    // carriage return before a line feed, lands where a cell is due. The NUL case gives its
    // length, 18, because a string built from the bare literal would stop at the NUL.
    expectChecks(kExcitableFormat, {
        {"plain", "Q7\n3 5\n01201\n22222\n00000\n", true, 0, 3, 5},
        {"sizes on the magic word's line", "Q7 2 3\n012\n210\n", true, 0, 2, 3},
        {"sizes on two lines", "Q7\n2\n3\n012\n210\n", true, 0, 2, 3},
        {"a letter separates rows", "Q7\n2 3\n012x210y", true, 0, 2, 3},
        {"last separator missing", "Q7\n2 3\n012\n210", true, 0, 2, 3},
        {"extra lines after the grid", "Q7\n2 2\n01\n10\nnot read\n", true, 0, 2, 2},
        {"leading white space", "\n\t Q7\n2 2\n01\n10\n", true, 0, 2, 2},
        {"explicit plus sign", "Q7\n+2 2\n01\n10\n", true, 0, 2, 2},
        {"memory", "Q7WM\n2 2\n2\n01\n10\n\n22\n11\n\n12\n21\n", true, 1, 2, 2, 2},
        {"tau on the size line", "Q7WM\n2 2 1\n01\n10\n\n12\n21\n", true, 1, 2, 2, 1},
        {"deepest memory", "Q7WM\n2 2\n32\n" + [] { std::string s; for (int k = 0; k < 32; ++k) s += "00\n00\n\n"; return s; }() + "00\n00\n", true, 1, 2, 2, 32},

        {"empty file", "", false, -1},
        {"white space only", " \n\n\t", false, -1},
        {"unknown word", "Q8\n2 2\n01\n10\n", false, -1},
        {"life file", "LIFELIKE\n2 2\n01\n10\n", false, -1},
        {"magic word glued to a size", "Q72 2\n01\n10\n", false, -1},
        {"a NUL byte ends the first word", std::string("Q7\0junk\n2 2\n01\n10\n", 18), true, 0, 2, 2},
        {"word of 30 characters", "Q7WMQ7WMQ7WMQ7WMQ7WMQ7WMQ7WMQ7 2 2\n01\n10\n", false, -1},
        {"ends before the sizes", "Q7\n", false, 0},
        {"cell 3", "Q7\n2 2\n01\n13\n", false, 0},
        {"space after the size line", "Q7\n2 2 \n01\n10\n", false, 0},
        {"carriage-return line ends", "Q7\r\n2 2\r\n01\r\n10\r\n", false, 0},
        {"row too short", "Q7\n2 3\n01\n210\n", false, 0},
        {"truncated", "Q7\n3 3\n012\n012\n01", false, 0},
        {"memory ends before tau", "Q7WM\n2 2\n", false, 1},
        {"memory ends before the sizes", "Q7WM", false, 1},
        {"memory without the empty line after a layer", "Q7WM\n2 2\n1\n01\n10\n12\n21\n", false, 1},
        {"memory with a bad cell in a layer", "Q7WM\n2 2\n1\n01\n40\n\n12\n21\n", false, 1},
        {"memory without its grid", "Q7WM\n2 2\n1\n01\n10\n\n", false, 1},
    });
}

// Files whose sizes no lattice can take are refused before a cell is read.
TEST(ConfigFileCheck, SizesAndDepthsNoLatticeCanTake) {
    // Both sizes must be at least 2 and tau must lie in 1 to 32. The large cases sit just past a
    // limit: 2147483648 is one more than a 32-bit int holds, and 8193 x 8192 is one row more than
    // the 8192 x 8192 cells that are still allowed. The fileType is 0 or 1 all the same, as the
    // first word was good.
    expectChecks(kExcitableFormat, {
        {"size line without numbers", "Q7\nx y\n", false, 0},
        {"a single size", "Q7\n3\n012\n", false, 0},
        {"one row", "Q7\n1 3\n012\n", false, 0},
        {"one column", "Q7\n3 1\n0\n1\n2\n", false, 0},
        {"zero rows", "Q7\n0 3\n", false, 0},
        {"negative columns", "Q7\n2 -3\n", false, 0},
        {"rows beyond an int", "Q7\n99999999999 2\n", false, 0},
        {"columns beyond an int", "Q7\n2 2147483648\n", false, 0},
        {"a number of 25 digits", "Q7\n2 1000000000000000000000002\n01\n10\n", false, 0},
        {"more cells than any lattice", "Q7\n8193 8192\n", false, 0},
        {"tau missing", "Q7WM\n2 2\nx\n", false, 1},
        {"tau zero", "Q7WM\n2 2\n0\n01\n10\n", false, 1},
        {"tau negative", "Q7WM\n2 2\n-4\n01\n10\n", false, 1},
        {"tau beyond the deepest memory", "Q7WM\n2 2\n33\n", false, 1},
    });
}

TEST(ConfigFileCheck, LifeFiles) {
    // Life cells are 0 or 1 only. The excitable files here hold nothing but such cells, so it is
    // their first word that gets them refused, with -1.
    expectChecks(kLifeFormat, {
        {"plain", "LIFELIKE\n2 3\n010\n111\n", true, 0, 2, 3},
        {"memory", "LIFELIKEWM\n2 3\n2\n010\n001\n\n110\n000\n\n101\n011\n", true, 1, 2, 3, 2},
        {"cell 2", "LIFELIKE\n2 3\n010\n121\n", false, 0},
        {"excitable plain file of zeros and ones", "Q7\n2 2\n01\n10\n", false, -1},
        {"excitable memory file", "Q7WM\n2 2\n1\n01\n10\n\n11\n00\n", false, -1},
        {"size line without numbers", "LIFELIKE\n\n", false, 0},
        {"tau above the deepest memory", "LIFELIKEWM\n2 2\n40\n", false, 1},
    });
}

TEST(ConfigFileCheck, MissingOrUnreadableFiles) {
    ScratchFolder folder;
    // No first word can be read from a missing file, so its type is -1, as for an unknown word.
    EXPECT_EQ(checkConfigFile(folder.path() / "absent.txt", kExcitableFormat).fileType, -1);
    EXPECT_FALSE(checkConfigFile(folder.path() / "absent.txt", kExcitableFormat).valid());
    EXPECT_FALSE(checkConfigFile(folder.path(), kLifeFormat).valid());  // a folder
}

// A FIFO would wait for a writer for ever and /dev/zero never ends: both are refused unopened,
// by the check, the read and the header check alike. Each runs in a child under an alarm, so
// that a reader that waits fails instead of hanging.
TEST(ConfigFileCheck, WhatIsNoRegularFileIsRefusedBeforeItIsRead) {
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() / "fifo.txt").c_str(), 0600), 0);
    // The reasons are compared whole, so a change of wording in the reader has to be made here
    // too.
    const struct { std::filesystem::path path; const char* reason; } cases[] = {
        {folder.path() / "fifo.txt", "The file cannot be opened: It is a named pipe (FIFO), not a regular file."},
        {"/dev/zero", "The file cannot be opened: It is a device, not a regular file."},
        {folder.path(), "The file cannot be opened: Is a directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The child exits with 0 only when all three functions give the expected reason. A reader
        // that blocks is killed by SIGALRM after ten seconds, which does not count as an exit with
        // code 0. The reasons go to standard error, so that a failure shows them, and _Exit skips
        // the destructors, so the child leaves the parent's scratch folder alone.
        EXPECT_EXIT(
            {
                ::alarm(10);
                const std::string checked = checkConfigFile(c.path, kExcitableFormat).status.error();
                const std::string header = automata::checkConfigHeader(c.path, kExcitableFormat).status.error();
                const std::string read = automata::readConfigFile(c.path, kExcitableFormat, automata::Diagnostics::None).error();
                std::fprintf(stderr, "%s|%s|%s", checked.c_str(), header.c_str(), read.c_str());
                std::_Exit(checked == c.reason && header == c.reason && read == c.reason ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(ConfigFileCheck, WritesItsDiagnosticLines) {
    ScratchFolder folder;
    // A plain file logs its kind, its sizes and its end, and traces the sizes. A memory file logs
    // nothing but still traces. A bad cell cuts the log off before its last line and leaves no
    // trace, while a wrong first word logs nothing and traces the sizes as -1 x -1, their values
    // before any were read.
    const struct { const FileFormat* format; std::string content; const char* log; const char* trace; } cases[] = {
        {&kExcitableFormat, "Q7\n2 3\n012\n210\n", "Es un Q7\nSe leeran 2 x 3 celulas\nSe acabo de leer\n", "2 x 3\n"},
        {&kLifeFormat, "LIFELIKE\n3 2\n01\n10\n11\n", "Es un lifelike\nSe leeran 3 x 2 celulas\nSe acabo de leer\n",
         "3 x 2\n"},
        {&kExcitableFormat, "Q7WM\n2 2\n1\n01\n10\n\n12\n21\n", "", "2 x 2\n"},
        {&kExcitableFormat, "Q7\n2 2\n01\n13\n", "Es un Q7\nSe leeran 2 x 2 celulas\n", ""},
        {&kLifeFormat, "Q7\n2 2\n01\n10\n", "", "-1 x -1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Log lines arrive on standard error and trace lines through traceOf, so the two can be
        // compared separately.
        testing::internal::CaptureStderr();
        const std::string trace = traceOf([&] { checkConfigFile(folder.write("f.txt", c.content), *c.format); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(trace, c.trace);
    }
}

// The fuzzers switch system-log lines off; the check's verdict and its trace line stay.
TEST(ConfigFileCheck, SystemLogSwitchSilencesOnlyTheLogLines) {
    ScratchFolder folder;
    const auto file = folder.write("f.txt", "Q7\n2 3\n012\n210\n");
    // The switch is shared by the whole process; it is put back at the end so that later tests
    // find it as it was.
    const bool was = support::systemLogEnabled();
    // Off comes first, then on, with the same file: only the captured log may differ between the
    // two passes.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        support::setSystemLogEnabled(on);
        FileCheck check;
        testing::internal::CaptureStderr();
        const std::string trace = traceOf([&] { check = checkConfigFile(file, kExcitableFormat); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  on ? "Es un Q7\nSe leeran 2 x 3 celulas\nSe acabo de leer\n" : "");
        EXPECT_EQ(trace, "2 x 3\n");
        EXPECT_TRUE(check.valid());
    }
    support::setSystemLogEnabled(was);
}

TEST(ConfigFileRead, GivesTheLayersOldestFirstAndTheGrid) {
    ScratchFolder folder;
    const auto file = folder.write("m.txt", "Q7WM\n2 3\n2\n012\n000\n\n111\n222\n\n210\n102\n");
    // The caller names the type it expects. The same file is refused further down when it is asked
    // for as a plain file, or as a memory file of the other format.
    const auto content = automata::readConfigFile(file, kExcitableFormat, automata::kMemoryFile);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->layers.size(), 2u);
    // Index 0 is the layer that stands first in the file, and the grid after the last layer is
    // kept apart from the layers.
    EXPECT_EQ(content->layers[0], gridOf({"012", "000"}));
    EXPECT_EQ(content->layers[1], gridOf({"111", "222"}));
    EXPECT_EQ(content->grid, gridOf({"210", "102"}));
    EXPECT_FALSE(automata::readConfigFile(file, kExcitableFormat, automata::kPlainFile));
    EXPECT_FALSE(automata::readConfigFile(file, kLifeFormat, automata::kMemoryFile));
}

// Lets this process's data segment grow by at most `bytes` more; false when that cannot be set.
bool limitDataGrowth(rlim_t bytes) {
    // The kernel reports the present size in a line such as "VmData: 1234 kB". The text after the
    // seven characters of the label is read as 1234, stopping at the unit, and times 1024 gives
    // 1263616 bytes.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // With a start position of 0, rfind can match only at the beginning of the line, so this
        // tests for a prefix.
        if (line.rfind("VmData:", 0) != 0) continue;
        const rlim_t used = std::stoull(line.substr(7)) * 1024;
        // Soft and hard limit are the same, so an unprivileged process cannot raise it again. That
        // is why the function is called in a child that is about to end.
        const rlimit limit{used + bytes, used + bytes};
        return ::setrlimit(RLIMIT_DATA, &limit) == 0;
    }
    return false;
}

// A header may promise up to kMaxCells cells, a 64 MiB grid. A file that then stops short must be
// refused before that grid is allocated, or a few bytes from anyone would cost that much memory.
// Each read runs in a child whose memory may grow by a quarter of such a grid; files that hold
// just their cells, the last separator missing, still read.
TEST(ConfigFileRead, AFileCutShortIsRefusedWithoutAllocatingItsGrid) {
    ScratchFolder folder;
    // 8192 x 8192 and 4096 x 16384 are both 67108864 cells, the most a header may ask for, yet
    // these files hold four cells or none. The last two cases guard the other side: a test of the
    // file's length that counted the final separator as required would refuse them.
    const struct { const char* what; const FileFormat* format; int fileType; const char* content; bool reads; } cases[] = {
        {"plain grid", &kExcitableFormat, automata::kPlainFile, "Q7\n8192 8192\n0120\n", false},
        {"first layer", &kExcitableFormat, automata::kMemoryFile, "Q7WM\n8192 8192\n32\n0120\n", false},
        {"life grid", &kLifeFormat, automata::kPlainFile, "LIFELIKE\n4096 16384\n", false},
        {"every byte needed", &kExcitableFormat, automata::kPlainFile, "Q7\n2 3\n012\n210", true},
        {"every byte needed after a layer", &kLifeFormat, automata::kMemoryFile, "LIFELIKEWM\n2 2\n1\n01\n10\n\n01\n11", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder.write("short.txt", c.content);
        // The child may grow by 16 MiB. It exits with 1 when the file was read, 0 when it was
        // refused and 2 when the limit could not be set; 2 matches neither expectation, so a
        // missing limit fails the test instead of passing unnoticed.
        EXPECT_EXIT(
            {
                if (!limitDataGrowth(16 << 20)) std::_Exit(2);
                std::_Exit(automata::readConfigFile(file, *c.format, c.fileType) ? 1 : 0);
            },
            testing::ExitedWithCode(c.reads ? 1 : 0), "");
    }
}

TEST(ConfigFileWrite, WritesTheExactText) {
    ScratchFolder folder;
    const Grid grid = gridOf({"01", "10"});
    const Grid old = gridOf({"11", "00"});
    // Oldest first, as the reader returns them. The last layer is the grid itself, so its cells
    // appear twice in the expected text: once as layer 2 and once as the closing grid.
    const Grid* layers[] = {&old, &grid};
    ASSERT_TRUE(automata::writePlainFile(folder.path() / "p.txt", kLifeFormat, grid));
    EXPECT_EQ(folder.read("p.txt"), "LIFELIKE\n2 2\n01\n10\n");
    ASSERT_TRUE(automata::writeMemoryFile(folder.path() / "m.txt", kExcitableFormat, layers, grid));
    EXPECT_EQ(folder.read("m.txt"), "Q7WM\n2 2\n2\n11\n00\n\n01\n10\n\n01\n10\n");
}

TEST(ConfigFileWrite, ReplacesTheFileWholeAndKeepsItsPermissions) {
    ScratchFolder folder;
    // Longer than the new text, so that writing over it without cutting it off would leave a tail
    // that the comparison finds.
    const auto file = folder.write("keep.txt", "old contents that are longer than the new ones\n");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
    // replacement that did not take over the old mode would show.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(automata::writePlainFile(file, kExcitableFormat, gridOf({"12", "21"})));
    EXPECT_EQ(folder.read("keep.txt"), "Q7\n2 2\n12\n21\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file-type bits of st_mode and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ConfigFileWrite, ANewFileFollowsTheUmaskWhichTheSaveLeavesAlone) {
    // umask returns the mask it replaces, so this both sets 022 and hands the former mask over to
    // be restored.
    const testing_support::RestoreUmask restore{::umask(022)};
    // The expected mode is 0666 without the bits of the umask: 027 takes away group write and all
    // rights of others, which leaves 0640.
    const struct { const char* what; mode_t umask; mode_t mode; } cases[] = {
        {"022", 022, 0644}, {"027", 027, 0640}, {"077", 077, 0600}, {"002", 002, 0664}, {"000", 0, 0666},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::umask(c.umask);
        const auto file = folder.path() / (std::string("new-") + c.what + ".txt");
        // Read after the test's own umask call, so that only a change during the save makes the
        // two counts differ. Changing the mask, even briefly, would affect files that other
        // threads create meanwhile.
        const int changes = testing_support::umaskChanges.load();
        ASSERT_TRUE(automata::writePlainFile(file, kExcitableFormat, gridOf({"01", "10"})));
        EXPECT_EQ(testing_support::umaskChanges.load(), changes) << "the save changed the process's umask";
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
    }
}

// Replacing a file needs only the folder's permission, so the file's own is asked for first.
TEST(ConfigFileWrite, RefusesAFileTheUserMayNotWrite) {
    ScratchFolder folder;
    const auto file = folder.write("read-only.txt", "kept\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // Anyone may create and rename files in the folder, so the mode 0444 of the file is the one
    // thing left that can stop the save.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const Grid grid = gridOf({"01", "10"});
    // Root may write anything; the save runs as an unprivileged user in a child process.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
            std::_Exit(automata::writePlainFile(file, kExcitableFormat, grid) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(folder.read("read-only.txt"), "kept\n");
    // Only the old file is there: the refused save left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A save is never written in place: in a folder that takes no new file the old file stays whole,
// and the refusal says why.
TEST(ConfigFileWrite, AFolderThatTakesNoNewFileRefusesTheSaveAndKeepsTheFile) {
    ScratchFolder folder;
    const auto file = folder.write("open.txt", "before\n");
    // The file may be written by anyone, but the folder takes no new entry. A save that fell back
    // to writing in place would succeed here and so be caught.
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const Grid grid = gridOf({"01", "10"});
    // The group is given up before the user, because after setuid the process may no longer change
    // its group. Exit code 2 tells that the rights could not be dropped, 1 that one of the saves
    // went through. Both messages are printed for the pattern below, which checks the reason for
    // the existing file and for the new one.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
            const support::Result<> saved = automata::writePlainFile(file, kExcitableFormat, grid);
            const support::Result<> created = automata::writePlainFile(folder.path() / "new.txt", kExcitableFormat, grid);
            std::fprintf(stderr, "%s\n%s\n", saved.error().c_str(), created.error().c_str());
            std::_Exit(!saved && !created ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "could not be written: Permission denied\\.\n.*new.txt could not be written: Permission denied\\.");
    // The owner needs write permission on the folder again before its entries can be removed.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
    EXPECT_EQ(folder.read("open.txt"), "before\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST(ConfigFileWrite, ASaveKilledAtAnyMomentLeavesOneWholeFile) {
    ScratchFolder folder;
    const auto file = folder.path() / "big.txt";
    // One and a half million cells make a save last long enough for a kill to fall inside it.
    Grid first(1500, 1000);
    Grid second(1500, 1000);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The two patterns differ early, cell 1 being 1 in the first and 0 in the second, so a
        // whole file can be told to be one or the other and a mixture equals neither.
        first.cells()[i] = static_cast<automata::Cell>(i % 3);
        second.cells()[i] = static_cast<automata::Cell>((i / 7) % 3);
    }
    // One save's duration sets the moments of the kills, however fast this build saves.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(automata::writePlainFile(file, kExcitableFormat, first));
    // At least 1, since the duration is the divisor of the remainder that picks the delay before
    // each kill.
    const auto saveMicros = std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count());
    // A fixed seed gives the same sequence of random numbers on each run; the measured duration
    // still varies the delays.
    std::srand(97);
    int sawFirst = 0;
    int sawSecond = 0;
    for (int round = 0; round < 24; ++round) {
        int saved[2];
        // The child sends one byte through the pipe after each finished save, so the parent counts
        // whole saves instead of guessing from the time.
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the second grid, then the first, and so on, telling after each save.
            ::close(saved[0]);
            // Runs until the parent kills it. An even k saves the second grid and an odd k the
            // first, so the content on disk changes with each save.
            for (int k = 0;; ++k) {
                if (!automata::writePlainFile(file, kExcitableFormat, k % 2 == 0 ? second : first)) std::_Exit(1);
                const char done = 1;
                if (::write(saved[1], &done, 1) != 1) std::_Exit(1);
            }
        }
        ::close(saved[1]);
        // After one or two whole saves, the kill falls somewhere in the next one.
        char done = 0;
        // Even rounds wait for one save, which leaves the second grid on disk while the first is
        // being written; odd rounds wait for two, which is the reverse. The parent has closed its
        // own write end, so a child that died early makes read return 0 and the test fail, not
        // hang.
        for (int k = 0; k < 1 + round % 2; ++k) ASSERT_EQ(::read(saved[0], &done, 1), 1);
        ::usleep(static_cast<useconds_t>(std::rand() % saveMicros));
        ::kill(child, SIGKILL);
        // waitpid returns once the child is gone, so nothing writes to the file any more when it
        // is read below.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(saved[0]);
        // Stays empty when the file is refused, which is how a half-written file would show up
        // here.
        std::optional<automata::ConfigContent> content;
        testing::internal::CaptureStderr();
        traceOf([&] {
            if (auto read = automata::readConfigFile(file, kExcitableFormat, automata::kPlainFile))
                content = std::move(*read);
        });
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(content) << "round " << round;
        // The whole grid is compared, not only its size, because both versions have the same
        // header and length.
        const bool isFirst = content->grid == first;
        ASSERT_TRUE(isFirst || content->grid == second) << "round " << round;
        (isFirst ? sawFirst : sawSecond) += 1;
    }
    // The kills fell while both versions were being written.
    EXPECT_GT(sawFirst, 0);
    // Without these two counts the test could pass with all kills falling in the same half of the
    // cycle.
    EXPECT_GT(sawSecond, 0);
}

TEST(ConfigFileWrite, LongFileNamesCanBeSaved) {
    ScratchFolder folder;
    // Common Linux file systems allow 255 bytes in a name. With 250 taken, a temporary name made
    // by adding more than five characters to this one could not be created.
    const std::string name(250, 'n');
    ASSERT_TRUE(automata::writePlainFile(folder.path() / name, kExcitableFormat, gridOf({"01", "10"})));
    EXPECT_EQ(folder.read(name), "Q7\n2 2\n01\n10\n");
}

TEST(ConfigFileWrite, FollowsSymbolicLinks) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.path() / "real");
    const auto target = folder.write("real/target.txt", "before\n");
    // The link's target is relative and counts from the folder that holds the link, not from the
    // working directory of the test.
    std::filesystem::create_symlink("real/target.txt", folder.path() / "link.txt");
    ASSERT_TRUE(automata::writePlainFile(folder.path() / "link.txt", kExcitableFormat, gridOf({"00", "11"})));
    // Renaming a new file onto the link's own path would put a regular file in its place and leave
    // the target with its old text; this line and the next rule out both.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.txt"));
    EXPECT_EQ(ScratchFolder::readFile(target), "Q7\n2 2\n00\n11\n");

    // A link whose file does not exist yet creates that file.
    std::filesystem::create_symlink("real/new.txt", folder.path() / "dangling.txt");
    // The target has no file yet, so its path has to be found from the link alone; the new file
    // must appear in the folder "real", beside the first target.
    ASSERT_TRUE(automata::writePlainFile(folder.path() / "dangling.txt", kExcitableFormat, gridOf({"00", "11"})));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "dangling.txt"));
    EXPECT_EQ(folder.read("real/new.txt"), "Q7\n2 2\n00\n11\n");
}

TEST(ConfigFileWrite, AnswersFailureAndLeavesNothingBehind) {
    ScratchFolder folder;
    const Grid grid = gridOf({"01", "10"});
    // The parent folder is missing, and a save does not create it: the count at the end finds
    // nothing but the folder made below.
    EXPECT_FALSE(automata::writePlainFile(folder.path() / "no-such-folder" / "f.txt", kExcitableFormat, grid));
    std::filesystem::create_directory(folder.path() / "a-folder");
    // Here the path exists but is a folder, which must neither be replaced nor be given a leftover
    // file as a neighbour.
    EXPECT_FALSE(automata::writePlainFile(folder.path() / "a-folder", kExcitableFormat, grid));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "a-folder"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace

namespace {

// A refused file says why, in words a user can act on; the check and the reader of the start
// give the same reason for the same bytes.
TEST(ConfigFileCheck, ARefusalNamesItsReason) {
    // The reason may be just the beginning of the message: some of the cases stop before the part
    // that goes into detail.
    struct Case { const char* what; std::string content; const char* reason; };
    // Rows, columns and layers are counted from 1: in the text 012, 0x2 the x is in row 2, column
    // 2. The short row has 119 cells where the size line says 120, and the file that is cut short
    // ends with 00 where four cells are due. Carriage returns get a message of their own, whether
    // they start in the size line or only among the cells.
    const Case cases[] = {
        {"empty", "", "The file is empty: it should start with Q7 or Q7WM."},
        {"another word", "LIFELIKE\n2 2\n01\n10\n", "The file starts with \"LIFELIKE\", not Q7 or Q7WM."},
        {"no sizes", "Q7\nx y\n", "The size line does not hold two whole numbers, the rows and the columns."},
        {"one row", "Q7\n1 3\n012\n", "The size line asks for 1 x 3 cells"},
        {"tau zero", "Q7WM\n2 2\n0\n", "The memory depth (tau) is 0; it must be 1 to 32."},
        {"short row", "Q7\n3 120\n" + std::string(120, '0') + "\n" + std::string(119, '0') + "\n",
         "Row 2 of the grid has 119 cells; the size line says 120."},
        {"bad cell", "Q7\n2 3\n012\n0x2\n", "Row 2 of the grid, column 2 holds the character 'x', which is no cell state (0 to 2)."},
        {"bad cell in a layer", "Q7WM\n2 2\n2\n01\n10\n\n01\n13\n\n00\n00\n",
         "Row 2 of history layer 2 of 2, column 2 holds the character '3'"},
        {"cut short", "Q7\n3 4\n0000\n00", "The file ends in row 2 of the grid, after 2 of its 4 cells."},
        {"Windows line endings", "Q7\r\n2 6\r\n012012\r\n210210\r\n",
         "The file has Windows line endings (CR LF); a configuration file ends its lines with LF alone."},
        {"Windows line endings after the header", "Q7WM\n2 2\n1\n01\r\n10\r\n\r\n01\r\n10\r\n",
         "The file has Windows line endings (CR LF)"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder.write("f.txt", c.content);
        testing::internal::CaptureStderr();
        std::string checked;
        std::string read;
        traceOf([&] {
            checked = checkConfigFile(file, kExcitableFormat).status.error();
            read = automata::readConfigFile(file, kExcitableFormat, automata::Diagnostics::None).error();
        });
        testing::internal::GetCapturedStderr();
        // Compares the beginning of the message only, and prints the whole of it when the two
        // differ.
        EXPECT_EQ(checked.rfind(c.reason, 0), 0u) << checked;
        // The reader must agree with the check in the full text, not just in the part that the
        // case lists.
        EXPECT_EQ(read, checked);
    }
    // For a missing file only the system's own wording is looked for, wherever it stands in the
    // message.
    EXPECT_NE(checkConfigFile(folder.path() / "absent.txt", kExcitableFormat).status.error().find("No such file"),
              std::string::npos);
}

}  // namespace

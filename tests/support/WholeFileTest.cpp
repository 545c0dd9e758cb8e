// The one writer of whole files: a file is replaced whole or left as it was, with the system's
// reason when it could not be written; and file names kept as bytes.
#include "support/NativeName.h"
#include "support/RegularFile.h"
#include "support/WholeFile.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::FileSizeLimit;
using testing_support::SmallTmpfs;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "whole-file-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The three ways a writer hands over its bytes; each ends with the commit.
struct Way {
    const char* name;
    std::function<support::Result<>(support::WholeFile&, const std::string&)> write;
};
const Way kWays[] = {
    {"write", [](support::WholeFile& file, const std::string& bytes) { return file.write(bytes); }},
    // Small enough to stay in the stream's buffer until the commit flushes it.
    {"stream",
     [](support::WholeFile& file, const std::string& bytes) {
         std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
         return support::Result<>{};
     }},
    {"writeAt",
     [](support::WholeFile& file, const std::string& bytes) {
         if (support::Result<> written = file.write(std::string(bytes.size(), '-')); !written) return written;
         return file.writeAt(0, bytes);
     }},
};

// Writes `bytes` over `file` in `way`; the reason of the failure, or "" when it was written.
std::string replace(const fs::path& file, const std::string& bytes, const Way& way) {
    support::WholeFile whole;
    if (support::Result<> opened = whole.open(file); !opened) return opened.error();
    if (support::Result<> written = way.write(whole, bytes); !written) return written.error();
    const support::Result<> committed = whole.commit();
    return committed ? std::string() : committed.error();
}

const std::string kOld = std::string(9 * 1024, 'o');
const std::string kNew = std::string(9 * 1024, 'n');

// A 9 KB file over a 9 KB one with 8 KiB free: the bytes that fit are written, the rest fail.
TEST(WholeFile, AFullDiskLeavesTheOldFileAsItWas) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        {
            Scratch folder;
            const fs::path file = folder.path() / "export.png";
            put(file, kOld);
            std::string reason;
            {
                const FileSizeLimit limit(8192);
                reason = replace(file, kNew, way);
            }
            EXPECT_EQ(reason, "File too large");
            EXPECT_EQ(contentOf(file), kOld);
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"export.png"});
        }
        SmallTmpfs disk(20 * 1024, 16);
        if (!disk.mounted()) {
            std::cerr << "[  SKIPPED ] the full tmpfs: " << disk.whyNot() << "\n";
            continue;
        }
        const fs::path file = disk.path() / "export.png";
        put(file, kOld);
        EXPECT_EQ(replace(file, kNew, way), "No space left on device");
        EXPECT_EQ(contentOf(file), kOld);
        EXPECT_EQ(namesIn(disk.path()), std::set<std::string>{"export.png"});
    }
}

// Where no temporary can be made the file is not written in place: it is refused as it is.
TEST(WholeFile, WithoutRoomForATemporaryNothingIsWritten) {
    {
        SmallTmpfs disk(64 * 1024, 2);  // the root folder and the file: no inode for another
        if (disk.mounted()) {
            const fs::path file = disk.path() / "save.txt";
            put(file, kOld);
            EXPECT_EQ(replace(file, "Q7\n2 2\n01\n10\n", kWays[0]), "No space left on device");
            EXPECT_EQ(contentOf(file), kOld);
        } else {
            std::cerr << "[  SKIPPED ] no free inode: " << disk.whyNot() << "\n";
        }
    }
    // A writable file in a folder that takes no new file; and a new file there, which is said
    // to be refused by the folder, not missing. Root may write anything, so the writes run as an
    // unprivileged user in a child.
    Scratch folder;
    const fs::path file = folder.path() / "open.txt";
    put(file, kOld);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
            const std::string existing = replace(file, "new\n", kWays[0]);
            const std::string created = replace(folder.path() / "new.txt", "new\n", kWays[0]);
            std::fprintf(stderr, "[%s] [%s]", existing.c_str(), created.c_str());
            std::_Exit(existing == "Permission denied" && created == "Permission denied" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(contentOf(file), kOld);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"open.txt"});
}

TEST(WholeFile, AReplacedFileKeepsItsModeAndWhereAllowedItsOwner) {
    Scratch folder;
    const fs::path file = folder.path() / "shared.txt";
    put(file, kOld);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_EQ(replace(file, "new\n", kWays[1]), "");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(contentOf(file), "new\n");
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was written in place";
    EXPECT_EQ(after.st_mode & 07777, 02640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (!root) std::cerr << "[  SKIPPED ] another owner: only root may give a file away\n";
}

TEST(WholeFile, TemporariesLeftByAKilledWriterGoAtTheNextWriteAfterAnHour) {
    Scratch folder;
    const auto make = [&](const std::string& name, int hoursOld) {
        put(folder.path() / name, "left\n");
        const timeval times[2] = {{std::time(nullptr) - hoursOld * 3600 - 60, 0}, {std::time(nullptr) - hoursOld * 3600 - 60, 0}};
        ::utimes((folder.path() / name).c_str(), times);
    };
    make(".rows.csv.saving-Ab12Cd", 2);    // ours, old: removed
    make(".saving-x9Y8z7", 2);             // the older naming of the same, old: removed
    make(".rows.csv.saving-Qr34St", 0);    // ours, fresh: may belong to a write in progress
    make(".rows.csv.saving-Ab12C", 2);     // not our naming
    make("rows.csv.saving-Ab12Cd", 2);     // not hidden: not ours
    make(".notes.txt", 2);
    fs::create_directory(folder.path() / ".dir.saving-Ab12Cd");
    // A writer still at work that has not touched its file for two hours (a long sweep).
    support::WholeFile slow;
    ASSERT_TRUE(slow.open(folder.path() / "slow.csv"));
    ASSERT_TRUE(slow.write("first rows\n"));
    const std::string slowName = fs::path(slow.temporaryPath()).filename().string();
    const timeval longAgo[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimes(slow.temporaryPath().c_str(), longAgo), 0);

    ASSERT_TRUE(support::writeWholeFile(folder.path() / "plot.png", "png"));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{".rows.csv.saving-Qr34St", ".rows.csv.saving-Ab12C",
                                                             "rows.csv.saving-Ab12Cd", ".notes.txt",
                                                             ".dir.saving-Ab12Cd", "plot.png", slowName}));
    ASSERT_TRUE(slow.commit());
    EXPECT_EQ(contentOf(folder.path() / "slow.csv"), "first rows\n");
}

// A writer killed mid-write leaves its temporary, which is of the naming that is cleaned up.
TEST(WholeFile, AKilledWriterLeavesOnlyATemporaryOfItsNaming) {
    Scratch folder;
    const fs::path file = folder.path() / "big.txt";
    put(file, kOld);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        support::WholeFile whole;
        if (!whole.open(file) || !whole.write(std::string(1 << 20, 'n'))) std::_Exit(1);
        const char done = 1;
        if (::write(ready[1], &done, 1) != 1) std::_Exit(1);
        ::pause();
    }
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(contentOf(file), kOld);
    std::set<std::string> names = namesIn(folder.path());
    ASSERT_EQ(names.size(), 2u);
    names.erase("big.txt");
    EXPECT_TRUE(support::isTemporaryName(*names.begin())) << *names.begin();
}

TEST(WholeFile, RefusesWhatIsNoRegularFile) {
    Scratch folder;
    ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "folder");
    EXPECT_EQ(replace(folder.path() / "fifo", "x", kWays[0]), "It is not a regular file");
    EXPECT_EQ(replace(folder.path() / "folder", "x", kWays[0]), "Is a directory");
    EXPECT_EQ(replace(folder.path() / "missing" / "x.txt", "x", kWays[0]), "No such file or directory");
}

TEST(RegularFile, AFileIsReadWholeUpToItsLimitAndRefusedByItsSizeBeyond) {
    Scratch folder;
    put(folder.path() / "ten.csv", std::string(10, 't'));
    put(folder.path() / "eleven.csv", std::string(11, 'e'));
    EXPECT_EQ(*support::readRegularFile(folder.path() / "ten.csv", 10), std::string(10, 't'));
    EXPECT_EQ(support::readRegularFile(folder.path() / "eleven.csv", 10).error(), "It holds 11 bytes; at most 10 are read");
    EXPECT_EQ(support::readRegularFile("/dev/zero", 10).error(), "It is a device, not a regular file");
}

TEST(NativeName, EveryByteStringComesBackAsItWas) {
    const std::string cases[] = {
        "plain.txt", "caf\xc3\xa9.rle", "\xe2\x82\xac \xf0\x9f\x98\x80",  // valid UTF-8
        "latin1-\xe9t\xe9.txt", "\xff\xfe", "\xc3", "\xed\xb2\x80",       // not UTF-8
        "\xc0\xaf", "\xf4\x90\x80\x80", std::string("a\0b", 3),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(support::encodeName(support::decodeName(bytes)), bytes);
    }
    EXPECT_EQ(support::decodeName("caf\xc3\xa9"), u"caf\u00e9");
    EXPECT_EQ(support::decodeName("\xe9"), std::u16string(1, char16_t{0xDCE9}));
}

}  // namespace

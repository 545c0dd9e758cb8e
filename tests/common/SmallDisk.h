// Full disks for tests: a small tmpfs where this process may mount one, and otherwise (or as
// well) a file-size limit, under which every write past it fails as a full disk's does.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testing_support {

/// A tmpfs of `bytes` bytes and `inodes` inodes (the root folder takes one), mounted on a fresh
/// folder for the life of the object. Mounting needs privileges that a CI machine may not give:
/// `mounted()` is then false and `whyNot()` says why, for a GTEST_SKIP.
class SmallTmpfs {
public:
    SmallTmpfs(std::size_t bytes, int inodes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "small-disk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            whyNot_ = "no folder to mount on";
            return;
        }
        path_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes) + ",mode=0777";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            whyNot_ = std::string("this machine does not let the tests mount a small tmpfs: ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string whyNot_;
};

/// While it lives, no file of this process grows past `bytes`: a write beyond fails with EFBIG
/// ("File too large") after writing what fits, as a disk that fills up does with ENOSPC. Any
/// user may lower the limit; SIGXFSZ is ignored meanwhile so the write fails instead of the
/// process. Restores both when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace testing_support

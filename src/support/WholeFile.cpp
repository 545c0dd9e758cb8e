#include "support/WholeFile.h"

#include "support/Umask.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
// A temporary keeps this much of its file's name and so stays below NAME_MAX.
constexpr std::size_t kNameKept = 200;
constexpr std::string_view kMark = "saving-";
constexpr std::size_t kRandomLength = 6;  // mkstemp's XXXXXX

std::string reasonOf(int error) { return std::strerror(error != 0 ? error : EIO); }

// The file a write really replaces: links followed, dangling ones included.
Result<fs::path> followLinks(fs::path path, int& error) {
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        if (links == kMaxLinks) {
            error = ELOOP;
            return fail(reasonOf(ELOOP));
        }
        std::error_code failure;
        const fs::path next = fs::read_symlink(path, failure);
        if (failure) {
            error = failure.value();
            return fail(reasonOf(error));
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

// Removes what writers of ours that were killed left in `folder`: regular files of our naming,
// owned by this user, untouched for an hour and locked by no writer. A writer holds a lock on
// its temporary for as long as it lives (a long sweep may not touch its file for hours), and the
// system drops the lock with the writer however it ended. Anything else is not ours to judge.
void removeStaleTemporaries(const fs::path& folder) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    DIR* entries = ::fdopendir(folderFd);
    if (!entries) {
        ::close(folderFd);
        return;
    }
    const std::time_t oldest = std::time(nullptr) - kStaleTemporarySeconds;
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name)) continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || status.st_mtime >= oldest) continue;
        const int candidate = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (candidate < 0) continue;
        if (::flock(candidate, LOCK_EX | LOCK_NB) == 0) ::unlinkat(folderFd, entry->d_name, 0);
        ::close(candidate);
    }
    ::closedir(entries);
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    // ".saving-XXXXXX" (an older naming) or ".<name>.saving-XXXXXX".
    if (name.size() < 1 + kMark.size() + kRandomLength || name.front() != '.') return false;
    const std::string_view random = name.substr(name.size() - kRandomLength);
    for (const char c : random)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    const std::string_view head = name.substr(0, name.size() - kRandomLength);
    if (!head.ends_with(kMark)) return false;
    const std::size_t before = head.size() - kMark.size();  // the '.' that starts the mark
    return before == 1 || (before >= 2 && head[before - 1] == '.');
}

WholeFile::~WholeFile() { discard(); }

Result<> WholeFile::failed(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return fail(reasonOf(error_));
}

void WholeFile::discard() {
    if (stream_) {
        std::FILE* stream = std::exchange(stream_, nullptr);
        std::fclose(stream);  // closes nothing of ours: see streamClose
    }
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

Result<> WholeFile::open(const fs::path& path) {
    assert(descriptor_ < 0 && temporary_.empty() && "a WholeFile writes one file");
    int error = 0;
    Result<fs::path> target = followLinks(path, error);
    if (!target) return failed(error);
    target_ = std::move(*target);
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");

    mode_t mode = 0666 & ~currentUmask();
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) return failed(EISDIR);
        // A device or a pipe would be replaced by a plain file, which is not what its name is for.
        if (!S_ISREG(existing.st_mode)) return fail("It is not a regular file");
        // Replacing needs only the folder's permission; a file that we could not open for
        // writing is not replaced either.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return failed(errno);
        mode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failed(errno);
    }

    removeStaleTemporaries(folder);
    std::string name(1, '.');
    name += target_.filename().string().substr(0, kNameKept);
    name += '.';
    name += kMark;
    name.append(kRandomLength, 'X');
    std::string temporary = (folder / name).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return failed(errno);
    descriptor_ = descriptor;
    temporary_ = std::move(temporary);
    // Held until the descriptor closes: the temporary is in use, whatever its age.
    ::flock(descriptor_, LOCK_EX | LOCK_NB);
    if (exists) {
        // Keeping the owner needs privileges; keeping the group, membership of it. Where neither
        // is allowed the file is ours, as any file we make.
        if (::fchown(descriptor_, existing.st_uid, existing.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(descriptor_, static_cast<uid_t>(-1), existing.st_gid);
        }
    }
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchmod(descriptor_, mode) != 0) {
        const int changed = errno;
        discard();
        return failed(changed);
    }
    return {};
}

Result<> WholeFile::write(std::string_view bytes) {
    if (error_ != 0) return fail(reasonOf(error_));
    assert(descriptor_ >= 0 && "a WholeFile is written once opened");
    while (!bytes.empty()) {
        const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return failed(errno);
        }
        // A short write is followed by one that says why the rest did not fit.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
}

Result<> WholeFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    assert(descriptor_ >= 0 && "a WholeFile is written once opened");
    if (stream_ && std::fflush(stream_) != 0) return failed(errno);
    if (error_ != 0) return fail(reasonOf(error_));
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            return failed(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += static_cast<std::uint64_t>(put);
    }
    return {};
}

ssize_t WholeFile::streamWrite(void* self, const char* bytes, std::size_t size) {
    auto* file = static_cast<WholeFile*>(self);
    if (!file->write(std::string_view(bytes, size))) {
        errno = file->error_;
        return 0;  // stdio's word for a failed write
    }
    return static_cast<ssize_t>(size);
}

int WholeFile::streamClose(void*) { return 0; }  // the descriptor is the WholeFile's

std::FILE* WholeFile::stream() {
    assert(descriptor_ >= 0 && "a WholeFile is written once opened");
    if (!stream_) {
        cookie_io_functions_t functions{};
        functions.write = &WholeFile::streamWrite;
        functions.close = &WholeFile::streamClose;
        stream_ = ::fopencookie(this, "w", functions);
        // Large enough that a writer's many small prints are a few system calls.
        if (stream_) std::setvbuf(stream_, nullptr, _IOFBF, std::size_t{1} << 16);
    }
    return stream_;
}

Result<> WholeFile::commit() {
    assert(descriptor_ >= 0 && "only an open WholeFile is committed");
    if (stream_) {
        std::FILE* stream = std::exchange(stream_, nullptr);
        const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
        const int error = errno;
        std::fclose(stream);
        if (!flushed && error_ == 0) error_ = error != 0 ? error : EIO;
    }
    auto giveUp = [this](int error) {
        const Result<> failure = failed(error);
        discard();
        return failure;
    };
    if (error_ != 0) return giveUp(error_);
    // On the disk before the rename: after a crash the name holds the old file or the whole new
    // one, never a part of either.
    if (::fsync(descriptor_) != 0) return giveUp(errno);
    if (::close(std::exchange(descriptor_, -1)) != 0) return giveUp(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return giveUp(errno);
    temporary_.clear();
    // The rename itself on the disk; a folder that cannot be synced has still taken it.
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

Result<> writeWholeFile(const fs::path& path, std::string_view bytes) {
    WholeFile file;
    if (Result<> opened = file.open(path); !opened) return opened;
    if (Result<> written = file.write(bytes); !written) return written;
    return file.commit();
}

}  // namespace support

// WholeFile: the one way the suite writes a file, so that a file is replaced whole or not at all.
#pragma once

#include "support/Result.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace support {

/// A file being written under a temporary name in its target's folder, put in place by `commit`
/// and removed otherwise. Until `commit` has renamed it, the target keeps what it held.
///
/// - A symbolic link is followed, so that the file it names is the one replaced.
/// - Every write is checked, and the first failure is kept: `commit` reports it even when a
///   later call succeeded, and the final flush and `fsync` are checked too.
/// - A replaced file keeps its permission bits and, where the OS lets this process, its owner
///   and group. What a new inode cannot keep is not kept: extended attributes, ACLs, other hard
///   links (they keep the old contents).
/// - There is no writing in place: when no temporary can be made in the folder (no free inode,
///   a folder we may not write), `open` refuses and nothing is changed.
/// - Opening removes temporaries of this naming that this user left in the folder more than an
///   hour ago and that no living writer holds (a writer that was killed):
///   `.<name>.saving-XXXXXX`. A writer holds a lock on its temporary while it lives.
///
/// Failures are the system's own words, e.g. "No space left on device"; callers say which file.
class WholeFile {
public:
    WholeFile() = default;
    /// Removes the temporary unless `commit` put it in place.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    /// Makes the temporary for `path`. Refuses a folder, a device or a pipe under that name, and
    /// an existing file this process may not write.
    Result<> open(const std::filesystem::path& path);

    /// Appends `bytes`. After a failure every later write and the commit fail with its reason.
    Result<> write(std::string_view bytes);
    /// Writes `bytes` over what was written at `offset` (a header completed at the end). Data
    /// appended through `stream` is flushed first.
    Result<> writeAt(std::uint64_t offset, std::string_view bytes);

    /// A buffered stdio stream over `write`, for writers that print; owned here, closed by
    /// `commit` or the destructor. Its errors are this file's.
    std::FILE* stream();

    /// Flushes, waits until the disk has the bytes, gives the file the target's permissions and
    /// renames it onto the target. On failure the temporary is removed and the target is as it
    /// was.
    Result<> commit();

    /// The temporary's path while one is on disk; empty otherwise.
    const std::string& temporaryPath() const { return temporary_; }
    /// The file the commit replaces: the path given, links followed.
    const std::filesystem::path& target() const { return target_; }

private:
    Result<> failed(int error);
    void discard();
    static ssize_t streamWrite(void* self, const char* bytes, std::size_t size);
    static int streamClose(void* self);

    std::filesystem::path target_;
    std::string temporary_;
    int descriptor_ = -1;
    std::FILE* stream_ = nullptr;
    int error_ = 0;  // the first failure, as errno
};

/// Writes `bytes` as the whole of `path` through a `WholeFile`.
Result<> writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

/// How long a temporary of a `WholeFile` may lie in a folder before the next writer there takes
/// it for one left by a writer that was killed.
inline constexpr int kStaleTemporarySeconds = 3600;

/// Whether `name` (no folder) is a temporary's name of `WholeFile`'s naming.
bool isTemporaryName(std::string_view name);

}  // namespace support

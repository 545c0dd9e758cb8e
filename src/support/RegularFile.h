// Opening files that users name for reading: only regular files, and never more of one than a
// reader can use.
#pragma once

#include "support/Result.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace support {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

/// Opens `path` (its bytes as given, links followed) for reading when it is a regular file. A
/// FIFO, a device, a socket or a folder is refused before it is opened: opening a FIFO waits for
/// a writer, and reading a device such as /dev/zero never ends. The reason is a sentence for the
/// user without the file's name: "It is a named pipe (FIFO), not a regular file" or the
/// system's reason: "No such file or directory".
Result<FilePtr> openRegularFile(const std::filesystem::path& path);

/// The whole of the regular file `path`, refused by its size before any byte is read when it
/// holds more than `limit` bytes ("It holds 2147483648 bytes; at most 1073741824 are read").
/// Reads no more than `limit` bytes even when the file grows meanwhile.
Result<std::string> readRegularFile(const std::filesystem::path& path, std::uint64_t limit);

}  // namespace support

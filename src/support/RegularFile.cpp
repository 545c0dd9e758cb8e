#include "support/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {
namespace {

// What a file that is not a regular one is, for the reason of its refusal; empty for a regular
// file.
std::string notRegular(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    const char* kind = S_ISFIFO(mode)                     ? "a named pipe (FIFO)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "no regular file";
    return std::string("It is ") + kind + ", not a regular file";
}

}  // namespace

Result<FilePtr> openRegularFile(const std::filesystem::path& path) {
    // Asked first, so that a device is never opened (some act on being opened)...
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return fail(std::strerror(errno));
    if (std::string why = notRegular(status.st_mode); !why.empty()) return fail(std::move(why));
    // ... and again of what was opened, without waiting, in case the name changed hands between.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return fail(std::strerror(errno));
    if (::fstat(descriptor, &status) != 0 || !notRegular(status.st_mode).empty()) {
        const std::string why = notRegular(status.st_mode);
        ::close(descriptor);
        return fail(why.empty() ? std::string(std::strerror(EIO)) : why);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    FilePtr file(::fdopen(descriptor, "rb"));
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        return fail(std::strerror(error));
    }
    return file;
}

Result<std::string> readRegularFile(const std::filesystem::path& path, std::uint64_t limit) {
    Result<FilePtr> file = openRegularFile(path);
    if (!file) return fail(file.error());
    struct stat status {};
    if (::fstat(::fileno(file->get()), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > limit)
        return fail("It holds " + std::to_string(status.st_size) + " bytes; at most " + std::to_string(limit) +
                    " are read");
    std::string text;
    text.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = std::fread(text.data(), 1, text.size(), file->get());
    text.resize(got);
    // A file that grew since: read on, up to the limit.
    char buffer[1 << 16];
    while (text.size() <= limit && (got = std::fread(buffer, 1, sizeof buffer, file->get())) > 0) text.append(buffer, got);
    if (std::ferror(file->get())) return fail(std::strerror(errno != 0 ? errno : EIO));
    if (text.size() > limit)
        return fail("It holds more than " + std::to_string(limit) + " bytes; at most " + std::to_string(limit) +
                    " are read");
    return text;
}

}  // namespace support

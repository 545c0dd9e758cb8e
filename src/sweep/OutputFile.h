// OutputFile: one of the sweep's output files, written aside and put in place only when whole.
#pragma once

#include "support/Result.h"
#include "support/WholeFile.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace sweep {

/// Rows are small and many; a large buffer keeps writing out of the sweep's time.
inline constexpr std::size_t kOutputBuffer = std::size_t{1} << 20;

/// An output file of the sweep. A regular file, or a name not yet taken, is written through a
/// `support::WholeFile` (a hidden temporary in the same folder, which `commit` renames onto the
/// name): until then the name keeps what it held, and a refused, failed or interrupted sweep
/// leaves no part of its output there. A link is followed, so that the file it leads to is the
/// one replaced. A device, a pipe or an open descriptor (/dev/null, /dev/stdout) cannot be
/// replaced and is written directly, as the sweep goes.
class OutputFile {
public:
    OutputFile() = default;
    /// Removes the temporary unless `commit` put it in place.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Makes the temporary for `path`, or opens the device or pipe it names. Nothing that exists
    /// is changed. The reason reads "cannot write 'path': ...", as opening the file would say.
    support::Result<> open(const std::filesystem::path& path);

    /// Where to write; owned here. Null before `open` and after `commit`.
    std::FILE* stream() const { return stream_; }

    /// Writes out what is buffered, waits until the disk has it, and renames the temporary onto
    /// the name. After a failure the temporary is removed with this object.
    support::Result<> commit();

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    support::Result<> openDirectly();
    support::Result<> fail(int error) const;
    support::Result<> fail(const std::string& reason) const;
    void releaseSlot();

    std::filesystem::path path_;  // as the user wrote it, for messages
    std::unique_ptr<support::WholeFile> file_;     // for a file replaced whole
    std::unique_ptr<std::FILE, Closer> direct_;    // for a device or a pipe
    std::FILE* stream_ = nullptr;                  // the stream of one of the two
    int slot_ = -1;  // the temporary's place in the list the signal handler reads
};

/// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE first remove the temporaries of the output
/// files, then end the program as they would have. A signal that is ignored stays ignored.
void removeTemporariesOnSignal();

}  // namespace sweep

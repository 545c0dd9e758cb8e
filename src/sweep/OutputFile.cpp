#include "sweep/OutputFile.h"

#include "support/Umask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace sweep {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
// A temporary's name keeps this much of its file's name and so stays below NAME_MAX.
constexpr std::size_t kNameKept = 200;
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The temporaries on disk, for the signal handler, which may only read memory and make
// async-signal-safe calls: a path is copied whole before its slot is marked taken. The sweep
// has two outputs; the list has room to spare.
struct Slot {
    char path[PATH_MAX];
    std::atomic<bool> taken{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the flags");
Slot gSlots[4];

void removeTemporariesAndRaise(int signal) {
    for (Slot& slot : gSlots)
        if (slot.taken.load()) ::unlink(slot.path);
    // The signal now does what it would have done, and the program's status says which it was.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Holds the handled signals back while a temporary and its slot change together, so that the
// handler never sees one without the other.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t signals;
        sigemptyset(&signals);
        for (int signal : kHandledSignals) sigaddset(&signals, signal);
        ::sigprocmask(SIG_BLOCK, &signals, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_{};
};


}  // namespace

OutputFile::~OutputFile() {
    stream_.reset();
    removeTemporary();
}

support::Result<> OutputFile::fail(int error) const {
    return support::fail("cannot write '" + path_.string() + "': " + std::strerror(error));
}

support::Result<> OutputFile::open(const fs::path& path) {
    assert(!stream_ && temporary_.empty() && "an output file is opened once");
    path_ = path;
    std::error_code error;
    fs::path target = fs::absolute(path, error);
    if (error) return fail(error.value());
    struct stat status {};
    bool exists = false;
    for (int links = 0;; ++links) {
        // The folder canonical, so that /dev/fd/1 shows as the entry of /proc that it is.
        target = fs::weakly_canonical(target.parent_path(), error) / target.filename();
        if (error) return fail(error.value());
        // Entries of /proc are open descriptors and the kernel's own files; none can be replaced.
        if (target.string().starts_with("/proc/")) return openDirectly();
        if (::lstat(target.c_str(), &status) != 0) {
            if (errno != ENOENT) return fail(errno);
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            break;
        }
        if (links == kMaxLinks) return fail(ELOOP);
        target = target.parent_path() / fs::read_symlink(target, error);
        if (error) return fail(error.value());
    }

    mode_t mode = 0666 & ~support::currentUmask();
    if (exists) {
        if (S_ISDIR(status.st_mode)) return fail(EISDIR);
        if (!S_ISREG(status.st_mode)) return openDirectly();
        // A file that could not be opened for writing is not replaced either.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
        mode = status.st_mode & 0777;
    }

    // Hidden, and ending in other than ".csv", so that no glob of the outputs takes it in.
    std::string name(1, '.');
    name += target.filename().string().substr(0, kNameKept);
    name += ".XXXXXX";
    std::string temporary = (target.parent_path() / name).string();
    int descriptor = -1;
    {
        SignalsHeld held;
        descriptor = ::mkstemp(temporary.data());
        if (descriptor < 0) {
            const int made = errno;
            if (!exists) return fail(made);
            return support::fail("cannot write '" + path_.string() + "': no new file can be made beside it (" +
                                 std::strerror(made) + ")");
        }
        temporary_ = temporary;
        for (std::size_t i = 0; i < std::size(gSlots) && slot_ < 0; ++i) {
            if (gSlots[i].taken.load() || temporary.size() >= sizeof gSlots[i].path) continue;
            std::memcpy(gSlots[i].path, temporary.c_str(), temporary.size() + 1);
            gSlots[i].taken.store(true);
            slot_ = static_cast<int>(i);
        }
    }
    target_ = target;
    // mkstemp makes the file private; it gets the mode of the file it replaces, or of a new one.
    if (::fchmod(descriptor, mode) != 0) {
        const int changed = errno;
        ::close(descriptor);
        return fail(changed);
    }
    stream_.reset(::fdopen(descriptor, "wb"));
    if (!stream_) {
        const int opened = errno;
        ::close(descriptor);
        return fail(opened);
    }
    std::setvbuf(stream_.get(), nullptr, _IOFBF, kOutputBuffer);
    return {};
}

support::Result<> OutputFile::openDirectly() {
    stream_.reset(std::fopen(path_.c_str(), "wb"));
    if (!stream_) return fail(errno);
    std::setvbuf(stream_.get(), nullptr, _IOFBF, kOutputBuffer);
    return {};
}

support::Result<> OutputFile::commit() {
    assert(stream_ && "only an open output file is committed");
    std::FILE* file = stream_.release();
    errno = 0;
    // On the disk before the rename: after a crash the name holds the old file or the whole new
    // one, never an empty one.
    bool written = std::fflush(file) == 0 && !std::ferror(file) && (temporary_.empty() || ::fsync(::fileno(file)) == 0);
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return fail(error != 0 ? error : EIO);
    if (temporary_.empty()) return {};

    SignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
    temporary_.clear();
    if (slot_ >= 0) gSlots[slot_].taken.store(false);
    slot_ = -1;
    return {};
}

void OutputFile::removeTemporary() {
    if (temporary_.empty()) return;
    SignalsHeld held;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    if (slot_ >= 0) gSlots[slot_].taken.store(false);
    slot_ = -1;
}

void removeTemporariesOnSignal() {
    for (int signal : kHandledSignals) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        action.sa_handler = removeTemporariesAndRaise;
        sigemptyset(&action.sa_mask);
        for (int other : kHandledSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace sweep

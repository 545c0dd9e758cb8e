#include "sweep/OutputFile.h"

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
    SignalsHeld held;
    stream_ = nullptr;
    direct_.reset();
    file_.reset();  // removes a temporary that was not put in place
    releaseSlot();
}

support::Result<> OutputFile::fail(int error) const { return fail(std::string(std::strerror(error))); }

support::Result<> OutputFile::fail(const std::string& reason) const {
    return support::fail("cannot write '" + path_.string() + "': " + reason);
}

void OutputFile::releaseSlot() {
    if (slot_ >= 0) gSlots[slot_].taken.store(false);
    slot_ = -1;
}

support::Result<> OutputFile::open(const fs::path& path) {
    assert(!stream_ && "an output file is opened once");
    path_ = path;
    std::error_code error;
    fs::path target = fs::absolute(path, error);
    if (error) return fail(error.value());
    struct stat status {};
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
            if (S_ISDIR(status.st_mode)) return fail(EISDIR);
            if (!S_ISREG(status.st_mode)) return openDirectly();
            break;
        }
        if (links == kMaxLinks) return fail(ELOOP);
        target = target.parent_path() / fs::read_symlink(target, error);
        if (error) return fail(error.value());
    }

    auto file = std::make_unique<support::WholeFile>();
    {
        SignalsHeld held;
        if (support::Result<> opened = file->open(target); !opened) return fail(opened.error());
        const std::string& temporary = file->temporaryPath();
        for (std::size_t i = 0; i < std::size(gSlots) && slot_ < 0; ++i) {
            if (gSlots[i].taken.load() || temporary.size() >= sizeof gSlots[i].path) continue;
            std::memcpy(gSlots[i].path, temporary.c_str(), temporary.size() + 1);
            gSlots[i].taken.store(true);
            slot_ = static_cast<int>(i);
        }
        file_ = std::move(file);
    }
    stream_ = file_->stream();
    if (!stream_) return fail(errno);
    std::setvbuf(stream_, nullptr, _IOFBF, kOutputBuffer);
    return {};
}

support::Result<> OutputFile::openDirectly() {
    direct_.reset(std::fopen(path_.c_str(), "wb"));
    if (!direct_) return fail(errno);
    stream_ = direct_.get();
    std::setvbuf(stream_, nullptr, _IOFBF, kOutputBuffer);
    return {};
}

support::Result<> OutputFile::commit() {
    assert(stream_ && "only an open output file is committed");
    stream_ = nullptr;
    if (file_) {
        SignalsHeld held;
        const support::Result<> committed = file_->commit();
        file_.reset();
        releaseSlot();
        if (!committed) return fail(committed.error());
        return {};
    }
    std::FILE* file = direct_.release();
    errno = 0;
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return fail(error != 0 ? error : EIO);
    return {};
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

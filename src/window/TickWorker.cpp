/*
 * Carries one tick at a time from the window's thread to a lazily made worker thread and its
 * outcome back. `start` fills `next_`, `work` runs it and leaves picture or failure under the
 * mutex, and a queued `deliver` shows it. `finish` and `abandon` take the outcome early by
 * blocking on `finished_`; the message still queued then finds nothing to take.
 */
#include "window/TickWorker.h"

#include "window/LongWork.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <new>
#include <utility>

namespace window {

TickWorker::TickWorker(Show show) : show_(std::move(show)) {}

TickWorker::~TickWorker() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    // The thread ends after the tick in flight. Its last message to this object, if any, is
    // dropped with the object's other posted events.
    thread_.join();
}

bool TickWorker::start(Tick tick) {
    if (inFlight_) return false;
    // Made at the first tick: a window that never runs keeps one thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    {
        std::lock_guard lock(mutex_);
        next_ = std::move(tick);
    }
    stopRequested_ = false;
    inFlight_ = true;
    wake_.notify_one();
    return true;
}

void TickWorker::finish() {
    if (!inFlight_) return;
    QImage picture;
    std::string failure;
    awaitOutcome(picture, failure);
    show_(picture, failure);
}

void TickWorker::abandon() {
    if (!inFlight_) return;
    QImage picture;
    std::string failure;
    awaitOutcome(picture, failure);
}

bool TickWorker::waitShown() {
    if (!inFlight_) return true;
    QEventLoop loop;
    waiting_ = &loop;
    loop.exec();
    waiting_ = nullptr;
    // Still in flight here means the loop ended without `landed`.
    return !inFlight_;
}

void TickWorker::landed() {
    inFlight_ = false;
    if (waiting_) waiting_->quit();
}

void TickWorker::awaitOutcome(QImage& picture, std::string& failure) {
    stopRequested_ = true;
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return done_; });
        takeOutcome(picture, failure);
    }
    landed();
}

// If `finish` showed tick A and tick B is already done when A's message arrives, that message
// shows B, and B's own message returns early.
void TickWorker::deliver() {
    if (!inFlight_) return;  // already shown by `finish`
    QImage picture;
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        if (!done_) return;  // a message from a tick shown already, come after the next started
        takeOutcome(picture, failure);
    }
    // Before `show_`, so that the callback can already start the next tick.
    landed();
    show_(picture, failure);
}

void TickWorker::takeOutcome(QImage& picture, std::string& failure) {
    picture = std::exchange(picture_, QImage());
    failure = std::exchange(failure_, std::string());
    done_ = false;
}

void TickWorker::work() {
    for (;;) {
        Tick tick;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || next_; });
            // Tests `next_`, not `quit_`: a tick handed over just before the end still runs, and
            // the next pass returns.
            if (!next_) return;
            tick = std::exchange(next_, nullptr);
        }
        // The tick runs unlocked, so the window's thread can take the mutex meanwhile.
        QImage picture;
        std::string failure;
        try {
            picture = tick();
        } catch (...) {
            failure = whatFailed(std::current_exception());
        }
        {
            std::lock_guard lock(mutex_);
            picture_ = std::move(picture);
            failure_ = std::move(failure);
            done_ = true;
        }
        finished_.notify_one();
        // Queued, because `show_` must run on this object's thread, not here.
        QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
    }
}

}  // namespace window

// TickWorker: the thread the animation steps and draws on, so that a window whose lattice takes
// long to step still answers the pointer and the keys between pictures.
#pragma once

#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class QEventLoop;

namespace window {

/// Runs one tick at a time on a thread of its own and hands its picture back to the thread
/// that made the worker (the window's), through that thread's event loop. While a tick is in
/// flight the worker owns what the tick works on; the window calls `finish` before it touches
/// that again, which waits for the tick and shows its picture first, so every action still
/// comes after the ticks that came before it.
class TickWorker : public QObject {
public:
    using Tick = std::function<QImage()>;
    /// A finished tick's picture, or why the tick failed (then with no picture).
    using Show = std::function<void(const QImage&, const std::string& failure)>;

    /// `show` gets each finished tick's outcome, on the window's thread. A tick that throws
    /// fails with the exception's message; nothing is thrown through the event loop.
    explicit TickWorker(Show show);
    /// Waits for a tick in flight, without showing it, and ends the thread.
    ~TickWorker() override;

    TickWorker(const TickWorker&) = delete;
    TickWorker& operator=(const TickWorker&) = delete;

    /// Starts `tick` on the worker's thread; false, and nothing started, while another tick is
    /// in flight (not yet shown).
    bool start(Tick tick);
    /// Waits for the tick in flight, if any, and shows its outcome now.
    void finish();
    /// Waits for the tick in flight, if any, and drops it unshown: for a window going away.
    void abandon();
    /// Runs the thread's event loop until the tick in flight, if any, is shown, so that the window
    /// answers meanwhile. False when the application ended its event loops first (it is quitting):
    /// the tick is then still in flight.
    bool waitShown();
    /// Whether a tick was started and its picture not yet shown.
    bool inFlight() const { return inFlight_; }
    /// Whether the window waits for the tick in flight (`finish`, `abandon`): a tick that makes
    /// many steps asks it after each and ends there, so that the window never waits long. Safe to
    /// ask from the worker's thread.
    bool stopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }

private:
    void work();
    /// Shows the finished tick, if it was not shown yet; the worker's message that it finished.
    void deliver();
    /// Waits for the tick in flight and takes its outcome.
    void awaitOutcome(QImage& picture, std::string& failure);
    /// Takes the finished tick's outcome; the lock is held.
    void takeOutcome(QImage& picture, std::string& failure);
    /// The tick in flight is over: ends the loop of `waitShown`, if one waits.
    void landed();

    Show show_;
    std::thread thread_;
    // Between the two threads, under the mutex.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    Tick next_;
    bool done_ = false;
    QImage picture_;
    std::string failure_;
    bool quit_ = false;
    std::atomic<bool> stopRequested_ = false;
    // The window's thread only.
    bool inFlight_ = false;
    QEventLoop* waiting_ = nullptr;  // the loop of `waitShown`, ended once the tick is shown
};

}  // namespace window

// Waiting in tests whose other side answers on this thread's event loop: a local socket server,
// a queued call; and the check that nothing more happens, made once every event is delivered
// rather than after a fixed wait that a late event outlasts.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace testing_support {

/// Runs the event loop until `done()` holds; false when it still does not after `patienceMs`.
template <class Done>
bool waitFor(Done done, int patienceMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > patienceMs) return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

namespace detail {

// Counts the events delivered to this thread's objects, through the application's filters.
class DeliveredEvents : public QObject {
public:
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
};

}  // namespace detail

/// Delivers every event posted to this thread, deferred deletes included, then those that
/// their handling posts, until a round delivers none (at most `rounds` rounds: a repeating
/// timer of no period would keep it going). Messages that another thread has still to post
/// are not waited for: wait for them first, with `waitFor` and a `QueuedCallCounter`.
inline void drainEvents(int rounds = 100) {
    detail::DeliveredEvents delivered;
    for (int round = 0; round < rounds; ++round) {
        delivered.count = 0;
        // Events posted while these are delivered wait for the next round.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (delivered.count == 0) return;
    }
}

/// Counts the queued calls (`QMetaObject::invokeMethod` with a queued connection, the way a
/// worker thread posts its messages) delivered to the objects of this thread that `receives`
/// picks, from its making on. A call is counted as it is delivered, before its receiver
/// handles it; once `waitFor` has seen the count, the handling is over too.
class QueuedCallCounter : public QObject {
public:
    explicit QueuedCallCounter(std::function<bool(const QObject*)> receives) : receives_(std::move(receives)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~QueuedCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall && receives_(watched)) ++count_;
        return false;
    }

private:
    std::function<bool(const QObject*)> receives_;
    int count_ = 0;
};

/// Runs `work` on a helper thread while this thread's event loop keeps going, and gives its
/// result: a client that blocks on a server of this thread.
template <class Work>
auto onHelperThread(Work work) {
    decltype(work()) result{};
    std::unique_ptr<QThread> helper(QThread::create([&] { result = work(); }));
    helper->start();
    waitFor([&] { return helper->isFinished(); }, 60000);
    helper->wait();
    return result;
}

}  // namespace testing_support

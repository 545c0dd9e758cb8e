// Waiting in tests whose other side answers on this thread's event loop: a local socket server,
// a queued call.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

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

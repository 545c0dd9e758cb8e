// The animation's worker: ticks run off the window's thread, one at a time, and come back in
// order whether the event loop or the window asks for them.
#include "EventLoopWait.h"
#include "window/TickWorker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

using testing_support::drainEvents;
using testing_support::QueuedCallCounter;
using testing_support::waitFor;

namespace {

// A picture that tells which tick made it: its width.
QImage pictureOf(int tick) { return QImage(tick, 1, QImage::Format_RGB32); }

// Holds a tick on the worker until the test opens it.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class TickWorkerTest : public testing::Test {
protected:
    std::vector<int> shown;  // the widths of the pictures shown, in order
    std::vector<bool> shownOnWindowThread;
    std::vector<std::string> failures;  // the reasons of the failed ticks, in order
    window::TickWorker worker{[this](const QImage& picture, const std::string& failure) {
        if (!failure.empty()) {
            failures.push_back(failure);
            return;
        }
        shown.push_back(picture.width());
        shownOnWindowThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    }};
    // The worker's messages that a tick finished, one per tick run, delivered so far.
    QueuedCallCounter messages{[this](const QObject* receiver) { return receiver == &worker; }};
};

TEST_F(TickWorkerTest, ATickRunsOnTheWorkerAndIsShownThroughTheEventLoop) {
    std::atomic<bool> onWindowThread{true};
    ASSERT_TRUE(worker.start([&] {
        onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return pictureOf(1);
    }));
    EXPECT_TRUE(worker.inFlight());
    EXPECT_TRUE(shown.empty());  // never shown from inside `start`
    ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
    EXPECT_FALSE(onWindowThread);
    EXPECT_EQ(shown, std::vector<int>{1});
    EXPECT_EQ(shownOnWindowThread, std::vector<bool>{true});
    EXPECT_FALSE(worker.inFlight());
}

TEST_F(TickWorkerTest, ATickDueWhileOneIsInFlightIsSkipped) {
    Gate gate;
    std::atomic<int> runs{0};
    ASSERT_TRUE(worker.start([&] {
        gate.pass();
        ++runs;
        return pictureOf(1);
    }));
    EXPECT_FALSE(worker.start([&] {
        ++runs;
        return pictureOf(2);
    }));
    gate.open();
    ASSERT_TRUE(waitFor([&] { return !worker.inFlight(); }));
    // Finished but not yet shown still counts as in flight.
    ASSERT_TRUE(worker.start([&] {
        ++runs;
        return pictureOf(3);
    }));
    ASSERT_TRUE(waitFor([&] { return messages.count() == 2; }));
    drainEvents();
    EXPECT_FALSE(worker.inFlight());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(shown, (std::vector<int>{1, 3}));
}

TEST_F(TickWorkerTest, FinishWaitsForTheTickAndShowsItOnce) {
    Gate gate;
    std::atomic<bool> finished{false};
    ASSERT_TRUE(worker.start([&] {
        gate.pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
        return pictureOf(1);
    }));
    std::thread opener([&] { gate.open(); });
    worker.finish();
    opener.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(shown, std::vector<int>{1});
    EXPECT_FALSE(worker.inFlight());
    // The worker's own message that the tick finished comes later and shows nothing again,
    // not even once the next tick is under way.
    Gate second;
    ASSERT_TRUE(worker.start([&] {
        second.pass();
        return pictureOf(2);
    }));
    ASSERT_TRUE(waitFor([&] { return messages.count() == 1; }));
    drainEvents();
    EXPECT_EQ(shown, std::vector<int>{1});
    second.open();
    worker.finish();
    ASSERT_TRUE(waitFor([&] { return messages.count() == 2; }));
    drainEvents();
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    EXPECT_EQ(shownOnWindowThread, (std::vector<bool>{true, true}));
}

TEST_F(TickWorkerTest, FinishWithNothingInFlightShowsNothing) {
    worker.finish();
    worker.abandon();
    EXPECT_TRUE(shown.empty());
}

TEST_F(TickWorkerTest, AFailedTickIsShownAsItsReasonNotThrown) {
    ASSERT_TRUE(worker.start([]() -> QImage { throw std::runtime_error("no memory for the picture"); }));
    EXPECT_NO_THROW(worker.finish());
    EXPECT_FALSE(worker.inFlight());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(failures, std::vector<std::string>{"no memory for the picture"});
    // Delivered through the event loop too, and an allocation failure in words.
    ASSERT_TRUE(worker.start([]() -> QImage { throw std::bad_alloc(); }));
    ASSERT_TRUE(testing_support::waitFor([&] { return !worker.inFlight(); }));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1], "There was not enough memory for it.");
    ASSERT_TRUE(worker.start([] { return pictureOf(4); }));  // the worker goes on
    worker.finish();
    EXPECT_EQ(shown, std::vector<int>{4});
}

TEST(TickWorker, GoingAwayWaitsForTheTickInFlightAndShowsNothing) {
    int shown = 0;
    std::atomic<bool> finished{false};
    {
        window::TickWorker worker([&](const QImage&, const std::string&) { ++shown; });
        ASSERT_TRUE(worker.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
            return pictureOf(1);
        }));
    }
    EXPECT_TRUE(finished);  // the tick's data outlived it
    drainEvents();
    EXPECT_EQ(shown, 0);

    window::TickWorker abandoned([&](const QImage&, const std::string&) { ++shown; });
    QueuedCallCounter messages([&](const QObject* receiver) { return receiver == &abandoned; });
    finished = false;
    ASSERT_TRUE(abandoned.start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
        return pictureOf(1);
    }));
    abandoned.abandon();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(abandoned.inFlight());
    ASSERT_TRUE(waitFor([&] { return messages.count() == 1; }));  // the message of the tick dropped
    drainEvents();
    EXPECT_EQ(shown, 0);
}

}  // namespace

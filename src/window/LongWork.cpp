#include "window/LongWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace window {
namespace {

constexpr int kWaitMs = 30;
constexpr int kShowAfterMs = 500;
constexpr int kRefreshMs = 30;

// Holds the user's input to every window but the progress dialog, to send it on once the work
// has ended: a click or a key meant for the lattice waits for the lattice rather than being lost
// or reaching it half-made.
class InputHold final : public QObject {
public:
    /// `open()` is the widget whose input goes through (the progress dialog), if any yet.
    explicit InputHold(std::function<const QWidget*()> open) : open_(std::move(open)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [receiver, event] : held_)
            if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!holds(receiver, event)) return false;
        held_.emplace_back(QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    bool holds(QObject* receiver, const QEvent* event) const {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Close:
            // Held where they arrive: the window, which then finds the widget, or a widget they
            // were sent to straight away.
            if (!receiver->isWindowType() && !receiver->isWidgetType()) return false;
            break;
        case QEvent::Shortcut:  // sent to the shortcut's owner
            break;
        default:
            return false;
        }
        const QWidget* widget = qobject_cast<const QWidget*>(receiver);
        if (!widget && receiver->isWindowType())
            for (const QWidget* top : QApplication::topLevelWidgets())
                if (static_cast<const QObject*>(top->windowHandle()) == receiver) widget = top;
        const QWidget* open = open_();
        return !(open && widget && (widget == open || open->isAncestorOf(widget)));
    }

    std::function<const QWidget*()> open_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

}  // namespace

std::string whatFailed(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "There was not enough memory for it.";
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
        return "It failed for a reason it did not say.";
    }
}

std::string runLongWork(QWidget* parent, const QString& text, bool cancellable,
                        const std::function<void(WorkProgress&)>& work) {
    WorkProgress progress;
    std::atomic<bool> finished{false};
    std::string failure;
    std::mutex mutex;
    std::condition_variable ended;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = whatFailed(std::current_exception());
        }
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        ended.notify_one();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Most work ends within a frame: then the window waits for it as for any other action, and
    // the events of that time come after it, untouched.
    {
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return finished.load(); })) {
            lock.unlock();
            worker.join();
            return failure;
        }
    }

    // Made only once the work has taken half a second: work that ends sooner leaves the windows
    // and their focus as they were.
    std::unique_ptr<QProgressDialog> dialog;
    InputHold hold([&dialog] { return static_cast<const QWidget*>(dialog.get()); });
    QTimer refresh;
    int waited = 0;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        waited += kRefreshMs;
        if (waited < kShowAfterMs) return;
        if (!dialog) {
            dialog = std::make_unique<QProgressDialog>(text, cancellable ? QStringLiteral("Cancel") : QString(), 0, 0,
                                                       parent);
            dialog->setWindowTitle(QApplication::applicationDisplayName());
            dialog->setAutoReset(false);
            dialog->setAutoClose(false);
            dialog->setMinimumDuration(std::numeric_limits<int>::max());  // shown here, not by itself
            dialog->setMinimumWidth(360);
            dialog->show();
        }
        // Cancel, however the dialog was told: its button, Escape, or a call.
        if (dialog->wasCanceled()) progress.cancelled = true;
        if (const long long total = progress.total; total > 0) {
            // Shown in thousandths, which an int always holds.
            dialog->setMaximum(1000);
            dialog->setValue(static_cast<int>(progress.done * 1000 / total));
        }
    });
    refresh.start(kRefreshMs);
    // A program told to quit ends its event loops at once: the work is then waited for.
    while (!finished)
        if (loop.exec() != 0) break;
    worker.join();
    return failure;
}

}  // namespace window

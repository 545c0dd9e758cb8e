// LongWork: work that may take longer than a frame (a large start, Go to step, Save, Load),
// done on a thread of its own while the windows go on painting, with a progress dialog once it
// has taken half a second. Input that arrives meanwhile is held and delivered in order after.
#pragma once

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace window {

/// What the work and the window share while it lasts.
struct WorkProgress {
    std::atomic<long long> done{0};
    std::atomic<long long> total{0};  ///< 0 while the amount of work is unknown
    std::atomic<bool> cancelled{false};
};

/// What a failed piece of work threw, in words a user can be shown.
std::string whatFailed(const std::exception_ptr& error);

/// Runs `work` on a thread of its own and returns once it ended, the window's event loop
/// running meanwhile. After half a second a progress dialog over `parent` shows `text` and how
/// far the work has come, with Cancel (which sets `cancelled`) when `cancellable`. The user's
/// input to the program's other windows is held until the work ends and then delivered in
/// the order it came. Answers why the work failed (what it threw), or nothing.
std::string runLongWork(QWidget* parent, const QString& text, bool cancellable,
                        const std::function<void(WorkProgress&)>& work);

}  // namespace window

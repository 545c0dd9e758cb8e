// Stall benchmarks: how long Quendra's real window holds its event loop during the long actions
// on a large flat lattice with memory (cells of 1, tau 32): Start, Go to step 300, Save, Load of
// the saved file and the Start from it. A probe timer due every millisecond in the window's
// thread stamps each of its firings while the action runs; the longest gap between two firings
// is the longest a click or a key would have waited. Each action is reported with its longest
// and its 99th percentile gap and its wall time (the case's time). Ends with a summary of the
// targets.
//
// The actions drive the window only through its public actions and its controls found by
// object name, so that the figures stay comparable when the window's insides change; an action
// that has gone on in the background ends when what it does shows (the step counter, the saved
// file, the loaded file's name).
//
// The lattice is 8192 x 8192 cells; VORLANE_STALL_SIDE=2048 runs the same at 2048 x 2048, for a
// quick try. The cases share one window and run in order, each making what it starts from
// (a lattice, a saved file) unmeasured when an earlier case did not, so any one of them can be
// run alone with --benchmark_filter.
#include "BenchSummary.h"
#include "desktop/UserDialogs.h"
#include "support/Trace.h"
#include "window/quendra/Controller.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultSide = 8192;
constexpr int kTau = 32;
constexpr int kTargetStep = 300;
constexpr unsigned kSeed = 7;
constexpr int kProbeMilliseconds = 1;
// The probe runs this long before the action is called and after it has ended, so that the
// gaps at both of its edges count.
constexpr int kEdgeMilliseconds = 20;
// An action that has not ended by then is reported as an error rather than waited for.
constexpr int kGiveUpSeconds = 900;
constexpr double kMaxGapTarget = 50;  // milliseconds
constexpr double kP99GapTarget = 16;  // milliseconds

int latticeSide() {
    const char* text = std::getenv("VORLANE_STALL_SIDE");
    if (!text || !*text) return kDefaultSide;
    const int side = std::atoi(text);
    return side >= 2 ? side : kDefaultSide;
}

// Save and Load answer the one file of the run; an error the window shows is kept, and fails
// the case it came in.
class AnsweringDialogs : public desktop::UserDialogs {
public:
    explicit AnsweringDialogs(QString path) : path_(std::move(path)) {}

    std::optional<QString> askSavePath(QWidget*) override { return path_; }
    std::optional<QString> askOpenPath(QWidget*) override { return path_; }
    std::optional<QString> askExportPath(QWidget*, const desktop::FileKind&) override { return std::nullopt; }
    std::optional<QString> askImportPath(QWidget*, const desktop::FileKind&) override { return std::nullopt; }
    void showError(QWidget*, const QString& message, const QString& reason) override {
        if (error.empty()) error = (message + QLatin1Char(' ') + reason).toStdString();
    }
    int ask(QWidget*, const desktop::Question& question) override { return static_cast<int>(question.buttons.size()) - 1; }
    bool openWithDesktop(const QString&) override { return false; }
    std::optional<int> askNumber(QWidget*, const desktop::NumberQuestion&) override { return std::nullopt; }
    std::unique_ptr<desktop::Progress> showProgress(QWidget*, const QString&, const QString&, int) override {
        return nullptr;
    }

    std::string error;  // the first error shown since it was last emptied

private:
    QString path_;
};

// Quendra's window with the medium with memory at tau 32, cells of 1 and a seed, its lattice
// window's picture side x side (the size of a random flat start), on a screen that takes a file
// start of that size; and the folder of the saved file.
class StallWindow {
    // In this order: the path is in the folder, and the window asks the dialogs to the end.
    QTemporaryDir folder_;

public:
    const int side;
    const QString path;

private:
    AnsweringDialogs dialogs_;

public:
    std::unique_ptr<quendra::Controller> controller;

    explicit StallWindow(int side)
        : side(side), path(folder_.filePath(QStringLiteral("stall.txt"))), dialogs_(path) {
        // The trace and the system log of starts, file checks and plots would bury the report.
        support::setTraceEnabled(false);
        support::setSystemLogEnabled(false);
        controller = std::make_unique<quendra::Controller>(
            dialogs_, window::Environment{QSize(side, side), QStringLiteral("/nowhere")});
        controller->show();
        QWidget* lattice = controller->latticeWindow();
        lattice->show();
        lattice->resize(side, side);
        lattice->layout()->activate();
        QCoreApplication::processEvents();
        child<QSlider>("sliderSize")->setValue(1);
        child<QAbstractButton>("rdoWithMemory")->click();
        child<QSlider>("sliderTau")->setValue(kTau);
        child<QLineEdit>("txtSeed")->setText(QString::number(kSeed));
    }

    template <class Widget>
    Widget* child(const char* name) const {
        return controller->findChild<Widget*>(QLatin1String(name));
    }
    int step() const {
        bool ok = false;
        const int at = child<QLineEdit>("txtTimes")->text().toInt(&ok);
        return ok ? at : -1;
    }
    bool hasLattice() const { return controller->latticeView()->image().size() == QSize(side, side); }
    // A Start from a window that stood at step `before` (-1 without a lattice) has ended once
    // a lattice of the size stands ready at an earlier step: 0 for a random start, the depth of
    // its memory for a file's. A Start is measured only from a lattice further on than that.
    bool startedSince(int before) const {
        return hasLattice() && controller->runState() == window::RunState::Ready && (before < 0 || step() < before);
    }
    // The file is written beside its place and renamed into it: there, it is whole.
    bool saved() const { return QFileInfo::exists(path); }
    bool loaded() const { return child<QLineEdit>("lblFile")->text() == path; }

    // What the cases start from, made unmeasured.
    void ensureLattice() {
        if (!hasLattice()) startFrom(false);
    }
    void ensureSaved() {
        if (saved()) return;
        ensureLattice();
        child<QAbstractButton>("btnSave")->click();
    }
    void ensureLoaded() {
        if (loaded()) return;
        ensureSaved();
        child<QAbstractButton>("btnLoad")->click();
    }
    void startFrom(bool file) {
        child<QAbstractButton>(file ? "rdoFromFile" : "rdoRandom")->click();
        controller->start();
    }
    // A lattice further on than any Start leaves one: at step 300.
    void moveOn() {
        if (hasLattice() && step() >= kTargetStep) return;
        ensureLattice();
        child<QLineEdit>("txtGoToStep")->setText(QString::number(kTargetStep));
        controller->goToStep();
    }

    bool errorShown() const { return !dialogs_.error.empty(); }
    std::string takeError() { return std::exchange(dialogs_.error, std::string()); }
};

// One window for every case; made by the first case that runs, let go before the program's
// application ends (printSummary).
std::unique_ptr<StallWindow>& sharedWindow() {
    static std::unique_ptr<StallWindow> window;
    return window;
}
StallWindow& stallWindow() {
    auto& window = sharedWindow();
    if (!window) window = std::make_unique<StallWindow>(latticeSide());
    return *window;
}

struct Stall {
    std::vector<double> gaps;  // milliseconds between the probe's firings
    double wallSeconds = 0;    // from the action's call to its end
    bool ended = false;
};

// Runs `action` from a queued call while the probe runs, until it has returned and `ended`
// holds, or the window has shown an error. Only the gaps that overlap the action count.
Stall measure(StallWindow& window, const std::function<void()>& action, const std::function<bool()>& ended) {
    Stall stall;
    std::vector<std::pair<qint64, qint64>> gaps;  // nanoseconds: from one firing to the next
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 calledAt = -1;
    qint64 endedAt = -1;
    bool returned = false;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kProbeMilliseconds);
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0) gaps.emplace_back(last, now);
        last = now;
        if (returned && endedAt < 0 && ended()) endedAt = now;
        if (endedAt >= 0 && now - endedAt >= qint64{kEdgeMilliseconds} * 1000000) loop.quit();
        if (window.errorShown()) loop.quit();
    });
    QTimer::singleShot(kEdgeMilliseconds, &loop, [&] {
        calledAt = clock.nsecsElapsed();
        action();
        returned = true;
        if (ended()) endedAt = clock.nsecsElapsed();
    });
    QTimer::singleShot(kGiveUpSeconds * 1000, &loop, &QEventLoop::quit);
    clock.start();
    probe.start();
    loop.exec();
    probe.stop();
    stall.ended = endedAt >= 0;
    if (!stall.ended) return stall;
    stall.wallSeconds = static_cast<double>(endedAt - calledAt) / 1e9;
    for (const auto& [from, to] : gaps)
        if (to > calledAt && from < endedAt) stall.gaps.push_back(static_cast<double>(to - from) / 1e6);
    return stall;
}

// Reports one measured action; `window` says what the error was, if it showed one.
void report(benchmark::State& state, StallWindow& window, Stall stall) {
    if (const std::string error = window.takeError(); !error.empty()) {
        state.SkipWithError(("the window showed an error: " + error).c_str());
        return;
    }
    if (!stall.ended || stall.gaps.empty()) {
        state.SkipWithError("the action did not end");
        return;
    }
    state.SetIterationTime(stall.wallSeconds);
    std::sort(stall.gaps.begin(), stall.gaps.end());
    const auto index = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(stall.gaps.size()))) - 1;
    state.counters["max_gap_ms"] = stall.gaps.back();
    state.counters["p99_gap_ms"] = stall.gaps[std::min(index, stall.gaps.size() - 1)];
    state.counters["wall_s"] = stall.wallSeconds;
    // Below 100 gaps, the 99th percentile is the longest.
    state.counters["gaps"] = static_cast<double>(stall.gaps.size());
    state.counters["side"] = window.side;
}

void StallStart(benchmark::State& state) {
    StallWindow& window = stallWindow();
    window.child<QAbstractButton>("rdoRandom")->click();
    // The first Start starts the window's first lattice; a later one follows a Go to step.
    if (window.hasLattice()) window.moveOn();
    const int before = window.hasLattice() ? window.step() : -1;
    for (auto _ : state) {
        const Stall stall =
            measure(window, [&] { window.controller->start(); }, [&] { return window.startedSince(before); });
        report(state, window, stall);
    }
}

void StallGoToStep(benchmark::State& state) {
    StallWindow& window = stallWindow();
    window.ensureLattice();
    if (window.step() >= kTargetStep) window.startFrom(false);
    if (window.step() >= kTargetStep) {
        state.SkipWithError("no lattice before step 300 to go from");
        return;
    }
    window.child<QLineEdit>("txtGoToStep")->setText(QString::number(kTargetStep));
    for (auto _ : state) {
        const Stall stall =
            measure(window, [&] { window.controller->goToStep(); }, [&] { return window.step() == kTargetStep; });
        report(state, window, stall);
    }
}

void StallSave(benchmark::State& state) {
    StallWindow& window = stallWindow();
    window.ensureLattice();
    QFile::remove(window.path);
    for (auto _ : state) {
        const Stall stall =
            measure(window, [&] { window.child<QAbstractButton>("btnSave")->click(); }, [&] { return window.saved(); });
        report(state, window, stall);
    }
}

void StallLoad(benchmark::State& state) {
    StallWindow& window = stallWindow();
    window.ensureSaved();
    // The field shows the file once Load has checked it: emptied, so that it shows this Load.
    window.child<QLineEdit>("lblFile")->clear();
    for (auto _ : state) {
        const Stall stall =
            measure(window, [&] { window.child<QAbstractButton>("btnLoad")->click(); }, [&] { return window.loaded(); });
        report(state, window, stall);
    }
}

void StallStartFromFile(benchmark::State& state) {
    StallWindow& window = stallWindow();
    window.ensureLoaded();
    window.moveOn();
    window.child<QAbstractButton>("rdoFromFile")->click();
    const int before = window.step();
    for (auto _ : state) {
        const Stall stall =
            measure(window, [&] { window.controller->start(); }, [&] { return window.startedSince(before); });
        report(state, window, stall);
    }
}

BENCHMARK(StallStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StallGoToStep)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StallSave)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StallLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StallStartFromFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

void bench::printSummary(const bench::SummaryReporter& reporter) {
    // The window goes before the application that main ends with.
    sharedWindow().reset();
    const struct {
        const char* name;
        const char* what;
    } actions[] = {
        {"StallStart", "Start"},
        {"StallGoToStep", "Go to step 300"},
        {"StallSave", "Save"},
        {"StallLoad", "Load"},
        {"StallStartFromFile", "Start from the loaded file"},
    };
    bool header = false;
    for (const auto& action : actions) {
        const std::optional<double> max = reporter.figure(action.name, "max_gap_ms");
        const std::optional<double> p99 = reporter.figure(action.name, "p99_gap_ms");
        if (!max || !p99) continue;
        if (!header) {
            const int side = static_cast<int>(*reporter.figure(action.name, "side"));
            std::printf("\nSummary:\n  The window's event loop held, as a %d ms probe timer's longest and 99th percentile "
                        "gap (targets <= %.0f ms and <= %.0f ms), Quendra flat %dx%d, memory tau %d:\n",
                        kProbeMilliseconds, kMaxGapTarget, kP99GapTarget, side, side, kTau);
            header = true;
        }
        std::printf("  %-27s max %8.1f ms (%s), p99 %8.1f ms (%s), wall %.2f s\n", action.what, *max,
                    bench::verdict(*max <= kMaxGapTarget), *p99, bench::verdict(*p99 <= kP99GapTarget),
                    *reporter.figure(action.name, "wall_s"));
    }
    std::fflush(stdout);
}

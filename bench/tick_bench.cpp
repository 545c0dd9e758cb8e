// Animation tick benchmarks: one tick of Quendra's real window on a screen-sized flat lattice
// (step, picture, image view set and repainted, counters) beside the drawer's next picture
// alone, both after a warm-up; and how long the window's own events wait while its lattice runs
// at full speed, with the ticks on the worker's thread beside ticks made in the window's thread
// as they were before the worker. Ends with a summary of the targets.
#include "BenchSummary.h"
#include "display/LatticeDrawer.h"
#include "QuietStdout.h"
#include "graphics/Picture.h"
#include "desktop/UserDialogs.h"
#include "window/quendra/Controller.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace {

constexpr int kColumns = 1920;
constexpr int kRows = 1080;
constexpr double kTickRatio = 2.0;
constexpr int kRepetitions = 3;
constexpr double kWarmUpSeconds = 0.5;

// Nobody answers: the benchmark never saves, loads or fails.
class SilentDialogs : public desktop::UserDialogs {
public:
    std::optional<QString> askSavePath(QWidget*) override { return std::nullopt; }
    std::optional<QString> askOpenPath(QWidget*) override { return std::nullopt; }
    std::optional<QString> askExportPath(QWidget*, const desktop::FileKind&) override { return std::nullopt; }
    std::optional<QString> askImportPath(QWidget*, const desktop::FileKind&) override { return std::nullopt; }
    void showError(QWidget*, const QString& message, const QString&) override {
        std::cerr << "unexpected error: " << message.toStdString() << '\n';
    }
    int ask(QWidget*, const desktop::Question& question) override { return static_cast<int>(question.buttons.size()) - 1; }
    bool openWithDesktop(const QString&) override { return false; }
    std::optional<int> askNumber(QWidget*, const desktop::NumberQuestion&) override { return std::nullopt; }
    std::unique_ptr<desktop::Progress> showProgress(QWidget*, const QString&, const QString&, int) override {
        return nullptr;
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    benchmark::IterationCount count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A busy medium: a resting cell fires on one to eight excited neighbours, so waves keep most
// cells moving.
constexpr double kRest = 0.5;
constexpr double kExcited = 0.25;
constexpr double kRefractory = 0.25;
constexpr int kTheta1 = 1;
constexpr int kTheta2 = 8;

// Quendra's window shown with its lattice window's picture at `view`, cells of 1 and the busy
// thresholds, before any Start.
std::unique_ptr<quendra::Controller> busyQuendra(SilentDialogs& dialogs, QSize view) {
    QuietStdout quiet;
    QuietStdout quietErrors(STDERR_FILENO);
    auto controller = std::make_unique<quendra::Controller>(
        dialogs, window::Environment{QSize(kColumns, kRows), QStringLiteral("/nowhere")});
    controller->show();
    QWidget* lattice = controller->latticeWindow();
    lattice->show();
    lattice->resize(view);
    lattice->layout()->activate();
    // The windows are exposed, and so paint, only once the platform's events are handled.
    QCoreApplication::processEvents();
    controller->findChild<QSlider*>(QStringLiteral("sliderSize"))->setValue(1);
    controller->findChild<QLineEdit*>(QStringLiteral("txtTheta1"))->setText(QString::number(kTheta1));
    controller->findChild<QLineEdit*>(QStringLiteral("txtTheta2"))->setText(QString::number(kTheta2));
    return controller;
}

void QuendraWindowTick(benchmark::State& state) {
    SilentDialogs dialogs;
    std::unique_ptr<quendra::Controller> window = busyQuendra(dialogs, QSize(kColumns, kRows));
    {
        QuietStdout quiet;
        QuietStdout quietErrors(STDERR_FILENO);
        quendra::Controller& controller = *window;
        std::srand(7);
        controller.findChild<QAbstractButton*>(QStringLiteral("btnRandom"))->click();
    }
    quendra::Controller& controller = *window;
    PaintCounter paints;
    controller.latticeView()->installEventFilter(&paints);
    const QSize picture = controller.latticeView()->image().size();
    if (picture != QSize(kColumns, kRows)) {
        state.SkipWithError("the window did not start a 1920x1080 lattice");
        return;
    }
    for (auto _ : state) {
        controller.refreshEvolution();
        controller.latticeView()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
    // A tick that did not paint would flatter the figure.
    if (paints.count < state.iterations()) state.SkipWithError("the image view was not repainted on every tick");
}
BENCHMARK(QuendraWindowTick)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds)->Repetitions(kRepetitions);

void QuendraDrawerEvolution(benchmark::State& state) {
    display::LatticeDrawer drawer;
    {
        QuietStdout quiet;
        drawer.setCellSize(1);
        std::srand(7);
        drawer.setupLattice(kColumns, kRows, kRest, kExcited, kRefractory, kTheta1, kTheta2);
        drawer.getInitialImage();
    }
    // The last picture held until the next is made, as the window's view holds it: a drawer
    // whose every picture is let go reuses one warm buffer, which no window ever does.
    graphics::Picture shown;
    for (auto _ : state) {
        graphics::Picture picture = drawer.getEvolutionImage();
        benchmark::DoNotOptimize(picture.image().constBits());
        shown = std::move(picture);
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(QuendraDrawerEvolution)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds)->Repetitions(kRepetitions);

// ---- The window's answer while it runs ----------------------------------------------------
// A probe timer in the window's thread is due every few milliseconds; how late it comes is how
// long a click or a key would have waited. Measured over a run at the fastest speed.

constexpr int kProbeMilliseconds = 5;
constexpr int kLatencySeconds = 10;
constexpr double kLatencyTarget = 16;  // milliseconds, 99th percentile
// The largest lattice a 3D start takes, with the deepest memory.
constexpr int kIsometricSide = 8192;
constexpr int kIsometricTau = 32;

enum class Ticks { InWindowThread, OnWorker };

struct LatticeCase {
    bool isometric;
};

// Starts Quendra's window on the lattice of `lattice` and runs it for the measuring time, its
// ticks made as `ticks` says, while the probe runs.
void WindowLatency(benchmark::State& state, LatticeCase lattice, Ticks ticks) {
    SilentDialogs dialogs;
    std::unique_ptr<quendra::Controller> window =
        busyQuendra(dialogs, lattice.isometric ? QSize(1200, 900) : QSize(kColumns, kRows));
    {
        QuietStdout quiet;
        QuietStdout quietErrors(STDERR_FILENO);
        quendra::Controller& controller = *window;
        if (lattice.isometric) {
            controller.findChild<QAbstractButton*>(QStringLiteral("chkboxEnable3D"))->click();
            controller.findChild<QAbstractButton*>(QStringLiteral("rdoWithMemory"))->click();
            controller.findChild<QSlider*>(QStringLiteral("sliderTau"))->setValue(kIsometricTau);
            controller.findChild<QLineEdit*>(QStringLiteral("txtWidth"))->setText(QString::number(kIsometricSide));
            controller.findChild<QLineEdit*>(QStringLiteral("txtHeight"))->setText(QString::number(kIsometricSide));
        }
        std::srand(7);
        controller.clickRandom();
        auto* speed = controller.findChild<QSlider*>(QStringLiteral("sliderSpeed"));
        speed->setValue(speed->minimum());
    }
    quendra::Controller& controller = *window;
    if (controller.latticeView()->image().isNull() || controller.runState() != window::RunState::Ready) {
        state.SkipWithError("the window did not start its lattice");
        return;
    }
    auto* times = controller.findChild<QLineEdit*>(QStringLiteral("txtTimes"));

    std::vector<double> lateness;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kProbeMilliseconds);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        lateness.push_back(std::max(0.0, static_cast<double>(now - last) / 1e6 - kProbeMilliseconds));
        last = now;
    });
    // Before the worker, the animation timer stepped and drew in the window's thread: the
    // window's own tick, called by a timer of the same period.
    QTimer inWindowThread;
    inWindowThread.setInterval(
        window::AnimationTimer::periodFor(controller.findChild<QSlider*>(QStringLiteral("sliderSpeed"))->value()));
    QObject::connect(&inWindowThread, &QTimer::timeout, [&] { controller.refreshEvolution(); });

    const int before = times->text().toInt();
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(kLatencySeconds * 1000, &loop, &QEventLoop::quit);
        clock.start();
        probe.start();
        if (ticks == Ticks::OnWorker) {
            controller.clickRun();
        } else {
            controller.refreshEvolution();
            inWindowThread.start();
        }
        loop.exec();
        probe.stop();
        QuietStdout quiet;  // the plot drawn at Stop
        QuietStdout quietErrors(STDERR_FILENO);
        if (ticks == Ticks::OnWorker)
            controller.clickRun();
        else
            inWindowThread.stop();
    }
    const int steps = times->text().toInt() - before;
    if (lateness.empty()) {
        state.SkipWithError("the probe never ran");
        return;
    }
    std::sort(lateness.begin(), lateness.end());
    const auto at = [&](double share) {
        const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(lateness.size()))) - 1;
        return lateness[std::min(index, lateness.size() - 1)];
    };
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = lateness.back();
    state.counters["steps_per_s"] = steps / static_cast<double>(kLatencySeconds);
    {
        QuietStdout quiet;
        window.reset();
    }
}
BENCHMARK_CAPTURE(WindowLatency, flat_in_window_thread, LatticeCase{false}, Ticks::InWindowThread)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, flat_on_worker, LatticeCase{false}, Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, isometric_in_window_thread, LatticeCase{true}, Ticks::InWindowThread)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, isometric_on_worker, LatticeCase{true}, Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

void bench::printSummary(const bench::SummaryReporter& reporter) {
    const std::optional<double> tick = reporter.seconds("QuendraWindowTick");
    const std::optional<double> drawer = reporter.seconds("QuendraDrawerEvolution");
    std::printf("\nSummary:\n");
    if (tick && drawer)
        std::printf("  CPU time per tick, best of %d repetitions after a %.1f s warm-up:\n"
                    "  Quendra window tick, flat %dx%d cells of 1: %.2f ms = %.2fx the drawer's next picture alone, the last one held "
                    "(%.2f ms; target <= %.0fx, %s)\n",
                    kRepetitions, kWarmUpSeconds, kColumns, kRows, *tick * 1e3, *tick / *drawer, *drawer * 1e3,
                    kTickRatio, bench::verdict(*tick / *drawer <= kTickRatio));
    const struct {
        const char* name;
        const char* what;
    } lattices[] = {
        {"flat", "flat 1920x1080 cells of 1"},
        {"isometric", "isometric 8192x8192 (2^26 cells), memory tau 32"},
    };
    bool header = false;
    for (const auto& lattice : lattices) {
        const std::string worker = std::string("WindowLatency/") + lattice.name + "_on_worker";
        const std::string before = std::string("WindowLatency/") + lattice.name + "_in_window_thread";
        const std::optional<double> p99 = reporter.figure(worker, "p99_ms");
        const std::optional<double> p99Before = reporter.figure(before, "p99_ms");
        if (!p99 || !p99Before) continue;
        if (!header)
            std::printf("  Window events' wait (a %d ms probe's lateness over %d s at the fastest speed):\n",
                        kProbeMilliseconds, kLatencySeconds);
        header = true;
        std::printf("  Quendra, %s: p99 %.1f ms, max %.1f ms, %.1f steps/s with ticks on the worker (target p99 <= "
                    "%.0f ms, %s); ticks in the window's thread: p99 %.1f ms, max %.1f ms, %.1f steps/s\n",
                    lattice.what, *p99, *reporter.figure(worker, "max_ms"), *reporter.figure(worker, "steps_per_s"),
                    kLatencyTarget, bench::verdict(*p99 <= kLatencyTarget), *p99Before,
                    *reporter.figure(before, "max_ms"), *reporter.figure(before, "steps_per_s"));
    }
    std::fflush(stdout);
}

// Animation tick benchmarks: one tick of Quendra's real window on a screen-sized flat lattice
// (step, picture, image view set and repainted, counters) beside the drawer's next picture
// alone, both after a warm-up; how long the window's own events wait while its lattice runs at
// the slider's 1, with the ticks on the worker's thread beside ticks made in the window's thread
// as they were before the worker; and the steps per second that Fastest shows in both windows,
// with the same wait. Ends with a summary of the targets.
#include "BenchSummary.h"
#include "display/LatticeDrawer.h"
#include "QuietStdout.h"
#include "graphics/Picture.h"
#include "desktop/UserDialogs.h"
#include "window/ImageView.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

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

// Tolvika's window shown with its lattice window's picture at `view`, cells of 1 and Conway's
// Life, before any Start.
std::unique_ptr<tolvika::Controller> lifeTolvika(SilentDialogs& dialogs, QSize view) {
    QuietStdout quiet;
    QuietStdout quietErrors(STDERR_FILENO);
    auto controller = std::make_unique<tolvika::Controller>(
        dialogs, window::Environment{QSize(kColumns, kRows), QStringLiteral("/nowhere")});
    controller->show();
    QWidget* lattice = controller->latticeWindow();
    lattice->show();
    lattice->resize(view);
    lattice->layout()->activate();
    QCoreApplication::processEvents();
    controller->findChild<QSlider*>(QStringLiteral("sliderCellSize"))->setValue(1);
    controller->findChild<QLineEdit*>(QStringLiteral("txtBorn"))->setText(QStringLiteral("3"));
    controller->findChild<QLineEdit*>(QStringLiteral("txtSurvivors"))->setText(QStringLiteral("23"));
    return controller;
}

// ---- A zoom step --------------------------------------------------------------------------
// The wheel turned one notch over Tolvika's lattice view of 1920x1080 cells of 1, until the new
// picture is painted: in to 32:1 and out again, about a point off the centre.

constexpr double kZoomTarget = 16;  // milliseconds per step, the slowest

void ZoomStep(benchmark::State& state) {
    SilentDialogs dialogs;
    std::unique_ptr<tolvika::Controller> window = lifeTolvika(dialogs, QSize(kColumns, kRows));
    {
        QuietStdout quiet;
        QuietStdout quietErrors(STDERR_FILENO);
        window->clickBtnStart();
    }
    window::ImageView& view = *window->latticeView();
    if (view.image().size() != QSize(kColumns, kRows)) {
        state.SkipWithError("the window did not start a 1920x1080 lattice");
        return;
    }
    PaintCounter paints;
    view.installEventFilter(&paints);
    const QPointF at(kColumns * 0.37, kRows * 0.61);
    int notch = 1;
    double slowest = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120 * notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &wheel);
        view.repaint();
        slowest = std::max(slowest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (view.zoom().scale() >= view.zoom().largestScale()) notch = -1;
        if (view.zoom().scale() <= 1) notch = 1;
    }
    state.counters["slowest_ms"] = slowest;
    if (paints.count < state.iterations()) state.SkipWithError("the view was not repainted on every step");
}
BENCHMARK(ZoomStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(kWarmUpSeconds)->Repetitions(kRepetitions);

// ---- The window's answer while it runs ----------------------------------------------------
// A probe timer in the window's thread is due every few milliseconds; how late it comes is how
// long a click or a key would have waited. Measured over a run at a given speed: Fastest, or the
// slider's 1 (a step each 0.1 s), the fastest there was before Fastest.

constexpr int kProbeMilliseconds = 5;
constexpr int kLatencySeconds = 10;
constexpr double kLatencyTarget = 16;        // milliseconds, 99th percentile
constexpr double kFastestStepsTarget = 1000;  // steps per second shown, flat 1920x1080
// The largest lattice a 3D start takes, with the deepest memory.
constexpr int kIsometricSide = 8192;
constexpr int kIsometricTau = 32;
// A 3D lattice of a size one watches run.
constexpr int kSmallIsometricSide = 300;

enum class Ticks { InWindowThread, OnWorker };

struct LatticeCase {
    bool tolvika;    // Tolvika's Life B3/S23, else Quendra's busy medium (thresholds 1..8)
    bool isometric;  // with memory at depth 32, the lattice `side` x `side`
    int side;
    int speed;       // the speed slider's position: 0 is Fastest
};

// The figure the window's speed label shows ("1234.5 steps/s"); 0 before one is measured.
double shownStepsPerSecond(const QWidget& window) {
    const QString text = window.findChild<QLabel*>(QStringLiteral("lblStepsPerSecond"))->text();
    return text.section(QLatin1Char(' '), 0, 0).toDouble();
}

// Starts the window of `lattice` and runs it for the measuring time, its ticks made as `ticks`
// says, while the probe runs.
void WindowLatency(benchmark::State& state, LatticeCase lattice, Ticks ticks) {
    SilentDialogs dialogs;
    const QSize view = lattice.isometric ? QSize(1200, 900) : QSize(kColumns, kRows);
    std::unique_ptr<window::SimulatorController> window;
    if (lattice.tolvika)
        window = lifeTolvika(dialogs, view);
    else
        window = busyQuendra(dialogs, view);
    window::SimulatorController& controller = *window;
    const auto child = [&](const char* name) { return controller.findChild<QObject*>(QString::fromLatin1(name)); };
    {
        QuietStdout quiet;
        QuietStdout quietErrors(STDERR_FILENO);
        if (lattice.isometric) {
            qobject_cast<QAbstractButton*>(child(lattice.tolvika ? "chkBoxEnable3D" : "chkboxEnable3D"))->click();
            qobject_cast<QAbstractButton*>(child("rdoWithMemory"))->click();
            qobject_cast<QSlider*>(child("sliderTau"))->setValue(kIsometricTau);
            qobject_cast<QLineEdit*>(child("txtWidth"))->setText(QString::number(lattice.side));
            qobject_cast<QLineEdit*>(child("txtHeight"))->setText(QString::number(lattice.side));
        }
        qobject_cast<QLineEdit*>(child("txtSeed"))->setText(QStringLiteral("7"));
        controller.start();
        qobject_cast<QSlider*>(child("sliderSpeed"))->setValue(lattice.speed);
    }
    if (controller.latticeView()->image().isNull() || controller.runState() != window::RunState::Ready) {
        state.SkipWithError("the window did not start its lattice");
        return;
    }
    auto* times = qobject_cast<QLineEdit*>(child(lattice.tolvika ? "txtCounterTimes" : "txtTimes"));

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
    inWindowThread.setInterval(window::AnimationTimer::periodFor(lattice.speed));
    QObject::connect(&inWindowThread, &QTimer::timeout, [&] { controller.refreshEvolution(); });

    const int before = times->text().toInt();
    double shown = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(kLatencySeconds * 1000, &loop, &QEventLoop::quit);
        clock.start();
        probe.start();
        if (ticks == Ticks::OnWorker) {
            QuietStdout quiet;  // Tolvika's memory table, traced as Run applies the panel
            controller.clickRun();
        } else {
            controller.refreshEvolution();
            inWindowThread.start();
        }
        loop.exec();
        probe.stop();
        shown = shownStepsPerSecond(controller);  // read while it still runs: Stop empties it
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
    state.counters["shown_steps_per_s"] = shown;
    {
        QuietStdout quiet;
        window.reset();
    }
}
// The fastest before Fastest (slider 1), on the window's thread and on the worker.
BENCHMARK_CAPTURE(WindowLatency, flat_in_window_thread, LatticeCase{false, false, 0, 1}, Ticks::InWindowThread)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, flat_on_worker, LatticeCase{false, false, 0, 1}, Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, isometric_in_window_thread, LatticeCase{false, true, kIsometricSide, 1},
                  Ticks::InWindowThread)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, isometric_on_worker, LatticeCase{false, true, kIsometricSide, 1}, Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// Fastest, beside the slider's 1 on the same lattices.
BENCHMARK_CAPTURE(WindowLatency, fastest_flat_quendra, LatticeCase{false, false, 0, 0}, Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, fastest_flat_life, LatticeCase{true, false, 0, 0}, Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, slider1_flat_life, LatticeCase{true, false, 0, 1}, Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, fastest_isometric_quendra, LatticeCase{false, true, kSmallIsometricSide, 0},
                  Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, slider1_isometric_quendra, LatticeCase{false, true, kSmallIsometricSide, 1},
                  Ticks::OnWorker)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WindowLatency, fastest_isometric_life, LatticeCase{true, true, kSmallIsometricSide, 0},
                  Ticks::OnWorker)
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
    if (const std::optional<double> zoom = reporter.seconds("ZoomStep"))
        std::printf("  Zoom step on a 1920x1080 view (wheel notch to the new picture painted, 1:1 to 32:1 and back): "
                    "%.2f ms each, the slowest %.2f ms (target <= %.0f ms, %s)\n",
                    *zoom * 1e3, *reporter.figure("ZoomStep", "slowest_ms"), kZoomTarget,
                    bench::verdict(*reporter.figure("ZoomStep", "slowest_ms") <= kZoomTarget));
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
            std::printf("  Window events' wait (a %d ms probe's lateness over %d s at the slider's 1, a step each 0.1 s):\n",
                        kProbeMilliseconds, kLatencySeconds);
        header = true;
        std::printf("  Quendra, %s: p99 %.1f ms, max %.1f ms, %.1f steps/s with ticks on the worker (target p99 <= "
                    "%.0f ms, %s); ticks in the window's thread: p99 %.1f ms, max %.1f ms, %.1f steps/s\n",
                    lattice.what, *p99, *reporter.figure(worker, "max_ms"), *reporter.figure(worker, "steps_per_s"),
                    kLatencyTarget, bench::verdict(*p99 <= kLatencyTarget), *p99Before,
                    *reporter.figure(before, "max_ms"), *reporter.figure(before, "steps_per_s"));
    }
    const struct {
        const char* fastest;
        const char* slider1;  // the same lattice at the slider's 1, if measured
        const char* what;
        bool target;          // held to the steps target
    } fastest[] = {
        {"fastest_flat_quendra", "flat_on_worker", "Quendra 1..8, flat 1920x1080 cells of 1", true},
        {"fastest_flat_life", "slider1_flat_life", "Tolvika B3/S23, flat 1920x1080 cells of 1", true},
        {"fastest_isometric_quendra", "slider1_isometric_quendra", "Quendra 1..8, isometric 300x300, memory tau 32",
         false},
        {"fastest_isometric_life", nullptr, "Tolvika B3/S23, isometric 300x300, memory tau 32", false},
    };
    header = false;
    for (const auto& run : fastest) {
        const std::string name = std::string("WindowLatency/") + run.fastest;
        const std::optional<double> p99 = reporter.figure(name, "p99_ms");
        if (!p99) continue;
        if (!header) std::printf("  Fastest (the same probe over %d s):\n", kLatencySeconds);
        header = true;
        const double shown = *reporter.figure(name, "shown_steps_per_s");
        std::printf("  %s: %.0f steps/s shown in the window (%.0f by the step count)", run.what, shown,
                    *reporter.figure(name, "steps_per_s"));
        if (run.target) std::printf(" (target >= %.0f, %s)", kFastestStepsTarget, bench::verdict(shown >= kFastestStepsTarget));
        std::printf(", p99 %.1f ms, max %.1f ms (target p99 <= %.0f ms, %s)", *p99, *reporter.figure(name, "max_ms"),
                    kLatencyTarget, bench::verdict(*p99 <= kLatencyTarget));
        if (run.slider1)
            if (const std::optional<double> before =
                    reporter.figure(std::string("WindowLatency/") + run.slider1, "steps_per_s"))
                std::printf("; at the slider's 1: %.1f steps/s", *before);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Animation tick benchmark: one tick of Quendra's real window on a screen-sized flat lattice
// (step, picture, image view set and repainted, counters) beside the drawer's next picture
// alone, both after a warm-up. Ends with a summary of the target.
#include "BenchSummary.h"
#include "display/LatticeDrawer.h"
#include "QuietStdout.h"
#include "desktop/UserDialogs.h"
#include "window/quendra/Controller.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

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

void QuendraWindowTick(benchmark::State& state) {
    SilentDialogs dialogs;
    std::unique_ptr<quendra::Controller> window;
    {
        QuietStdout quiet;
        QuietStdout quietErrors(STDERR_FILENO);
        window = std::make_unique<quendra::Controller>(dialogs, window::Environment{QSize(kColumns, kRows), QStringLiteral("/nowhere")});
        quendra::Controller& controller = *window;
        controller.show();
        QWidget* lattice = controller.latticeWindow();
        lattice->show();
        lattice->resize(kColumns, kRows);
        lattice->layout()->activate();
        // The windows are exposed, and so paint, only once the platform's events are handled.
        QCoreApplication::processEvents();
        controller.findChild<QSlider*>(QStringLiteral("sliderSize"))->setValue(1);
        controller.findChild<QLineEdit*>(QStringLiteral("txtTheta1"))->setText(QString::number(kTheta1));
        controller.findChild<QLineEdit*>(QStringLiteral("txtTheta2"))->setText(QString::number(kTheta2));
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
    for (auto _ : state) benchmark::DoNotOptimize(drawer.getEvolutionImage());
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(QuendraDrawerEvolution)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds)->Repetitions(kRepetitions);

}  // namespace

void bench::printSummary(const bench::SummaryReporter& reporter) {
    const std::optional<double> tick = reporter.seconds("QuendraWindowTick");
    const std::optional<double> drawer = reporter.seconds("QuendraDrawerEvolution");
    if (!tick || !drawer) return;
    std::printf("\nSummary (CPU time per tick, best of %d repetitions after a %.1f s warm-up in this run):\n"
                "  Quendra window tick, flat %dx%d cells of 1: %.2f ms = %.2fx the drawer's next picture alone "
                "(%.2f ms; target <= %.0fx, %s)\n",
                kRepetitions, kWarmUpSeconds, kColumns, kRows, *tick * 1e3, *tick / *drawer, *drawer * 1e3, kTickRatio,
                bench::verdict(*tick / *drawer <= kTickRatio));
    std::fflush(stdout);
}

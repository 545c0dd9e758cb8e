// Picture benchmarks: both automata's flat pictures of a screen's size, in cells of one and of
// four pixels, beside filling the same picture with one colour, and the isometric initial and
// next pictures of a small and a large lattice in every orientation beside the same pictures
// drawn face by face with QPainter. Ends with a summary of the targets.
#include "BenchSummary.h"
#include "display/LatticeDrawer.h"
#include "display/LatticeDrawer3D.h"
#include "display/LatticeLifeDrawer.h"
#include "graphics/Painter.h"
#include "display/Plane.h"
#include "QuietStdout.h"
#include "simulation/Automata.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr graphics::Color kRest{1, 1, 1, 1};
constexpr graphics::Color kExcited{1, 0, 0, 1};
constexpr graphics::Color kRefractory{0, 0, 1, 1};
constexpr graphics::Color kBorder{0, 0, 0, 1};

// The isometric pictures are this size; the flat ones fill a 1920 × 1080 screen.
constexpr int kPictureWidth = 1000;
constexpr int kPictureHeight = 750;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Targets: a flat picture within this many times a one-colour fill of the same picture; an
// isometric step within a tenth (small lattice) or a third (large lattice) of the shortest
// animation period, 0.1 s.
constexpr double kFlatFillRatio = 2.0;
constexpr int kSmallSide = 100;
constexpr int kLargeSide = 1000;
constexpr double kSmallBudget = 0.010;
constexpr double kLargeBudget = 0.033;
// Repetitions of the cases held to targets and of their references; the summary quotes the
// best, since other programs on this machine only ever slow a run down.
constexpr int kRepetitions = 3;
// The flat pictures and their fills run in a fraction of a millisecond, where a neighbour's
// build shows most: more repetitions to take the best of.
constexpr int kFlatRepetitions = 5;

// A busy excitable medium: waves keep most cells excited or refractory.
template <class Drawer>
void startExcitable(Drawer& drawer, int columns, int rows) {
    QuietStdout quiet;
    std::srand(7);
    drawer.setupLattice(columns, rows, 0.5, 0.25, 0.25, 1, 8);
}

// ---- Flat pictures -------------------------------------------------------------------------

// The picture alone, as a drawer makes it for each step: a new picture of the whole lattice,
// a screen of cells of one pixel or a quarter as many cells of four. The fourth argument is 0
// when the caller lets each picture go before the next, like the fills below, and 1 when it
// holds it until the next arrives, as a window showing it does: the drawer then alternates
// between two pictures' pixels, twice as much memory for the cache to hold.
void flatCases(benchmark::internal::Benchmark* b) {
    for (const int held : {0, 1})
        b->Args({kScreenWidth, kScreenHeight, 1, held})->Args({kScreenWidth / 4, kScreenHeight / 4, 4, held});
    b->Unit(benchmark::kMillisecond)->Repetitions(kFlatRepetitions);
}

template <class Drawer>
void drawFlat(benchmark::State& state, Drawer& drawer) {
    const bool held = state.range(3) != 0;
    graphics::Picture shown;
    for (auto _ : state) {
        graphics::Picture picture = drawer.getInitialImage();
        benchmark::DoNotOptimize(picture.image().constBits());
        if (held) shown = std::move(picture);
    }
    state.SetItemsProcessed(state.iterations());
}

void FlatQuendra(benchmark::State& state) {
    display::LatticeDrawer drawer;
    drawer.setColorRest(kRest);
    drawer.setColorExcited(kExcited);
    drawer.setColorRefractory(kRefractory);
    drawer.setCellSize(static_cast<int>(state.range(2)));
    startExcitable(drawer, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    drawFlat(state, drawer);
}
BENCHMARK(FlatQuendra)->Apply(flatCases);

void FlatTolvika(benchmark::State& state) {
    display::LatticeLifeDrawer drawer;
    drawer.setColorDeath(kRest);
    drawer.setColorAlive(kExcited);
    drawer.setCellSize(static_cast<int>(state.range(2)));
    {
        QuietStdout quiet;
        std::srand(7);
        drawer.setupLattice(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0.6, 0.4, "3", "23");
    }
    drawFlat(state, drawer);
}
BENCHMARK(FlatTolvika)->Apply(flatCases);

// The references: a new screen-sized picture filled with one colour, and the fill alone of a
// picture kept from one iteration to the next.
void FillNewPicture(benchmark::State& state) {
    const QRgb colour = kRest.toQColor().rgba();
    for (auto _ : state) {
        QImage image(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FillNewPicture)->Unit(benchmark::kMillisecond)->Repetitions(kFlatRepetitions);

void FillKeptPicture(benchmark::State& state) {
    const QRgb colour = kRest.toQColor().rgba();
    QImage image(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(colour);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FillKeptPicture)->Unit(benchmark::kMillisecond)->Repetitions(kFlatRepetitions);

// ---- Isometric pictures --------------------------------------------------------------------

void IsometricInitial(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int axis = static_cast<int>(state.range(1));
    display::LatticeDrawer3D drawer;
    startExcitable(drawer, side, side);
    for (auto _ : state) {
        QuietStdout quiet;
        graphics::Picture picture = drawer.getInitialImage(kRest, kExcited, kRefractory, kRest, kBorder, false, true,
                                                          true, kPictureWidth, kPictureHeight, axis, true);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

// One step of the lattice plus the picture: what one animation tick costs the drawer.
void IsometricEvolution(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int axis = static_cast<int>(state.range(1));
    display::LatticeDrawer3D drawer;
    startExcitable(drawer, side, side);
    {
        QuietStdout quiet;
        drawer.getInitialImage(kRest, kExcited, kRefractory, kRest, kBorder, false, true, true, kPictureWidth,
                               kPictureHeight, axis, true);
    }
    for (auto _ : state) {
        graphics::Picture picture = drawer.getEvolutionImage();
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

// The reference: the same tick with every face of every block filled and stroked by QPainter,
// on a new picture holding the previous one moved back.
void IsometricFaces(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int axis = static_cast<int>(state.range(1));
    simulation::ExcitableSimulation simulation;
    std::unique_ptr<quendra::Plane> plane;
    {
        QuietStdout quiet;
        std::srand(7);
        simulation.startRandom(side, side, {1, 8}, {0.5, 0.25, 0.25});
        plane = std::make_unique<quendra::Plane>(side, side, kPictureWidth, kPictureHeight, axis, false, true, true,
                                                 kRest, kExcited, kRefractory, kBorder, true);
    }
    graphics::Picture previous(kPictureWidth, kPictureHeight);
    for (auto _ : state) {
        simulation.step();
        plane->changeColors(simulation.active().evolutionSpace());
        graphics::Picture picture(kPictureWidth, kPictureHeight);
        picture.fillRect(0, 0, kPictureWidth, kPictureHeight, kRest);
        picture.copyShifted(previous, plane->deltaX(), plane->deltaY());
        {
            graphics::Painter painter(picture);
            plane->drawInImage(painter);
        }
        previous = picture;
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

void isometricCases(benchmark::internal::Benchmark* b) {
    for (int side : {kSmallSide, kLargeSide})
        for (int axis = 0; axis < 4; ++axis) b->Args({side, axis});
    b->ArgNames({"side", "axis"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(IsometricInitial)->Apply(isometricCases);
BENCHMARK(IsometricEvolution)->Apply(isometricCases)->Repetitions(kRepetitions);
BENCHMARK(IsometricFaces)->Apply(isometricCases);

std::string isometricName(const char* what, int side, int axis) {
    return std::string(what) + "/side:" + std::to_string(side) + "/axis:" + std::to_string(axis);
}

}  // namespace

void bench::printSummary(const bench::SummaryReporter& reporter) {
    std::vector<std::string> lines;
    char line[240];
    auto add = [&lines, &line] { lines.emplace_back(line); };

    const std::optional<double> fillNew = reporter.seconds("FillNewPicture");
    const std::optional<double> fillKept = reporter.seconds("FillKeptPicture");
    if (fillNew && fillKept) {
        std::snprintf(line, sizeof line,
                      "Flat picture (target <= %.0fx filling the same picture with one colour): a new %dx%d picture "
                      "filled %.3f ms, the fill alone %.3f ms", kFlatFillRatio, kScreenWidth, kScreenHeight,
                      *fillNew * 1e3, *fillKept * 1e3);
        add();
        struct Flat {
            const char* name;
            const char* label;
        };
        for (const Flat& f : {Flat{"FlatQuendra/1920/1080/1", "Quendra 1920x1080 cells of 1"},
                              Flat{"FlatQuendra/480/270/4", "Quendra 480x270 cells of 4"},
                              Flat{"FlatTolvika/1920/1080/1", "Tolvika 1920x1080 cells of 1"},
                              Flat{"FlatTolvika/480/270/4", "Tolvika 480x270 cells of 4"}}) {
            const std::optional<double> s = reporter.seconds(std::string(f.name) + "/0");
            if (!s) continue;
            std::snprintf(line, sizeof line,
                          "  %-30s %.3f ms = %.2fx the new filled picture (<= %.0fx %s), %.2fx the fill alone "
                          "(<= %.0fx %s)",
                          f.label, *s * 1e3, *s / *fillNew, kFlatFillRatio, bench::verdict(*s / *fillNew <= kFlatFillRatio),
                          *s / *fillKept, kFlatFillRatio, bench::verdict(*s / *fillKept <= kFlatFillRatio));
            std::string text = line;
            if (const std::optional<double> held = reporter.seconds(std::string(f.name) + "/1")) {
                std::snprintf(line, sizeof line, "; for comparison, the previous picture held as a window holds it: %.3f ms = %.2fx",
                              *held * 1e3, *held / *fillNew);
                text += line;
            }
            lines.push_back(text);
        }
    }

    std::snprintf(line, sizeof line, "Isometric step and picture, %dx%d, relief on (targets: %dx%d <= %.0f ms, "
                  "%dx%d <= %.0f ms)", kPictureWidth, kPictureHeight, kSmallSide, kSmallSide, kSmallBudget * 1e3,
                  kLargeSide, kLargeSide, kLargeBudget * 1e3);
    add();
    for (const int side : {kSmallSide, kLargeSide}) {
        const double budget = side == kSmallSide ? kSmallBudget : kLargeBudget;
        for (int axis = 0; axis < 4; ++axis) {
            const std::optional<double> s = reporter.seconds(isometricName("IsometricEvolution", side, axis));
            if (!s) continue;
            const std::optional<double> faces = reporter.seconds(isometricName("IsometricFaces", side, axis));
            std::snprintf(line, sizeof line, "  %4dx%-4d axis %d  %6.2f ms (%s)", side, side, axis, *s * 1e3,
                          bench::verdict(*s <= budget));
            std::string text = line;
            if (faces) {
                std::snprintf(line, sizeof line, "; faces drawn one by one with QPainter %7.2f ms (%.0fx)",
                              *faces * 1e3, *faces / *s);
                text += line;
            }
            lines.push_back(text);
        }
    }
    std::cout << "\nSummary (CPU time per picture in this run, best of " << kFlatRepetitions
              << " repetitions for the flat pictures and fills, of " << kRepetitions
              << " for the isometric steps that repeat):\n";
    for (const std::string& l : lines) std::cout << "  " << l << '\n';
    std::cout.flush();
}

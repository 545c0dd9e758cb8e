// Picture benchmarks: the flat picture of a screen-sized lattice, and the isometric initial
// and next pictures of a small and a large lattice in every orientation.
#include "LatticeDrawer.h"
#include "LatticeDrawer3D.h"
#include "LatticeLifeDrawer.h"

#include <benchmark/benchmark.h>

#include "QuietStdout.h"

#include <cstdlib>

namespace {

constexpr display::Color kRest{1, 1, 1, 1};
constexpr display::Color kExcited{1, 0, 0, 1};
constexpr display::Color kRefractory{0, 0, 1, 1};
constexpr display::Color kBorder{0, 0, 0, 1};

// A busy excitable medium: waves keep most cells excited or refractory.
template <class Drawer>
void startExcitable(Drawer& drawer, int columns, int rows) {
    QuietStdout quiet;
    std::srand(7);
    drawer.setupLattice(columns, rows, 0.5, 0.25, 0.25, 1, 8);
}

void FlatExcitable(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    LatticeDrawer drawer;
    drawer.setColorRest(kRest);
    drawer.setColorExcited(kExcited);
    drawer.setColorRefractory(kRefractory);
    drawer.setCellSize(static_cast<int>(state.range(2)));
    startExcitable(drawer, columns, rows);
    const automata::Grid& grid = drawer.active().evolutionSpace();
    for (auto _ : state) {
        display::Picture picture(columns * drawer.cellSize(), rows * drawer.cellSize());
        drawer.drawInImage(picture, grid, columns, rows);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("pictures/s as items");
}
BENCHMARK(FlatExcitable)->Args({1920, 1080, 1})->Args({480, 270, 4})->Unit(benchmark::kMillisecond);

// The picture alone, without the step: each timed iteration draws the same grid again.
void FlatLife(benchmark::State& state) {
    LatticeLifeDrawer drawer;
    drawer.setColorDeath(kRest);
    drawer.setColorAlive(kExcited);
    {
        QuietStdout quiet;
        std::srand(7);
        drawer.setupLattice(1920, 1080, 0.6, 0.4, "3", "23");
    }
    const automata::Grid& grid = drawer.active().evolutionSpace();
    for (auto _ : state) {
        display::Picture picture(1920, 1080);
        drawer.drawInImage(picture, grid, 1920, 1080);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FlatLife)->Unit(benchmark::kMillisecond);

void IsometricInitial(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int axis = static_cast<int>(state.range(1));
    LatticeDrawer3D drawer;
    startExcitable(drawer, side, side);
    for (auto _ : state) {
        QuietStdout quiet;
        display::Picture picture = drawer.getInitialImage(kRest, kExcited, kRefractory, kRest, kBorder, false, true,
                                                          true, 1000, 750, axis, true);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

// One step of the lattice plus the picture: what one animation tick costs the drawer.
void IsometricEvolution(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int axis = static_cast<int>(state.range(1));
    LatticeDrawer3D drawer;
    startExcitable(drawer, side, side);
    {
        QuietStdout quiet;
        drawer.getInitialImage(kRest, kExcited, kRefractory, kRest, kBorder, false, true, true, 1000, 750, axis, true);
    }
    for (auto _ : state) {
        display::Picture picture = drawer.getEvolutionImage();
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

void isometricCases(benchmark::internal::Benchmark* b) {
    for (int side : {100, 1000})
        for (int axis = 0; axis < 4; ++axis) b->Args({side, axis});
    b->ArgNames({"side", "axis"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(IsometricInitial)->Apply(isometricCases);
BENCHMARK(IsometricEvolution)->Apply(isometricCases);

}  // namespace

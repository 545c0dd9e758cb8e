// Entry point of the benchmarks that draw: text and painting need a GUI application (a widgets
// one for the programs that open windows), and the offscreen platform serves where there is no
// display. Each program ends with its summary.
#include "BenchSummary.h"

#include <benchmark/benchmark.h>

#ifdef VORLANE_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    BenchApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::SummaryReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                            : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}

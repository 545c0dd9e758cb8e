// Soak run: both simulator windows ticked 10^5 times per configuration (flat and isometric,
// without and with memory), with Start, Run and Stop, Step, Play, Pause and Clear mixed in,
// and a fresh Start every 10^4 ticks; the event loop turns once after every tick, so each one
// is painted as on screen. Prints the process's resident memory after each restart
// and ends with a verdict per configuration: did memory stay flat beyond the noise allowance?
//
// A plain program rather than a Google Benchmark one: it reports memory, not timings.
//   soak_bench [--restarts=N] [--ticks=N]   restarts per configuration (10), ticks between them (10000)
// Arguments for the benchmark programs (--benchmark_...) are accepted and ignored, so that
// `./dev bench` can pass its arguments to every program.
#include "QuietStdout.h"
#include "support/Trace.h"
#include "desktop/UserDialogs.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Flat: a 96 x 64 lattice of cells of 2 in a lattice window of that picture's size.
constexpr int kFlatColumns = 96;
constexpr int kFlatRows = 64;
constexpr int kFlatCellSize = 2;
// Isometric: a 32 x 32 lattice drawn into a fixed 320 x 240 picture.
constexpr int kIsoColumns = 32;
constexpr int kIsoRows = 32;
constexpr int kIsoWidth = 320;
constexpr int kIsoHeight = 240;

// What resident memory may drift by without counting as growth. glibc keeps freed blocks for
// reuse rather than handing them back, so RSS moves in steps of the largest short-lived blocks
// here: the population history (up to 10^4 entries of three doubles, regrown by doubling after
// each Start), the pictures and plot (up to 300 KB each), and Qt's backing stores and caches.
// A few of those at once stay well below 4 MB, while with the default stretches the smallest
// leak worth finding, 50 bytes per tick, adds 4.5 MB over the nine after warm-up.
constexpr double kNoiseMB = 4.0;

// Nobody answers: the soak never saves, loads or exports. An error is counted and shown.
class SilentDialogs : public desktop::UserDialogs {
public:
    std::optional<QString> askSavePath(QWidget*) override { return std::nullopt; }
    std::optional<QString> askOpenPath(QWidget*) override { return std::nullopt; }
    std::optional<QString> askExportPath(QWidget*, const desktop::FileKind&) override { return std::nullopt; }
    std::optional<QString> askImportPath(QWidget*, const desktop::FileKind&) override { return std::nullopt; }
    void showError(QWidget*, const QString& message, const QString&) override { errors.push_back(message.toStdString()); }
    int ask(QWidget*, const desktop::Question& question) override { return static_cast<int>(question.buttons.size()) - 1; }
    bool openWithDesktop(const QString&) override { return false; }
    std::optional<int> askNumber(QWidget*, const desktop::NumberQuestion&) override { return std::nullopt; }
    std::unique_ptr<desktop::Progress> showProgress(QWidget*, const QString&, const QString&, int) override {
        return nullptr;
    }

    std::vector<std::string> errors;
};

// Resident memory of this process in MB, from the kernel's own account; -1 when unreadable.
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

struct Configuration {
    bool isometric;
    bool memory;
};
constexpr Configuration kConfigurations[] = {{false, false}, {false, true}, {true, false}, {true, true}};

struct Result {
    std::string name;
    std::vector<double> rss;  // after each Start, then once more at the end
    double seconds = 0;
};

struct Options {
    int restarts = 10;
    int ticks = 10000;
};

// The names that differ between the two layouts.
struct Names {
    const char* start;
    const char* enable3D;
    const char* cellSize;
};
constexpr Names kQuendraNames{"btnRandom", "chkboxEnable3D", "sliderSize"};
constexpr Names kTolvikaNames{"btnStart", "chkBoxEnable3D", "sliderCellSize"};

[[noreturn]] void fail(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "soak_bench: %s\n", what.c_str());
    std::exit(1);
}

template <class T = QAbstractButton>
T* control(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) fail(std::string("no control ") + name);
    return found;
}

void click(QWidget& window, const char* name) { control(window, name)->click(); }

template <class Controller, class Prepare>
void soak(const char* simulator, const Names& names, const Prepare& prepare, const Options& options,
          std::vector<Result>& results) {
    SilentDialogs dialogs;
    std::unique_ptr<Controller> owned;
    {
        // Offscreen platform warnings (window sizes it cannot honour) are no concern here.
        QuietStdout quietErrors(STDERR_FILENO);
        owned = std::make_unique<Controller>(dialogs, window::Environment{QSize(1920, 1080), QStringLiteral("/nowhere")});
        owned->show();
        owned->latticeWindow()->show();
        // The windows are exposed, and so paint, only once the platform's events are handled.
        QCoreApplication::processEvents();
    }
    Controller& controller = *owned;
    prepare(controller);
    control<QSlider>(controller, names.cellSize)->setValue(kFlatCellSize);
    // Run and Play start the window's own timer; at its slowest (2 s) it adds almost no ticks
    // while events are handled, so nearly every tick is one this program calls.
    QSlider* speed = control<QSlider>(controller, "sliderSpeed");
    speed->setValue(speed->maximum());

    auto checkNoErrors = [&](const std::string& when) {
        if (!dialogs.errors.empty()) fail(std::string(simulator) + ", " + when + ": " + dialogs.errors.front());
    };

    for (const Configuration& configuration : kConfigurations) {
        Result result;
        result.name = std::string(simulator) + (configuration.isometric ? " isometric" : " flat") +
                      (configuration.memory ? ", memory" : ", no memory");
        click(controller, configuration.memory ? "rdoWithMemory" : "rdoWithoutMemory");
        auto* enable3D = control<QCheckBox>(controller, names.enable3D);
        if (enable3D->isChecked() != configuration.isometric) enable3D->click();
        QWidget* lattice = controller.latticeWindow();
        const QSize picture = configuration.isometric ? QSize(kIsoWidth, kIsoHeight)
                                                      : QSize(kFlatColumns * kFlatCellSize, kFlatRows * kFlatCellSize);
        lattice->resize(picture);
        lattice->layout()->activate();
        if (configuration.isometric) {
            control<QLineEdit>(controller, "txtWidth")->setText(QString::number(kIsoColumns));
            control<QLineEdit>(controller, "txtHeight")->setText(QString::number(kIsoRows));
        }
        QCoreApplication::processEvents();
        std::printf("%s: %dx%d cells, picture %dx%d\n", result.name.c_str(),
                    configuration.isometric ? kIsoColumns : kFlatColumns, configuration.isometric ? kIsoRows : kFlatRows,
                    picture.width(), picture.height());

        // The other controls, at fixed points of each stretch between two Starts.
        const int n = options.ticks;
        const int runAt = n / 5, stopAt = 2 * n / 5, playAt = n / 2, pauseAt = 7 * n / 10, stepAt = 4 * n / 5,
                  clearAt = 9 * n / 10;
        QElapsedTimer clock;
        clock.start();
        for (int restart = 0; restart < options.restarts; ++restart) {
            {
                QuietStdout quiet;  // Tolvika's Start puts its branch on standard output
                click(controller, names.start);
            }
            QCoreApplication::processEvents();
            checkNoErrors("Start");
            // A disabled Start ignores the click and would leave the old lattice ticking.
            const auto started = [&](const auto& drawer, int columns, int rows) {
                return drawer.times() == 0 && drawer.active().getRing() == columns &&
                       drawer.active().getLines() == rows && drawer.latticeType() == (configuration.memory ? 1 : 0);
            };
            if (!(configuration.isometric ? started(controller.isometricSimulation(), kIsoColumns, kIsoRows)
                                          : started(controller.flatSimulation(), kFlatColumns, kFlatRows)) ||
                controller.latticeView()->image().size() != picture)
                fail(result.name + ": Start did not give the lattice and picture asked for");

            result.rss.push_back(residentMB());
            std::printf("  restart %2d at tick %7lld: RSS %7.2f MB%s\n", restart + 1,
                        static_cast<long long>(restart) * n, result.rss.back(), restart == 0 ? "  (warm-up)" : "");
            std::fflush(stdout);

            for (int tick = 0; tick < n; ++tick) {
                if (tick == runAt || tick == stopAt) controller.clickRun();
                if (tick == stopAt || tick == stepAt)
                    for (int i = 0; i < 5; ++i) controller.clickStep();
                if (tick == playAt) controller.clickPlay();
                if (tick == pauseAt) controller.clickPause();
                if (tick == clearAt) controller.clickClear();
                controller.refreshEvolution();
                // As the event loop does between ticks: the repaints of the picture and the
                // counters, and deferred deletions.
                QCoreApplication::processEvents();
            }
            checkNoErrors("ticks");
            if (window::isAnimating(controller.runState())) fail(result.name + ": still running after Pause and Clear");
        }
        result.rss.push_back(residentMB());
        result.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        std::printf("  end        at tick %7lld: RSS %7.2f MB  (%.1f s)\n",
                    static_cast<long long>(options.restarts) * n, result.rss.back(), result.seconds);
        std::fflush(stdout);
        results.push_back(std::move(result));
    }
}

// A resting cell fires on one to eight excited neighbours, so waves keep the small lattices
// here moving through a whole stretch instead of dying out; Tolvika's default rule (Life)
// keeps some cells alive on its own.
void busyMedium(quendra::Controller& controller) {
    control<QLineEdit>(controller, "txtTheta1")->setText(QStringLiteral("1"));
    control<QLineEdit>(controller, "txtTheta2")->setText(QStringLiteral("8"));
}

bool parseCount(const char* argument, const char* prefix, int& value) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0) return false;
    char* end = nullptr;
    const long parsed = std::strtol(argument + length, &end, 10);
    if (*end != '\0' || parsed < 1 || parsed > 1000000) fail(std::string("not a count from 1 to 1000000: ") + argument);
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_", 12) == 0) continue;
        if (parseCount(argv[i], "--restarts=", options.restarts) || parseCount(argv[i], "--ticks=", options.ticks)) continue;
        fail(std::string("unknown argument ") + argv[i] + " (soak_bench [--restarts=N] [--ticks=N])");
    }
    // Trace lines and the plot's system-log line would bury the report and flood the log.
    support::setTraceEnabled(false);
    support::setSystemLogEnabled(false);
    if (options.restarts < 2) fail("--restarts needs at least 2: the first stretch is the warm-up");

    std::printf("Soak: %lld ticks per configuration, a Start every %d (RSS read after each)\n",
                static_cast<long long>(options.restarts) * options.ticks, options.ticks);
    QElapsedTimer clock;
    clock.start();
    std::vector<Result> results;
    soak<quendra::Controller>("Quendra", kQuendraNames, busyMedium, options, results);
    soak<tolvika::Controller>("Tolvika", kTolvikaNames, [](tolvika::Controller&) {}, options, results);

    // The first stretch fills the allocator's pools, Qt's caches and the history's capacity:
    // it is the warm-up, and the readings from the second Start on are compared.
    std::printf("\nSummary (RSS after warm-up: first = at the 2nd Start, last = at the end; noise allowance %.1f MB):\n",
                kNoiseMB);
    bool allFlat = true;
    for (const Result& result : results) {
        const double first = result.rss[1];
        const double last = result.rss.back();
        const auto [low, high] = std::minmax_element(result.rss.begin() + 1, result.rss.end());
        const double spread = *high - *low;
        const bool flat = spread <= kNoiseMB;
        allFlat = allFlat && flat;
        std::printf("  %-30s first %7.2f MB  last %7.2f MB  largest difference %5.2f MB  %6.1f s  %s\n",
                    result.name.c_str(), first, last, spread, result.seconds, flat ? "flat" : "GROWS");
    }
    std::printf("Whole soak: %.1f s; memory %s\n", static_cast<double>(clock.elapsed()) / 1000.0,
                allFlat ? "stayed flat in every configuration" : "grew beyond the allowance");
    return 0;
}

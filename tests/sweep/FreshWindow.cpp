// A freshly launched simulator window driven through its controls: medium, depth, function type,
// thresholds or rule, densities and size set as a user would, then Start and Step. Prints one
// line per history entry as the window shows it: the step and the count of every state, read
// from the window's own fields. The sweep's seed 1 must give the same lines.
//
//   sweep_fresh_window quendra DISPLAY COLUMNS ROWS STEPS TAU TYPE THETA1 THETA2 REST EXCITED REFRACTORY
//   sweep_fresh_window tolvika DISPLAY COLUMNS ROWS STEPS TAU TYPE BIRTH SURVIVAL DEATH ALIVE
// DISPLAY is flat (the size follows from the lattice view and the cell size) or 3d (the size is
// typed); TAU 0 means no memory; a rule text "-" is the empty text.
#include "FakeDialogs.h"
#include "support/Trace.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Cells of this many pixels in a flat start, so the lattice view of a small lattice stays a
// size any window system takes.
constexpr int kCellSize = 10;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "sweep_fresh_window: %s\n", why.c_str());
    std::exit(1);
}

// The names that differ between the two layouts, and the fields that show the counts.
struct Layout {
    const char* ruleFields[2];  // thresholds, or birth and survival
    const char* start;
    const char* enable3D;
    const char* cellSize;
    const char* times;
    std::vector<const char*> counters;  // in state order
    std::vector<const char*> densities;  // in state order; the last follows the others
};
const Layout kQuendra{{"txtTheta1", "txtTheta2"}, "btnRandom", "chkboxEnable3D", "sliderSize", "txtTimes",
                      {"txtCounterRest", "txtCounterExcited", "txtCounterRefractory"},
                      {"sliderDensityRest", "sliderDensityExcited", "sliderDensityRefractory"}};
const Layout kTolvika{{"txtBorn", "txtSurvivors"}, "btnStart", "chkBoxEnable3D", "sliderCellSize", "txtCounterTimes",
                      {"txtCounterDeath", "txtCounterAlive"},
                      {"sliderDensityDeath", "sliderDensityAlive"}};

QString ruleText(const char* arg) { return std::strcmp(arg, "-") == 0 ? QString() : QString::fromLatin1(arg); }

struct Request {
    bool isometric = false;
    int columns = 0;
    int rows = 0;
    int steps = 0;
    int tau = 0;
    int functionType = 0;
    const char* rule[2] = {};  // as typed into the two rule fields

    std::vector<double> densities;
};

class Window {
public:
    Window(QWidget& controller, const Layout& layout) : controller_(controller), layout_(layout) {}

    template <class T = QAbstractButton>
    T* control(const char* name) {
        T* found = controller_.findChild<T*>(QString::fromLatin1(name));
        if (!found) fail(std::string("no control ") + name);
        return found;
    }
    void click(const char* name) { control(name)->click(); }
    void type(const char* name, const QString& text) { control<QLineEdit>(name)->setText(text); }
    QString text(const char* name) { return control<QLineEdit>(name)->text(); }

    // Moves the density sliders one after the other, as a user would; the window shares out what
    // each move leaves among the others. Each must end at exactly the density asked for.
    void setDensities(const std::vector<double>& densities) {
        for (std::size_t s = 0; s + 1 < densities.size(); ++s) {
            QSlider* slider = control<QSlider>(layout_.densities[s]);
            slider->setValue(static_cast<int>(std::lround(densities[s] * slider->maximum())));
        }
        for (std::size_t s = 0; s < densities.size(); ++s) {
            const QSlider* slider = control<QSlider>(layout_.densities[s]);
            if (static_cast<double>(slider->value()) / slider->maximum() != densities[s])
                fail(std::string(layout_.densities[s]) + " ended at " + std::to_string(slider->value()) + " of " +
                     std::to_string(slider->maximum()) + ", not at " + std::to_string(densities[s]));
        }
    }

    void start(const Request& request, QWidget* latticeWindow) {
        for (int k = 0; k < 2; ++k) type(layout_.ruleFields[k], ruleText(request.rule[k]));
        click(request.tau == 0 ? "rdoWithoutMemory" : "rdoWithMemory");
        if (request.tau != 0) {
            control<QSlider>("sliderTau")->setValue(request.tau);
            control<QComboBox>("popupFType")->setCurrentIndex(request.functionType);
        }
        setDensities(request.densities);
        if (request.isometric) {
            click(layout_.enable3D);
            type("txtWidth", QString::number(request.columns));
            type("txtHeight", QString::number(request.rows));
        } else {
            control<QSlider>(layout_.cellSize)->setValue(kCellSize);
            latticeWindow->resize(request.columns * kCellSize, request.rows * kCellSize);
            latticeWindow->layout()->activate();
        }
        click(layout_.start);
        // Whatever the display, Start shows the lattice's size in the two fields.
        if (text("txtWidth").toInt() != request.columns || text("txtHeight").toInt() != request.rows)
            fail("Start made a lattice of " + text("txtWidth").toStdString() + " x " +
                 text("txtHeight").toStdString() + " cells");
    }

    void printCounters(std::FILE* out) {
        std::fprintf(out, "%s", text(layout_.times).toUtf8().constData());
        for (const char* counter : layout_.counters) std::fprintf(out, ",%s", text(counter).toUtf8().constData());
        std::fprintf(out, "\n");
    }

private:
    QWidget& controller_;
    const Layout& layout_;
};

template <class Controller>
void run(const Layout& layout, const Request& request, std::FILE* out) {
    FakeDialogs dialogs;
    Controller controller(dialogs, {QSize(1920, 1080), QCoreApplication::applicationDirPath()});
    controller.show();
    controller.latticeWindow()->show();
    Window window(controller, layout);
    window.start(request, controller.latticeWindow());
    window.printCounters(out);
    for (int step = 1; step <= request.steps; ++step) {
        window.click("btnStep");
        window.printCounters(out);
    }
    if (!dialogs.errors.isEmpty()) fail("the window showed an error: " + dialogs.errors.front().toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    const bool quendra = argc == 13 && std::strcmp(argv[1], "quendra") == 0;
    const bool tolvika = argc == 12 && std::strcmp(argv[1], "tolvika") == 0;
    const bool display = argc > 2 && (std::strcmp(argv[2], "flat") == 0 || std::strcmp(argv[2], "3d") == 0);
    if (!(quendra || tolvika) || !display) fail("usage: see the top of FreshWindow.cpp");

    // The window writes trace lines on standard output: the counters go out on a copy of it, the
    // window's lines nowhere.
    std::FILE* out = ::fdopen(::dup(STDOUT_FILENO), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout)) fail("cannot set standard output aside");

    // The plot writes a system-log line at every step: a test run has no place in the log.
    support::setSystemLogEnabled(false);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);

    Request request;
    request.isometric = std::strcmp(argv[2], "3d") == 0;
    request.columns = std::atoi(argv[3]);
    request.rows = std::atoi(argv[4]);
    request.steps = std::atoi(argv[5]);
    request.tau = std::atoi(argv[6]);
    request.functionType = std::atoi(argv[7]);
    request.rule[0] = argv[8];
    request.rule[1] = argv[9];
    for (int i = 10; i < argc; ++i) request.densities.push_back(std::atof(argv[i]));

    if (quendra)
        run<quendra::Controller>(kQuendra, request, out);
    else
        run<tolvika::Controller>(kTolvika, request, out);
    return std::fclose(out) == 0 ? 0 : 1;
}

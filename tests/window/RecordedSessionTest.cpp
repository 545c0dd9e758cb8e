// A scripted session of each window, and a small sweep, compared with what they did when the
// recording in recorded/ was made: trace lines, system-log lines, alerts, counters, button
// states, saved and exported files, and every picture and plot pixel for pixel.
//
// The recordings are outputs of the program as it stood, not hand-written expectations. To
// record them anew after a change that is meant to alter what users see, run the test with
// VORLANE_RECORD_SESSIONS=1 and review the difference in the recordings before committing it.
#include "FakeDialogs.h"
#include "excitable/Lattice.h"
#include "lifelike/LatticeLife.h"
#include "excitable/LatticeWMemory.h"
#include "TestSupport.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using testing_support::ScratchFolder;

namespace {

const std::filesystem::path kRecordings = RECORDED_SESSIONS_FOLDER;

bool recording() { return std::getenv("VORLANE_RECORD_SESSIONS") != nullptr; }

std::string hashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString();
}

std::string describe(const QImage& image) {
    if (image.isNull()) return "none";
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes;
    for (int y = 0; y < argb.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4);
    return std::to_string(argb.width()) + "x" + std::to_string(argb.height()) + " " + hashOf(bytes);
}

std::string indented(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out += "  | " + line + "\n";
    return out;
}

// Compares `actual` with the recording `name`, or writes it when recording.
void compareWithRecording(const std::string& name, const std::string& actual) {
    const std::filesystem::path file = kRecordings / name;
    if (recording()) {
        std::ofstream(file, std::ios::binary) << actual;
        return;
    }
    const std::string expected = ScratchFolder::readFile(file);
    ASSERT_FALSE(expected.empty()) << "no recording " << file;
    if (expected == actual) return;
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string le;
    std::string la;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        if (!moreE && !moreA) break;
        if (!moreE || !moreA || le != la) {
            ADD_FAILURE() << name << " differs first at line " << line << "\n  recorded: " << (moreE ? le : "<end>")
                          << "\n  now:      " << (moreA ? la : "<end>");
            const std::filesystem::path now = std::filesystem::temp_directory_path() / (name + ".now");
            std::ofstream(now, std::ios::binary) << actual;
            ADD_FAILURE() << "the whole session as it ran now is in " << now;
            return;
        }
    }
}

// The names one simulator's layout gives the controls the session uses.
struct SessionNames {
    const char* start;
    const char* cellSize;
    const char* enable3D;
    const char* latticeView;
    const char* plotView;
    std::vector<const char*> fields;  // counters, step field and statistics, in the order recorded
};

const SessionNames kQuendraSession{"btnRandom", "sliderSize", "chkboxEnable3D", "normalImageView", "imageViewPlot",
                                   {"txtCounterRest", "txtCounterExcited", "txtCounterRefractory", "txtTimes",
                                    "txtWidth", "txtHeight"}};
const SessionNames kTolvikaSession{"btnStart", "sliderCellSize", "chkBoxEnable3D", "imgViewLattice", "imgViewPlot",
                                   {"txtCounterDeath", "txtCounterAlive", "txtCounterTimes", "txtWidth", "txtHeight",
                                    "lblAverage", "lblVariance"}};

template <class Controller>
class Session {
public:
    explicit Session(const SessionNames& names)
        : names_(names), controller_(dialogs_, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {
        // The plots ask for Helvetica, which a machine without it draws in DejaVu Sans, as the one
        // the recording was made on did; a machine with a Helvetica clone (URW's Nimbus Sans,
        // which ghostscript brings) would draw other pixels for the same plot.
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans"));
        // Every random start below draws from the same sequence whatever ran before.
        std::srand(1);
        act("open", [&] {
            controller_.show();
            controller_.latticeWindow()->show();
            controller_.latticeWindow()->resize(160, 120);
            controller_.latticeWindow()->layout()->activate();
        });
    }

    template <class T = QWidget>
    T* control(const char* name) {
        T* found = controller_.template findChild<T*>(QString::fromLatin1(name));
        if (!found) found = controller_.latticeWindow()->template findChild<T*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }

    // Runs `action`, then records everything a user or a file could see of it.
    template <class Action>
    void act(const std::string& label, Action action) {
        const std::size_t alerts = static_cast<std::size_t>(dialogs_.errors.size());
        testing::internal::CaptureStderr();
        const std::string out = testing_support::traceOf(action);
        std::fflush(stderr);
        const std::string err = testing::internal::GetCapturedStderr();
        log_ << "## " << label << "\n";
        log_ << "stdout:\n" << indented(out);
        log_ << "stderr:\n" << indented(err);
        for (qsizetype i = static_cast<qsizetype>(alerts); i < dialogs_.errors.size(); ++i)
            log_ << "alert: " << dialogs_.errors[i].toStdString() << "\n";
        if (!controller_.isVisible()) return;
        log_ << "buttons: " << buttons() << "\n";
        log_ << "fields:";
        for (const char* field : names_.fields) log_ << " " << control<QLineEdit>(field)->text().toStdString();
        log_ << "\n";
        log_ << "lattice: " << describe(controller_.latticeView()->image()) << "\n";
        log_ << "plot: " << describe(control<window::ImageView>(names_.plotView)->image()) << "\n";
    }

    void click(const char* name) {
        act(std::string("click ") + name, [&] { control<QAbstractButton>(name)->click(); });
    }
    void set(const char* name, int value) {
        act(std::string(name) + " = " + std::to_string(value), [&] { control<QSlider>(name)->setValue(value); });
    }
    void type(const char* name, const char* text) {
        act(std::string(name) + " = " + text, [&] { control<QLineEdit>(name)->setText(QString::fromLatin1(text)); });
    }
    void choose(const char* name, int index) {
        act(std::string(name) + " = item " + std::to_string(index),
            [&] { control<QComboBox>(name)->setCurrentIndex(index); });
    }
    // Save through the save dialog, then the file as written.
    void save(const std::string& file) {
        const std::filesystem::path path = folder_.path() / file;
        dialogs_.savePaths = {QString::fromStdString(path.string())};
        click("btnSave");
        recordFile(file);
    }
    void exportHistory(const std::string& file) {
        const std::filesystem::path path = folder_.path() / file;
        dialogs_.exportPaths = {QString::fromStdString(path.string())};
        click("btnExportHistory");
        recordFile(file);
    }
    void load(const std::string& file) {
        dialogs_.openPaths = {QString::fromStdString((folder_.path() / file).string())};
        click("btnLoad");
    }
    void recordFile(const std::string& file) {
        const std::string bytes = ScratchFolder::readFile(folder_.path() / file);
        const std::size_t firstLine = bytes.find('\n');
        log_ << "file " << file << ": " << bytes.size() << " bytes, " << hashOf(QByteArray::fromStdString(bytes))
             << ", first line " << bytes.substr(0, firstLine) << "\n";
    }

    // The start button and the run buttons, enabled as one string, with Run's caption.
    std::string buttons() {
        std::string state;
        const char* names[] = {names_.start, "btnRun", "btnStep", "btnClear", "btnPause"};
        for (const char* name : names) state += control<QPushButton>(name)->isEnabled() ? '+' : '-';
        return state + " " + control<QPushButton>("btnRun")->text().toStdString();
    }

    std::string transcript() const { return log_.str(); }

    // The scripted session: both displays, both media, random and file starts, every run control.
    void play(const char* memoryMedium, const char* plainMedium, const char* fileCondition,
              const char* randomCondition) {
        set(names_.cellSize, 4);
        click(names_.start);  // flat, random, plain
        click("btnStep");
        click("btnStep");
        click("btnRun");   // one tick at once
        click("btnRun");   // Stop, plot
        save("flat-plain.txt");
        exportHistory("flat-plain.csv");
        click("btnClear");
        click("btnPlay");  // steps the cleared lattice
        click("btnPause");
        click(memoryMedium);
        set("sliderTau", 3);
        choose("popupFType", 1);
        click(names_.start);  // flat, random, memory
        for (int i = 0; i < 4; ++i) click("btnStep");
        click("btnRun");
        click("btnRun");
        save("flat-memory.txt");
        exportHistory("flat-memory.csv");
        click(fileCondition);
        load("flat-plain.txt");
        click(names_.start);  // refused: a plain file with the memory medium
        click(plainMedium);
        click(names_.start);  // flat, file, plain
        click("btnStep");
        click("btnRun");      // the panel switches the lattice
        click("btnRun");
        save("flat-plain-again.txt");
        load("flat-memory.txt");
        click(memoryMedium);
        click(names_.start);  // flat, file, memory
        click("btnStep");
        click(plainMedium);
        click("btnRun");      // memory to plain
        click("btnRun");
        click(memoryMedium);
        click("btnRun");      // plain to memory
        click("btnRun");
        save("flat-switched.txt");
        click("btnClear");

        click(names_.enable3D);
        type("txtWidth", "24");
        type("txtHeight", "18");
        click(randomCondition);
        click(plainMedium);
        click(names_.start);  // isometric, random, plain
        click("btnStep");
        click("btnRun");
        click("btnRun");
        choose("popupOrientation", 1);
        click(memoryMedium);
        choose("popupFType", 0);
        click(names_.start);  // isometric, random, memory
        for (int i = 0; i < 3; ++i) click("btnStep");
        click("btnRun");
        click("btnRun");
        save("iso-memory.txt");
        exportHistory("iso-memory.csv");
        click(fileCondition);
        load("flat-memory.txt");
        click(names_.start);  // isometric, file, memory
        click("btnStep");
        click(plainMedium);
        click("btnRun");
        click("btnRun");
        save("iso-switched.txt");
        load("flat-plain.txt");
        click(names_.start);  // isometric, file, plain
        click("btnStep");
        click("btnClear");
        click("btnPlay");
        click("btnPause");
        save("iso-cleared.txt");
    }

private:
    const SessionNames& names_;
    FakeDialogs dialogs_;
    Controller controller_;
    ScratchFolder folder_;
    std::ostringstream log_;
};

TEST(RecordedSession, QuendraAsRecorded) {
    Session<quendra::Controller> session(kQuendraSession);
    session.type("txtTheta1", "1");
    session.type("txtTheta2", "3");
    session.play("rdoWithMemory", "rdoWithoutMemory", "rdoFromFile", "rdoRandom");
    compareWithRecording("quendra-session.txt", session.transcript());
}

TEST(RecordedSession, TolvikaAsRecorded) {
    Session<tolvika::Controller> session(kTolvikaSession);
    session.type("txtBorn", "3");
    session.type("txtSurvivors", "23");
    session.play("rdoWithMemory", "rdoWithoutMemory", "rdoFromFile", "rdoRandom");
    compareWithRecording("tolvika-session.txt", session.transcript());
}

// Runs the sweep program with `arguments` in `folder`; its standard output, exit status and the
// files it wrote.
std::string sweepTranscript(const std::string& arguments, const ScratchFolder& folder) {
    const std::string command = "cd '" + folder.path().string() + "' && " + VORLANE_SWEEP_PROGRAM + " " + arguments +
                                " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    std::string log = "$ vorlane-sweep " + arguments + "\nexit " + std::to_string(WEXITSTATUS(status)) + "\n" +
                      indented(out);
    for (const char* file : {"rows.csv", "history.csv"}) {
        const std::filesystem::path path = folder.path() / file;
        if (!std::filesystem::exists(path)) continue;
        log += std::string("file ") + file + ":\n" + indented(ScratchFolder::readFile(path));
        std::filesystem::remove(path);
    }
    return log;
}

TEST(RecordedSession, SweepAsRecorded) {
    ScratchFolder folder;
    std::string log;
    log += sweepTranscript("--simulator quendra --medium memory --rows 12 --columns 10 --steps 6 --thresholds 1:3,2:3 "
                           "--tau 1,3 --function-type 0,1 --densities 0.5:0.3:0.2 --starts 2 --quiet -o rows.csv "
                           "--history history.csv",
                           folder);
    log += sweepTranscript("--simulator quendra --medium plain --rows 9 --columns 11 --steps 5 --thresholds 1:8 "
                           "--densities 0.6:0.2:0.2 --starts 2 --seed 7 --quiet -o rows.csv",
                           folder);
    log += sweepTranscript("--simulator tolvika --medium memory --rows 10 --columns 10 --steps 8 --rules B3/S23,B36/S23 "
                           "--tau 2 --function-type 0,1,2 --densities 0.7:0.3 --starts 2 --quiet -o rows.csv "
                           "--history history.csv",
                           folder);
    log += sweepTranscript("--simulator tolvika --medium plain --rows 8 --columns 12 --steps 4 --rules B3/S23 "
                           "--densities 0.5:0.5 --starts 3 --quiet -o rows.csv",
                           folder);
    // Runs from configuration files, written by the lattices themselves.
    std::srand(3);
    excitable::LatticeWMemory excitable;
    excitable.setTheta1(1);
    excitable.setTheta2(2);
    testing_support::traceOf([&] {
        excitable.setDimensions(7, 6, 3);
        excitable.setRandomCondition(0.5, 0.3, 0.2);
        for (int i = 0; i < 4; ++i) excitable.evolution();
    });
    ASSERT_TRUE(excitable.save(folder.path() / "q7wm.txt"));
    lifelike::LatticeLife life;
    life.setupRule("3", "23");
    testing_support::traceOf([&] {
        life.setDimensions(8, 5);
        life.setRandomCondition(0.6, 0.4);
        life.evolution();
    });
    ASSERT_TRUE(life.save(folder.path() / "life.txt"));
    for (const char* file : {"q7wm.txt", "life.txt"})
        log += std::string("file ") + file + ":\n" + indented(ScratchFolder::readFile(folder.path() / file));
    log += sweepTranscript("--simulator quendra --config q7wm.txt --steps 5 --thresholds 1:2 --function-type 0,1 "
                           "--quiet -o rows.csv --history history.csv",
                           folder);
    log += sweepTranscript("--simulator tolvika --config life.txt --steps 5 --rules B3/S23,B2/S --quiet -o rows.csv "
                           "--history history.csv",
                           folder);
    compareWithRecording("sweep-session.txt", log);
}

}  // namespace

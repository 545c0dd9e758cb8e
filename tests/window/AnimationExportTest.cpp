// Export animation…: the GIF holds, frame by frame, the pictures the window shows step by step,
// flat and in 3D (as closely as a GIF can hold the isometric pictures' many colours), at the
// speed slider's pace; the window ends at the step recorded; a cancelled
// recording leaves no file and a window whose counters, plot and picture agree.
#include "DecodedGif.h"
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/AnimationExport.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>

#include <filesystem>
#include <memory>

using testing_support::DecodedGif;
using testing_support::decodeGif;
using testing_support::qPath;
using testing_support::samePixels;
using testing_support::ScratchFolder;
using testing_support::showsAsGifCan;
using testing_support::traceOf;

namespace {

// The controls whose names differ between the two windows.
struct ControlNames {
    const char* start;
    const char* enable3D;
    const char* steps;
    std::vector<const char*> counters;  // every field a step changes, the step field included
    const char* plot;
};
const ControlNames kQuendraNames{"btnRandom",
                                 "chkboxEnable3D",
                                 "txtTimes",
                                 {"txtCounterRest", "txtCounterExcited", "txtCounterRefractory", "txtTimes"},
                                 "imageViewPlot"};
const ControlNames kTolvikaNames{"btnStart",
                                 "chkBoxEnable3D",
                                 "txtCounterTimes",
                                 {"txtCounterDeath", "txtCounterAlive", "txtCounterTimes", "lblAverage", "lblVariance"},
                                 "imgViewPlot"};

// One simulator window, shown as every window test shows it, with its own dialogs.
template <class Controller>
struct Shown {
    Shown() : controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {
        traceOf([&] { testing_support::showTestWindows(controller); });
    }
    template <class T = QWidget>
    T* control(const char* name) {
        T* found = controller.template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }
    void click(const char* name) {
        traceOf([&] { control<QAbstractButton>(name)->click(); });
    }
    QString text(const char* name) { return control<QLineEdit>(name)->text(); }

    // A random start from the seed every test here uses, flat or isometric at 23 x 19 cells.
    void start(const ControlNames& names, bool threeD) {
        control<QLineEdit>("txtSeed")->setText(QStringLiteral("23"));
        if (threeD) {
            click(names.enable3D);
            control<QLineEdit>("txtWidth")->setText(QStringLiteral("23"));
            control<QLineEdit>("txtHeight")->setText(QStringLiteral("19"));
        }
        click(names.start);
    }

    FakeDialogs dialogs;
    Controller controller;
};

// Whether two windows show the same counters, picture and plot.
template <class Controller>
void expectSameWindow(Shown<Controller>& window, Shown<Controller>& twin, const ControlNames& names) {
    for (const char* counter : names.counters) EXPECT_EQ(window.text(counter), twin.text(counter)) << counter;
    EXPECT_TRUE(samePixels(window.controller.latticeView()->image().convertToFormat(QImage::Format_RGB32),
                           twin.controller.latticeView()->image()))
        << "the picture";
    EXPECT_TRUE(window.template control<window::ImageView>(names.plot)->image() ==
                twin.template control<window::ImageView>(names.plot)->image())
        << "the plot";
}

template <class Controller>
void expectFramesOfTheStepsShown(const ControlNames& names) {
    struct Case {
        bool threeD;
        int steps;
        int speed;  // tenths of a second per step
    };
    for (const Case c : {Case{false, 3, 3}, Case{true, 2, 1}}) {
        SCOPED_TRACE(c.threeD ? "3D" : "flat");
        ScratchFolder folder;
        const std::filesystem::path file = folder.path() / "steps.gif";
        Shown<Controller> window;
        window.start(names, c.threeD);
        window.template control<QSlider>("sliderSpeed")->setValue(c.speed);
        window.dialogs.numbers = {c.steps};
        window.dialogs.exportPaths = {qPath(file)};
        window.click("btnExportAnimation");
        ASSERT_TRUE(window.dialogs.errors.isEmpty()) << window.dialogs.errors.join('\n').toStdString();
        ASSERT_EQ(window.dialogs.numbersAsked.size(), 1u);
        EXPECT_EQ(window.dialogs.numbersAsked[0].minimum, 1);
        EXPECT_EQ(window.dialogs.numbersAsked[0].maximum, 10000);
        EXPECT_EQ(window.dialogs.suffixesAsked, QStringList{"gif"});
        EXPECT_EQ(window.text(names.steps), QString::number(c.steps));

        const DecodedGif gif = decodeGif(qPath(file));
        ASSERT_EQ(gif.error, "");
        EXPECT_EQ(gif.loops, 0);
        ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(c.steps + 1));
        // A second window from the same seed, stepped by hand, shows every frame in turn.
        Shown<Controller> twin;
        twin.start(names, c.threeD);
        for (int k = 0; k <= c.steps; ++k) {
            SCOPED_TRACE(k);
            if (k > 0) twin.click("btnStep");
            EXPECT_TRUE(showsAsGifCan(gif.frames[static_cast<std::size_t>(k)], twin.controller.latticeView()->image()));
            EXPECT_EQ(gif.delays[static_cast<std::size_t>(k)], c.speed * 10);
        }
        expectSameWindow(window, twin, names);

        // The steps just made, recorded again: back to step 0 as Back goes, the same frames,
        // and the window where it was.
        const std::filesystem::path again = folder.path() / "again.gif";
        window.dialogs.answers = {1};
        window.dialogs.exportPaths = {qPath(again)};
        window.click("btnExportAnimation");
        ASSERT_TRUE(window.dialogs.errors.isEmpty()) << window.dialogs.errors.join('\n').toStdString();
        ASSERT_EQ(window.dialogs.asked.size(), 1u);
        EXPECT_EQ(window.dialogs.asked[0].question.buttons.value(1), QStringLiteral("Steps 0 to %1").arg(c.steps));
        EXPECT_EQ(window.dialogs.numbersAsked.size(), 1u) << "the steps are those made; no number is asked";
        const DecodedGif replay = decodeGif(qPath(again));
        ASSERT_EQ(replay.error, "");
        ASSERT_EQ(replay.frames.size(), gif.frames.size());
        for (std::size_t k = 0; k < gif.frames.size(); ++k)
            EXPECT_TRUE(samePixels(replay.frames[k], gif.frames[k])) << "frame " << k;
        expectSameWindow(window, twin, names);
    }
}

template <class Controller>
void expectCancelledRecordingToLeaveNoFile(const ControlNames& names) {
    ScratchFolder folder;
    Shown<Controller> window;
    window.start(names, false);
    window.dialogs.numbers = {5};
    window.dialogs.exportPaths = {qPath(folder.path() / "cancelled.gif")};
    window.dialogs.cancelAt = 2;
    window.click("btnExportAnimation");
    EXPECT_TRUE(window.dialogs.errors.isEmpty()) << window.dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the file or its temporary copy is left";
    EXPECT_EQ(window.dialogs.progressSteps, (std::vector<int>{1, 2}));
    // The window stands at the step the recording reached, its counters, plot and picture those
    // of a window stepped twice by hand.
    EXPECT_EQ(window.text(names.steps), QStringLiteral("2"));
    Shown<Controller> twin;
    twin.start(names, false);
    twin.click("btnStep");
    twin.click("btnStep");
    expectSameWindow(window, twin, names);
}

// A pattern handed over by a later start of the program while a recording runs would change the
// lattice between two frames: it is refused, and the recording goes on as if it had not come.
TEST(QuendraAnimation, AFileArrivingWhileRecordingIsRefusedAndChangesNothing) {
    ScratchFolder folder;
    const std::filesystem::path pattern = folder.write("wave.rle", "#N wave\nx = 2, y = 1, rule = /2/3\nAB!\n");
    const std::filesystem::path file = folder.path() / "steps.gif";
    Shown<quendra::Controller> window;
    window.start(kQuendraNames, false);
    window.dialogs.numbers = {2};
    window.dialogs.exportPaths = {qPath(file)};
    window.dialogs.duringProgress = [&](int done) {
        // Inside the click, whose trace lines are captured already.
        if (done == 1) window.controller.openFile(qPath(pattern));
    };
    window.click("btnExportAnimation");
    ASSERT_EQ(window.dialogs.errors.size(), 1);
    EXPECT_TRUE(window.dialogs.errors.front().contains("wave.rle was not opened"))
        << window.dialogs.errors.front().toStdString();

    const DecodedGif gif = decodeGif(qPath(file));
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.frames.size(), 3u);
    Shown<quendra::Controller> twin;
    twin.start(kQuendraNames, false);
    twin.click("btnStep");
    twin.click("btnStep");
    EXPECT_TRUE(samePixels(gif.frames[2], twin.controller.latticeView()->image()));
    expectSameWindow(window, twin, kQuendraNames);
}

TEST(QuendraAnimation, FramesAreThePicturesOfTheStepsAsShownFlatAndIn3D) {
    expectFramesOfTheStepsShown<quendra::Controller>(kQuendraNames);
}
TEST(TolvikaAnimation, FramesAreThePicturesOfTheStepsAsShownFlatAndIn3D) {
    expectFramesOfTheStepsShown<tolvika::Controller>(kTolvikaNames);
}
TEST(QuendraAnimation, ACancelledRecordingLeavesNoFileAndStopsAtAWholeStep) {
    expectCancelledRecordingToLeaveNoFile<quendra::Controller>(kQuendraNames);
}
TEST(TolvikaAnimation, ACancelledRecordingLeavesNoFileAndStopsAtAWholeStep) {
    expectCancelledRecordingToLeaveNoFile<tolvika::Controller>(kTolvikaNames);
}

TEST(AnimationExport, AFrameLastsTheAnimationsPeriodInHundredthsAndAtLeastOne) {
    struct Case {
        int periodMs;
        int hundredths;
    };
    for (const Case c : {Case{10, 1}, Case{100, 10}, Case{2000, 200}, Case{4, 1}, Case{15, 2}, Case{0, 1}})
        EXPECT_EQ(window::AnimationExport::hundredths(c.periodMs), c.hundredths) << c.periodMs;
}

}  // namespace

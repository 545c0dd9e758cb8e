// Long work on the lattice holds the input that comes in meanwhile and applies it once the work
// has ended, to the lattice the work left.
#include "EventLoopWait.h"
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/ColorWell.h"  // SessionController.h uses it without including it
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLayout>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <string>

using testing_support::qPath;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

// The first `bytes` bytes of `file`.
std::string head(const std::filesystem::path& file, std::size_t bytes) {
    std::string text(bytes, '\0');
    std::ifstream(file, std::ios::binary).read(text.data(), static_cast<std::streamsize>(bytes));
    return text;
}
// The last `rows` rows of `columns` cells of a configuration file: its current grid.
std::string lastGrid(const std::filesystem::path& file, int columns, int rows) {
    const auto size = static_cast<std::streamoff>(columns + 1) * rows;
    std::ifstream in(file, std::ios::binary);
    in.seekg(-size, std::ios::end);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    return in ? text : std::string();
}

std::string gridText(const automata::Grid& grid) {
    std::string text;
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.columns(); ++c) text += static_cast<char>('0' + grid[r][c]);
        text += '\n';
    }
    return text;
}

// A flat lattice of `side` x `side` cells with a memory of 32 steps, whose Save writes 33 grids.
class LongSave : public testing::Test {
protected:
    LongSave() : controller(dialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")}) {}

    template <class T = QObject>
    T* control(const char* name) {
        T* found = controller.findChild<T*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    std::string times() { return control<QLineEdit>("txtCounterTimes")->text().toStdString(); }

    void start(int side) {
        traceOf([&] {
            controller.show();
            controller.latticeWindow()->show();
            controller.latticeWindow()->resize(side, side);  // a cell a pixel
            controller.latticeWindow()->layout()->activate();
            control<QSlider>("sliderCellSize")->setValue(1);
            control<QAbstractButton>("rdoWithMemory")->click();
            control<QSlider>("sliderTau")->setValue(32);
            control<QAbstractButton>("btnStart")->click();
        });
        controller.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&controller));
        controller.setFocus();  // no control that takes Space itself
    }

    // Saves the lattice, pressing Space on the control window while the Save runs: at once, or
    // once its progress shows. Checks that the Space waited for the Save and that the file holds
    // the lattice as it was before.
    void saveWhilePressingSpace(int side, bool onceProgressShows) {
        const automata::Grid before = controller.flatSimulation().active().evolutionSpace();
        ASSERT_EQ(before.columns(), side);
        ASSERT_EQ(before.rows(), side);
        ASSERT_EQ(times(), "0");
        const auto file = folder.path() / "large.txt";
        dialogs.savePaths = {qPath(file)};
        bool pressed = false;
        std::string timesAfterPress;
        QTimer timer;
        // It runs only in the Save's own event loop: the click below returns once the Save ended.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (pressed || (onceProgressShows && !controller.findChild<QProgressDialog*>())) return;
            QTest::keyClick(&controller, Qt::Key_Space);
            pressed = true;
            timesAfterPress = times();
        });
        timer.start(10);
        traceOf([&] { control<QAbstractButton>("btnSave")->click(); });
        timer.stop();
        ASSERT_TRUE(pressed) << "the Save ended before the Space came";
        EXPECT_EQ(timesAfterPress, "0") << "the Space must not step the lattice while the Save holds it";
        EXPECT_EQ(controller.flatSimulation().times(), 0);
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.reasons.join('\n').toStdString();
        const std::string sizes = "LIFELIKEWM\n" + std::to_string(side) + " " + std::to_string(side) + "\n32\n";
        EXPECT_EQ(head(file, sizes.size()), sizes);
        EXPECT_TRUE(lastGrid(file, side, side) == gridText(before)) << "the file holds the lattice before the Space";
    }

    FakeDialogs dialogs;
    tolvika::Controller controller;
    ScratchFolder folder;
};

// Whether the held Space then steps depends on whether the Save lasted long enough to show its
// progress (see below), so it is not asked here.
TEST_F(LongSave, ASpacePressedMeanwhileWaitsAndTheFileHoldsTheLatticeBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(start(2000));
    saveWhilePressingSpace(2000, false);
}

// Fails: the progress dialog takes the activation, and once it has gone no window is active when
// the held Space comes back, so the window's key filter, which takes Space only from the focused
// widget, drops it. Seen on the offscreen platform and under Xvfb with openbox.
TEST_F(LongSave, ASpacePressedWhileTheProgressShowsStepsOnceTheSaveHasEnded) {
    ASSERT_NO_FATAL_FAILURE(start(4000));  // a Save of over half a second
    ASSERT_NO_FATAL_FAILURE(saveWhilePressingSpace(4000, true));
    testing_support::drainEvents();
    EXPECT_EQ(times(), "1") << "the Space held meanwhile steps once the Save has ended";
    EXPECT_EQ(controller.flatSimulation().times(), 1);
}

}  // namespace

// The speed slider's Fastest: many steps to a picture, counted exactly, and the same lattice as
// the steps made one by one.
#include "EventLoopWait.h"
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/ImageView.h"
#include "window/TickWorker.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

using testing_support::QueuedCallCounter;
using testing_support::traceOf;
using testing_support::waitFor;

namespace {

template <class Controller>
using Names = testing_support::WindowNames<Controller>;

struct Setup {
    const char* name;
    bool memory;
    bool isometric;
    bool compared;
};

// Sets `window` up as `setup` says and starts it from seed 5.
template <class Controller>
void startSeeded(Controller& window, const Setup& setup) {
    const auto child = [&window](const char* name) {
        auto* found = window.template findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    traceOf([&] {
        qobject_cast<QAbstractButton*>(child(setup.memory ? "rdoWithMemory" : "rdoWithoutMemory"))->click();
        qobject_cast<QSlider*>(child("sliderTau"))->setValue(3);
        auto* threeD = qobject_cast<QCheckBox*>(child(Names<Controller>::threeD));
        if (threeD->isChecked() != setup.isometric) threeD->click();
        qobject_cast<QLineEdit*>(child("txtWidth"))->setText(QStringLiteral("24"));
        qobject_cast<QLineEdit*>(child("txtHeight"))->setText(QStringLiteral("18"));
        // Compared, the second side is the other of with and without memory, as chosen now.
        auto* compare = qobject_cast<QCheckBox*>(child("chkCompare"));
        if (compare->isChecked()) compare->click();
        if (setup.compared) compare->click();
        qobject_cast<QLineEdit*>(child("txtSeed"))->setText(QStringLiteral("5"));
        qobject_cast<QAbstractButton*>(child(Names<Controller>::start))->click();
    });
}

template <class Controller>
class Fastest : public testing_support::WindowTest<Controller> {};

using Windows = testing::Types<quendra::Controller, tolvika::Controller>;
TYPED_TEST_SUITE(Fastest, Windows);

TYPED_TEST(Fastest, ShowsTheLastStepOfManyAndEndsWhereAsManySingleStepsEnd) {
    const char* stepField = Names<TypeParam>::step;
    const Setup setups[] = {
        {"flat, plain", false, false, false},
        {"flat, memory", true, false, false},
        {"3D, memory", true, true, false},
        {"flat, compared", false, false, true},
        {"3D, compared", true, true, true},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        // One message from the worker per picture it hands back.
        QueuedCallCounter pictures(
            [](const QObject* receiver) { return dynamic_cast<const window::TickWorker*>(receiver) != nullptr; });
        startSeeded(this->controller, setup);
        auto* speed = this->template control<QSlider>("sliderSpeed");
        speed->setValue(1);
        this->click("btnFaster");
        ASSERT_EQ(speed->value(), 0);
        EXPECT_EQ(this->text("txtSpeed"), "Fastest");
        this->click("btnRun");
        ASSERT_TRUE(waitFor([&] { return pictures.count() >= 2; }));
        this->click("btnRun");  // Stop, during a batch or between two

        const int steps = this->text(stepField).toInt();
        const auto& session = this->controller.session();
        EXPECT_EQ(steps, session.step()) << "the counters show the step the lattice is at";
        for (int side = 0; side < session.sides(); ++side)
            EXPECT_EQ(session.simulation(side).history(0).size(), static_cast<std::size_t>(steps + 1));
        // Started by Run, the tick at once; each picture after it came with many steps.
        EXPECT_LT(pictures.count() + 1, steps);

        FakeDialogs otherDialogs;
        TypeParam stepped(otherDialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
        traceOf([&] { testing_support::showTestWindows(stepped); });
        startSeeded(stepped, setup);
        traceOf([&] {
            stepped.template findChild<QLineEdit*>(QStringLiteral("txtGoToStep"))->setText(QString::number(steps));
            stepped.template findChild<QAbstractButton*>(QStringLiteral("btnGoToStep"))->click();
        });
        ASSERT_EQ(stepped.session().step(), steps);
        for (int side = 0; side < session.sides(); ++side)
            EXPECT_TRUE(session.grid(side) == stepped.session().grid(side)) << "side " << side;
        EXPECT_EQ(this->controller.latticeView()->image(), stepped.latticeView()->image());
        EXPECT_TRUE(this->dialogs.errors.isEmpty()) << this->dialogs.errors.join('\n').toStdString();
        EXPECT_TRUE(otherDialogs.errors.isEmpty()) << otherDialogs.errors.join('\n').toStdString();
    }
}

}  // namespace

namespace {

// A Fastest batch ends where the history is full, however long it may still go on: the window
// then stops the run rather than fill the memory.
TEST(FastestBatch, EndsWhereTheHistoryIsFull) {
    window::RunOf<tolvika::Traits> run;
    run.typed().setMostHistory(20);
    const simulation::SideMedium<simulation::LifeLike> life{false, 1, 0, {"3", "23"}};
    traceOf([&] { run.typed().startRandom({session::View::Flat, false, {life, life}, {0.5, 0.5}}, 12, 10, 3u); });
    window::LatticeRun::Batch batch;
    traceOf([&] { batch = run.stepWhile([] { return true; }); });
    EXPECT_EQ(batch.steps, 19);
    EXPECT_TRUE(run.session().historyFull());
    EXPECT_EQ(run.session().step(), 19);
    EXPECT_FALSE(batch.picture.isNull());
}

}  // namespace

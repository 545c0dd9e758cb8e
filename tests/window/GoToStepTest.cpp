// Go to step and Back: a jump ends where as many Steps end and Back returns to where each Step
// was, picture and plot included; a cancelled jump stops at a whole step.
#include "EventLoopWait.h"
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/ImageView.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTimer>


using automata::Grid;
using testing_support::traceOf;

namespace {

template <class Controller>
using Names = testing_support::WindowNames<Controller>;

// How a window is set up before its start.
struct Setup {
    const char* name;
    bool memory;
    int tau;
    bool isometric;
    int target = 9;  // the step jumped to
};

// Sets `controller` up as `setup` says and starts it from seed 11.
template <class Controller>
void startSeeded(Controller& controller, const Setup& setup) {
    const auto child = [&controller](const char* name) {
        QObject* found = controller.template findChild<QObject*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    traceOf([&] {
        qobject_cast<QAbstractButton*>(child(setup.memory ? "rdoWithMemory" : "rdoWithoutMemory"))->click();
        if (setup.memory) qobject_cast<QSlider*>(child("sliderTau"))->setValue(setup.tau);
        auto* threeD = qobject_cast<QCheckBox*>(child(Names<Controller>::threeD));
        if (threeD->isChecked() != setup.isometric) threeD->click();
        if (setup.isometric) {
            qobject_cast<QLineEdit*>(child("txtWidth"))->setText(QStringLiteral("24"));
            qobject_cast<QLineEdit*>(child("txtHeight"))->setText(QStringLiteral("18"));
        }
        qobject_cast<QLineEdit*>(child("txtSeed"))->setText(QStringLiteral("11"));
        qobject_cast<QAbstractButton*>(child(Names<Controller>::start))->click();
    });
}

template <class Controller>
class GoToStep : public testing_support::WindowTest<Controller> {
protected:
    using Base = testing_support::WindowTest<Controller>;

    QImage lattice() { return this->controller.latticeView()->image(); }
    QImage plot() { return this->template control<window::ImageView>(Names<Controller>::plot)->image(); }
    QString field(const char* name) { return this->text(name); }
    void goTo(const QString& step) {
        this->type("txtGoToStep", step);
        this->click("btnGoToStep");
    }
};

using Windows = testing::Types<quendra::Controller, tolvika::Controller>;
TYPED_TEST_SUITE(GoToStep, Windows);

TYPED_TEST(GoToStep, EndsWhereAsManyStepsEnd) {
    const Setup setups[] = {
        {"flat, plain", false, 1, false},
        {"flat, memory tau 3", true, 3, false},
        {"3D, memory tau 2", true, 2, true},
        // Further than the blocks of a step stay in view: the first steps are not drawn.
        {"3D, plain, far", false, 1, true, 400},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        FakeDialogs otherDialogs;
        TypeParam stepped(otherDialogs, {QSize(1440, 900), QStringLiteral("/A/subsystems")});
        traceOf([&] { testing_support::showTestWindows(stepped); });
        startSeeded(stepped, setup);
        startSeeded(this->controller, setup);
        // Steps in one window; two Steps and a jump in the other, so that the jump starts from a
        // lattice already under way.
        for (int k = 0; k < setup.target; ++k)
            traceOf([&] { stepped.template findChild<QAbstractButton*>(QStringLiteral("btnStep"))->click(); });
        this->click("btnStep");
        this->click("btnStep");
        this->goTo(QString::number(setup.target));

        EXPECT_EQ(this->field(Names<TypeParam>::step), QString::number(setup.target));
        EXPECT_EQ(this->lattice(), stepped.latticeView()->image()) << "the picture after the jump";
        EXPECT_EQ(this->plot(), stepped.template findChild<window::ImageView*>(QLatin1String(Names<TypeParam>::plot))->image());
        const QRegularExpression counters(QStringLiteral("^txtCounter"));
        for (QLineEdit* counter : this->controller.template findChildren<QLineEdit*>(counters))
            EXPECT_EQ(counter->text(), stepped.template findChild<QLineEdit*>(counter->objectName())->text())
                << counter->objectName().toStdString();
        EXPECT_TRUE(this->dialogs.errors.isEmpty()) << this->dialogs.errors.join('\n').toStdString();
        this->click("btnClear");
    }
}

TYPED_TEST(GoToStep, IsRefusedWhereItCannotRun) {
    this->goTo(QStringLiteral("5"));
    ASSERT_EQ(this->dialogs.errors.size(), 1);
    EXPECT_TRUE(this->dialogs.errors.back().contains(QStringLiteral("start a simulation first")));

    this->click(Names<TypeParam>::start);
    this->click("btnStep");
    const struct {
        const char* typed;
        const char* says;
    } refusals[] = {
        {"1", "at step 1 already"},
        {"0", "at step 1 already"},
        {"", "a whole number from 0 to 2147483647"},
        {"-4", "a whole number"},
        {"3.5", "a whole number"},
        {"2147483648", "a whole number"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.typed);
        const qsizetype before = this->dialogs.errors.size();
        this->goTo(QString::fromLatin1(refusal.typed));
        ASSERT_EQ(this->dialogs.errors.size(), before + 1);
        EXPECT_TRUE(this->dialogs.errors.back().contains(QString::fromLatin1(refusal.says)))
            << this->dialogs.errors.back().toStdString();
        EXPECT_EQ(this->field(Names<TypeParam>::step).toInt(), 1);
    }
    this->click("btnRun");
    this->goTo(QStringLiteral("50"));
    EXPECT_TRUE(this->dialogs.errors.back().contains(QStringLiteral("Stop the simulation")));
    this->click("btnRun");
}

TYPED_TEST(GoToStep, CancelStopsAtAWholeStepThatEverythingShows) {
    startSeeded(this->controller, {"3D, memory tau 32", true, 32, true});
    // Cancel, pressed once the progress dialog takes the events; the jump would take minutes.
    bool cancelled = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* progress = this->controller.template findChild<QProgressDialog*>()) {
            progress->cancel();
            cancelled = true;
            timer.stop();
        }
    });
    timer.start(50);
    this->goTo(QStringLiteral("2000000000"));
    ASSERT_TRUE(cancelled);
    const int reached = this->field(Names<TypeParam>::step).toInt();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 2000000000);
    // The counters add up to the lattice and the picture is there.
    const QRegularExpression counters(QStringLiteral("^txtCounter"));
    int total = 0;
    for (QLineEdit* counter : this->controller.template findChildren<QLineEdit*>(counters))
        if (counter->objectName() != QLatin1String(Names<TypeParam>::step)) total += counter->text().toInt();
    EXPECT_EQ(total, 24 * 18);
    EXPECT_FALSE(this->lattice().isNull());
    // The lattice goes on from there: one more step is the next step.
    this->click("btnStep");
    EXPECT_EQ(this->field(Names<TypeParam>::step).toInt(), reached + 1);
}

}  // namespace

namespace {

// Back: each step back shows what the same step showed on the way forward.
TYPED_TEST(GoToStep, BackShowsEachEarlierStepAsItWas) {
    const Setup setups[] = {
        {"flat, memory tau 2", true, 2, false},
        {"3D, memory tau 32", true, 32, true},
        // Further back than the copies are apart, in 3D further than the blocks stay in view.
        {"3D, plain, far", false, 1, true, 150},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        startSeeded(this->controller, setup);
        auto* back = this->template control<QAbstractButton>("btnBack");
        EXPECT_FALSE(back->isEnabled()) << "nothing to go back to at the start";
        struct Seen {
            QImage lattice;
            QImage plot;
            QString step;
        };
        std::vector<Seen> seen;
        const int steps = std::max(setup.target, 40);
        for (int k = 1; k <= steps; ++k) {
            this->click("btnStep");
            seen.push_back({this->lattice(), this->plot(), this->field(Names<TypeParam>::step)});
        }
        for (int k = steps - 1; k >= 1; --k) {
            ASSERT_TRUE(back->isEnabled()) << "at step " << k + 1;
            this->click("btnBack");
            const Seen& then = seen[static_cast<std::size_t>(k - 1)];
            ASSERT_EQ(this->field(Names<TypeParam>::step), then.step);
            ASSERT_EQ(this->lattice(), then.lattice) << "the picture at step " << k;
            ASSERT_EQ(this->plot(), then.plot) << "the plot at step " << k;
        }
        // Stepping after going back goes on from there, as the first time.
        this->click("btnStep");
        EXPECT_EQ(this->lattice(), seen[1].lattice);
        EXPECT_TRUE(this->dialogs.errors.isEmpty()) << this->dialogs.errors.join('\n').toStdString();
        this->click("btnClear");
        EXPECT_FALSE(back->isEnabled()) << "Clear starts the steps afresh";
    }
}

TYPED_TEST(GoToStep, BackWaitsWhileTheLatticeRuns) {
    startSeeded(this->controller, {"flat, plain", false, 1, false});
    this->click("btnStep");
    auto* back = this->template control<QAbstractButton>("btnBack");
    EXPECT_TRUE(back->isEnabled());
    this->click("btnRun");
    EXPECT_FALSE(back->isEnabled());
    this->click("btnRun");
    EXPECT_TRUE(back->isEnabled());
}

}  // namespace

namespace {

// A long jump runs beside the window's event loop: the windows answer meanwhile, and a click
// that comes in waits its turn, applied once the jump has ended, to the lattice it reached.
TYPED_TEST(GoToStep, TheWindowAnswersWhileItRunsAndInputWaitsItsTurn) {
    startSeeded(this->controller, {"flat, memory tau 32", true, 32, false});
    auto* step = this->template control<QAbstractButton>("btnStep");
    int ticks = 0;
    int stepDuring = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        auto* progress = this->controller.template findChild<QProgressDialog*>();
        if (!progress || stepDuring >= 0) return;
        // Shown: the jump has taken half a second. A real click on Step comes in, then Cancel.
        QTest::mouseClick(step, Qt::LeftButton);
        stepDuring = this->field(Names<TypeParam>::step).toInt();
        progress->cancel();
    });
    timer.start(20);
    this->goTo(QStringLiteral("2000000000"));
    timer.stop();
    EXPECT_GT(ticks, 10);  // the event loop went on
    ASSERT_EQ(stepDuring, 0) << "the click must not step the lattice while the jump holds it";
    const int reached = this->field(Names<TypeParam>::step).toInt();
    EXPECT_GT(reached, 0);
    EXPECT_EQ(this->controller.flatSimulation().times(), reached);
    // The click, held meanwhile, steps the lattice the jump reached.
    testing_support::drainEvents();
    EXPECT_EQ(this->field(Names<TypeParam>::step).toInt(), reached + 1);
    EXPECT_EQ(this->controller.flatSimulation().times(), reached + 1);
}

}  // namespace

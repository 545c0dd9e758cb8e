// SimulatorController: the run controls, the animation's ticks on the worker, Back, Go to step,
// the plot, painting and the compared side's counters.
#include "window/SimulatorController.h"

#include "window/ControllerParts.h"
#include "window/SideBySide.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cassert>
#include <chrono>
#include <utility>

namespace window {

// ---- Running ----------------------------------------------------------------------------

void SimulatorController::enter(RunState state) {
    // A tick in flight comes before the action that changes the state: a Stop shows it.
    run();
    overran_ = false;
    session().enter(state);
    // Play before any Start animates nothing, and no speed is shown for it.
    if (isAnimating(state))
        animation_->start(controls_.sliderSpeed->value(), hasLattice());
    else
        animation_->stop();
    QWidget* focus = focusWidget();
    runButtons_.show(state);
    offerBack();
    // A run button that disables itself with the focus (Clear, Pause) would pass it on to the
    // next control, the speed buttons, where Space changes the speed: the window keeps it, so
    // that Return and Space go on meaning Run and Step.
    if (focus && !focus->isEnabled() && runButtons_.contains(focus)) setFocus(Qt::OtherFocusReason);
}

void SimulatorController::clickRun() {
    if (isAnimating(state())) {
        enter(RunState::Ready);
        refreshPlot();
        return;
    }
    for (int side = 0; side < session().sides(); ++side) applyPanel(side);
    enter(RunState::Running);
    revealLattice();
}

void SimulatorController::clickPlay() {
    if (isAnimating(state())) return;
    for (int side = 0; side < session().sides(); ++side) applyPanel(side);
    enter(RunState::Playing);
    revealLattice();
}

void SimulatorController::clickPause() {
    if (!isAnimating(state())) return;
    enter(RunState::Ready);
    refreshPlot();
}

void SimulatorController::clickStep() {
    refreshEvolution();
    refreshPlot();
    revealLattice();
}

void SimulatorController::clickBack() {
    if (!session().backOffered()) return;
    const int target = session().step() - 1;
    QImage picture;
    if (const WorkOutcome back = lendForWork(QStringLiteral("Going back to step %1…").arg(target), false,
                                             [&](LatticeRun& lattice, WorkProgress&) {
                                                 picture = restoreStep(lattice, target);
                                             });
        !back.failure.empty())
        alert(QStringLiteral("The lattice could not go back to step %1.").arg(target), back.failure);
    latticeView_->setImage(picture);
    showCounters();
    refreshPlot();
    offerBack();
}

QImage SimulatorController::restoreStep(LatticeRun& lattice, int target) {
    // A flat picture shows the lattice alone. An isometric one shows the blocks of the last
    // steps too, so those steps are drawn again, on a stack started just before them.
    const bool isometric = lattice.session().view() == session::View::Isometric;
    const int inView = isometric ? lattice.stepsInView() : 0;
    const int drawFrom = session::firstDrawn(lattice.session().earliestBack(), target, inView);
    lattice.session().restoreTo(drawFrom);
    QImage picture = isometric ? lattice.restacked() : lattice.flat();
    for (int at = drawFrom; at < target; ++at) picture = lattice.step();
    return picture;
}

void SimulatorController::offerBack() { controls_.btnBack->setEnabled(session().backOffered()); }

void SimulatorController::clickClear() {
    enter(RunState::Idle);
    refreshPlot();
    session().clear();
    if (!enable3D())
        latticeView_->setImage(run().flat());
    else
        latticeView_->setImage(QImage());
    showCounters();
    controls_.txtTimes->setText(QStringLiteral("0"));
}

void SimulatorController::speedChanged() {
    controls_.txtSpeed->setText(AnimationTimer::speedName(controls_.sliderSpeed->value()));
    if (!isAnimating(state())) return;
    animation_->stop();
    animation_->start(controls_.sliderSpeed->value(), hasLattice());
}

namespace {

// Long work's progress as the session's poll: the steps made so far, and whether to stop.
class WorkPoll final : public session::Poll {
public:
    explicit WorkPoll(WorkProgress& progress) : progress_(progress) {}
    bool stopAfter(int made, int total) override {
        progress_.total = total;
        progress_.done = made;
        return progress_.cancelled;
    }

private:
    WorkProgress& progress_;
};

}  // namespace

void SimulatorController::goToStep() {
    if (!hasLattice()) {
        alert(QStringLiteral("There is no lattice to step yet: start a simulation first."));
        return;
    }
    if (isAnimating(state())) {
        alert(QStringLiteral("Stop the simulation before going to a step."));
        return;
    }
    const int now = session().step();
    const session::Outcome<int> target = session::goToTarget(controls_.txtGoToStep->text().trimmed().toStdString(), now);
    if (!target) {
        alert(target.refusal());
        return;
    }
    const int steps = *target - now;
    // Flat pictures show the lattice alone; an isometric one the last steps' blocks too, so those
    // steps are drawn (what the stack held before them has moved out of the picture by then).
    const int drawFrom = session::firstDrawn(0, steps, enable3D() ? run().stepsInView() : 0);
    // Cancel stops after the last whole step.
    QImage picture;
    const WorkOutcome jump = lendForWork(
        QStringLiteral("Running to step %1…").arg(*target), true, [&](LatticeRun& lattice, WorkProgress& progress) {
            WorkPoll poll(progress);
            QImage last;
            const int made = lattice.session().run(steps, drawFrom, poll, [&] { last = lattice.stepped(); });
            if (lattice.session().view() == session::View::Flat)
                picture = lattice.flat();
            else  // cancelled before the steps drawn: a new stack from the step reached
                picture = made > drawFrom ? last : lattice.restacked();
        });
    if (!jump.failure.empty())
        alert(QStringLiteral("The lattice could not be run to step %1.").arg(*target), jump.failure);
    else if (!jump.cancelled && session().step() < *target && session().historyFull())
        alertHistoryFull();
    latticeView_->setImage(picture);
    showCounters();
    refreshPlot();
    offerBack();
}

void SimulatorController::refreshEvolution() { showEvolution(run().step()); }

WorkOutcome SimulatorController::lendForWork(const QString& text, bool cancellable,
                                             const std::function<void(LatticeRun&, WorkProgress&)>& work) {
    run();  // any step in flight first
    std::unique_ptr<LatticeRun> lent = std::move(run_);
    busy_ = true;
    WorkOutcome outcome =
        runLongWork(this, text, cancellable, [&](WorkProgress& progress) { work(*lent, progress); });
    busy_ = false;
    run_ = std::move(lent);
    return outcome;
}

WorkOutcome SimulatorController::readingFiles(const QString& text, const std::function<void()>& work) {
    busy_ = true;
    WorkOutcome outcome = runLongWork(this, text, true, [&](WorkProgress&) { work(); });
    busy_ = false;
    return outcome;
}

namespace {

// A Fastest tick steps for about one screen refresh, so that the window shows at most one
// picture per refresh; any action of the window ends it after the step under way.
constexpr std::chrono::milliseconds kFastestBatch{16};

}  // namespace

bool SimulatorController::lendForStep(bool batch) {
    if (ticks_.inFlight()) return false;
    LatticeRun* lent = run_.get();
    assert(lent && "a step is lent only the run the window holds");
    // The steps a tick made are counted from the step count it comes back with: the worker
    // writes nothing of the window's.
    lentFrom_ = lent->session().step();
    TickWorker::Tick tick = [lent] { return lent->step(); };
    if (batch)
        tick = [lent, worker = &ticks_] {
            const auto until = std::chrono::steady_clock::now() + kFastestBatch;
            LatticeRun::Batch made = lent->stepWhile(
                [&] { return !worker->stopRequested() && std::chrono::steady_clock::now() < until; });
            return std::move(made.picture);
        };
    [[maybe_unused]] const bool started = ticks_.start(std::move(tick));
    assert(started);
    lent_ = std::move(run_);
    return true;
}

void SimulatorController::tick(AnimationTimer::Tick kind) {
    // The tick at once answers the click that started the animation, as Step does.
    if (kind == AnimationTimer::Tick::AtOnce) {
        refreshEvolution();
        return;
    }
    // A tick due while the one before is still in flight is skipped rather than queued; the
    // next one then starts once that one is shown, so a lattice slower than the period steps
    // as fast as it can, as it did when it stepped in the window's thread.
    // Long work holds the run: its ticks wait, as those of a lattice slower than the period do.
    if (busy_ || !lendForStep(animation_->fastest())) overran_ = true;
}

void SimulatorController::showEvolution(const QImage& picture, const std::string& failure) {
    if (lent_) run_ = std::move(lent_);
    if (!failure.empty()) {
        // The lattice stands where the failed step left it; the animation does not go on.
        if (isAnimating(state())) enter(RunState::Ready);
        alert(QStringLiteral("The lattice could not be stepped."), failure);
        return;
    }
    latticeView_->setImage(picture);
    showCounters();
    offerBack();
    if (!animation_->isActive()) return;
    const std::optional<int> from = std::exchange(lentFrom_, std::nullopt);
    animation_->count(from ? session().step() - *from : 1);
    if (session().historyFull()) {
        enter(RunState::Ready);
        refreshPlot();
        alertHistoryFull();
        return;
    }
    // Started from the event loop, never from inside an action that waits for this tick.
    if (std::exchange(overran_, false))
        QTimer::singleShot(0, this, [this] {
            if (animation_->isActive()) tick(AnimationTimer::Tick::Due);
        });
}

void SimulatorController::alertHistoryFull() {
    alert(QStringLiteral("The run stopped at step %1.").arg(session().step()),
          "Its population history holds " + std::to_string(session::kMostHistory) +
              " pictures, the most a run keeps. Start or Clear begins a new history.");
}

void SimulatorController::refreshPlot() {
    const QSize size = controls_.plotView->size();
    drawPlot(size.width(), size.height());
    if (!comparing()) return;
    // Compared: both populations, the second dashed, over the cells that differ.
    const std::vector<graphics::Color> colours = historyColours();
    std::vector<plot::Series> sides[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<const std::vector<double>*> lists = historyLists(side);
        for (std::size_t k = 0; k < lists.size(); ++k) sides[side].push_back({*lists[k], colours[k]});
    }
    controls_.plotView->setImage(
        comparisonPlotter_.plot(size.width(), size.height(), sides[0], sides[1], session().damage(), graphics::kBlack)
            .image());
}

// ---- Painting ---------------------------------------------------------------------------

void SimulatorController::pointerOnLattice(QPoint pixel, Qt::MouseButton button, bool drag) {
    const bool canPaint = !isAnimating(state()) && !recording_ && !enable3D() && hasLattice();
    if (!canPaint || (button != Qt::LeftButton && button != Qt::RightButton)) {
        brush_.lift();
        return;
    }
    const int state = button == Qt::LeftButton ? controls_.popupPaintState->currentData().toInt() : 0;
    const int size = run().cellSize();
    if (comparing()) {
        // Either picture paints the same cells of both lattices.
        const automata::Grid& grid = session().grid(0);
        const std::optional<SidePixel> at = sidePixel(pixel, QSize(grid.columns() * size, grid.rows() * size));
        if (!at) {
            brush_.lift();
            return;
        }
        pixel = at->pixel;
    }
    bool painted = false;
    for (const QPoint cell : brush_.stroke(pixel, size, drag))
        painted = editActiveCell(cell.x(), cell.y(), state) || painted;
    if (painted) showEdits();
}

void SimulatorController::showEdits() {
    latticeView_->setImage(run().flat());
    showCounters();
    offerBack();
}

void SimulatorController::showPattern() {
    // On a cleared lattice the pattern starts the run, and a start takes the panel's medium:
    // Step then steps it in the rule it brought into the fields.
    if (state() == RunState::Idle)
        for (int side = 0; side < session().sides(); ++side) applyPanel(side);
    session().patternPlaced();
    enter(session().state());
    showEdits();
}

// ---- Compare ----------------------------------------------------------------------------

bool SimulatorController::sideWithMemory(int side) const {
    return side == 0 ? typeOfMedium_ != 0 : comparePanel_->withMemory();
}

int SimulatorController::sideTau(int side) const {
    return side == 0 ? controls_.sliderTau->value() : comparePanel_->tau();
}

int SimulatorController::sideFunctionType(int side) const {
    return side == 0 ? controls_.popupFType->currentData().toInt() : comparePanel_->functionType();
}

QString SimulatorController::sideRuleField(int side, int k) const {
    return side == 0 ? controls_.ruleFields[static_cast<std::size_t>(k)]->text() : comparePanel_->ruleField(k);
}

void SimulatorController::showCounters() {
    writeCounters();
    showSecondCounters();
    showRepeats();
}

void SimulatorController::showRepeats() {
    repeatLine_->setVisible(controls_.chkRepeats->isChecked() && hasLattice());
    underCounters_->setVisible(!secondCounters_->isHidden() || !repeatLine_->isHidden());
    if (repeatLine_->isHidden()) return;
    QString line = QString::fromStdString(session().repeatWords(0));
    if (comparing()) line += QStringLiteral("\nSecond medium: ") + QString::fromStdString(session().repeatWords(1));
    repeatLine_->setText(line);
}

void SimulatorController::showSecondCounters() {
    secondCounters_->setVisible(comparing() && hasLattice());
    underCounters_->setVisible(!secondCounters_->isHidden() || !repeatLine_->isHidden());
    if (secondCounters_->isHidden()) return;
    secondCounters_->setText(QStringLiteral("Second medium: %1. Cells that differ: %2")
                                 .arg(QString::fromStdString(session().counterWords(1)))
                                 .arg(static_cast<qulonglong>(session().differingCells())));
}

}  // namespace window

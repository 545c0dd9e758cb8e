// SimulatorController: the window controller both simulators share: the run states, Start with
// its checks, the panels, Save and Load; it hands the animation, painting, exports, patterns,
// drops and help to small collaborators.
#pragma once

#include "window/AnimationExport.h"
#include "window/AnimationTimer.h"
#include "window/CellBrush.h"
#include "window/ComparePanel.h"
#include "window/CommonControls.h"
#include "window/Exports.h"
#include "window/ImageView.h"
#include "window/LatticeRun.h"
#include "window/LongWork.h"
#include "window/PendingFile.h"
#include "window/RlePatterns.h"
#include "window/RunState.h"
#include "window/TickWorker.h"
#include "desktop/UserDialogs.h"
#include "window/UserManual.h"
#include "automata/ConfigFile.h"
#include "graphics/Color.h"
#include "plot/ComparisonPlotter.h"
#include "support/Result.h"
#include "session/RunSession.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace window {

/// What the controller learns from its surroundings at start-up; tests give their own.
struct Environment {
    QSize screen;               ///< the main screen in device-independent pixels; empty without one
    QString applicationFolder;  ///< the folder of the program itself
};

/// The real surroundings: the primary screen and the running program's folder.
Environment currentEnvironment();

/// The simulator window's controller. The variants (Quendra's and Tolvika's `Controller`) build
/// their layout, fill `CommonControls` and answer the hooks below for their drawers; everything
/// else, from the run states to the file checks, lives here once.
class SimulatorController : public QWidget, private PatternHost {
    Q_OBJECT

public:
    ~SimulatorController() override;

    /// The lattice window and its image view, which fills the window's content area.
    QWidget* latticeWindow() const { return latticeWindow_.get(); }
    ImageView* latticeView() const { return latticeView_; }

    /// The run state the run buttons show.
    RunState runState() const { return session().state(); }

    /// Places the lattice window beside the control window, inside the screen that holds the
    /// control window, moving the control window left if that makes room for both: called
    /// once the window manager has placed the control window.
    void placeLatticeWindow();
    /// Shows the lattice window again if it was closed or minimised, and raises it.
    void showLattice();

    // Actions, as the window's controls send them.
    /// Sets up a new lattice, random or from the file chosen with Load: Idle or Ready to Ready.
    /// A random start is drawn from the seed typed in the Start section, or without one from
    /// the launch's sequence of random starts.
    void start();
    /// Starts again as the last start did: a random start with the same seed, or the loaded
    /// file read again. Nothing after a random start without a seed.
    void sameStart();
    /// Run in Ready starts the animation (Running); Stop in Running ends it (Ready).
    void clickRun();
    /// Starts the animation from Idle or Ready (Playing); nothing while animating.
    void clickPlay();
    /// Ends the animation (Ready); nothing when it does not run.
    void clickPause();
    /// One step, then the plot.
    void clickStep();
    /// The step before, as it was: cells, memory, counters, step count, picture and plot, while
    /// the lattice stands still and Back can reach that step.
    void clickBack();
    /// Ends any animation and empties the lattice: Idle.
    void clickClear();
    /// Runs the lattice that stands still to the step typed in the Go to step field without
    /// drawing the steps between (in 3D, only those whose blocks still show), with a progress
    /// dialog whose Cancel stops at the last whole step; then the picture, counters and plot.
    void goToStep();
    /// One step of the active drawer, shown with its counters, after any tick in flight: Step's
    /// and the animation's tick at once.
    void refreshEvolution();
    /// Whether an animation tick is stepping on the worker's thread, or has finished there and
    /// waits to be shown.
    bool tickInFlight() const { return ticks_.inFlight(); }

    /// A file named on the command line, or handed over by a later start of the program. An
    /// RLE pattern (".rle") is imported as Import RLE imports one; a window with no lattice yet
    /// first starts one as Start does and clears it, so that the pattern stands alone. Any
    /// other file is loaded as Load loads it and, once accepted, chosen as the start, so that
    /// Start uses it. A refused file gives the alert of Load or of Import RLE.
    void openFile(const QString& path);

protected:
    SimulatorController(desktop::UserDialogs& dialogs, const Environment& environment, const QString& latticeWindowName);

    /// Connects the common controls to the actions; the variant calls it once its layout exists.
    void wireCommonControls(const CommonControls& controls);

    /// The run the window shows; the variant's session window attaches its own at once.
    void attach(std::unique_ptr<LatticeRun> run) { run_ = std::move(run); }
    /// The run, taken back from the worker first when it holds it (its step then shown), so that
    /// whatever reads or changes the run comes after the steps before it.
    LatticeRun& run();
    const LatticeRun& run() const;
    session::RunSession& session() { return run().session(); }
    const session::RunSession& session() const { return run().session(); }
    const CommonControls& controls() const { return controls_; }

    /// The medium chosen (0 without memory, 1 with) and whether the last Start chose 3D.
    int typeOfMedium() const { return typeOfMedium_; }
    bool enable3D() const { return session().view() == session::View::Isometric; }

    /// Whether the lattice runs beside a second one (Compare, at the last Start): side 0 the
    /// window's own medium and side 1 the second medium of the Start section.
    bool comparing() const { return session().comparing(); }
    /// The medium of `side` as the panels set it: with memory, depth, function type, and the
    /// text of rule field `k` (the thresholds, or birth and survival).
    bool sideWithMemory(int side) const;
    int sideTau(int side) const;
    int sideFunctionType(int side) const;
    QString sideRuleField(int side, int k) const;

    // What the session window answers from its session and pictures.
    virtual const automata::FileFormat& fileFormat() const = 0;
    /// Flat start: the pictures' colours and cell size from the panel; answers the cell size.
    virtual int prepareFlatPictures() = 0;
    /// A start, as the work it makes of a run (done off the window's thread): the panels read
    /// now, every side the Start compares started in its medium, and the first picture made,
    /// flat or, with `isometricView`, a new isometric stack of that size.
    struct StartOutcome {
        support::Result<> started;
        QImage picture;
    };
    using StartWork = std::function<StartOutcome(LatticeRun&)>;
    virtual StartWork randomStartWork(bool comparing, int columns, int rows, std::optional<unsigned> seed,
                                      std::optional<QSize> isometricView) = 0;
    virtual StartWork fileStartWork(bool comparing, automata::ConfigContent&& content, const std::string& fileName,
                                    std::optional<QSize> isometricView) = 0;
    /// Run and Play: the medium, thresholds or rule of `side`, and the colours and relief.
    virtual void applyPanel(int side) = 0;
    /// The active lattice's counts and step into the counter fields.
    virtual void writeCounters() = 0;
    virtual void drawPlot(int width, int height) = 0;
    /// Called after the medium choice is stored.
    virtual void mediumChosen() {}
    /// The colours of the population lists in the plot, and side `side`'s lists.
    virtual std::vector<graphics::Color> historyColours() const = 0;
    virtual std::vector<const std::vector<double>*> historyLists(int side) const = 0;
    // The active lattice and the rule notation of patterns: see `PatternHost`.

    /// Ends the animation and waits for a tick in flight, which is not shown. The variants call
    /// it first in their destructors, while the drawers a tick works on still exist.
    void stopTicking();

    /// Closing the control window closes the lattice window too, which ends the program.
    void closeEvent(QCloseEvent* event) override;
    /// Return runs or stops, Space steps, unless the focused control uses the key itself.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Start, Run, Play and Step bring back a lattice window the user closed or minimised.
    void revealLattice();
    /// Sets the state, starts or stops the animation as it asks and shows its run controls.
    void enter(RunState state);
    /// The animation's tick: at once in the window's thread, as Step; when due, on the worker's
    /// thread, skipped while the one before is still in flight.
    void tick(AnimationTimer::Tick tick);
    /// Shows a stepped lattice's picture and counters, and counts the tick of a running animation.
    void showEvolution(const QImage& picture, const std::string& failure = {});
    /// Lends the run to the worker for one step, or with `batch` for Fastest's batch of steps
    /// (LatticeRun::stepWhile); false while a tick is in flight.
    bool lendForStep(bool batch);
    /// Lends the run for `work`, done as long work (runLongWork) under `text`.
    WorkOutcome lendForWork(const QString& text, bool cancellable,
                            const std::function<void(LatticeRun&, WorkProgress&)>& work);
    /// Long work on the window's files, which leaves the run alone; Cancel stops the reading.
    WorkOutcome readingFiles(const QString& text, const std::function<void()>& work);
    /// A start's work done with the run lent: its picture shown, or an alert and false.
    bool startWith(const StartWork& work);
    /// Shows a refusal of the session.
    void alert(const session::Refusal& refusal);
    /// Refuses an isometric start whose picture, `view`, has no block layout in the chosen
    /// orientation, saying what would fit; true when fine.
    bool layoutAccepted(QSize view);
    /// Start and Same start: the checks, then the lattice, from the loaded file or at random
    /// from `seed` (see `seedOfStart`).
    void beginStart(bool fromFile, std::optional<unsigned> seed, bool seedFromField);
    /// beginStart's checks and the lattices they let start, with the seed drawn from; false
    /// after an alert.
    bool startLattices(bool fromFile, std::optional<unsigned>& seed, bool seedFromField);
    /// The seed field's seed into `seed` (none when it is empty), or an alert and false.
    bool seedOfStart(std::optional<unsigned>& seed);
    bool randomStart(bool comparing, QSize view, std::optional<unsigned> seed);
    bool fileStart(bool comparing);


    /// The counter fields, and the second side's counter line while comparing.
    void showCounters();
    /// Shows the Compare choice's second counter line, or hides it.
    void showSecondCounters();
    /// Shows where each side repeats while the Display section asks for it, or hides the line.
    void showRepeats();
    std::vector<std::string> patternComments() const override;
    void refreshPlot();
    /// Says that the run stopped because its population history is full (kMostHistory).
    void alertHistoryFull();
    /// Back is offered while the lattice stands still at a step after the earliest it can reach.
    void offerBack();
    /// Every lattice back at `target` (from earliestBack() on), as it was: answers its picture.
    QImage restoreStep(LatticeRun& lattice, int target);
    bool hasLattice() const { return session().hasLattice(); }
    session::RunState state() const { return session().state(); }

    void clickButtonsConfig(int tag);
    void clickTypeOfMedium(int tag);
    void speedChanged();
    void clickSaveAs();
    void clickLoadFile();
    /// Export animation…: the picture shown and the next steps' pictures, stepped as Step does,
    /// into a GIF; the plot is redrawn once at the end.
    void clickExportAnimation();
    /// One step of a recording on the worker's thread, the windows answering meanwhile: the
    /// picture shown after it, or nothing when the program is ending.
    std::optional<QImage> stepWhileAnswering();
    /// While an animation is recorded, a file arriving from outside (a later start of the program,
    /// a drop) is refused with a message, since opening it would change the lattice being
    /// recorded; true then.
    bool refusedWhileRecording(const QString& path);
    /// Load's check of `path` for the next file start, as when chosen in the open dialog.
    void loadFile(const QString& path);
    /// The pointer on the lattice view at `pixel` with `button` down: on the flat view of a
    /// lattice that stands still, paints the cells it crosses (left: the chosen state, right:
    /// state 0).
    void pointerOnLattice(QPoint pixel, Qt::MouseButton button, bool drag);
    /// Shows painted cells: the flat picture as the lattice is now, and the counters.
    void showEdits();
    void showPattern() override;
    void alert(const QString& message, const std::string& reason = std::string());

    desktop::UserDialogs& dialogs_;
    CommonControls controls_;
    std::unique_ptr<QWidget> latticeWindow_;
    ImageView* latticeView_ = nullptr;
    QSize screen_;

    // The run, or none while it is lent to the worker for a step (then `lent_` keeps it).
    std::unique_ptr<LatticeRun> run_;
    std::unique_ptr<LatticeRun> lent_;
    // The step count the run was lent at for a tick, until that tick is shown.
    std::optional<int> lentFrom_;
    int typeOfMedium_ = 0;
    bool useInputFile_ = false;
    bool overran_ = false;
    ComparePanel* comparePanel_ = nullptr;
    QLabel* secondCounters_ = nullptr;
    QLabel* repeatLine_ = nullptr;
    QWidget* underCounters_ = nullptr;  // holds the two above; hidden while both are
    plot::ComparisonPlotter comparisonPlotter_;  // a due tick was skipped while the one before was in flight
    bool recording_ = false;  // Export animation… is at work
    bool busy_ = false;       // long work holds the run or the window's files
    std::optional<PendingFile> pending_;

    RunButtons runButtons_;
    std::unique_ptr<AnimationTimer> animation_;  // made once the controls exist
    CellBrush brush_;
    Exports exports_;
    AnimationExport animationExport_;
    RlePatterns patterns_;
    UserManual manual_;
    // Steps the lent run. Last, so that its thread ends first; `run()` const takes the run back too.
    mutable TickWorker ticks_;
};

}  // namespace window

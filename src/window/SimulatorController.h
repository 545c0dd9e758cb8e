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

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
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
    RunState runState() const { return state_; }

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

    /// How far Back reaches in each drawer's lattice: about this many steps, within this many
    /// bytes of copies, whichever is less.
    static constexpr int kBackSteps = 1000;
    static constexpr std::size_t kBackBytes = std::size_t{256} << 20;

    /// The medium chosen (0 without memory, 1 with) and whether the last Start chose 3D, which
    /// makes the isometric drawer the active one.
    int typeOfMedium() const { return typeOfMedium_; }
    bool enable3D() const { return enable3D_; }

    /// Whether the lattice runs beside a second one (Compare, at the last Start): every hook
    /// below that takes a `side` is then asked for both, side 0 the window's own medium and
    /// side 1 the second medium of the Start section.
    bool comparing() const { return comparing_; }
    /// The medium of `side` as the panels set it: with memory, depth, function type, and the
    /// text of rule field `k` (the thresholds, or birth and survival).
    bool sideWithMemory(int side) const;
    int sideTau(int side) const;
    int sideFunctionType(int side) const;
    QString sideRuleField(int side, int k) const;

    // What each simulator does with its drawers.
    virtual const automata::FileFormat& fileFormat() const = 0;
    /// Flat start: the drawers' colours and cell size from the panel; answers the cell size.
    virtual int prepareFlatDrawer() = 0;
    virtual void setupFlatRandom(int side, int columns, int rows, std::optional<unsigned> seed) = 0;
    virtual void setupIsometricRandom(int side, int columns, int rows, std::optional<unsigned> seed) = 0;
    /// The medium and rule of `side`'s active lattice in a few words, for the headers of exported
    /// files, or `brief`ly for the titles of compared pictures.
    virtual QString sideSettings(int side, bool brief) const = 0;
    /// The densities of a random start in a few words.
    virtual QString densityWords() const = 0;
    /// The medium as sideSettings words it: without memory, or with memory at `tau` and
    /// `functionType`.
    static QString mediumWords(bool withMemory, int tau, int functionType, bool brief = false);
    /// File starts from a file read and checked whole. Side 0's medium matches the file; side 1
    /// takes the file's cells into its own medium. On failure the drawer changed nothing.
    virtual support::Result<> startFlatFromFile(int side, automata::ConfigContent&& content) = 0;
    virtual support::Result<> startIsometricFromFile(int side, automata::ConfigContent&& content) = 0;
    virtual QImage flatInitialImage(int side) = 0;
    /// The isometric initial picture at `width` × `height` pixels with the panel's colours,
    /// shown states, orientation and relief.
    virtual QImage isometricInitialImage(int side, int width, int height) = 0;
    /// Run and Play: the medium, thresholds or rule of `side`, and the colours and relief, to
    /// its active drawer.
    virtual void applyPanel(int side) = 0;
    virtual QImage evolutionImage(int side) = 0;
    /// A step of the active drawer, recorded as evolutionImage records it, with no picture.
    virtual void advanceUndrawn(int side) = 0;
    /// The active lattice's step count (both sides step together).
    virtual int activeStep() const = 0;
    /// The isometric drawer: how many of the last steps show in its picture (-1: all), and its
    /// picture of the lattice as it stands with no earlier step behind it.
    virtual int isometricStepsInView() const = 0;
    virtual QImage isometricRestacked(int side) = 0;
    /// Back in the active lattice (simulation::Simulation): the earliest step it can restore,
    /// and the restore of the copy at or before `step`, answering that copy's step.
    virtual int earliestStepBack(int side) const = 0;
    virtual int restoreAtOrBefore(int side, int step) = 0;
    /// Bytes of copies each drawer may keep for Back.
    virtual void setBackBytes(std::size_t bytes) = 0;
    /// Clear: empties the drawer's lattice and counts its steps and population from 0 again, so
    /// that the step field, the plot and an exported history agree after it. The flat one
    /// answers its new initial picture.
    virtual QImage clearFlat(int side) = 0;
    virtual void clearIsometric(int side) = 0;
    /// The active drawer's counts and step into the counter fields.
    virtual void writeCounters() = 0;
    /// The counts of `side`'s active lattice in a few words.
    virtual QString counterWords(int side) const = 0;
    virtual void drawPlot(int width, int height) = 0;
    /// Writes the active lattice to `path`, or says why it could not.
    virtual support::Result<> saveActive(const std::filesystem::path& path) = 0;
    /// Called after the medium choice is stored.
    virtual void mediumChosen() {}
    virtual int flatCellSize() const = 0;
    /// The flat picture of the active lattice as it is now, recording nothing.
    virtual QImage flatCurrentImage(int side) = 0;
    /// The cells of `side`'s active lattice.
    virtual const automata::Grid& sideGrid(int side) const = 0;
    /// The population history of `side`: the names of its lists, as an exported history heads
    /// them, their colours in the plot, and the lists, one entry per picture from step 0.
    virtual QStringList historyNames() const = 0;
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
    void showEvolution(const QImage& picture);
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
    bool randomStart(QSize view, std::optional<unsigned> seed);
    bool fileStart();
    /// How the lattice was started, as comment lines each beginning with `prefix`.
    QString startLines(const QString& prefix) const;
    /// The population history as CSV: a header line, then one line per entry from step 0; when
    /// comparing, the second side's lists and the differing cells follow.
    QString historyCsv() const;
    /// The panel's settings at a start, with the lattice's size and, for a random start, the
    /// densities.
    QString startSettings(bool random) const;

    // Compare: both sides of each step, and their pictures side by side.
    int sides() const { return comparing_ ? 2 : 1; }
    /// One picture per side, composed side by side under their titles when comparing.
    template <class Picture>
    QImage pictureOfSides(Picture picture);
    /// A step of every side, with its picture; the same with no picture.
    QImage stepPicture();
    void stepUndrawn();
    QImage flatPicture();
    QImage restackedPicture();
    /// Appends how many cells differ between the sides to the damage history.
    void recordDifference();
    /// The counter fields, and the second side's counter line while comparing.
    void showCounters();
    /// Shows the Compare choice's second counter line, or hides it.
    void showSecondCounters();
    std::vector<std::string> patternComments() const override;
    /// Refuses a lattice no torus step or no memory can take, with a message; true when fine.
    bool sizeAccepted(int columns, int rows);
    void refreshPlot();
    /// Back is offered while the lattice stands still at a step after the earliest it can reach.
    void offerBack();
    /// The earliest step Back reaches in every lattice; -1 when none.
    int earliestBack() const;
    /// Every lattice back at `target` (from earliestBack() on), as it was: answers its picture.
    QImage restoreStep(int target);
    bool hasLattice() const { return sideGrid(0).size() > 0; }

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
    void showEdits() override;
    void alert(const QString& message, const std::string& reason = std::string());

    desktop::UserDialogs& dialogs_;
    CommonControls controls_;
    std::unique_ptr<QWidget> latticeWindow_;
    ImageView* latticeView_ = nullptr;
    QSize screen_;

    RunState state_ = RunState::Idle;
    int typeOfMedium_ = 0;
    bool enable3D_ = false;
    bool useInputFile_ = false;
    bool overran_ = false;
    bool comparing_ = false;
    // Cells that differ between the compared sides, one entry per picture, as the history lists.
    std::vector<double> difference_;
    ComparePanel* comparePanel_ = nullptr;
    QLabel* secondCounters_ = nullptr;
    plot::ComparisonPlotter comparisonPlotter_;  // a due tick was skipped while the one before was in flight
    bool recording_ = false;  // Export animation… is at work
    std::optional<PendingFile> pending_;
    // The last start that succeeded, for Same start and the headers of exported files.
    struct StartRecord {
        bool fromFile = false;
        std::optional<unsigned> seed;
        QString file;      // the file's name for a file start
        QString settings;  // startSettings() then, with the lattice's size
        QString compared;  // the second medium's settings then, when comparing
    };
    std::optional<StartRecord> lastStart_;

    RunButtons runButtons_;
    std::unique_ptr<AnimationTimer> animation_;  // made once the controls exist
    CellBrush brush_;
    Exports exports_;
    AnimationExport animationExport_;
    RlePatterns patterns_;
    UserManual manual_;
    // The drawers belong to the worker while a tick is in flight: whatever reads or changes them
    // calls `ticks_.finish()` first. Last, so that its thread ends first.
    TickWorker ticks_;
};

}  // namespace window

// SimulatorController: the window controller both simulators share: run states, timer,
// sections, medium and initial-condition choices, Start's checks, files, errors and help.
#pragma once

#include "ColorWell.h"
#include "ConfigFile.h"
#include "ImageView.h"
#include "UserDialogs.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QDragEnterEvent;
class QDropEvent;
class QTimer;

namespace window {

/// What the controller learns from its surroundings at start-up; tests give their own.
struct Environment {
    QSize screen;               ///< the main screen in device-independent pixels; empty without one
    QString applicationFolder;  ///< the folder of the program itself
};

/// The real surroundings: the primary screen and the running program's folder.
Environment currentEnvironment();

/// Controls both windows carry with the same roles. Filled by the variant from its layout.
struct CommonControls {
    std::array<QPushButton*, 5> sectionButtons{};
    std::array<QWidget*, 5> sectionBoxes{};
    std::array<QRadioButton*, 2> mediumChoices{};
    std::array<QRadioButton*, 2> conditionChoices{};
    QWidget* box3DOptions = nullptr;
    QSlider* sliderTau = nullptr;
    QLineEdit* txtTau = nullptr;
    QComboBox* popupFType = nullptr;
    QLineEdit* lblFile = nullptr;
    ColorWell* wColorBackground = nullptr;
    ColorWell* wColorCubeBorder = nullptr;
    QSlider* sliderCellSize = nullptr;
    QCheckBox* chkEnable3D = nullptr;
    QComboBox* popupOrientation = nullptr;
    QCheckBox* chkCubeEdges = nullptr;
    QLineEdit* txtWidth = nullptr;
    QLineEdit* txtHeight = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnStep = nullptr;
    QPushButton* btnPause = nullptr;
    QPushButton* btnClear = nullptr;
    QSlider* sliderSpeed = nullptr;
    QLineEdit* txtSpeed = nullptr;
    QLineEdit* txtTimes = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnHelp = nullptr;
    ImageView* plotView = nullptr;
    QPushButton* btnSlower = nullptr;
    QPushButton* btnFaster = nullptr;
    QLabel* lblStepsPerSecond = nullptr;
    QPushButton* btnExportPicture = nullptr;
    QPushButton* btnExportPlot = nullptr;
    QPushButton* btnExportHistory = nullptr;
    QPushButton* btnImportRle = nullptr;
    QPushButton* btnExportRle = nullptr;
    QComboBox* popupPaintState = nullptr;  ///< each item's data is the state it paints
    QPushButton* btnPresets = nullptr;
};

/// The controls both layouts name alike; a variant adds those its layout names its own way
/// (the first section, the start button, cell size, 3D and relief boxes, step field, plot).
template <class Ui>
CommonControls sharedControls(const Ui& ui) {
    CommonControls c;
    c.sectionButtons = {nullptr, ui.btnInitialCondition, ui.btnSpaceDisplaying, ui.btnActions, ui.btnDimensions};
    c.sectionBoxes = {nullptr, ui.boxInitialCondition, ui.boxSpaceDisplaying, ui.boxActions, ui.boxDimensions};
    c.mediumChoices = {ui.rdoWithoutMemory, ui.rdoWithMemory};
    c.conditionChoices = {ui.rdoRandom, ui.rdoFromFile};
    c.box3DOptions = ui.box3DOptions;
    c.sliderTau = ui.sliderTau;
    c.txtTau = ui.txtTau;
    c.popupFType = ui.popupFType;
    c.lblFile = ui.lblFile;
    c.wColorBackground = ui.wColorBackground;
    c.wColorCubeBorder = ui.wColorCubeBorder;
    c.popupOrientation = ui.popupOrientation;
    c.txtWidth = ui.txtWidth;
    c.txtHeight = ui.txtHeight;
    c.btnRun = ui.btnRun;
    c.btnPlay = ui.btnPlay;
    c.btnStep = ui.btnStep;
    c.btnPause = ui.btnPause;
    c.btnClear = ui.btnClear;
    c.sliderSpeed = ui.sliderSpeed;
    c.txtSpeed = ui.txtSpeed;
    c.btnSave = ui.btnSave;
    c.btnLoad = ui.btnLoad;
    c.btnHelp = ui.btnHelp;
    c.btnSlower = ui.btnSlower;
    c.btnFaster = ui.btnFaster;
    c.lblStepsPerSecond = ui.lblStepsPerSecond;
    c.btnExportPicture = ui.btnExportPicture;
    c.btnExportPlot = ui.btnExportPlot;
    c.btnExportHistory = ui.btnExportHistory;
    c.btnImportRle = ui.btnImportRle;
    c.btnExportRle = ui.btnExportRle;
    c.popupPaintState = ui.popupPaintState;
    c.btnPresets = ui.btnPresets;
    return c;
}

/// The simulator window's controller. The variants (Quendra's and Tolvika's `Controller`) build
/// their layout, fill `CommonControls` and answer the hooks below for their drawers; everything
/// else, from the run states to the file checks, lives here once.
class SimulatorController : public QWidget {
    Q_OBJECT

public:
    ~SimulatorController() override;

    /// The lattice window and its image view, which fills the window's content area.
    QWidget* latticeWindow() const { return latticeWindow_.get(); }
    ImageView* latticeView() const { return latticeView_; }

    // State the actions work from, for the window's own use and for tests.
    bool running() const { return running_; }
    bool hasTimer() const { return timerAnimation_ != nullptr; }
    /// Milliseconds between ticks while running.
    int timerInterval() const;
    int typeOfMedium() const { return typeOfMedium_; }
    bool enable3D() const { return enable3D_; }
    bool useInputFile() const { return useInputFile_; }
    bool isValidFile() const { return isValidFile_; }
    int fileType() const { return fileType_; }
    int tmpTau() const { return tmpTau_; }
    int tmpLines() const { return tmpLines_; }
    int tmpRing() const { return tmpRing_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Actions, as the window's controls send them.
    void start();
    void clickRun();
    void clickPlay();
    void clickPause();
    void clickStep();
    void clickClear();
    void speedChanged();
    /// One step of the active drawer, shown with its counters: the timer's tick.
    void refreshEvolution();
    void refreshPlot();
    void updateCounters();
    void clickButtonsConfig(int tag);
    void clickTypeOfMedium(int tag);
    void clickInitialConditionType(int tag);
    void clickChkboxEnable3D(bool on);
    void clickSaveAs();
    std::optional<QString> displaySavePanel();
    void clickLoadFile();
    /// Checks the file for the next file start and keeps its kind and sizes; true when a
    /// lattice of this simulator can load it.
    bool validateFile(const QString& path);
    void showError(const QString& message);
    void clickHelp();

    // Beyond the design's actions: editing, exports, patterns, keys.
    /// Faster and Slower: one tenth of a second less or more per step, within the slider's range.
    void clickFaster();
    void clickSlower();
    /// The pointer on the lattice view at `pixel` (top-left origin) with `button` down: on the
    /// flat view of a lattice that is not running, paints the cell under it (left: the chosen
    /// state, right: state 0). `drag` continues the stroke from the last cell painted, so a fast
    /// drag leaves no gaps. Nothing happens elsewhere.
    void pointerOnLattice(QPoint pixel, Qt::MouseButton button, bool drag);
    /// Whether the pointer edits cells now.
    bool canEditCells() const;
    void clickExportPicture();
    void clickExportPlot();
    void clickExportHistory();
    void clickImportRle();
    void clickExportRle();
    /// Load's check of `path` for the next file start, as when chosen in the open dialog.
    void loadFile(const QString& path);
    /// Places the RLE pattern in `path` at the centre of the active lattice, or says why not.
    void importRle(const QString& path);
    /// What a dropped file does: a configuration file is loaded, an RLE pattern imported.
    /// False for any other file.
    bool openDroppedFile(const QString& path);
    /// The measured steps per second, shown while running.
    QString stepsPerSecondText() const;

protected:
    SimulatorController(desktop::UserDialogs& dialogs, const Environment& environment, const QString& latticeWindowName);

    /// Connects the common controls to the actions; the variant calls it once its layout exists.
    void wireCommonControls(const CommonControls& controls);

    // What each simulator does with its drawers.
    virtual const automata::FileFormat& fileFormat() const = 0;
    /// Flat start: the drawer's colours and cell size from the panel; answers the cell size.
    virtual int prepareFlatDrawer() = 0;
    virtual void setupFlatRandom(int columns, int rows) = 0;
    virtual void setupIsometricRandom(int columns, int rows) = 0;
    /// File starts: false when the drawer could not load the file (it then changed nothing).
    virtual bool setupFlatFromFile(const QString& path) = 0;
    virtual bool setupIsometricFromFile(const QString& path) = 0;
    virtual QImage flatInitialImage() = 0;
    /// The isometric initial picture at `width` × `height` pixels with the panel's colours,
    /// shown states, orientation and relief.
    virtual QImage isometricInitialImage(int width, int height) = 0;
    /// Run and Play: the panel's medium, thresholds or rule, colours and relief to the active drawer.
    virtual void applyPanel() = 0;
    virtual QImage evolutionImage() = 0;
    /// Clears the flat drawer's lattice and answers its new initial picture.
    virtual QImage clearFlat() = 0;
    virtual void clearIsometric() = 0;
    virtual void writeCounters() = 0;
    virtual void drawPlot(int width, int height) = 0;
    virtual bool activeHasLattice() const = 0;
    virtual bool saveActive(const QString& path) = 0;
    /// Called after the medium choice is stored.
    virtual void mediumChosen() {}

    // Editing and patterns on the active lattice.
    virtual int flatCellSize() const = 0;
    /// Sets one cell of the active lattice between steps (counters and memory follow).
    virtual bool editActiveCell(int column, int row, int state) = 0;
    /// The flat picture of the active lattice as it is now, recording nothing.
    virtual QImage flatCurrentImage() = 0;
    virtual const automata::Grid& activeGrid() const = 0;
    /// The population history as CSV: a header line, then one line per entry from step 0.
    virtual QString historyCsv() const = 0;
    /// 2 for Life-like patterns, 3 for the excitable medium's.
    virtual int rleStates() const = 0;
    /// Whether a pattern's `rule` (empty: none given) can be taken; `error` says why not.
    virtual bool acceptsRleRule(const std::string& rule, QString& error) const = 0;
    /// Fills the rule fields from an accepted, non-empty `rule`.
    virtual void fillRuleFields(const std::string& rule) = 0;
    /// The active lattice's rule in RLE notation, or nothing with the reason in `error`.
    virtual std::optional<std::string> activeRleRule(QString& error) const = 0;

    /// Closing the control window closes the lattice window too, which ends the program.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    /// Drops on the lattice window are taken as on the control window.
    bool eventFilter(QObject* watched, QEvent* event) override;

    const CommonControls& controls() const { return controls_; }
    desktop::UserDialogs& dialogs() { return dialogs_; }

private:
    bool randomStart(QSize view);
    bool fileStart();
    /// Refuses a lattice no torus step or no memory can take, with a message; true when fine.
    bool sizeAccepted(int columns, int rows);
    void startTimer();
    void stopTimer();
    void setRunButtons(bool start, bool run, bool step, bool clear, bool pause);
    void setRunCaption(const QString& caption);
    /// Writes `bytes` to `path` whole or not at all; false (with a message shown) on failure.
    bool writeExport(const QString& path, const QByteArray& bytes, const QString& what);
    void exportImage(const QImage& image, const desktop::FileKind& kind, const QString& what);
    /// Paints the cells on the line from `from` to `to`; true when any changed.
    bool paintLine(QPoint from, QPoint to, int state);
    void showEdits();
    void countTick();

    desktop::UserDialogs& dialogs_;
    CommonControls controls_;
    std::unique_ptr<QWidget> latticeWindow_;
    ImageView* latticeView_ = nullptr;
    std::unique_ptr<QTimer> timerAnimation_;
    QString applicationFolder_;

    bool running_ = false;
    int typeOfMedium_ = 0;
    int fileType_ = 0;
    int tmpTau_ = 0;
    bool enable3D_ = false;
    bool useInputFile_ = false;
    bool isValidFile_ = false;
    int screenHeight_ = 0;
    int screenWidth_ = 0;
    int tmpLines_ = 0;
    int tmpRing_ = 0;

    std::optional<QPoint> lastPainted_;  // the cell a drag continues from
    QElapsedTimer tickClock_;              // since the first tick counted in `ticks_`
    int ticks_ = 0;
    double stepsPerSecond_ = 0;
};

}  // namespace window

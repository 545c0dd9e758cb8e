// CommonControls: the controls both simulator windows carry with the same roles, as each
// window's layout names them.
#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QWidget;

namespace window {

class ColorWell;
class ImageView;

/// Controls both windows carry with the same roles. Filled by the variant from its layout.
struct CommonControls {
    std::array<QPushButton*, 5> sectionButtons{};
    std::array<QWidget*, 5> sectionBoxes{};
    QStackedWidget* sectionStack = nullptr;  ///< shows one of the boxes at a time
    std::array<QRadioButton*, 2> mediumChoices{};
    std::array<QRadioButton*, 2> conditionChoices{};
    QWidget* box3DOptions = nullptr;
    QSlider* sliderTau = nullptr;
    QLineEdit* txtTau = nullptr;
    QComboBox* popupFType = nullptr;
    QLineEdit* lblFile = nullptr;
    QLineEdit* txtSeed = nullptr;          ///< the seed of the next random start; empty for none
    QPushButton* btnSameStart = nullptr;
    ColorWell* wColorBackground = nullptr;
    ColorWell* wColorCubeBorder = nullptr;
    QSlider* sliderCellSize = nullptr;
    QLineEdit* txtCellSize = nullptr;  ///< the cell size, as the other sliders show theirs
    QCheckBox* chkEnable3D = nullptr;
    QComboBox* popupOrientation = nullptr;
    QCheckBox* chkCubeEdges = nullptr;
    QCheckBox* chkRepeats = nullptr;  ///< watches the run for a repeat and shows the line that says where
    QLineEdit* txtWidth = nullptr;
    QLineEdit* txtHeight = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnStep = nullptr;
    QPushButton* btnBack = nullptr;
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
    QPushButton* btnExportAnimation = nullptr;
    QComboBox* popupPaintState = nullptr;  ///< each item's data is the state it paints
    QPushButton* btnPresets = nullptr;
    QPushButton* btnShowLattice = nullptr;
    QLineEdit* txtGoToStep = nullptr;
    QPushButton* btnGoToStep = nullptr;
    /// The rule's two fields (the thresholds, or birth and survival), what names them, and the
    /// pattern of what each field takes.
    std::array<QLineEdit*, 2> ruleFields{};
    const char* ruleLabel = "";
    const char* rulePattern = "";
    /// The state each item of the paint menu paints, in the menu's order.
    std::array<int, 3> paintStates{};
};

/// The controls both layouts name alike; a variant adds those its layout names its own way
/// (the first section, the start button, cell size, 3D and relief boxes, step field, plot).
template <class Ui>
CommonControls sharedControls(const Ui& ui) {
    CommonControls c;
    c.sectionButtons = {nullptr, ui.btnInitialCondition, ui.btnSpaceDisplaying, ui.btnActions, ui.btnDimensions};
    c.sectionBoxes = {nullptr, ui.boxInitialCondition, ui.boxSpaceDisplaying, ui.boxActions, ui.boxDimensions};
    c.sectionStack = ui.sectionStack;
    c.mediumChoices = {ui.rdoWithoutMemory, ui.rdoWithMemory};
    c.conditionChoices = {ui.rdoRandom, ui.rdoFromFile};
    c.box3DOptions = ui.box3DOptions;
    c.sliderTau = ui.sliderTau;
    c.txtTau = ui.txtTau;
    c.popupFType = ui.popupFType;
    c.lblFile = ui.lblFile;
    c.txtSeed = ui.txtSeed;
    c.btnSameStart = ui.btnSameStart;
    c.wColorBackground = ui.wColorBackground;
    c.wColorCubeBorder = ui.wColorCubeBorder;
    c.popupOrientation = ui.popupOrientation;
    c.chkRepeats = ui.chkBoxRepeats;
    c.txtWidth = ui.txtWidth;
    c.txtHeight = ui.txtHeight;
    c.txtCellSize = ui.txtCellSize;
    c.btnRun = ui.btnRun;
    c.btnPlay = ui.btnPlay;
    c.btnStep = ui.btnStep;
    c.btnBack = ui.btnBack;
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
    c.btnExportAnimation = ui.btnExportAnimation;
    c.popupPaintState = ui.popupPaintState;
    c.btnPresets = ui.btnPresets;
    c.btnShowLattice = ui.btnShowLattice;
    c.txtGoToStep = ui.txtGoToStep;
    c.btnGoToStep = ui.btnGoToStep;
    return c;
}

}  // namespace window

#include "window/SimulatorController.h"

#include "window/FileDrops.h"
#include "window/ImageView.h"
#include "window/SideBySide.h"
#include "window/WindowPlacement.h"
#include "display/BlockPlane.h"
#include "session/Session.h"
#include "automata/Limits.h"
#include "support/NativeName.h"
#include "support/Trace.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringList>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <utility>

namespace window {
namespace {

int tagOf(const QObject* control) { return control->property("tag").toInt(); }

// A section button's font: larger and bold for the section shown.
QFont sectionFont(QFont font, bool shown) {
    font.setPointSize(shown ? 16 : 15);
    font.setBold(shown);
    return font;
}

}  // namespace

Environment currentEnvironment() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {screen ? screen->geometry().size() : QSize(0, 0), QCoreApplication::applicationDirPath()};
}

SimulatorController::SimulatorController(desktop::UserDialogs& dialogs, const Environment& environment,
                                         const QString& latticeWindowName)
    : dialogs_(dialogs),
      screen_(environment.screen),
      exports_(dialogs, this),
      animationExport_(dialogs, this),
      patterns_(dialogs, this, *this),
      manual_(dialogs, environment.applicationFolder),
      ticks_([this](const QImage& picture, const std::string& failure) { showEvolution(picture, failure); }) {
    support::trace("Funciona el view did load\n");

    latticeWindow_ = std::make_unique<QWidget>();
    latticeWindow_->setObjectName(latticeWindowName);
    auto* layout = new QVBoxLayout(latticeWindow_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    latticeView_ = new ImageView(latticeWindow_.get());
    // Lattice pictures paint every pixel in colours the colour wells give, which are opaque.
    latticeView_->setOpaqueImages(true);
    latticeView_->setZoomable(true);
    layout->addWidget(latticeView_);
    latticeWindow_->resize(480, 360);

    connect(latticeView_, &ImageView::pointerPressed, this,
            [this](QPoint pixel, Qt::MouseButton button) { pointerOnLattice(pixel, button, false); });
    connect(latticeView_, &ImageView::pointerDragged, this,
            [this](QPoint pixel, Qt::MouseButton button) { pointerOnLattice(pixel, button, true); });
    // The title says the zoom, when there is one; the variant names the window.
    connect(latticeView_, &ImageView::zoomChanged, this, [this](double scale) {
        const QString title = latticeWindow_->windowTitle().section(QStringLiteral(" \u2014 "), 0, 0);
        latticeWindow_->setWindowTitle(scale == 1 ? title
                                                  : QStringLiteral("%1 \u2014 zoom %2%").arg(title).arg(std::round(scale * 100)));
    });
    auto* drops = new FileDrops(
        [this](const QString& path) {
            if (!refusedWhileRecording(path)) loadFile(path);
        },
        [this](const QString& path) {
            if (!refusedWhileRecording(path)) patterns_.importFile(path, state(), enable3D());
        },
        this);
    drops->watch(this);
    drops->watch(latticeWindow_.get());
}

SimulatorController::~SimulatorController() = default;

void SimulatorController::stopTicking() {
    if (animation_) animation_->stop();
    ticks_.abandon();
    if (lent_) run_ = std::move(lent_);
}

LatticeRun& SimulatorController::run() {
    ticks_.finish();
    assert(run_ && "the window touches its run only while the worker does not hold it");
    return *run_;
}

const LatticeRun& SimulatorController::run() const {
    ticks_.finish();
    assert(run_ && "the window touches its run only while the worker does not hold it");
    return *run_;
}

void SimulatorController::closeEvent(QCloseEvent* event) {
    latticeWindow_->close();
    QWidget::closeEvent(event);
}

void SimulatorController::wireCommonControls(const CommonControls& c) {
    controls_ = c;
    for (QLineEdit* field : c.ruleFields)
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(c.rulePattern)), field));
    for (QLineEdit* field : {c.txtWidth, c.txtHeight}) field->setValidator(new QIntValidator(0, 1 << 26, field));
    // Whole numbers only; how large they may be is checked when they are used, with a reason.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (QLineEdit* field : {c.txtSeed, c.txtGoToStep}) field->setValidator(new QRegularExpressionValidator(digits, field));
    // A field that only shows a value looks like the panel around it and takes no focus, so that
    // nobody types into it thinking it an input.
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (!field->isReadOnly()) continue;
        field->setFocusPolicy(Qt::NoFocus);
        QPalette look = field->palette();
        look.setColor(QPalette::Base, palette().color(QPalette::Window));
        field->setPalette(look);
    }
    for (int i = 0; i < c.popupFType->count(); ++i) c.popupFType->setItemData(i, i);
    for (int i = 0; i < c.popupOrientation->count(); ++i) c.popupOrientation->setItemData(i, i);
    for (int i = 0; i < c.popupPaintState->count() && i < static_cast<int>(c.paintStates.size()); ++i)
        c.popupPaintState->setItemData(i, c.paintStates[static_cast<std::size_t>(i)]);
    runButtons_ = {c.btnStart, c.btnRun, c.btnStep, c.btnClear, c.btnPause};
    animation_ = std::make_unique<AnimationTimer>(this, c.lblStepsPerSecond,
                                                  [this](AnimationTimer::Tick kind) { tick(kind); });
    for (QPushButton* button : c.sectionButtons)
        connect(button, &QPushButton::clicked, this, [this, button] { clickButtonsConfig(tagOf(button)); });
    // The section buttons keep the width of the widest label in bold, so the column does not
    // move when another section is chosen; the stack is as large as its largest section (the
    // 3D options counted even while hidden), so the window keeps its size too.
    int widest = 0;
    for (QPushButton* button : c.sectionButtons) {
        const QFont font = button->font();
        button->setFont(sectionFont(font, true));
        widest = std::max(widest, button->sizeHint().width());
        button->setFont(font);
    }
    for (QPushButton* button : c.sectionButtons) button->setMinimumWidth(widest);
    for (QWidget* box : c.sectionBoxes) box->layout()->setAlignment(Qt::AlignTop);
    QSizePolicy options = c.box3DOptions->sizePolicy();
    options.setRetainSizeWhenHidden(true);
    c.box3DOptions->setSizePolicy(options);
    for (QRadioButton* choice : c.mediumChoices)
        connect(choice, &QRadioButton::clicked, this, [this, choice] { clickTypeOfMedium(tagOf(choice)); });
    for (QRadioButton* choice : c.conditionChoices)
        connect(choice, &QRadioButton::clicked, this, [this, choice] { useInputFile_ = tagOf(choice) != 0; });
    connect(c.chkEnable3D, &QCheckBox::clicked, this, [c] {
        const bool on = c.chkEnable3D->checkState() == Qt::Checked;
        c.txtWidth->setEnabled(on);
        c.txtHeight->setEnabled(on);
        c.box3DOptions->setVisible(on);
    });
    // Compare: the second medium below the start's own settings, and its counters below the
    // window's, shown while a comparison runs.
    comparePanel_ = new ComparePanel(*c.popupFType, c.sliderTau->maximum(), c.ruleFields,
                                     QString::fromUtf8(c.ruleLabel), c.sectionBoxes[1]);
    if (auto* grid = qobject_cast<QGridLayout*>(c.sectionBoxes[1]->layout()))
        grid->addWidget(comparePanel_, grid->rowCount(), 0, 1, -1);
    // Chosen, the second medium starts as the other of with and without memory, at the first
    // one's depth and function type: the comparison most runs begin with.
    connect(comparePanel_->choice(), &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        comparePanel_->medium()->setCurrentIndex(typeOfMedium_ == 0 ? 1 : 0);
        comparePanel_->tauBox()->setValue(controls_.sliderTau->value());
        comparePanel_->functionTypes()->setCurrentIndex(controls_.popupFType->currentIndex());
    });
    // The second side's counters and the repeat lines under the counters, in one column that
    // takes no room while both are hidden.
    underCounters_ = new QWidget(this);
    QWidget* underCounters = underCounters_;
    auto* lines = new QVBoxLayout(underCounters);
    lines->setContentsMargins(0, 0, 0, 0);
    secondCounters_ = new QLabel(underCounters);
    secondCounters_->setObjectName(QStringLiteral("lblSecondCounters"));
    secondCounters_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    repeatLine_ = new QLabel(underCounters);
    repeatLine_->setObjectName(QStringLiteral("lblRepeats"));
    repeatLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(secondCounters_);
    lines->addWidget(repeatLine_);
    if (auto* main = qobject_cast<QBoxLayout*>(layout())) {
        const int counters = main->indexOf(findChild<QLayout*>(QStringLiteral("counters")));
        main->insertWidget(counters < 0 ? main->count() : counters + 1, underCounters);
    }
    secondCounters_->hide();
    repeatLine_->hide();
    underCounters->hide();
    // The watch runs where the steps run, so turning it on or off waits for a step in flight.
    connect(c.chkRepeats, &QCheckBox::toggled, this, [this](bool on) {
        run().session().watchRepeats(on);
        showRepeats();
    });
    connect(c.btnStart, &QPushButton::clicked, this, &SimulatorController::start);
    connect(c.btnSameStart, &QPushButton::clicked, this, &SimulatorController::sameStart);
    connect(c.btnGoToStep, &QPushButton::clicked, this, &SimulatorController::goToStep);
    connect(c.txtGoToStep, &QLineEdit::returnPressed, this, &SimulatorController::goToStep);
    // Return in the seed field starts from the seed just typed.
    connect(c.txtSeed, &QLineEdit::returnPressed, this, &SimulatorController::start);
    connect(c.btnRun, &QPushButton::clicked, this, &SimulatorController::clickRun);
    connect(c.btnPlay, &QPushButton::clicked, this, &SimulatorController::clickPlay);
    connect(c.btnPause, &QPushButton::clicked, this, &SimulatorController::clickPause);
    connect(c.btnStep, &QPushButton::clicked, this, &SimulatorController::clickStep);
    connect(c.btnBack, &QPushButton::clicked, this, &SimulatorController::clickBack);
    connect(c.btnClear, &QPushButton::clicked, this, &SimulatorController::clickClear);
    connect(c.sliderSpeed, &QSlider::valueChanged, this, &SimulatorController::speedChanged);
    connect(c.sliderTau, &QSlider::valueChanged, c.txtTau, [field = c.txtTau](int tau) { field->setText(QString::number(tau)); });
    connect(c.sliderCellSize, &QSlider::valueChanged, c.txtCellSize,
            [field = c.txtCellSize](int size) { field->setText(QString::number(size)); });
    c.txtCellSize->setText(QString::number(c.sliderCellSize->value()));
    connect(c.btnSave, &QPushButton::clicked, this, &SimulatorController::clickSaveAs);
    connect(c.btnLoad, &QPushButton::clicked, this, &SimulatorController::clickLoadFile);
    connect(c.btnHelp, &QPushButton::clicked, this, [this] { manual_.open(this); });
    // Faster and Slower: a tenth of a second less or more per step, within the slider's range.
    connect(c.btnFaster, &QPushButton::clicked, this, [s = c.sliderSpeed] { s->setValue(s->value() - 1); });
    connect(c.btnSlower, &QPushButton::clicked, this, [s = c.sliderSpeed] { s->setValue(s->value() + 1); });
    // Exports take the lattice as it stands after any tick in flight.
    connect(c.btnExportPicture, &QPushButton::clicked, this, [this] {
        run();  // the picture after any step in flight
        exports_.picture(latticeView_->image());
    });
    connect(c.btnExportPlot, &QPushButton::clicked, this, [this] { exports_.plot(controls_.plotView->image()); });
    connect(c.btnExportHistory, &QPushButton::clicked, this,
            [this] {
                exports_.history(hasLattice(), [this] {
                    return QString::fromStdString(session().startLines("# ") + session().historyCsv());
                });
            });
    connect(c.btnExportAnimation, &QPushButton::clicked, this, &SimulatorController::clickExportAnimation);
    connect(c.btnImportRle, &QPushButton::clicked, this, [this] { patterns_.clickImport(state(), enable3D()); });
    connect(c.btnExportRle, &QPushButton::clicked, this, [this] {
        run();  // the lattice after any step in flight
        patterns_.clickExport();
    });
    // Each key belongs to its button, so a disabled button ignores it and the run states hold.
    // The buttons are never hidden, and a line edit being typed in keeps its own keys. Return
    // and Space are not shortcuts: many controls use them, so they reach Run and Step only
    // when the focused control leaves them (eventFilter).
    const struct {
        QPushButton* button;
        QKeySequence key;
        QString tip;
        bool shortcut;
    } keys[] = {
        {c.btnRun, QKeySequence(Qt::Key_Return), QStringLiteral("Run or stop the animation"), false},
        {c.btnStep, QKeySequence(Qt::Key_Space), QStringLiteral("One step"), false},
        {c.btnBack, QKeySequence(Qt::Key_Backspace), QStringLiteral("One step back"), true},
        {c.btnStart, QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Start a new lattice"), true},
        {c.btnClear, QKeySequence(Qt::CTRL | Qt::Key_Backspace), QStringLiteral("Clear the lattice"), true},
        {c.btnFaster, QKeySequence(Qt::Key_Plus), QStringLiteral("Faster: a tenth of a second less per step, down to Fastest"), true},
        {c.btnSlower, QKeySequence(Qt::Key_Minus), QStringLiteral("Slower: a tenth of a second more per step"), true},
    };
    for (const auto& k : keys) {
        if (k.shortcut) k.button->setShortcut(k.key);
        k.button->setToolTip(QStringLiteral("%1 (%2)").arg(k.tip, k.key.toString(QKeySequence::NativeText)));
    }
    // On the window, not the buttons: a button in a hidden section would not hear its key.
    new QShortcut(QKeySequence::Save, this, this, &SimulatorController::clickSaveAs);
    new QShortcut(QKeySequence::Open, this, this, &SimulatorController::clickLoadFile);
    new QShortcut(QKeySequence::HelpContents, this, this, [this] { manual_.open(this); });
    const QKeySequence showKey(Qt::CTRL | Qt::Key_L);
    new QShortcut(showKey, this, this, &SimulatorController::showLattice);
    connect(c.btnShowLattice, &QPushButton::clicked, this, &SimulatorController::showLattice);
    c.btnShowLattice->setToolTip(
        QStringLiteral("Show the lattice window again (%1)").arg(showKey.toString(QKeySequence::NativeText)));
    // Return and Space go to the focused control first (eventFilter).
    for (QPushButton* button : findChildren<QPushButton*>()) button->setFocusPolicy(Qt::TabFocus);
    QCoreApplication::instance()->installEventFilter(this);
    enter(RunState::Idle);
}

void SimulatorController::placeLatticeWindow() {
    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), screen_);
    // The lattice window's frame is not known before it is shown: it is taken as the control
    // window's.
    const QSize frame = frameGeometry().size() - size();
    const SideBySide placed = placeBeside(frameGeometry(), latticeWindow_->size() + frame, available);
    if (placed.first != frameGeometry()) move(placed.first.topLeft());
    latticeWindow_->move(placed.second.topLeft());
}

void SimulatorController::revealLattice() {
    // Only a closed or minimised window is brought back: one in view is left where the user
    // keeps it, under other windows or not.
    if (latticeWindow_->isHidden() || latticeWindow_->isMinimized()) showLattice();
}

void SimulatorController::showLattice() {
    if (latticeWindow_->isHidden() || latticeWindow_->isMinimized()) latticeWindow_->showNormal();
    latticeWindow_->raise();
}

void SimulatorController::alert(const QString& message, const std::string& reason) {
    dialogs_.showError(this, message, QString::fromStdString(reason));
}

void SimulatorController::alert(const session::Refusal& refusal) {
    alert(QString::fromStdString(refusal.message), refusal.reason);
}

// ---- Panels -----------------------------------------------------------------------------

void SimulatorController::clickButtonsConfig(int tag) {
    if (tag >= 0 && tag < 5) controls_.sectionStack->setCurrentWidget(controls_.sectionBoxes[static_cast<std::size_t>(tag)]);
    for (int i = 0; i < 5; ++i) {
        QPushButton* button = controls_.sectionButtons[static_cast<std::size_t>(i)];
        button->setFont(sectionFont(button->font(), i == tag));
    }
}

void SimulatorController::clickTypeOfMedium(int tag) {
    typeOfMedium_ = tag;
    mediumChosen();
    controls_.sliderTau->setEnabled(tag != 0);
    controls_.popupFType->setEnabled(tag != 0);
}

}  // namespace window

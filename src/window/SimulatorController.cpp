#include "SimulatorController.h"

#include "Limits.h"
#include "Trace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace window {
namespace {

const QString kInvalidFile = QStringLiteral("Invalid configuration file.");

int tagOf(const QObject* control) { return control->property("tag").toInt(); }

int intValue(const QLineEdit* field) { return field->text().trimmed().toInt(); }

}  // namespace

Environment currentEnvironment() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {screen ? screen->geometry().size() : QSize(0, 0), QCoreApplication::applicationDirPath()};
}

SimulatorController::SimulatorController(desktop::UserDialogs& dialogs, const Environment& environment,
                                         const QString& latticeWindowName)
    : dialogs_(dialogs), applicationFolder_(environment.applicationFolder) {
    support::trace("Funciona el view did load\n");
    screenWidth_ = environment.screen.width();
    screenHeight_ = environment.screen.height();

    latticeWindow_ = std::make_unique<QWidget>();
    latticeWindow_->setObjectName(latticeWindowName);
    auto* layout = new QVBoxLayout(latticeWindow_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    latticeView_ = new ImageView(latticeWindow_.get());
    layout->addWidget(latticeView_);
    latticeWindow_->resize(480, 360);
}

SimulatorController::~SimulatorController() = default;

void SimulatorController::closeEvent(QCloseEvent* event) {
    latticeWindow_->close();
    QWidget::closeEvent(event);
}

void SimulatorController::wireCommonControls(const CommonControls& c) {
    controls_ = c;
    for (QPushButton* button : c.sectionButtons)
        connect(button, &QPushButton::clicked, this, [this, button] { clickButtonsConfig(tagOf(button)); });
    for (QRadioButton* choice : c.mediumChoices)
        connect(choice, &QRadioButton::clicked, this, [this, choice] { clickTypeOfMedium(tagOf(choice)); });
    for (QRadioButton* choice : c.conditionChoices)
        connect(choice, &QRadioButton::clicked, this, [this, choice] { clickInitialConditionType(tagOf(choice)); });
    connect(c.chkEnable3D, &QCheckBox::clicked, this, [this] {
        clickChkboxEnable3D(controls_.chkEnable3D->checkState() == Qt::Checked);
    });
    connect(c.btnStart, &QPushButton::clicked, this, &SimulatorController::start);
    connect(c.btnRun, &QPushButton::clicked, this, &SimulatorController::clickRun);
    connect(c.btnPlay, &QPushButton::clicked, this, &SimulatorController::clickPlay);
    connect(c.btnPause, &QPushButton::clicked, this, &SimulatorController::clickPause);
    connect(c.btnStep, &QPushButton::clicked, this, &SimulatorController::clickStep);
    connect(c.btnClear, &QPushButton::clicked, this, &SimulatorController::clickClear);
    connect(c.sliderSpeed, &QSlider::valueChanged, this, &SimulatorController::speedChanged);
    connect(c.sliderTau, &QSlider::valueChanged, c.txtTau, [field = c.txtTau](int tau) { field->setText(QString::number(tau)); });
    connect(c.btnSave, &QPushButton::clicked, this, &SimulatorController::clickSaveAs);
    connect(c.btnLoad, &QPushButton::clicked, this, &SimulatorController::clickLoadFile);
    connect(c.btnHelp, &QPushButton::clicked, this, &SimulatorController::clickHelp);
    // On the window, not the buttons: a button in a hidden section would not hear its key.
    new QShortcut(QKeySequence::Save, this, this, &SimulatorController::clickSaveAs);
    new QShortcut(QKeySequence::Open, this, this, &SimulatorController::clickLoadFile);
    new QShortcut(QKeySequence::HelpContents, this, this, &SimulatorController::clickHelp);
}

// ---- Start ------------------------------------------------------------------------------

void SimulatorController::start() {
    enable3D_ = controls_.chkEnable3D->checkState() == Qt::Checked;
    const QSize view = latticeView_->size();
    if (useInputFile_ && !isValidFile_) {
        showError(kInvalidFile);
        return;
    }
    if (!(useInputFile_ ? fileStart() : randomStart(view))) return;
    running_ = false;
    setRunButtons(true, true, true, true, false);
    updateCounters();
}

bool SimulatorController::sizeAccepted(int columns, int rows) {
    const auto cells = static_cast<std::int64_t>(columns) * rows;
    if (columns >= automata::kMinSide && rows >= automata::kMinSide && cells <= automata::kMaxCells) return true;
    showError(QStringLiteral("A lattice of %1 x %2 cells cannot be simulated: it needs at least %3 rows and %3 "
                             "columns, and at most %4 cells.")
                  .arg(columns)
                  .arg(rows)
                  .arg(automata::kMinSide)
                  .arg(automata::kMaxCells));
    return false;
}

bool SimulatorController::randomStart(QSize view) {
    if (!enable3D_) {
        const int cellSize = prepareFlatDrawer();
        const int columns = static_cast<int>(view.width() / static_cast<double>(cellSize));
        const int rows = static_cast<int>(view.height() / static_cast<double>(cellSize));
        if (!sizeAccepted(columns, rows)) return false;
        setupFlatRandom(columns, rows);
        controls_.txtHeight->setText(QString::number(rows));
        controls_.txtWidth->setText(QString::number(columns));
        latticeView_->setImage(flatInitialImage());
        return true;
    }
    const int columns = intValue(controls_.txtWidth);
    const int rows = intValue(controls_.txtHeight);
    if (!sizeAccepted(columns, rows)) return false;
    setupIsometricRandom(columns, rows);
    latticeView_->setImage(isometricInitialImage(view.width(), view.height()));
    return true;
}

bool SimulatorController::fileStart() {
    const QString path = controls_.lblFile->text();
    // The file may have gone or changed since it was chosen: its kind and sizes are read again.
    isValidFile_ = validateFile(path);
    if (!isValidFile_) {
        showError(kInvalidFile);
        return false;
    }
    if (typeOfMedium_ != fileType_ || (typeOfMedium_ == 1 && tmpTau_ != controls_.sliderTau->value())) {
        showError(QStringLiteral("Simulated automata and loaded file doesn't match."));
        return false;
    }
    if (!enable3D_) {
        const int cellSize = controls_.sliderCellSize->value();
        const std::int64_t height = std::int64_t{tmpLines_} * cellSize;
        const std::int64_t width = std::int64_t{tmpRing_} * cellSize;
        if (height > screenHeight_ || width > screenWidth_) {
            showError(QString::asprintf("Size %d x %d of the configuration too long for screen size.", tmpLines_,
                                        tmpRing_));
            return false;
        }
        support::trace("Espacio de %d %d\n", tmpLines_, tmpRing_);
        // The 22 points stand for a title bar; here the window manager draws it, and the
        // window's content area is exactly the picture.
        support::trace("Ventana de %lf %lf\n", static_cast<double>(height + 22), static_cast<double>(width));
        latticeWindow_->resize(static_cast<int>(width), static_cast<int>(height));
        prepareFlatDrawer();
        if (!setupFlatFromFile(path)) {
            showError(kInvalidFile);
            return false;
        }
        latticeView_->setImage(flatInitialImage());
    } else {
        if (!setupIsometricFromFile(path)) {
            showError(kInvalidFile);
            return false;
        }
        const QSize view = latticeView_->size();
        latticeView_->setImage(isometricInitialImage(view.width(), view.height()));
    }
    controls_.txtWidth->setText(QString::number(tmpRing_));
    controls_.txtHeight->setText(QString::number(tmpLines_));
    return true;
}

// ---- Running ----------------------------------------------------------------------------

int SimulatorController::timerInterval() const {
    // A period of 0 would tick as fast as the loop turns; a short one keeps the window alive.
    const int tenths = controls_.sliderSpeed->value();
    return tenths > 0 ? tenths * 100 : 10;
}

void SimulatorController::startTimer() {
    timerAnimation_ = std::make_unique<QTimer>();
    timerAnimation_->setInterval(timerInterval());
    connect(timerAnimation_.get(), &QTimer::timeout, this, &SimulatorController::refreshEvolution);
    timerAnimation_->start();
    refreshEvolution();  // the first step at once, the next ones one period apart
}

void SimulatorController::stopTimer() { timerAnimation_.reset(); }

void SimulatorController::setRunButtons(bool start, bool run, bool step, bool clear, bool pause) {
    controls_.btnStart->setEnabled(start);
    controls_.btnRun->setEnabled(run);
    controls_.btnStep->setEnabled(step);
    controls_.btnClear->setEnabled(clear);
    controls_.btnPause->setEnabled(pause);
}

void SimulatorController::clickRun() {
    if (!running_) {
        applyPanel();
        startTimer();
        controls_.btnRun->setText(QStringLiteral("Stop"));
        controls_.btnStep->setEnabled(false);
        controls_.btnClear->setEnabled(false);
        controls_.btnStart->setEnabled(false);
    } else {
        stopTimer();
        controls_.btnRun->setText(QStringLiteral("Run"));
        controls_.btnStep->setEnabled(true);
        controls_.btnClear->setEnabled(true);
        controls_.btnStart->setEnabled(true);
        refreshPlot();
    }
    running_ = !running_;
}

void SimulatorController::clickPlay() {
    if (running_) return;
    applyPanel();
    startTimer();
    controls_.btnPause->setEnabled(true);
    controls_.btnStep->setEnabled(false);
    controls_.btnClear->setEnabled(true);
    controls_.btnStart->setEnabled(false);
    controls_.btnRun->setEnabled(false);
    running_ = true;
}

void SimulatorController::clickPause() {
    if (!running_) return;
    running_ = false;
    stopTimer();
    setRunButtons(true, true, true, true, false);
    refreshPlot();
}

void SimulatorController::clickStep() {
    refreshEvolution();
    refreshPlot();
}

void SimulatorController::clickClear() {
    stopTimer();
    running_ = false;
    refreshPlot();
    if (!enable3D_) {
        latticeView_->setImage(clearFlat());
    } else {
        clearIsometric();
        latticeView_->setImage(QImage());
    }
    setRunButtons(true, false, false, false, false);
    updateCounters();
    controls_.txtTimes->setText(QStringLiteral("0"));
}

void SimulatorController::speedChanged() {
    controls_.txtSpeed->setText(QString::number(controls_.sliderSpeed->value()));
    if (running_) {
        stopTimer();
        startTimer();
    }
}

void SimulatorController::refreshEvolution() {
    latticeView_->setImage(evolutionImage());
    updateCounters();
}

void SimulatorController::updateCounters() { writeCounters(); }

void SimulatorController::refreshPlot() {
    const QSize size = controls_.plotView->size();
    drawPlot(size.width(), size.height());
}

// ---- Panels -----------------------------------------------------------------------------

void SimulatorController::clickButtonsConfig(int tag) {
    if (tag >= 0 && tag < 5)
        for (int i = 0; i < 5; ++i) controls_.sectionBoxes[static_cast<std::size_t>(i)]->setVisible(i == tag);
    for (int i = 0; i < 5; ++i) {
        QPushButton* button = controls_.sectionButtons[static_cast<std::size_t>(i)];
        QFont font = button->font();
        font.setPointSize(i == tag ? 16 : 15);
        font.setBold(i == tag);
        button->setFont(font);
    }
}

void SimulatorController::clickTypeOfMedium(int tag) {
    typeOfMedium_ = tag;
    mediumChosen();
    controls_.sliderTau->setEnabled(tag != 0);
    controls_.popupFType->setEnabled(tag != 0);
}

void SimulatorController::clickInitialConditionType(int tag) { useInputFile_ = tag != 0; }

void SimulatorController::clickChkboxEnable3D(bool on) {
    controls_.txtWidth->setEnabled(on);
    controls_.txtHeight->setEnabled(on);
    controls_.box3DOptions->setVisible(on);
}

// ---- Files, errors, help ----------------------------------------------------------------

void SimulatorController::clickSaveAs() {
    const std::optional<QString> path = displaySavePanel();
    if (!path) return;
    // A drawer with no lattice would write a file of no rows, which no load accepts.
    if (!activeHasLattice()) {
        showError(QStringLiteral("There is no lattice to save yet: start a simulation first."));
        return;
    }
    if (!saveActive(*path)) showError(QStringLiteral("The configuration could not be written to %1.").arg(*path));
}

std::optional<QString> SimulatorController::displaySavePanel() { return dialogs_.askSavePath(this); }

void SimulatorController::clickLoadFile() {
    const std::optional<QString> path = dialogs_.askOpenPath(this);
    if (!path) return;
    isValidFile_ = validateFile(*path);
    if (isValidFile_) {
        controls_.lblFile->setText(*path);
    } else {
        controls_.lblFile->setText(QString());
        showError(kInvalidFile);
    }
}

bool SimulatorController::validateFile(const QString& path) {
    const automata::FileCheck check =
        automata::checkConfigFile(std::filesystem::path(QFile::encodeName(path).toStdString()), fileFormat());
    fileType_ = check.fileType;
    tmpTau_ = check.tau;
    tmpLines_ = check.rows;
    tmpRing_ = check.columns;
    return check.valid;
}

void SimulatorController::showError(const QString& message) { dialogs_.showError(this, message); }

void SimulatorController::clickHelp() {
    // The simulators sit in the launcher's "subsystems" folder; the manual beside the launcher.
    const QString suite = QFileInfo(QDir::cleanPath(applicationFolder_)).path();
    const QString manual = suite + QStringLiteral("/vorlane_manual.pdf");
    support::systemLog("%s", manual.toLocal8Bit().constData());
    support::systemLog("%s", dialogs_.openWithDesktop(manual) ? "Si se pudo" : "No se pudo");
}

}  // namespace window

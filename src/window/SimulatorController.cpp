#include "SimulatorController.h"

#include "Limits.h"
#include "Rle.h"
#include "Trace.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace window {
namespace {

const QString kInvalidFile = QStringLiteral("Invalid configuration file.");

int tagOf(const QObject* control) { return control->property("tag").toInt(); }

int intValue(const QLineEdit* field) { return field->text().trimmed().toInt(); }

const desktop::FileKind kPictureKind{QStringLiteral("Export picture"), QStringLiteral("PNG pictures (*.png)"),
                                     QStringLiteral("png")};
const desktop::FileKind kPlotKind{QStringLiteral("Export plot"), QStringLiteral("PNG pictures (*.png)"),
                                  QStringLiteral("png")};
const desktop::FileKind kHistoryKind{QStringLiteral("Export population history"),
                                     QStringLiteral("CSV tables (*.csv)"), QStringLiteral("csv")};
const desktop::FileKind kRleKind{QStringLiteral("RLE pattern"), QStringLiteral("RLE patterns (*.rle)"),
                                 QStringLiteral("rle")};

// RLE files are small text files; one beyond this could not describe a lattice the suite holds.
constexpr qint64 kLargestPatternFile = qint64{64} << 20;

// The one local file a drag carries, when it is a configuration file or an RLE pattern.
std::optional<QString> droppedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
    const QUrl url = mime->urls().front();
    if (!url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("txt") && suffix != QLatin1String("rle")) return std::nullopt;
    return path;
}

// Floor division, so that pixels left of or above the view give cells outside it.
int cellOf(int pixel, int cellSize) { return static_cast<int>(std::floor(static_cast<double>(pixel) / cellSize)); }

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
    // Lattice pictures paint every pixel in colours the colour wells give, which are opaque.
    latticeView_->setOpaqueImages(true);
    layout->addWidget(latticeView_);
    latticeWindow_->resize(480, 360);

    connect(latticeView_, &ImageView::pointerPressed, this,
            [this](QPoint pixel, Qt::MouseButton button) { pointerOnLattice(pixel, button, false); });
    connect(latticeView_, &ImageView::pointerDragged, this,
            [this](QPoint pixel, Qt::MouseButton button) { pointerOnLattice(pixel, button, true); });
    setAcceptDrops(true);
    latticeWindow_->setAcceptDrops(true);
    latticeWindow_->installEventFilter(this);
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
    connect(c.btnFaster, &QPushButton::clicked, this, &SimulatorController::clickFaster);
    connect(c.btnSlower, &QPushButton::clicked, this, &SimulatorController::clickSlower);
    connect(c.btnExportPicture, &QPushButton::clicked, this, &SimulatorController::clickExportPicture);
    connect(c.btnExportPlot, &QPushButton::clicked, this, &SimulatorController::clickExportPlot);
    connect(c.btnExportHistory, &QPushButton::clicked, this, &SimulatorController::clickExportHistory);
    connect(c.btnImportRle, &QPushButton::clicked, this, &SimulatorController::clickImportRle);
    connect(c.btnExportRle, &QPushButton::clicked, this, &SimulatorController::clickExportRle);
    // Each key belongs to its button, so a disabled button ignores it and the run states hold.
    // The buttons are never hidden, and a line edit being typed in keeps its own keys.
    const struct {
        QPushButton* button;
        QKeySequence key;
        QString tip;
    } keys[] = {
        {c.btnRun, QKeySequence(Qt::Key_Return), QStringLiteral("Run or stop the animation")},
        {c.btnStep, QKeySequence(Qt::Key_Space), QStringLiteral("One step")},
        {c.btnStart, QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Start a new lattice")},
        {c.btnClear, QKeySequence(Qt::CTRL | Qt::Key_Backspace), QStringLiteral("Clear the lattice")},
        {c.btnFaster, QKeySequence(Qt::Key_Plus), QStringLiteral("Faster: a tenth of a second less per step")},
        {c.btnSlower, QKeySequence(Qt::Key_Minus), QStringLiteral("Slower: a tenth of a second more per step")},
    };
    for (const auto& k : keys) {
        k.button->setShortcut(k.key);
        k.button->setToolTip(QStringLiteral("%1 (%2)").arg(k.tip, k.key.toString(QKeySequence::NativeText)));
    }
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
    ticks_ = 0;
    stepsPerSecond_ = 0;
    controls_.lblStepsPerSecond->setText(stepsPerSecondText());
    timerAnimation_->setInterval(timerInterval());
    connect(timerAnimation_.get(), &QTimer::timeout, this, &SimulatorController::refreshEvolution);
    timerAnimation_->start();
    refreshEvolution();  // the first step at once, the next ones one period apart
}

void SimulatorController::stopTimer() {
    timerAnimation_.reset();
    controls_.lblStepsPerSecond->setText(QString());
}

void SimulatorController::setRunButtons(bool start, bool run, bool step, bool clear, bool pause) {
    controls_.btnStart->setEnabled(start);
    controls_.btnRun->setEnabled(run);
    controls_.btnStep->setEnabled(step);
    controls_.btnClear->setEnabled(clear);
    controls_.btnPause->setEnabled(pause);
}

void SimulatorController::setRunCaption(const QString& caption) {
    // A new caption sets the button's mnemonic as its shortcut; the button keeps its own key.
    const QKeySequence key = controls_.btnRun->shortcut();
    controls_.btnRun->setText(caption);
    controls_.btnRun->setShortcut(key);
}

void SimulatorController::clickRun() {
    if (!running_) {
        applyPanel();
        startTimer();
        setRunCaption(QStringLiteral("Stop"));
        controls_.btnStep->setEnabled(false);
        controls_.btnClear->setEnabled(false);
        controls_.btnStart->setEnabled(false);
    } else {
        stopTimer();
        setRunCaption(QStringLiteral("Run"));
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
    if (timerAnimation_) countTick();
}

void SimulatorController::countTick() {
    if (ticks_ == 0) tickClock_.start();
    ++ticks_;
    const qint64 elapsed = tickClock_.elapsed();
    // A figure over a second or more of ticks: steady enough to read.
    if (elapsed < 1000) return;
    stepsPerSecond_ = (ticks_ - 1) * 1000.0 / static_cast<double>(elapsed);
    controls_.lblStepsPerSecond->setText(stepsPerSecondText());
    tickClock_.start();
    ticks_ = 1;
}

QString SimulatorController::stepsPerSecondText() const {
    if (!timerAnimation_) return QString();
    if (stepsPerSecond_ <= 0) return QStringLiteral("… steps/s");
    return QString::asprintf("%.1f steps/s", stepsPerSecond_);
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
    loadFile(*path);
}

void SimulatorController::loadFile(const QString& path) {
    isValidFile_ = validateFile(path);
    if (isValidFile_) {
        controls_.lblFile->setText(path);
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
    return check.valid();
}

void SimulatorController::showError(const QString& message) { dialogs_.showError(this, message); }

void SimulatorController::clickHelp() {
    // The simulators sit in the launcher's "subsystems" folder; the manual beside the launcher.
    const QString suite = QFileInfo(QDir::cleanPath(applicationFolder_)).path();
    const QString manual = suite + QStringLiteral("/vorlane_manual.pdf");
    support::systemLog("%s", manual.toLocal8Bit().constData());
    support::systemLog("%s", dialogs_.openWithDesktop(manual) ? "Si se pudo" : "No se pudo");
}

// ---- Editing, exports, patterns ---------------------------------------------------------

void SimulatorController::clickFaster() { controls_.sliderSpeed->setValue(controls_.sliderSpeed->value() - 1); }

void SimulatorController::clickSlower() { controls_.sliderSpeed->setValue(controls_.sliderSpeed->value() + 1); }

bool SimulatorController::canEditCells() const { return !running_ && !enable3D_ && activeHasLattice(); }

void SimulatorController::pointerOnLattice(QPoint pixel, Qt::MouseButton button, bool drag) {
    if (!canEditCells() || (button != Qt::LeftButton && button != Qt::RightButton)) {
        lastPainted_.reset();
        return;
    }
    const int state = button == Qt::LeftButton ? controls_.popupPaintState->currentData().toInt() : 0;
    const int size = std::max(1, flatCellSize());
    const QPoint cell(cellOf(pixel.x(), size), cellOf(pixel.y(), size));
    const QPoint from = drag && lastPainted_ ? *lastPainted_ : cell;
    lastPainted_ = cell;
    if (paintLine(from, cell, state)) showEdits();
}

bool SimulatorController::paintLine(QPoint from, QPoint to, int state) {
    // Bresenham's line: every cell the stroke crosses, each once.
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int error = dx + dy;
    bool painted = false;
    for (;;) {
        painted = editActiveCell(x, y, state) || painted;
        if (x == to.x() && y == to.y()) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    return painted;
}

void SimulatorController::showEdits() {
    latticeView_->setImage(flatCurrentImage());
    updateCounters();
}

bool SimulatorController::writeExport(const QString& path, const QByteArray& bytes, const QString& what) {
    // Through a temporary file renamed into place: an existing file is replaced whole or not at all.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    showError(QStringLiteral("The %1 could not be written to %2.").arg(what, path));
    return false;
}

void SimulatorController::exportImage(const QImage& image, const desktop::FileKind& kind, const QString& what) {
    if (image.isNull()) {
        showError(QStringLiteral("There is no %1 to export yet: start a simulation first.").arg(what));
        return;
    }
    const std::optional<QString> path = dialogs_.askExportPath(this, kind);
    if (!path) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        showError(QStringLiteral("The %1 could not be encoded as PNG.").arg(what));
        return;
    }
    writeExport(*path, png, what);
}

void SimulatorController::clickExportPicture() {
    exportImage(latticeView_->image(), kPictureKind, QStringLiteral("picture"));
}

void SimulatorController::clickExportPlot() {
    exportImage(controls_.plotView->image(), kPlotKind, QStringLiteral("plot"));
}

void SimulatorController::clickExportHistory() {
    if (!activeHasLattice()) {
        showError(QStringLiteral("There is no population history to export yet: start a simulation first."));
        return;
    }
    const std::optional<QString> path = dialogs_.askExportPath(this, kHistoryKind);
    if (!path) return;
    writeExport(*path, historyCsv().toUtf8(), QStringLiteral("population history"));
}

void SimulatorController::clickImportRle() {
    const std::optional<QString> path = dialogs_.askImportPath(this, kRleKind);
    if (!path) return;
    importRle(*path);
}

void SimulatorController::importRle(const QString& path) {
    if (running_) {
        showError(QStringLiteral("Stop the simulation before importing a pattern."));
        return;
    }
    if (!activeHasLattice()) {
        showError(QStringLiteral("There is no lattice to place the pattern on yet: start a simulation first."));
        return;
    }
    if (enable3D_) {
        showError(QStringLiteral("Patterns are placed on the flat view: start without 3D to import one."));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("The pattern file %1 could not be read.").arg(path));
        return;
    }
    const QByteArray text = file.read(kLargestPatternFile + 1);
    if (text.size() > kLargestPatternFile) {
        showError(QStringLiteral("%1 is too large to be a pattern for this lattice.").arg(name));
        return;
    }
    const patterns::RleRead read =
        patterns::readRle(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), rleStates());
    if (!read.pattern) {
        showError(QStringLiteral("%1 is not a pattern this simulator can read: %2")
                      .arg(name, QString::fromStdString(read.error)));
        return;
    }
    const automata::Grid& cells = read.pattern->cells;
    const automata::Grid& grid = activeGrid();
    if (cells.columns() > grid.columns() || cells.rows() > grid.rows()) {
        showError(QStringLiteral("The pattern in %1 (%2 x %3 cells) is larger than the lattice (%4 x %5 cells).")
                      .arg(name)
                      .arg(cells.columns())
                      .arg(cells.rows())
                      .arg(grid.columns())
                      .arg(grid.rows()));
        return;
    }
    QString ruleError;
    if (!acceptsRleRule(read.pattern->rule, ruleError)) {
        showError(QStringLiteral("The rule of %1 cannot be used here: %2").arg(name, ruleError));
        return;
    }
    const int left = (grid.columns() - cells.columns()) / 2;
    const int top = (grid.rows() - cells.rows()) / 2;
    for (int r = 0; r < cells.rows(); ++r)
        for (int c = 0; c < cells.columns(); ++c) editActiveCell(left + c, top + r, cells[r][c]);
    if (!read.pattern->rule.empty()) fillRuleFields(read.pattern->rule);
    showEdits();
}

void SimulatorController::clickExportRle() {
    if (!activeHasLattice()) {
        showError(QStringLiteral("There is no lattice to export yet: start a simulation first."));
        return;
    }
    QString error;
    const std::optional<std::string> rule = activeRleRule(error);
    if (!rule) {
        showError(error);
        return;
    }
    const std::optional<QString> path = dialogs_.askExportPath(this, kRleKind);
    if (!path) return;
    writeExport(*path, QByteArray::fromStdString(patterns::writeRle(activeGrid(), *rule, rleStates())),
                QStringLiteral("pattern"));
}

bool SimulatorController::openDroppedFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // As the open dialogs give it: symbolic links resolved.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const QString file = resolved.isEmpty() ? path : resolved;
    if (suffix == QLatin1String("txt")) {
        loadFile(file);
        return true;
    }
    if (suffix == QLatin1String("rle")) {
        importRle(file);
        return true;
    }
    return false;
}

void SimulatorController::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void SimulatorController::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = droppedFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    openDroppedFile(*path);
}

bool SimulatorController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == latticeWindow_.get()) {
        if (event->type() == QEvent::DragEnter) {
            dragEnterEvent(static_cast<QDragEnterEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::Drop) {
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace window

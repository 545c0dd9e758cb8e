#include "window/SimulatorController.h"

#include "window/FileDrops.h"
#include "window/ImageView.h"
#include "window/SideBySide.h"
#include "window/WindowPlacement.h"
#include "display/BlockPlane.h"
#include "simulation/Comparison.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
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
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <utility>

namespace window {
namespace {

// The whole number `field` holds, digits only around spaces, if it is at most `largest`.
std::optional<qulonglong> wholeNumberIn(const QLineEdit* field, qulonglong largest) {
    const QString text = field->text().trimmed();
    bool whole = false;
    const qulonglong value = text.toULongLong(&whole);
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!whole || !digitsOnly || value > largest) return std::nullopt;
    return value;
}

const QString kInvalidFile = QStringLiteral("Invalid configuration file.");

int tagOf(const QObject* control) { return control->property("tag").toInt(); }

int intValue(const QLineEdit* field) { return field->text().trimmed().toInt(); }

// Whether the focused control uses Return and Space itself, which then never reach Run and
// Step: a list chooses with them, a text field being edited ends its edit or types, and a
// button or check box is pressed. Sliders, read-only fields and the plot leave them.
bool takesRunKeys(const QWidget* focus) {
    if (!focus) return false;
    if (const auto* field = qobject_cast<const QLineEdit*>(focus)) return !field->isReadOnly();
    return qobject_cast<const QComboBox*>(focus) || qobject_cast<const QAbstractButton*>(focus) ||
           qobject_cast<const QAbstractItemView*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus);
}

// Return, Enter and Space, with no modifier but the keypad's.
bool isRunKey(const QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A section button's font: larger and bold for the section shown.
QFont sectionFont(QFont font, bool shown) {
    font.setPointSize(shown ? 16 : 15);
    font.setBold(shown);
    return font;
}

// The bytes of the name, also those that are not UTF-8 (support::decodeName kept them).
std::filesystem::path fsPath(const QString& path) { return support::encodeName(path.toStdU16String()); }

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
      ticks_([this](const QImage& picture) { showEvolution(picture); }) {
    support::trace("Funciona el view did load\n");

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
    auto* drops = new FileDrops(
        [this](const QString& path) {
            if (!refusedWhileRecording(path)) loadFile(path);
        },
        [this](const QString& path) {
            if (!refusedWhileRecording(path)) patterns_.importFile(path, state_, enable3D_);
        },
        this);
    drops->watch(this);
    drops->watch(latticeWindow_.get());
}

SimulatorController::~SimulatorController() = default;

void SimulatorController::stopTicking() {
    if (animation_) animation_->stop();
    ticks_.abandon();
}

void SimulatorController::closeEvent(QCloseEvent* event) {
    latticeWindow_->close();
    QWidget::closeEvent(event);
}

void SimulatorController::wireCommonControls(const CommonControls& c) {
    controls_ = c;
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
    secondCounters_ = new QLabel(this);
    secondCounters_->setObjectName(QStringLiteral("lblSecondCounters"));
    secondCounters_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (auto* main = qobject_cast<QBoxLayout*>(layout())) {
        const int counters = main->indexOf(findChild<QLayout*>(QStringLiteral("counters")));
        main->insertWidget(counters < 0 ? main->count() : counters + 1, secondCounters_);
    }
    secondCounters_->hide();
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
        ticks_.finish();
        exports_.picture(latticeView_->image());
    });
    connect(c.btnExportPlot, &QPushButton::clicked, this, [this] { exports_.plot(controls_.plotView->image()); });
    connect(c.btnExportHistory, &QPushButton::clicked, this,
            [this] {
                ticks_.finish();
                exports_.history(hasLattice(),
                                 [this] { return startLines(QStringLiteral("# ")) + historyCsv(); });
            });
    connect(c.btnExportAnimation, &QPushButton::clicked, this, &SimulatorController::clickExportAnimation);
    connect(c.btnImportRle, &QPushButton::clicked, this, [this] { patterns_.clickImport(state_, enable3D_); });
    connect(c.btnExportRle, &QPushButton::clicked, this, [this] {
        ticks_.finish();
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
        {c.btnFaster, QKeySequence(Qt::Key_Plus), QStringLiteral("Faster: a tenth of a second less per step"), true},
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

bool SimulatorController::eventFilter(QObject* watched, QEvent* event) {
    // A button pressed with the pointer leaves the keys with the window, so that Space after a
    // click on Run or Start steps rather than pressing that button again. Buttons still take
    // the focus from Tab.
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* button = qobject_cast<QPushButton*>(watched); button && button->window() == this)
            setFocus(Qt::MouseFocusReason);
        return false;
    }
    // Seen where the key first arrives, the focused control, before any parent (a group box
    // takes Space for itself) or a list's popup can swallow it.
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget() ||
        !isRunKey(static_cast<QKeyEvent*>(event)))
        return false;
    auto* focus = static_cast<QWidget*>(watched);
    if (focus->window() != this) return false;
    const bool space = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    // A push button takes Space itself, and Return here too, which Qt leaves to the buttons of
    // dialogs only.
    if (auto* button = qobject_cast<QPushButton*>(focus); button && !space) {
        if (button->isEnabled()) button->click();
        return true;
    }
    if (takesRunKeys(focus)) return false;
    QPushButton* target = space ? controls_.btnStep : controls_.btnRun;
    if (target->isEnabled()) target->click();
    return true;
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

// ---- Start ------------------------------------------------------------------------------

void SimulatorController::start() { beginStart(useInputFile_, std::nullopt, true); }

void SimulatorController::sameStart() {
    if (!lastStart_ || (!lastStart_->fromFile && !lastStart_->seed)) return;
    if (lastStart_->seed) controls_.txtSeed->setText(QString::number(*lastStart_->seed));
    beginStart(lastStart_->fromFile, lastStart_->seed, false);
}

void SimulatorController::beginStart(bool fromFile, std::optional<unsigned> seed, bool seedFromField) {
    ticks_.finish();
    // Chosen before any check: a refused Start has already chosen the active drawer.
    enable3D_ = controls_.chkEnable3D->checkState() == Qt::Checked;
    // A refused Start leaves the lattices as they were, compared or not.
    const bool wasComparing = std::exchange(comparing_, comparePanel_->chosen());
    if (!startLattices(fromFile, seed, seedFromField)) {
        comparing_ = wasComparing;
        return;
    }
    // Two lattices share what one may keep for Back.
    setBackBytes(kBackBytes / static_cast<std::size_t>(sides()));
    const automata::Grid& grid = sideGrid(0);
    difference_.clear();
    recordDifference();
    lastStart_ = StartRecord{fromFile, fromFile ? std::nullopt : seed,
                             fromFile ? QFileInfo(pending_->path).fileName() : QString(),
                             QStringLiteral("%1 x %2 cells, %3")
                                 .arg(grid.columns())
                                 .arg(grid.rows())
                                 .arg(startSettings(!fromFile)),
                             comparing_ ? sideSettings(1, false) : QString()};
    controls_.btnSameStart->setEnabled(fromFile || seed.has_value());
    enter(RunState::Ready);
    showCounters();
    revealLattice();
}

bool SimulatorController::startLattices(bool fromFile, std::optional<unsigned>& seed, bool seedFromField) {
    const QSize view = comparing_ ? sidePictureSize(latticeView_->size()) : latticeView_->size();
    if (fromFile && !pending_) {
        alert(kInvalidFile, "No configuration file was chosen with Load, or the last one chosen was refused.");
        return false;
    }
    if (!fromFile && seedFromField && !seedOfStart(seed)) return false;
    // Both lattices of a comparison draw the same cells: without a typed seed, from one the
    // launch's sequence gives, which the exported files name and Same start repeats.
    if (!fromFile && comparing_ && !seed) seed = static_cast<unsigned>(std::rand()) + 1u;
    if (enable3D_ && !layoutAccepted(view)) return false;
    return fromFile ? fileStart() : randomStart(view, seed);
}

bool SimulatorController::seedOfStart(std::optional<unsigned>& seed) {
    seed.reset();
    if (controls_.txtSeed->text().trimmed().isEmpty()) return true;
    const std::optional<qulonglong> value = wholeNumberIn(controls_.txtSeed, std::numeric_limits<unsigned>::max());
    if (value && *value >= 1) {
        seed = static_cast<unsigned>(*value);
        return true;
    }
    alert(QStringLiteral("The seed must be a whole number from 1 to %1.").arg(std::numeric_limits<unsigned>::max()),
          "Leave the field empty to draw the start from the sequence every launch repeats.");
    return false;
}

QString SimulatorController::mediumWords(bool withMemory, int tau, int functionType, bool brief) {
    if (brief) return withMemory ? QStringLiteral("memory tau %1, type %2").arg(tau).arg(functionType) : QStringLiteral("no memory");
    if (!withMemory) return QStringLiteral("without memory");
    return QStringLiteral("with memory, tau %1, function type %2").arg(tau).arg(functionType);
}

QString SimulatorController::startSettings(bool random) const {
    return random ? sideSettings(0, false) + QStringLiteral(", ") + densityWords() : sideSettings(0, false);
}

QString SimulatorController::historyCsv() const {
    QStringList header{QStringLiteral("step")};
    const QStringList names = historyNames();
    header += names;
    std::vector<const std::vector<double>*> lists = historyLists(0);
    if (comparing_) {
        for (const QString& name : names) header << QStringLiteral("second ") + name;
        for (const std::vector<double>* list : historyLists(1)) lists.push_back(list);
        header << QStringLiteral("differing cells");
        lists.push_back(&difference_);
    }
    QString csv = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    std::size_t entries = lists.front()->size();
    for (const std::vector<double>* list : lists) entries = std::min(entries, list->size());
    for (std::size_t i = 0; i < entries; ++i) {
        csv += QString::number(i);
        for (const std::vector<double>* list : lists) csv += QLatin1Char(',') + QString::number((*list)[i], 'f', 0);
        csv += QLatin1Char('\n');
    }
    return csv;
}

QString SimulatorController::startLines(const QString& prefix) const {
    if (!lastStart_) return {};
    QString how;
    if (lastStart_->fromFile)
        how = QStringLiteral("from the file %1").arg(lastStart_->file);
    else if (lastStart_->seed)
        how = QStringLiteral("random, seed %1").arg(*lastStart_->seed);
    else
        how = QStringLiteral("random, no seed (the sequence every launch repeats)");
    QString lines = prefix + QStringLiteral("start: ") + how + QLatin1Char('\n') + prefix +
                    QStringLiteral("settings: ") + lastStart_->settings + QLatin1Char('\n');
    if (!lastStart_->compared.isEmpty())
        lines += prefix + QStringLiteral("compared with: ") + lastStart_->compared + QLatin1Char('\n');
    return lines;
}

std::vector<std::string> SimulatorController::patternComments() const {
    std::vector<std::string> lines;
    for (const QString& line : startLines(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
    return lines;
}

bool SimulatorController::sizeAccepted(int columns, int rows) {
    const auto cells = static_cast<std::int64_t>(columns) * rows;
    if (columns >= automata::kMinSide && rows >= automata::kMinSide && cells <= automata::kMaxCells) return true;
    alert(QStringLiteral("A lattice of %1 x %2 cells cannot be simulated: it needs at least %3 rows and %3 "
                         "columns, and at most %4 cells.")
              .arg(columns)
              .arg(rows)
              .arg(automata::kMinSide)
              .arg(automata::kMaxCells));
    return false;
}

bool SimulatorController::layoutAccepted(QSize view) {
    const int axis = controls_.popupOrientation->currentData().toInt();
    const int width = view.width();
    const int height = view.height();
    if (display::hasIsometricLayout(axis, width, height)) return true;
    // Without it the picture would stay empty; say what would fit instead.
    QStringList fitting;
    for (int i = 0; i < controls_.popupOrientation->count(); ++i)
        if (display::hasIsometricLayout(controls_.popupOrientation->itemData(i).toInt(), width, height))
            fitting << QStringLiteral("\u201c%1\u201d").arg(controls_.popupOrientation->itemText(i));
    QStringList sizes;
    // A taller or a narrower picture always fits in the end; the searches stop there.
    int taller = std::max(height, 1);
    while (!display::hasIsometricLayout(axis, width, taller) && taller < 4 * width + 8) ++taller;
    if (display::hasIsometricLayout(axis, width, taller))
        sizes << QStringLiteral("at least %1 pixels high").arg(taller);
    int narrower = width;
    while (narrower > 1 && !display::hasIsometricLayout(axis, narrower, height)) --narrower;
    if (narrower >= 1 && display::hasIsometricLayout(axis, narrower, height))
        sizes << QStringLiteral("at most %1 pixels wide").arg(narrower);
    QString reason = QStringLiteral("With the orientation \u201c%1\u201d, a picture of %2 x %3 pixels has no room for "
                                    "the lattice's rows.")
                         .arg(controls_.popupOrientation->currentText())
                         .arg(width)
                         .arg(height);
    // "a", "a or b", "a, b or c".
    const auto either = [](QStringList items) {
        const QString last = items.takeLast();
        return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    };
    QStringList remedies;
    if (!sizes.isEmpty()) remedies << QStringLiteral("make the lattice window's picture %1").arg(either(sizes));
    if (!fitting.isEmpty()) remedies << QStringLiteral("choose %1").arg(either(fitting));
    if (!remedies.isEmpty()) {
        QString remedy = remedies.join(QStringLiteral(", or "));
        remedy[0] = remedy[0].toUpper();
        reason += QLatin1Char(' ') + remedy + QLatin1Char('.');
    }
    alert(QStringLiteral("The 3D picture does not fit the lattice window."), reason.toStdString());
    return false;
}

bool SimulatorController::randomStart(QSize view, std::optional<unsigned> seed) {
    if (!enable3D_) {
        const int cellSize = prepareFlatDrawer();
        const int columns = static_cast<int>(view.width() / static_cast<double>(cellSize));
        const int rows = static_cast<int>(view.height() / static_cast<double>(cellSize));
        if (!sizeAccepted(columns, rows)) return false;
        for (int side = 0; side < sides(); ++side) setupFlatRandom(side, columns, rows, seed);
        controls_.txtHeight->setText(QString::number(rows));
        controls_.txtWidth->setText(QString::number(columns));
        latticeView_->setImage(pictureOfSides([this](int side) { return flatInitialImage(side); }));
        return true;
    }
    const int columns = intValue(controls_.txtWidth);
    const int rows = intValue(controls_.txtHeight);
    if (!sizeAccepted(columns, rows)) return false;
    for (int side = 0; side < sides(); ++side) setupIsometricRandom(side, columns, rows, seed);
    latticeView_->setImage(
        pictureOfSides([this, view](int side) { return isometricInitialImage(side, view.width(), view.height()); }));
    return true;
}

bool SimulatorController::fileStart() {
    // The file may have gone or changed since it was chosen: it is read again, once, and the
    // lattice starts from the cells this read checked.
    support::Result<automata::ConfigContent> content =
        automata::readConfigFile(fsPath(pending_->path), fileFormat(), automata::Diagnostics::Written);
    if (!content) {
        pending_.reset();
        alert(kInvalidFile, content.error());
        return false;
    }
    const PendingFile file = PendingFile::checked(pending_->path, content->check);
    pending_ = file;
    if (const support::Result<> match = file.matches(typeOfMedium_, controls_.sliderTau->value()); !match) {
        alert(QStringLiteral("Simulated automata and loaded file doesn't match."), match.error());
        return false;
    }
    if (!enable3D_) {
        const int cellSize = controls_.sliderCellSize->value();
        if (const support::Result<> fits = file.fitsScreen(cellSize, screen_); !fits) {
            alert(QString::asprintf("Size %d x %d of the configuration too long for screen size.", file.rows,
                                    file.columns),
                  fits.error());
            return false;
        }
        const int height = file.rows * cellSize;
        const int width = file.columns * cellSize;
        support::trace("Espacio de %d %d\n", file.rows, file.columns);
        // The 22 points stand for a title bar; here the window manager draws it, and the
        // window's content area is exactly the picture.
        support::trace("Ventana de %lf %lf\n", static_cast<double>(height + 22), static_cast<double>(width));
        latticeWindow_->resize(comparing_ ? sideBySideSize({width, height}) : QSize(width, height));
        prepareFlatDrawer();
    }
    // Each side reads the same cells; the second takes them into its own medium.
    for (int side = sides() - 1; side >= 0; --side) {
        automata::ConfigContent cells = side == 0 ? std::move(*content) : *content;
        const support::Result<> started = enable3D_ ? startIsometricFromFile(side, std::move(cells))
                                                    : startFlatFromFile(side, std::move(cells));
        if (!started) {
            alert(kInvalidFile, started.error());
            return false;
        }
    }
    if (!enable3D_) {
        latticeView_->setImage(pictureOfSides([this](int side) { return flatInitialImage(side); }));
    } else {
        const QSize view = comparing_ ? sidePictureSize(latticeView_->size()) : latticeView_->size();
        latticeView_->setImage(pictureOfSides(
            [this, view](int side) { return isometricInitialImage(side, view.width(), view.height()); }));
    }
    controls_.txtWidth->setText(QString::number(file.columns));
    controls_.txtHeight->setText(QString::number(file.rows));
    return true;
}

// ---- Running ----------------------------------------------------------------------------

void SimulatorController::enter(RunState state) {
    // A tick in flight comes before the action that changes the state: a Stop shows it.
    ticks_.finish();
    overran_ = false;
    state_ = state;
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
    if (isAnimating(state_)) {
        enter(RunState::Ready);
        refreshPlot();
        return;
    }
    for (int side = 0; side < sides(); ++side) applyPanel(side);
    enter(RunState::Running);
    revealLattice();
}

void SimulatorController::clickPlay() {
    if (isAnimating(state_)) return;
    for (int side = 0; side < sides(); ++side) applyPanel(side);
    enter(RunState::Playing);
    revealLattice();
}

void SimulatorController::clickPause() {
    if (!isAnimating(state_)) return;
    enter(RunState::Ready);
    refreshPlot();
}

void SimulatorController::clickStep() {
    refreshEvolution();
    refreshPlot();
    revealLattice();
}

void SimulatorController::clickBack() {
    ticks_.finish();
    if (isAnimating(state_) || !hasLattice()) return;
    const int target = activeStep() - 1;
    const int earliest = earliestBack();
    if (earliest < 0 || target < earliest) return;
    latticeView_->setImage(restoreStep(target));
    showCounters();
    refreshPlot();
    offerBack();
}

int SimulatorController::earliestBack() const {
    int earliest = earliestStepBack(0);
    // Compared, as far as both lattices reach.
    if (comparing_ && earliest >= 0) {
        const int second = earliestStepBack(1);
        earliest = second < 0 ? -1 : std::max(earliest, second);
    }
    return earliest;
}

QImage SimulatorController::restoreStep(int target) {
    // A flat picture shows the lattice alone. An isometric one shows the blocks of the last
    // steps too, so those steps are drawn again, on a stack started just before them.
    const int earliest = earliestBack();
    const int inView = enable3D_ ? isometricStepsInView() : 0;
    const int drawFrom = !enable3D_ ? target : inView < 0 ? earliest : std::max(earliest, target - inView);
    // Each side from its own copy, which need not be of the same step.
    for (int side = 0; side < sides(); ++side)
        for (int at = restoreAtOrBefore(side, drawFrom); at < drawFrom; ++at) advanceUndrawn(side);
    if (comparing_) difference_.resize(historyLists(0).front()->size());
    QImage picture = enable3D_ ? restackedPicture() : flatPicture();
    for (int at = drawFrom; at < target; ++at) picture = stepPicture();
    return picture;
}

void SimulatorController::offerBack() {
    const int earliest = state_ == RunState::Ready && hasLattice() ? earliestBack() : -1;
    controls_.btnBack->setEnabled(earliest >= 0 && activeStep() > earliest);
}

void SimulatorController::clickClear() {
    enter(RunState::Idle);
    refreshPlot();
    if (!enable3D_) {
        latticeView_->setImage(pictureOfSides([this](int side) { return clearFlat(side); }));
    } else {
        for (int side = 0; side < sides(); ++side) clearIsometric(side);
        latticeView_->setImage(QImage());
    }
    difference_.clear();
    recordDifference();
    showCounters();
    controls_.txtTimes->setText(QStringLiteral("0"));
}

void SimulatorController::speedChanged() {
    controls_.txtSpeed->setText(QString::number(controls_.sliderSpeed->value()));
    if (!isAnimating(state_)) return;
    ticks_.finish();
    animation_->stop();
    animation_->start(controls_.sliderSpeed->value(), hasLattice());
}

void SimulatorController::goToStep() {
    ticks_.finish();
    if (!hasLattice()) {
        alert(QStringLiteral("There is no lattice to step yet: start a simulation first."));
        return;
    }
    if (isAnimating(state_)) {
        alert(QStringLiteral("Stop the simulation before going to a step."));
        return;
    }
    const std::optional<qulonglong> typed = wholeNumberIn(controls_.txtGoToStep, std::numeric_limits<int>::max());
    if (!typed) {
        alert(QStringLiteral("The step to go to must be a whole number from 0 to %1.").arg(std::numeric_limits<int>::max()));
        return;
    }
    const auto target = static_cast<int>(*typed);
    const int now = activeStep();
    if (target <= now) {
        alert(QStringLiteral("The lattice is at step %1 already: Go to step runs forward only.").arg(now));
        return;
    }
    const int steps = target - now;
    // Flat pictures show the lattice alone; an isometric one the last steps' blocks too, so those
    // steps are drawn (what the stack held before them has moved out of the picture by then).
    const int inView = enable3D_ ? isometricStepsInView() : 0;
    const int drawFrom = !enable3D_ ? steps : inView < 0 ? 0 : std::max(0, steps - inView);

    QProgressDialog progress(QStringLiteral("Running to step %1…").arg(target), QStringLiteral("Cancel"), 0, steps, this);
    // Nothing else may touch the lattice meanwhile, the lattice window included.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QImage last;
    int made = 0;
    for (; made < steps; ++made) {
        if (sinceEvents.elapsed() >= 40) {
            progress.setValue(made);
            sinceEvents.restart();
            if (progress.wasCanceled()) break;
        }
        if (made < drawFrom) {
            stepUndrawn();
            continue;
        }
        last = stepPicture();
    }
    progress.reset();
    if (!enable3D_)
        latticeView_->setImage(flatPicture());
    else  // cancelled before the steps drawn: a new stack from the step reached
        latticeView_->setImage(made > drawFrom ? last : restackedPicture());
    showCounters();
    refreshPlot();
    offerBack();
}

void SimulatorController::refreshEvolution() {
    ticks_.finish();
    showEvolution(stepPicture());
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
    if (!ticks_.start([this] { return stepPicture(); })) overran_ = true;
}

void SimulatorController::showEvolution(const QImage& picture) {
    latticeView_->setImage(picture);
    showCounters();
    offerBack();
    if (!animation_->isActive()) return;
    animation_->count();
    // Started from the event loop, never from inside an action that waits for this tick.
    if (std::exchange(overran_, false))
        QTimer::singleShot(0, this, [this] {
            if (animation_->isActive()) tick(AnimationTimer::Tick::Due);
        });
}

void SimulatorController::refreshPlot() {
    const QSize size = controls_.plotView->size();
    drawPlot(size.width(), size.height());
    if (!comparing_) return;
    // Compared: both populations, the second dashed, over the cells that differ.
    const std::vector<graphics::Color> colours = historyColours();
    std::vector<plot::Series> sides[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<const std::vector<double>*> lists = historyLists(side);
        for (std::size_t k = 0; k < lists.size(); ++k) sides[side].push_back({*lists[k], colours[k]});
    }
    controls_.plotView->setImage(
        comparisonPlotter_.plot(size.width(), size.height(), sides[0], sides[1], difference_, graphics::kBlack).image());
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

// ---- Files ------------------------------------------------------------------------------

void SimulatorController::clickSaveAs() {
    ticks_.finish();
    // A drawer with no lattice would write a file of no rows, which no load accepts; said
    // before the user picks a name for nothing.
    if (!hasLattice()) {
        alert(QStringLiteral("There is no lattice to save yet: start a simulation first."));
        return;
    }
    const std::optional<QString> path = dialogs_.askSavePath(this);
    if (!path) return;
    if (const support::Result<> saved = saveActive(fsPath(*path)); !saved)
        alert(QStringLiteral("The configuration could not be written to %1.").arg(*path), saved.error());
}

void SimulatorController::clickLoadFile() {
    const std::optional<QString> path = dialogs_.askOpenPath(this);
    if (!path) return;
    loadFile(*path);
}

void SimulatorController::openFile(const QString& path) {
    if (refusedWhileRecording(path)) return;
    // Links resolved, as the dialogs and drops give paths.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const QString file = resolved.isEmpty() ? path : resolved;
    if (QFileInfo(file).suffix().compare(QLatin1String("rle"), Qt::CaseInsensitive) == 0) {
        // Only where the Start button would: while Play animates nothing, the import refuses.
        if (!hasLattice() && runControls(state_).start) {
            start();
            if (!hasLattice()) return;  // Start said why
            clickClear();
        }
        patterns_.importFile(file, state_, enable3D_);
        return;
    }
    loadFile(file);
    // Chosen as the start, so that the next Start uses it.
    if (pending_) controls_.conditionChoices[1]->click();
}

void SimulatorController::loadFile(const QString& path) {
    const automata::FileCheck check = automata::checkConfigFile(fsPath(path), fileFormat());
    if (!check.valid()) {
        pending_.reset();
        controls_.lblFile->setText(QString());
        alert(kInvalidFile, check.status.error());
        return;
    }
    pending_ = PendingFile::checked(path, check);
    controls_.lblFile->setText(path);
}

void SimulatorController::clickExportAnimation() {
    ticks_.finish();
    recording_ = true;
    // The steps already made that Back reaches can be recorded again, from the earliest.
    const int earliest = state_ == RunState::Ready && hasLattice() ? earliestBack() : -1;
    const int stepsBack = earliest >= 0 ? activeStep() - earliest : 0;
    const int made = animationExport_.record(
        state_, hasLattice(),
        {latticeView_->image(), AnimationTimer::periodFor(controls_.sliderSpeed->value()),
         [this] { return stepWhileAnswering(); }, stepsBack, earliest,
         [this, earliest] {
             latticeView_->setImage(restoreStep(earliest));
             showCounters();
             return latticeView_->image();
         }});
    recording_ = false;
    // A program told to end while a step was in flight shows it, so that the counters agree.
    ticks_.finish();
    if (made > 0) refreshPlot();
}

std::optional<QImage> SimulatorController::stepWhileAnswering() {
    [[maybe_unused]] const bool started = ticks_.start([this] { return stepPicture(); });
    assert(started && "a recording steps only after the tick before was shown");
    if (!ticks_.waitShown()) return std::nullopt;
    return latticeView_->image();
}

bool SimulatorController::refusedWhileRecording(const QString& path) {
    if (!recording_) return false;
    alert(QStringLiteral("%1 was not opened: an animation is being recorded.").arg(QFileInfo(path).fileName()),
          "Open it again once the recording has ended or was cancelled.");
    return true;
}

// ---- Painting ---------------------------------------------------------------------------

void SimulatorController::pointerOnLattice(QPoint pixel, Qt::MouseButton button, bool drag) {
    const bool canPaint = !isAnimating(state_) && !recording_ && !enable3D_ && hasLattice();
    if (!canPaint || (button != Qt::LeftButton && button != Qt::RightButton)) {
        brush_.lift();
        return;
    }
    const int state = button == Qt::LeftButton ? controls_.popupPaintState->currentData().toInt() : 0;
    if (comparing_) {
        // Either picture paints the same cells of both lattices.
        const int size = flatCellSize();
        const std::optional<SidePixel> at =
            sidePixel(pixel, QSize(sideGrid(0).columns() * size, sideGrid(0).rows() * size));
        if (!at) {
            brush_.lift();
            return;
        }
        pixel = at->pixel;
    }
    bool painted = false;
    for (const QPoint cell : brush_.stroke(pixel, flatCellSize(), drag))
        painted = editActiveCell(cell.x(), cell.y(), state) || painted;
    if (painted) showEdits();
}

void SimulatorController::showEdits() {
    latticeView_->setImage(flatPicture());
    showCounters();
    offerBack();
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

template <class Picture>
QImage SimulatorController::pictureOfSides(Picture picture) {
    QImage first = picture(0);
    if (!comparing_) return first;
    const QImage second = picture(1);
    return sideBySide(first, second, sideSettings(0, true), sideSettings(1, true));
}

QImage SimulatorController::stepPicture() {
    QImage picture = pictureOfSides([this](int side) { return evolutionImage(side); });
    recordDifference();
    return picture;
}

void SimulatorController::stepUndrawn() {
    for (int side = 0; side < sides(); ++side) advanceUndrawn(side);
    recordDifference();
}

QImage SimulatorController::flatPicture() {
    return pictureOfSides([this](int side) { return flatCurrentImage(side); });
}

QImage SimulatorController::restackedPicture() {
    return pictureOfSides([this](int side) { return isometricRestacked(side); });
}

void SimulatorController::recordDifference() {
    if (!comparing_) return;
    difference_.push_back(static_cast<double>(simulation::differentCells(sideGrid(0), sideGrid(1))));
}

void SimulatorController::showCounters() {
    writeCounters();
    showSecondCounters();
}

void SimulatorController::showSecondCounters() {
    secondCounters_->setVisible(comparing_ && hasLattice());
    if (!secondCounters_->isVisible()) return;
    secondCounters_->setText(QStringLiteral("Second medium: %1. Cells that differ: %2")
                                 .arg(counterWords(1))
                                 .arg(static_cast<qulonglong>(simulation::differentCells(sideGrid(0), sideGrid(1)))));
}

}  // namespace window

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
      ticks_([this](const QImage& picture, const std::string& failure) { showEvolution(picture, failure); }) {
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

void SimulatorController::alert(const session::Refusal& refusal) {
    alert(QString::fromStdString(refusal.message), refusal.reason);
}

// ---- Start ------------------------------------------------------------------------------

void SimulatorController::start() { beginStart(useInputFile_, std::nullopt, true); }

void SimulatorController::sameStart() {
    const std::optional<session::StartRecord>& last = session().lastStart();
    if (!session().canStartAgain()) return;
    if (last->seed) controls_.txtSeed->setText(QString::number(*last->seed));
    beginStart(last->fromFile, last->seed, false);
}

void SimulatorController::beginStart(bool fromFile, std::optional<unsigned> seed, bool seedFromField) {
    // Chosen before any check: a refused Start has already chosen its pictures.
    session().chooseView(controls_.chkEnable3D->checkState() == Qt::Checked ? session::View::Isometric
                                                                           : session::View::Flat);
    // A refused Start leaves the lattices as they were, compared or not.
    if (!startLattices(fromFile, seed, seedFromField)) return;
    controls_.btnSameStart->setEnabled(session().canStartAgain());
    enter(RunState::Ready);
    showCounters();
    revealLattice();
}

bool SimulatorController::startLattices(bool fromFile, std::optional<unsigned>& seed, bool seedFromField) {
    const bool comparing = comparePanel_->chosen();
    const QSize view = comparing ? sidePictureSize(latticeView_->size()) : latticeView_->size();
    if (fromFile && !pending_) {
        alert(kInvalidFile, "No configuration file was chosen with Load, or the last one chosen was refused.");
        return false;
    }
    if (!fromFile && seedFromField && !seedOfStart(seed)) return false;
    if (!fromFile) seed = session::seedToDraw(comparing, seed);
    if (enable3D() && !layoutAccepted(view)) return false;
    return fromFile ? fileStart(comparing) : randomStart(comparing, view, seed);
}

bool SimulatorController::seedOfStart(std::optional<unsigned>& seed) {
    const session::Outcome<std::optional<unsigned>> typed =
        session::seedFromText(controls_.txtSeed->text().trimmed().toStdString());
    if (!typed) {
        alert(typed.refusal());
        return false;
    }
    seed = *typed;
    return true;
}

std::vector<std::string> SimulatorController::patternComments() const { return session().patternComments(); }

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

bool SimulatorController::randomStart(bool comparing, QSize view, std::optional<unsigned> seed) {
    int columns = 0;
    int rows = 0;
    if (!enable3D()) {
        const int cellSize = prepareFlatPictures();
        columns = static_cast<int>(view.width() / static_cast<double>(cellSize));
        rows = static_cast<int>(view.height() / static_cast<double>(cellSize));
    } else {
        columns = intValue(controls_.txtWidth);
        rows = intValue(controls_.txtHeight);
    }
    if (const session::Outcome<> size = session::sizeAccepted(columns, rows); !size) {
        alert(size.refusal());
        return false;
    }
    if (!startWith(randomStartWork(comparing, columns, rows, seed, enable3D() ? std::optional(view) : std::nullopt)))
        return false;
    if (!enable3D()) {
        controls_.txtHeight->setText(QString::number(rows));
        controls_.txtWidth->setText(QString::number(columns));
    }
    return true;
}

bool SimulatorController::startWith(const StartWork& work) {
    StartOutcome outcome;
    const std::string failure = lendForWork(QStringLiteral("Starting the lattice…"), false,
                                            [&](LatticeRun& lattice, WorkProgress&) { outcome = work(lattice); });
    if (!failure.empty()) {
        alert(QStringLiteral("The lattice could not be started."), failure);
        return false;
    }
    if (!outcome.started) {
        alert(kInvalidFile, outcome.started.error());
        return false;
    }
    latticeView_->setImage(outcome.picture);
    return true;
}

bool SimulatorController::fileStart(bool comparing) {
    // The file may have gone or changed since it was chosen: it is read again, once, and the
    // lattice starts from the cells this read checked.
    std::optional<support::Result<automata::ConfigContent>> read;
    if (const std::string failure = readingFiles(QStringLiteral("Reading %1…").arg(QFileInfo(pending_->path).fileName()),
                                                 [&, path = fsPath(pending_->path), &format = fileFormat()] {
                                                     read = automata::readConfigFile(path, format,
                                                                                     automata::Diagnostics::Written);
                                                 });
        !failure.empty())
        read = support::Result<automata::ConfigContent>(support::fail(failure));
    support::Result<automata::ConfigContent>& content = *read;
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
    if (!enable3D()) {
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
        latticeWindow_->resize(comparing ? sideBySideSize({width, height}) : QSize(width, height));
        prepareFlatPictures();
    }
    // Each side reads the same cells; the second takes them into its own medium.
    const QSize view = comparing ? sidePictureSize(latticeView_->size()) : latticeView_->size();
    if (!startWith(fileStartWork(comparing, std::move(*content), QFileInfo(file.path).fileName().toStdString(),
                                 enable3D() ? std::optional(view) : std::nullopt)))
        return false;
    controls_.txtWidth->setText(QString::number(file.columns));
    controls_.txtHeight->setText(QString::number(file.rows));
    return true;
}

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
    if (const std::string failure = lendForWork(QStringLiteral("Going back to step %1…").arg(target), false,
                                                [&](LatticeRun& lattice, WorkProgress&) {
                                                    picture = restoreStep(lattice, target);
                                                });
        !failure.empty())
        alert(QStringLiteral("The lattice could not go back to step %1.").arg(target), failure);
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
    controls_.txtSpeed->setText(QString::number(controls_.sliderSpeed->value()));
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
    const std::string failure = lendForWork(
        QStringLiteral("Running to step %1…").arg(*target), true, [&](LatticeRun& lattice, WorkProgress& progress) {
            WorkPoll poll(progress);
            QImage last;
            const int made = lattice.session().run(steps, drawFrom, poll, [&] { last = lattice.stepped(); });
            if (lattice.session().view() == session::View::Flat)
                picture = lattice.flat();
            else  // cancelled before the steps drawn: a new stack from the step reached
                picture = made > drawFrom ? last : lattice.restacked();
        });
    if (!failure.empty()) alert(QStringLiteral("The lattice could not be run to step %1.").arg(*target), failure);
    latticeView_->setImage(picture);
    showCounters();
    refreshPlot();
    offerBack();
}

void SimulatorController::refreshEvolution() { showEvolution(run().step()); }

std::string SimulatorController::lendForWork(const QString& text, bool cancellable,
                                             const std::function<void(LatticeRun&, WorkProgress&)>& work) {
    run();  // any step in flight first
    std::unique_ptr<LatticeRun> lent = std::move(run_);
    busy_ = true;
    std::string failure =
        runLongWork(this, text, cancellable, [&](WorkProgress& progress) { work(*lent, progress); });
    busy_ = false;
    run_ = std::move(lent);
    return failure;
}

std::string SimulatorController::readingFiles(const QString& text, const std::function<void()>& work) {
    busy_ = true;
    std::string failure = runLongWork(this, text, false, [&](WorkProgress&) { work(); });
    busy_ = false;
    return failure;
}

bool SimulatorController::lendForStep() {
    if (ticks_.inFlight()) return false;
    LatticeRun* lent = run_.get();
    assert(lent && "a step is lent only the run the window holds");
    [[maybe_unused]] const bool started = ticks_.start([lent] { return lent->step(); });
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
    if (busy_ || !lendForStep()) overran_ = true;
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
    // A drawer with no lattice would write a file of no rows, which no load accepts; said
    // before the user picks a name for nothing.
    if (!hasLattice()) {
        alert(QStringLiteral("There is no lattice to save yet: start a simulation first."));
        return;
    }
    const std::optional<QString> path = dialogs_.askSavePath(this);
    if (!path) return;
    support::Result<> saved;
    const std::string failure =
        lendForWork(QStringLiteral("Saving %1…").arg(QFileInfo(*path).fileName()), false,
                    [&, file = fsPath(*path)](LatticeRun& lattice, WorkProgress&) { saved = lattice.session().save(file); });
    if (!failure.empty()) saved = support::fail(failure);
    if (!saved) alert(QStringLiteral("The configuration could not be written to %1.").arg(*path), saved.error());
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
        if (!hasLattice() && runControls(state()).start) {
            start();
            if (!hasLattice()) return;  // Start said why
            clickClear();
        }
        patterns_.importFile(file, state(), enable3D());
        return;
    }
    loadFile(file);
    // Chosen as the start, so that the next Start uses it.
    if (pending_) controls_.conditionChoices[1]->click();
}

void SimulatorController::loadFile(const QString& path) {
    automata::FileCheck check;
    if (const std::string failure =
            readingFiles(QStringLiteral("Checking %1…").arg(QFileInfo(path).fileName()),
                         [&, file = fsPath(path), &format = fileFormat()] { check = automata::checkConfigFile(file, format); });
        !failure.empty())
        check.status = support::fail(failure);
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
    run();  // the lattice after any step in flight
    recording_ = true;
    // The steps already made that Back reaches can be recorded again, from the earliest.
    const int earliest = state() == RunState::Ready && hasLattice() ? session().earliestBack() : -1;
    const int stepsBack = earliest >= 0 ? session().step() - earliest : 0;
    const int made = animationExport_.record(
        state(), hasLattice(),
        {latticeView_->image(), AnimationTimer::periodFor(controls_.sliderSpeed->value()),
         [this] { return stepWhileAnswering(); }, stepsBack, earliest,
         [this, earliest] {
             latticeView_->setImage(restoreStep(run(), earliest));
             showCounters();
             return latticeView_->image();
         }});
    recording_ = false;
    // A program told to end while a step was in flight shows it, so that the counters agree.
    ticks_.finish();
    if (made > 0) refreshPlot();
}

std::optional<QImage> SimulatorController::stepWhileAnswering() {
    [[maybe_unused]] const bool started = lendForStep();
    assert(started && "a recording steps only after the tick before was shown");
    if (!ticks_.waitShown()) return std::nullopt;
    return latticeView_->image();
}

bool SimulatorController::refusedWhileRecording(const QString& path) {
    if (busy_) {
        alert(QStringLiteral("%1 was not opened: the window is busy with the lattice.").arg(QFileInfo(path).fileName()),
              "Open it again once the work in progress has ended.");
        return true;
    }
    if (!recording_) return false;
    alert(QStringLiteral("%1 was not opened: an animation is being recorded.").arg(QFileInfo(path).fileName()),
          "Open it again once the recording has ended or was cancelled.");
    return true;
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
}

void SimulatorController::showSecondCounters() {
    secondCounters_->setVisible(comparing() && hasLattice());
    if (!secondCounters_->isVisible()) return;
    secondCounters_->setText(QStringLiteral("Second medium: %1. Cells that differ: %2")
                                 .arg(QString::fromStdString(session().counterWords(1)))
                                 .arg(static_cast<qulonglong>(session().differingCells())));
}

}  // namespace window

// SimulatorController: Start and Same start with their checks, and the window's files (Save,
// Load, files handed over, the animation export).
#include "window/SimulatorController.h"

#include "window/ControllerParts.h"
#include "window/SideBySide.h"
#include "display/BlockPlane.h"
#include "session/Session.h"
#include "support/Trace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <optional>
#include <utility>

namespace window {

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
    // The zoom bounds follow the pictures: the cells of a flat start, the pixels of a 3D one.
    latticeView_->setPictureLayout(comparing(), enable3D() ? 1 : run().cellSize());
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
    // No Cancel: a start stopped halfway would leave neither the old lattice nor the new one.
    const WorkOutcome done = lendForWork(QStringLiteral("Starting the lattice…"), false,
                                         [&](LatticeRun& lattice, WorkProgress&) { outcome = work(lattice); });
    if (!done.failure.empty()) {
        alert(QStringLiteral("The lattice could not be started."), done.failure);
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
    // Cancelled while the file is read, the Start changes nothing.
    std::optional<support::Result<automata::ConfigContent>> read;
    const WorkOutcome reading =
        readingFiles(QStringLiteral("Reading %1…").arg(QFileInfo(pending_->path).fileName()),
                     [&, path = fsPath(pending_->path), &format = fileFormat()] {
                         read = automata::readConfigFile(path, format, automata::Diagnostics::Written);
                     });
    if (reading.cancelled) return false;
    if (!reading.failure.empty()) read = support::Result<automata::ConfigContent>(support::fail(reading.failure));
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
    // Cancelled, the file is not put in place: an old one stays as it was.
    support::Result<> saved;
    const WorkOutcome saving =
        lendForWork(QStringLiteral("Saving %1…").arg(QFileInfo(*path).fileName()), true,
                    [&, file = fsPath(*path)](LatticeRun& lattice, WorkProgress&) { saved = lattice.session().save(file); });
    if (saving.cancelled) return;
    if (!saving.failure.empty()) saved = support::fail(saving.failure);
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
    // Cancelled, the file chosen before stays chosen.
    automata::FileCheck check;
    const WorkOutcome checking =
        readingFiles(QStringLiteral("Checking %1…").arg(QFileInfo(path).fileName()),
                     [&, file = fsPath(path), &format = fileFormat()] { check = automata::checkConfigFile(file, format); });
    if (checking.cancelled) return;
    if (!checking.failure.empty()) check.status = support::fail(checking.failure);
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
    [[maybe_unused]] const bool started = lendForStep(false);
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

}  // namespace window

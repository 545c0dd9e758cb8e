/*
 * Binds the form of a two-state, Life-like automaton to its flat and isometric drawers. Rules
 * travel as strings of neighbour counts: birth() and survival() read them from a side's fields,
 * and setupRandom, startFromFile and applyPanel pass them to the model with that side's memory
 * settings. Counts and the alive density come back for the counters, plot and history.
 * sideSettings and activeRleRule go the other way and rebuild the digits from the lattice in use.
 * The base class calls the overrides, and the constructor must hand it the widgets first.
 */
#include "window/tolvika/Controller.h"

#include "patterns/RuleNotation.h"
#include "simulation/Comparison.h"
#include "support/Trace.h"
#include "ui_TolvikaController.h"

#include <QMenu>
#include <QIntValidator>
#include <QRegularExpressionValidator>

#include <cmath>
#include <cstdio>

namespace tolvika {
namespace {

// NaN stands for a figure that could not be computed and shows as a dash; a number gets four
// decimals, so 0.25 shows as 0.2500.
QString statistic(double value) {
    return std::isnan(value) ? QStringLiteral("—") : QString::asprintf("%.4lf", value);
}

}  // namespace

// setupUi creates the widgets, so it comes before every other use of the form. The lattice window
// belongs to the base class, which is already constructed here.
Controller::Controller(desktop::UserDialogs& dialogs, const window::Environment& environment)
    : DrawerController(dialogs, environment, QStringLiteral("windowLattice")),
      ui_(std::make_unique<Ui::TolvikaController>()) {
    ui_->setupUi(this);
    latticeWindow()->setWindowTitle(QStringLiteral("Tolvika lattice"));
    // A rule names neighbour counts 0 to 8, one digit each: the fields take nothing else.
    const QRegularExpression digits(QStringLiteral("[0-8]*"));
    // The pattern checks each character alone, so digits may repeat and come in any order. The
    // validators are children of their fields and go with them.
    for (QLineEdit* field : {ui_->txtBorn, ui_->txtSurvivors})
        field->setValidator(new QRegularExpressionValidator(digits, field));
    for (QLineEdit* field : {ui_->txtWidth, ui_->txtHeight}) field->setValidator(new QIntValidator(0, 1 << 26, field));
    // The data equals the item's index, which is what currentData().toInt() gives back when a
    // choice is read.
    for (int i = 0; i < ui_->popupFType->count(); ++i) ui_->popupFType->setItemData(i, i);
    for (int i = 0; i < ui_->popupOrientation->count(); ++i) ui_->popupOrientation->setItemData(i, i);
    // Tag 0 is the death slider; clickSlidersDensity treats any other tag as the alive one.
    for (window::RealSlider* slider : {ui_->sliderDensityDeath, ui_->sliderDensityAlive})
        connect(slider, &QSlider::valueChanged, this,
                [this, slider] { clickSlidersDensity(slider->property("tag").toInt()); });

    // The paint menu lists alive, dead; each item paints its state.
    const int paintStates[] = {1, 0};
    // paintStates has to cover every item of the popup, in the popup's order, as the loop is
    // bounded by the popup alone.
    for (int i = 0; i < ui_->popupPaintState->count(); ++i) ui_->popupPaintState->setItemData(i, paintStates[i]);
    auto* presetMenu = new QMenu(ui_->btnPresets);
    for (const Preset& preset : presets()) {
        // A single '&' in a menu item marks its mnemonic; "Day & Night" keeps its own.
        const QString name = QString::fromLatin1(preset.name).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // One arg call with three strings fills the markers in a single pass, so text put in for
        // one is not searched for the next. The Life preset reads "Life (B3/S23)", and "Day &&
        // Night (B3678/S34678)" is displayed with a single &.
        const QString label = QStringLiteral("%1 (B%2/S%3)").arg(name,
                                                                 QString::fromLatin1(preset.birth),
                                                                 QString::fromLatin1(preset.survival));
        // A preset here is a rule only: the density sliders keep their values. The reference stays
        // good because presets() returns a static vector.
        presetMenu->addAction(label, this, [this, &preset] {
            ui_->txtBorn->setText(QString::fromLatin1(preset.birth));
            ui_->txtSurvivors->setText(QString::fromLatin1(preset.survival));
        });
    }
    ui_->btnPresets->setMenu(presetMenu);

    // The controls this form adds or names in its own way are set after sharedControls and before
    // wireCommonControls, which takes the finished record.
    window::CommonControls c = window::sharedControls(*ui_);
    c.sectionButtons[0] = ui_->btnTypeOfLattice;
    c.sectionBoxes[0] = ui_->boxTypeOfLattice;
    c.sliderCellSize = ui_->sliderCellSize;
    c.chkEnable3D = ui_->chkBoxEnable3D;
    c.chkCubeEdges = ui_->chkBoxDisplayCubeSides;
    c.btnStart = ui_->btnStart;
    c.txtTimes = ui_->txtCounterTimes;
    c.plotView = ui_->imgViewPlot;
    // Birth comes first and survival second, the indexes 0 and 1 that birth() and survival() ask
    // for.
    c.ruleFields = {ui_->txtBorn, ui_->txtSurvivors};
    c.ruleLabel = "Born with, survives with";
    wireCommonControls(c);
    setBackBytes(kBackBytes);
}

// Ticks must end while ui_, plt_ and the overrides of this class still exist; after this body they
// are gone.
Controller::~Controller() { stopTicking(); }

const automata::FileFormat& Controller::fileFormat() const { return automata::kLifeFormat; }

// Field 0 of a side holds the births, field 1 the survivals. Each call reads the field anew and
// returns a copy.
std::string Controller::birth(int side) const { return sideRuleField(side, 0).toStdString(); }
std::string Controller::survival(int side) const { return sideRuleField(side, 1).toStdString(); }

void Controller::mediumChosen() { support::trace("Type of medium %d\n", typeOfMedium()); }

// Sets up both sides alike, whichever is in use, and returns the cell size as side 0's drawer
// reports it.
int Controller::prepareFlatDrawer() {
    for (display::LatticeLifeDrawer* drawer : {&flat(0), &flat(1)}) {
        drawer->setColorDeath(ui_->wColorDeath->color());
        drawer->setColorAlive(ui_->wColorAlive->color());
        drawer->setCellSize(ui_->sliderCellSize->value());
    }
    return flat(0).cellSize();
}

// One routine for both kinds of drawer. The side decides on memory and rule, while the densities
// are common to both sides. In the call with memory, tau and function type come before the
// densities and the rule last, unlike in changeToLatticeWM.
void Controller::setupRandom(int side, display::LifeModel& drawer, int columns, int rows,
                             std::optional<unsigned> seed) {
    const double death = ui_->sliderDensityDeath->doubleValue();
    const double alive = ui_->sliderDensityAlive->doubleValue();
    if (!sideWithMemory(side)) {
        std::puts("Se va por el normal\n");
        drawer.setupLattice(columns, rows, death, alive, birth(side), survival(side), seed);
    } else {
        std::puts("Se va por el de memoria\n");
        drawer.setupLatticeWMemory(columns, rows, sideTau(side), sideFunctionType(side), death, alive, birth(side),
                                   survival(side), seed);
    }
}

void Controller::setupFlatRandom(int side, int columns, int rows, std::optional<unsigned> seed) {
    setupRandom(side, flat(side), columns, rows, seed);
}
void Controller::setupIsometricRandom(int side, int columns, int rows, std::optional<unsigned> seed) {
    setupRandom(side, isometric(side), columns, rows, seed);
}

// The drawer has to be the one that belongs to side, since the rule and memory settings are picked
// by side alone. memoryTrace is the message for side 0 with memory, the one point where the flat
// and isometric callers differ.
support::Result<> Controller::startFromFile(int side, display::LifeModel& drawer, automata::ConfigContent&& content,
                                             const char* memoryTrace) {
    // Side 1 hands over its memory flag, tau, function type and rule together, instead of going by
    // the type of medium.
    if (side != 0)
        return simulation::startSideFromFile(drawer.simulation(), std::move(content),
                                             {sideWithMemory(1), sideTau(1), sideFunctionType(1), {birth(1), survival(1)}});
    // Medium 0 is the lattice without memory and passes function type 0; otherwise side 0's chosen
    // function type is used. Each path returns, so the content is moved only once.
    if (typeOfMedium() == 0) {
        std::puts("Se va por el normal\n");
        return drawer.simulation().startFromFile(std::move(content), {birth(0), survival(0)}, 0);
    }
    std::puts(memoryTrace);
    return drawer.simulation().startFromFile(std::move(content), {birth(0), survival(0)}, sideFunctionType(0));
}

support::Result<> Controller::startFlatFromFile(int side, automata::ConfigContent&& content) {
    return startFromFile(side, flat(side), std::move(content), "Se va por el de memoria\n");
}

support::Result<> Controller::startIsometricFromFile(int side, automata::ConfigContent&& content) {
    return startFromFile(side, isometric(side), std::move(content), "Se va por el con memoria\n");
}

// Colours, visible states, orientation and cube edges are all read from the form at the moment of
// the call. A box counts only when fully checked.
QImage Controller::isometricInitialImage(int side, int width, int height) {
    return isometric(side)
        .getInitialImage(ui_->wColorDeath->color(), ui_->wColorAlive->color(), ui_->wColorBackground->color(),
                         ui_->wColorCubeBorder->color(), ui_->chkBoxDeath->checkState() == Qt::Checked,
                         ui_->chkBoxAlive->checkState() == Qt::Checked, width, height,
                         ui_->popupOrientation->currentData().toInt(),
                         ui_->chkBoxDisplayCubeSides->checkState() == Qt::Checked)
        .image();
}

// Applies the panel to a lattice that is already set up, so no size, density or seed is passed.
// The isometric drawer is touched in 3D mode only; the background colour is not among the colours
// changed here, it goes in through isometricInitialImage.
void Controller::applyPanel(int side) {
    display::LifeModel& drawer = model(side);
    if (enable3D()) {
        isometric(side).changeDisplayColors(ui_->wColorDeath->color(), ui_->wColorAlive->color(),
                                            ui_->wColorCubeBorder->color());
        isometric(side).setDisplaySides(ui_->chkBoxDisplayCubeSides->checkState() == Qt::Checked);
    }
    // The rule goes first here, then tau and function type; the order differs from
    // setupLatticeWMemory.
    if (!sideWithMemory(side))
        drawer.changeToLattice(birth(side), survival(side));
    else
        drawer.changeToLatticeWM(birth(side), survival(side), sideTau(side), sideFunctionType(side));
}

void Controller::writeCounters() {
    const display::LifeModel& drawer = active();
    ui_->txtCounterDeath->setText(QString::number(drawer.getCounterDeath()));
    ui_->txtCounterAlive->setText(QString::number(drawer.getCounterAlive()));
    ui_->txtCounterTimes->setText(QString::number(drawer.getCurrentTime()));
}

QString Controller::counterWords(int side) const {
    const display::LifeModel& drawer = model(side);
    return QStringLiteral("dead %1, alive %2").arg(drawer.getCounterDeath()).arg(drawer.getCounterAlive());
}

// The size and the series must be set before the figures and the picture are asked for, as they
// describe that series.
void Controller::drawPlot(int width, int height) {
    plt_.setWidth(width);
    plt_.setHeight(height);
    plt_.setupAnalysisVariables(active().densityAlive());
    ui_->lblAverage->setText(statistic(plt_.getAverage()));
    ui_->lblVariance->setText(statistic(plt_.getVariance()));
    ui_->imgViewPlot->setImage(plt_.getInitialPlot().image());
}

QStringList Controller::historyNames() const { return {QStringLiteral("alive")}; }

// The alive count is drawn blue, whatever the cells' colours.
std::vector<graphics::Color> Controller::historyColours() const { return {graphics::kBlue}; }

// Points to the model's own list, which must outlive the use of the pointer. One list goes with
// one name and one colour.
std::vector<const std::vector<double>*> Controller::historyLists(int side) const {
    return {&model(side).densityAlive()};
}

// The slider that moved decides and the other takes the rest up to one: death moved to 0.3 sets
// alive to 0.7. Both values are written back, so sliders and texts agree.
void Controller::clickSlidersDensity(int tag) {
    auto d = ui_->sliderDensityDeath->floatValue();
    auto a = ui_->sliderDensityAlive->floatValue();
    if (tag == 0)
        a = static_cast<float>(1.0 - static_cast<double>(d));
    else
        d = static_cast<float>(1.0 - static_cast<double>(a));
    ui_->sliderDensityDeath->setFloatValue(d);
    ui_->sliderDensityAlive->setFloatValue(a);
    ui_->txtDensityDeath->setText(QString::number(static_cast<double>(d), 'f', 4));
    ui_->txtDensityAlive->setText(QString::number(static_cast<double>(a), 'f', 4));
}

// ---- Presets, editing and patterns ---------------------------------------------------------

const std::vector<Controller::Preset>& Controller::presets() {
    // Each entry is a name, the counts that give birth and the counts that survive. The vector is
    // static because the menu's actions hold references to its entries.
    static const std::vector<Preset> all{
        {"Life", "3", "23"},
        {"HighLife", "36", "23"},
        {"Seeds", "2", ""},
        {"Day & Night", "3678", "34678"},
        {"Replicator", "1357", "1357"},
        {"Maze", "3", "12345"},
        {"Diamoeba", "35678", "5678"},
        {"2x2", "36", "125"},
        {"Morley", "368", "245"},
    };
    return all;
}

// Describes the lattice in use, not the fields. Asking it for each count from 0 to 8 puts the
// digits in rising order without repeats: a rule typed as 323 reads 23.
QString Controller::sideSettings(int side, bool brief) const {
    const auto& simulation = model(side).simulation();
    const lifelike::LatticeLife& lattice = simulation.active();
    QString birth;
    QString survival;
    for (int n = 0; n <= 8; ++n) {
        if (lattice.born(n)) birth += QChar(u'0' + n);
        if (lattice.survives(n)) survival += QChar(u'0' + n);
    }
    // The call to arg binds to the bracketed text alone, before the +, so nothing in the words
    // from mediumWords is taken for a marker.
    return mediumWords(simulation.latticeType() != simulation::kPlain, simulation.memoryLattice().getTau(),
                       simulation.memoryLattice().functionType(), brief) +
           (brief ? QStringLiteral(", B%1/S%2") : QStringLiteral(", rule B%1/S%2")).arg(birth, survival);
}

// Reads the sliders as they stand now, which need not be the densities the lattice started with.
QString Controller::densityWords() const {
    return QStringLiteral("densities death %1 alive %2")
        .arg(ui_->sliderDensityDeath->doubleValue(), 0, 'f', 4)
        .arg(ui_->sliderDensityAlive->doubleValue(), 0, 'f', 4);
}

// Two states, 0 dead and 1 alive, the same values the paint menu stores.
int Controller::rleStates() const { return 2; }

// Only the outcome of the parse counts: an error is passed on with the parser's reason, and the
// parsed rule is dropped.
support::Result<> Controller::acceptsRleRule(const std::string& rule) const {
    if (support::Result<patterns::LifeRule> parsed = patterns::parseLifeRule(rule); !parsed)
        return support::fail(parsed.error());
    return {};
}

// Both fields change together or, when the rule cannot be parsed, not at all.
void Controller::fillRuleFields(const std::string& rule) {
    const support::Result<patterns::LifeRule> parsed = patterns::parseLifeRule(rule);
    if (!parsed) return;
    ui_->txtBorn->setText(QString::fromStdString(parsed->birth));
    ui_->txtSurvivors->setText(QString::fromStdString(parsed->survival));
}

// Rebuilds the rule from the lattice in use, so a pattern carries the rule its cells follow even
// if the fields were edited since. For Life, n = 3 adds '3' to the births, and 2 and 3 give the
// survivals "23".
support::Result<std::string> Controller::activeRleRule() const {
    const lifelike::LatticeLife& lattice = active().active();
    std::string birth;
    std::string survival;
    for (int n = 0; n <= 8; ++n) {
        if (lattice.born(n)) birth += static_cast<char>('0' + n);
        if (lattice.survives(n)) survival += static_cast<char>('0' + n);
    }
    return patterns::formatLifeRule(birth, survival);
}

}  // namespace tolvika

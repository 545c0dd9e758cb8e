/*
 * Binds the form of an excitable cell medium to its flat and isometric drawers. The constructor
 * builds the form, limits what its fields accept and hands the widgets to the base class, which
 * calls the overrides. Panel values flow through rule(), the density sliders and the side helpers
 * into setupRandom, the file starts and applyPanel; counts and density lists come back from the
 * models for the counters, plot and history. A side's settings and the rule for patterns are read
 * from the lattice, not the panel. Series, names and colours share one order: rest, excited,
 * refractory.
 */
#include "window/quendra/Controller.h"

#include "patterns/RuleNotation.h"
#include "simulation/Comparison.h"
#include "support/Trace.h"
#include "ui_QuendraController.h"

#include <QMenu>
#include <QIntValidator>
#include <QRegularExpressionValidator>

#include <cmath>

namespace quendra {
namespace {

// A slider's value to three decimals, as the density coupling works with them.
float toThousandths(float value) {
    // Rounds to the nearest thousandth: 0.3334 becomes 333.4, then 333, then 0.333.
    const float scaled = value * 1000.0f;
    return static_cast<float>(std::round(static_cast<double>(scaled)) / 1000.0);
}

}  // namespace

// The base class is constructed before ui_, so latticeWindow() can be used in the body, while the
// form's widgets exist only once setupUi has run.
Controller::Controller(desktop::UserDialogs& dialogs, const window::Environment& environment)
    : DrawerController(dialogs, environment, QStringLiteral("windowEvo")),
      ui_(std::make_unique<Ui::QuendraController>()) {
    ui_->setupUi(this);
    latticeWindow()->setWindowTitle(QStringLiteral("Quendra lattice"));
    // Only counts of 0 to 8 neighbours exist: the fields take nothing else.
    const QRegularExpression count(QStringLiteral("[0-8]"));
    // The validator matches the whole text, so a field holds at most one digit. Each validator is
    // a child of its field and is deleted with it.
    for (QLineEdit* field : {ui_->txtTheta1, ui_->txtTheta2})
        field->setValidator(new QRegularExpressionValidator(count, field));
    for (QLineEdit* field : {ui_->txtWidth, ui_->txtHeight}) field->setValidator(new QIntValidator(0, 1 << 26, field));
    // Each item carries its own index as data, because the choice is read back through
    // currentData().toInt(). Without the data every choice would read as 0.
    for (int i = 0; i < ui_->popupFType->count(); ++i) ui_->popupFType->setItemData(i, i);
    for (int i = 0; i < ui_->popupOrientation->count(); ++i) ui_->popupOrientation->setItemData(i, i);
    // The form gives each slider a "tag" property that tells clickSlidersDensity which one moved:
    // 0 rest, 1 excited, 2 refractory.
    for (window::RealSlider* slider : {ui_->sliderDensityRest, ui_->sliderDensityExcited, ui_->sliderDensityRefractory})
        connect(slider, &QSlider::valueChanged, this,
                [this, slider] { clickSlidersDensity(slider->property("tag").toInt()); });

    // The paint menu lists excited, refractory, rest; each item paints its state.
    const int paintStates[] = {1, 2, 0};
    // The loop runs to the popup's count, so the popup must not list more items than paintStates
    // has entries, and in the same order.
    for (int i = 0; i < ui_->popupPaintState->count(); ++i) ui_->popupPaintState->setItemData(i, paintStates[i]);
    auto* presetMenu = new QMenu(ui_->btnPresets);
    // The action keeps a reference to the preset, not a copy. That holds because presets() returns
    // a static vector that is never changed and outlives the menu.
    for (const Preset& preset : presets())
        presetMenu->addAction(QString::fromLatin1(preset.name), this, [this, &preset] { applyPreset(preset); });
    // setMenu does not take ownership; the menu is freed as a child of the button.
    ui_->btnPresets->setMenu(presetMenu);

    // Starts from the controls found by sharedControls, then sets those this form adds or names in
    // its own way. The record has to be complete before wireCommonControls receives it.
    window::CommonControls c = window::sharedControls(*ui_);
    c.sectionButtons[0] = ui_->btnTypeOfMedium;
    c.sectionBoxes[0] = ui_->boxTypeOfMedium;
    c.sliderCellSize = ui_->sliderSize;
    c.chkEnable3D = ui_->chkboxEnable3D;
    c.chkCubeEdges = ui_->chkDisplayCubeEdges;
    c.btnStart = ui_->btnRandom;
    c.txtTimes = ui_->txtTimes;
    c.plotView = ui_->imageViewPlot;
    // The order matches the indexes that rule() passes to sideRuleField: 0 for theta1, 1 for
    // theta2.
    c.ruleFields = {ui_->txtTheta1, ui_->txtTheta2};
    c.ruleLabel = "Thresholds (theta1, theta2)";
    wireCommonControls(c);
    setBackBytes(kBackBytes);
}

// Ticking has to stop in this destructor: once its body ends, ui_ and plt_ are destroyed and
// virtual calls no longer reach the overrides of this class.
Controller::~Controller() { stopTicking(); }

const automata::FileFormat& Controller::fileFormat() const { return automata::kExcitableFormat; }

// Reads the fields afresh on each call, so an edit counts from the next call on. Text that is not
// a number gives 0, as QString::toInt does.
simulation::Excitable::Rule Controller::rule(int side) const {
    return {sideRuleField(side, 0).toInt(), sideRuleField(side, 1).toInt()};
}

// Both sides get the same colours and cell size, so they stay comparable on screen; the size
// returned is the one side 0 reports after the change.
int Controller::prepareFlatDrawer() {
    for (display::LatticeDrawer* drawer : {&flat(0), &flat(1)}) {
        drawer->setColorRest(ui_->wColorRest->color());
        drawer->setColorRefractory(ui_->wColorRefractory->color());
        drawer->setColorExcited(ui_->wColorExcited->color());
        drawer->setCellSize(ui_->sliderSize->value());
    }
    return flat(0).cellSize();
}

// Serves both the flat and the isometric drawer through their common base. Thresholds and memory
// settings belong to the side, while the three densities come from the one set of sliders and are
// equal for both sides.
void Controller::setupRandom(int side, display::ExcitableModel& drawer, int columns, int rows,
                             std::optional<unsigned> seed) {
    const simulation::Excitable::Rule thresholds = rule(side);
    const double rest = ui_->sliderDensityRest->doubleValue();
    const double excited = ui_->sliderDensityExcited->doubleValue();
    const double refractory = ui_->sliderDensityRefractory->doubleValue();
    if (!sideWithMemory(side))
        drawer.setupLattice(columns, rows, rest, excited, refractory, thresholds.theta1, thresholds.theta2, seed);
    else
        drawer.setupLatticeWM(columns, rows, sideTau(side), sideFunctionType(side), rest, excited, refractory,
                              thresholds.theta1, thresholds.theta2, seed);
}

void Controller::setupFlatRandom(int side, int columns, int rows, std::optional<unsigned> seed) {
    setupRandom(side, flat(side), columns, rows, seed);
}

void Controller::setupIsometricRandom(int side, int columns, int rows, std::optional<unsigned> seed) {
    setupRandom(side, isometric(side), columns, rows, seed);
}

// Side 1 passes its whole setup, memory flag and tau included. Side 0 goes by the type of medium
// and passes a function type alone, with 0 standing for the medium without memory. Just one of the
// returns runs, so the content is moved once.
support::Result<> Controller::startFlatFromFile(int side, automata::ConfigContent&& content) {
    if (side != 0)
        return simulation::startSideFromFile(flat(1).simulation(), std::move(content),
                                             {sideWithMemory(1), sideTau(1), sideFunctionType(1), rule(1)});
    if (typeOfMedium() == 0) return flat(0).simulation().startFromFile(std::move(content), rule(0), 0);
    support::trace("Se usa archivo sin 3D usando lattice con memoria\n");
    return flat(0).simulation().startFromFile(std::move(content), rule(0), sideFunctionType(0));
}

support::Result<> Controller::startIsometricFromFile(int side, automata::ConfigContent&& content) {
    if (side != 0)
        return simulation::startSideFromFile(isometric(1).simulation(), std::move(content),
                                             {sideWithMemory(1), sideTau(1), sideFunctionType(1), rule(1)});
    // The same choice as for the flat drawer: medium 0 forces function type 0, whatever the
    // function popup shows.
    const int type = typeOfMedium() == 0 ? 0 : sideFunctionType(0);
    return isometric(0).simulation().startFromFile(std::move(content), rule(0), type);
}

// A box counts as ticked only when fully checked; a partially checked one reads as off.
QImage Controller::isometricInitialImage(int side, int width, int height) {
    return isometric(side)
        .getInitialImage(ui_->wColorRest->color(), ui_->wColorExcited->color(), ui_->wColorRefractory->color(),
                         ui_->wColorBackground->color(), ui_->wColorCubeBorder->color(),
                         ui_->chkboxDisplayRest->checkState() == Qt::Checked,
                         ui_->chkboxDisplayExcited->checkState() == Qt::Checked,
                         ui_->chkboxDisplayRefractory->checkState() == Qt::Checked, width, height,
                         ui_->popupOrientation->currentData().toInt(),
                         ui_->chkDisplayCubeEdges->checkState() == Qt::Checked)
        .image();
}

// Carries the panel over to a lattice already set up: unlike setupRandom, it passes no size,
// densities or seed. In flat mode it changes the lattice alone, since the flat colours are set in
// prepareFlatDrawer; in 3D the edges and colours go first.
void Controller::applyPanel(int side) {
    const simulation::Excitable::Rule thresholds = rule(side);
    if (!enable3D()) {
        if (!sideWithMemory(side))
            flat(side).changeToLattice(thresholds.theta1, thresholds.theta2);
        else
            flat(side).changeToLatticeWM(sideTau(side), sideFunctionType(side), thresholds.theta1, thresholds.theta2);
        return;
    }
    display::LatticeDrawer3D& drawer = isometric(side);
    drawer.setDisplayEdges(ui_->chkDisplayCubeEdges->checkState() == Qt::Checked);
    drawer.changeColors(ui_->wColorRest->color(), ui_->wColorExcited->color(), ui_->wColorRefractory->color(),
                        ui_->wColorBackground->color(), ui_->wColorCubeBorder->color());
    if (!sideWithMemory(side))
        drawer.changeToLattice(thresholds.theta1, thresholds.theta2);
    else
        drawer.changeToLatticeWM(sideTau(side), sideFunctionType(side), thresholds.theta1, thresholds.theta2);
}

void Controller::writeCounters() {
    const display::ExcitableModel& drawer = active();
    ui_->txtCounterRest->setText(QString::number(drawer.getCounterRest()));
    ui_->txtCounterExcited->setText(QString::number(drawer.getCounterExcited()));
    ui_->txtCounterRefractory->setText(QString::number(drawer.getCounterRefractory()));
    ui_->txtTimes->setText(QString::number(drawer.getCurrentTime()));
}

QString Controller::counterWords(int side) const {
    const display::ExcitableModel& drawer = model(side);
    return QStringLiteral("rest %1, excited %2, refractory %3")
        .arg(drawer.getCounterRest())
        .arg(drawer.getCounterExcited())
        .arg(drawer.getCounterRefractory());
}

// The plotter needs its size and its series before getPlot draws. It receives pointers to the
// model's own lists, and each list takes the colour at the same position in historyColours, so the
// two orders must agree.
void Controller::drawPlot(int width, int height) {
    const display::ExcitableModel& drawer = active();
    plt_.setWidth(width);
    plt_.setHeight(height);
    plt_.setupAnalysisVariables({&drawer.densityRest(), &drawer.densityExcited(), &drawer.densityRefractory()},
                                historyColours());
    ui_->imageViewPlot->setImage(plt_.getPlot().image());
}

QStringList Controller::historyNames() const {
    return {QStringLiteral("rest"), QStringLiteral("excited"), QStringLiteral("refractory")};
}

std::vector<graphics::Color> Controller::historyColours() const {
    return {ui_->wColorRest->color(), ui_->wColorExcited->color(), ui_->wColorRefractory->color()};
}

// The pointers lead into the model's own lists, so they are good only as long as that model is.
// The order has to match historyNames and historyColours.
std::vector<const std::vector<double>*> Controller::historyLists(int side) const {
    const display::ExcitableModel& drawer = model(side);
    return {&drawer.densityRest(), &drawer.densityExcited(), &drawer.densityRefractory()};
}

// Rounds all three densities, recomputes the two that did not move, and writes every value back to
// its slider and text field. With rest moved to 0.5, excited at 0.3 and refractory at 0.4, 0.5 is
// left; excited keeps 0.3 and refractory becomes 0.2.
void Controller::clickSlidersDensity(int tag) {
    float r = toThousandths(ui_->sliderDensityRest->floatValue());
    float e = toThousandths(ui_->sliderDensityExcited->floatValue());
    float f = toThousandths(ui_->sliderDensityRefractory->floatValue());
    // The moved slider keeps its value; the other two share what it leaves, first and second
    // taken in the order rest, excited, refractory.
    auto share = [](float moved, float& first, float& second) {
        // m is what the moved slider leaves. The first density is kept if it is below m, otherwise
        // the second; if neither is, both get half. With m = 0.5, the pair 0.6 and 0.3 becomes 0.2
        // and 0.3, while 0.6 and 0.7 becomes 0.25 each.
        const auto m = static_cast<float>(1.0 - static_cast<double>(moved));
        if (m > first)
            second = m - first;
        else if (m > second)
            first = m - second;
        else
            first = second = static_cast<float>(m / 2.0);
    };
    // The arguments are references, so share changes the two locals that did not move. A tag
    // outside 0 to 2 leaves the three values merely rounded.
    if (tag == 0) share(r, e, f);
    if (tag == 1) share(e, r, f);
    if (tag == 2) share(f, r, e);
    support::trace("%lf + %lf + %lf = %lf\n", static_cast<double>(r), static_cast<double>(e), static_cast<double>(f),
                   static_cast<double>(r + e + f));
    ui_->sliderDensityExcited->setFloatValue(e);
    ui_->sliderDensityRest->setFloatValue(r);
    ui_->sliderDensityRefractory->setFloatValue(f);
    ui_->txtDensityRest->setText(QString::asprintf("%.4lf", static_cast<double>(r)));
    ui_->txtDensityExcited->setText(QString::asprintf("%.4lf", static_cast<double>(e)));
    ui_->txtDensityRefractory->setText(QString::asprintf("%.4lf", static_cast<double>(f)));
}

// ---- Presets, editing and patterns ---------------------------------------------------------

const std::vector<Controller::Preset>& Controller::presets() {
    // Each found by running many random starts: none died within 2000 steps.
    static const std::vector<Preset> all{
        {"Spiral waves", 1, 8, 0.98, 0.01, 0.01},
        {"Large spirals", 1, 8, 0.99, 0.005, 0.005},
        {"Spiral mosaic", 1, 8, 0.95, 0.025, 0.025},
        {"Ragged spirals", 1, 4, 0.998, 0.001, 0.001},
        {"Sparse gliders", 2, 2, 0.9, 0.05, 0.05},
        {"Stripe domains", 2, 4, 0.98, 0.01, 0.01},
    };
    return all;
}

// Fills the panel and calls no start itself. The densities of each preset add up to one, which
// matters because nothing here corrects them.
void Controller::applyPreset(const Preset& preset) {
    ui_->txtTheta1->setText(QString::number(preset.theta1));
    ui_->txtTheta2->setText(QString::number(preset.theta2));
    // Set together, so the coupling of the sliders does not share out what each one leaves.
    ui_->sliderDensityRest->setFloatValue(preset.rest);
    ui_->sliderDensityExcited->setFloatValue(preset.excited);
    ui_->sliderDensityRefractory->setFloatValue(preset.refractory);
    // The text is made from the preset's own number, not read back from the slider: 0.005 shows as
    // 0.0050.
    ui_->txtDensityRest->setText(QString::asprintf("%.4lf", preset.rest));
    ui_->txtDensityExcited->setText(QString::asprintf("%.4lf", preset.excited));
    ui_->txtDensityRefractory->setText(QString::asprintf("%.4lf", preset.refractory));
}

// Describes the lattice in use, so edits in the panel that were not applied do not show. The local
// named simulation does not get in the way of simulation::kPlain, because a name before :: is
// looked up among namespaces and types only.
QString Controller::sideSettings(int side, bool brief) const {
    const auto& simulation = model(side).simulation();
    const excitable::Lattice& lattice = simulation.active();
    return mediumWords(simulation.latticeType() != simulation::kPlain, simulation.memoryLattice().getTau(),
                       simulation.memoryLattice().functionType(), brief) +
           QStringLiteral(", thresholds %1 %2").arg(lattice.theta1()).arg(lattice.theta2());
}

// These are the sliders' present values, which may have moved since the lattice was set up.
QString Controller::densityWords() const {
    return QStringLiteral("densities rest %1 excited %2 refractory %3")
        .arg(ui_->sliderDensityRest->doubleValue(), 0, 'f', 4)
        .arg(ui_->sliderDensityExcited->doubleValue(), 0, 'f', 4)
        .arg(ui_->sliderDensityRefractory->doubleValue(), 0, 'f', 4);
}

// The states are 0 rest, 1 excited and 2 refractory, as in the paint menu.
int Controller::rleStates() const { return 3; }

// Parses only to learn whether the rule can be read: the thresholds are dropped and the parser's
// error is passed on.
support::Result<> Controller::acceptsRleRule(const std::string& rule) const {
    if (support::Result<patterns::Thresholds> parsed = patterns::parseExcitableRule(rule); !parsed)
        return support::fail(parsed.error());
    return {};
}

// A rule that does not parse leaves both fields as they were.
void Controller::fillRuleFields(const std::string& rule) {
    const support::Result<patterns::Thresholds> thresholds = patterns::parseExcitableRule(rule);
    if (!thresholds) return;
    ui_->txtTheta1->setText(QString::number(thresholds->theta1));
    ui_->txtTheta2->setText(QString::number(thresholds->theta2));
}

// Takes the thresholds from the lattice in use, so the rule fits its cells even when the fields
// have been edited since.
support::Result<std::string> Controller::activeRleRule() const {
    const excitable::Lattice& lattice = active().active();
    return patterns::formatExcitableRule(lattice.theta1(), lattice.theta2());
}

}  // namespace quendra

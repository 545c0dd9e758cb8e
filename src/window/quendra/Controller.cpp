/*
 * Connects the panel of a three-state medium to the session that runs it. The constructor sets up
 * the widgets, the density coupling and the presets menu, then hands the controls to
 * wireCommonControls. The Traits functions translate between panel and simulation: they read rule,
 * densities, colours and plane settings from the widgets and write counters, plot and rule fields
 * back. Arrays of per-state values run rest, excited, refractory, as states 0, 1 and 2 do.
 */
#include "window/quendra/Controller.h"

#include "patterns/RuleNotation.h"
#include "support/Trace.h"
#include "ui_QuendraController.h"

#include <QMenu>

#include <cmath>

namespace quendra {
namespace {

// A slider's value to three decimals, as the density coupling works with them.
float toThousandths(float value) {
    // 0.12345 becomes 123.45, is rounded to 123 and comes back as 0.123; the division runs in
    // double and only its result is narrowed to float.
    const float scaled = value * 1000.0f;
    return static_cast<float>(std::round(static_cast<double>(scaled)) / 1000.0);
}

}  // namespace

Controller::Controller(desktop::UserDialogs& dialogs, const window::Environment& environment)
    : SessionController(dialogs, environment, QStringLiteral("windowEvo")) {
    Ui::QuendraController* ui_ = &ui();
    // The widget pointers in ui_ are set by setupUi, so each line that uses one has to come after
    // it.
    ui_->setupUi(this);
    latticeWindow()->setWindowTitle(QStringLiteral("Quendra lattice"));
    for (window::RealSlider* slider : {ui_->sliderDensityRest, ui_->sliderDensityExcited, ui_->sliderDensityRefractory})
        connect(slider, &QSlider::valueChanged, this,
                [this, slider] { clickSlidersDensity(slider->property("tag").toInt()); });

    auto* presetMenu = new QMenu(ui_->btnPresets);
    // The menu actions keep references to the presets, which stay valid because presets() returns
    // a static vector.
    for (const Preset& preset : presets())
        presetMenu->addAction(QString::fromLatin1(preset.name), this, [this, &preset] { applyPreset(preset); });
    ui_->btnPresets->setMenu(presetMenu);

    window::CommonControls c = window::sharedControls(*ui_);
    c.sectionButtons[0] = ui_->btnTypeOfMedium;
    c.sectionBoxes[0] = ui_->boxTypeOfMedium;
    c.sliderCellSize = ui_->sliderSize;
    c.chkEnable3D = ui_->chkboxEnable3D;
    c.chkCubeEdges = ui_->chkDisplayCubeEdges;
    c.btnStart = ui_->btnRandom;
    c.txtTimes = ui_->txtTimes;
    c.plotView = ui_->imageViewPlot;
    // Theta1 goes first, as in the parameters of Traits::rule.
    c.ruleFields = {ui_->txtTheta1, ui_->txtTheta2};
    c.ruleLabel = "Thresholds (theta1, theta2)";
    // Only counts of 0 to 8 neighbours exist. The paint menu lists excited, refractory, rest.
    c.rulePattern = "[0-8]";
    c.paintStates = {1, 2, 0};
    wireCommonControls(c);
}

// Stopped here, while the members and the base are still alive; the base destructor runs after
// this body.
Controller::~Controller() { stopTicking(); }

// ---- Traits -----------------------------------------------------------------------------

simulation::Excitable::Rule Traits::rule(const Ui&, const QString& theta1, const QString& theta2) {
    // QString::toInt gives 0 for text that is no number, an empty field included.
    return {theta1.toInt(), theta2.toInt()};
}

std::array<double, 3> Traits::densities(const Ui& ui) {
    return {ui.sliderDensityRest->doubleValue(), ui.sliderDensityExcited->doubleValue(),
            ui.sliderDensityRefractory->doubleValue()};
}

std::array<graphics::Color, 3> Traits::colours(const Ui& ui) {
    return {ui.wColorRest->color(), ui.wColorExcited->color(), ui.wColorRefractory->color()};
}

Traits::PlaneMaker Traits::planeMaker(const Ui& ui) {
    // With no entry chosen, currentData is an invalid QVariant and the axis becomes 0.
    const int axis = ui.popupOrientation->currentData().toInt();
    const bool showRest = ui.chkboxDisplayRest->checkState() == Qt::Checked;
    const bool showExcited = ui.chkboxDisplayExcited->checkState() == Qt::Checked;
    const bool showRefractory = ui.chkboxDisplayRefractory->checkState() == Qt::Checked;
    const graphics::Color rest = ui.wColorRest->color();
    const graphics::Color excited = ui.wColorExcited->color();
    const graphics::Color refractory = ui.wColorRefractory->color();
    const graphics::Color border = ui.wColorCubeBorder->color();
    const bool relief = ui.chkDisplayCubeEdges->checkState() == Qt::Checked;
    // The settings are captured by value, so a plane made later has the colours and switches of
    // the moment planeMaker was called, and the maker itself does not touch the widgets.
    return [=](int columns, int rows, int width, int height) {
        return std::make_unique<Plane>(columns, rows, width, height, axis, showRest, showExcited, showRefractory, rest,
                                       excited, refractory, border, relief);
    };
}

// Brings an existing plane up to date with the edge switch and the four colours; the axis and the
// shown states are handed over in planeMaker instead.
void Traits::applyLook(const Ui& ui, Plane& plane) {
    plane.setDisplayEdges(ui.chkDisplayCubeEdges->checkState() == Qt::Checked);
    plane.changeDisplayColors(ui.wColorRest->color(), ui.wColorExcited->color(), ui.wColorRefractory->color(),
                              ui.wColorCubeBorder->color());
}

void Traits::writeCounters(Ui& ui, const Sim& sim) {
    ui.txtCounterRest->setText(QString::number(sim.counter(0)));
    ui.txtCounterExcited->setText(QString::number(sim.counter(1)));
    ui.txtCounterRefractory->setText(QString::number(sim.counter(2)));
    ui.txtTimes->setText(QString::number(sim.times()));
}

void Traits::drawPlot(Ui& ui, Plotter& plotter, const Sim& sim, int width, int height) {
    plotter.setWidth(width);
    plotter.setHeight(height);
    // The histories go in by address and in the order of historyColours, so the two lists have to
    // stay in step.
    plotter.setupAnalysisVariables({&sim.history(0), &sim.history(1), &sim.history(2)}, historyColours(ui));
    ui.imageViewPlot->setImage(plotter.getPlot().image());
}

std::vector<graphics::Color> Traits::historyColours(const Ui& ui) {
    return {ui.wColorRest->color(), ui.wColorExcited->color(), ui.wColorRefractory->color()};
}

void Traits::fillRuleFields(Ui& ui, const std::string& rule) {
    const support::Result<patterns::Thresholds> thresholds = patterns::parseExcitableRule(rule);
    // Text that does not parse leaves both fields as they were.
    if (!thresholds) return;
    ui.txtTheta1->setText(QString::number(thresholds->theta1));
    ui.txtTheta2->setText(QString::number(thresholds->theta2));
}

// ---- Panels -----------------------------------------------------------------------------

void Controller::clickSlidersDensity(int tag) {
    Ui::QuendraController* ui_ = &ui();
    float r = toThousandths(ui_->sliderDensityRest->floatValue());
    float e = toThousandths(ui_->sliderDensityExcited->floatValue());
    float f = toThousandths(ui_->sliderDensityRefractory->floatValue());
    // The moved slider keeps its value; the other two share what it leaves, first and second
    // taken in the order rest, excited, refractory.
    auto share = [](float moved, float& first, float& second) {
        const auto m = static_cast<float>(1.0 - static_cast<double>(moved));
        // With rest moved to 0.8, m is 0.2: an excited density of 0.05 stays and refractory
        // becomes 0.15. Had excited been 0.3 and refractory 0.1, refractory would stay and excited
        // drop to 0.1. When neither is below m, as with 0.3 and 0.4, each gets 0.1. So neither
        // goes negative while the moved one is at most 1.
        if (m > first)
            second = m - first;
        else if (m > second)
            first = m - second;
        else
            first = second = static_cast<float>(m / 2.0);
    };
    // The tag is 0 for rest, 1 for excited and 2 for refractory. With another tag nothing is
    // shared, and the rounded values are written back as they are.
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

// ---- Presets ----------------------------------------------------------------------------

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

// Fills in thresholds and densities without calling start. The densities of each preset already
// sum to 1, as 0.998 + 0.001 + 0.001 does for the ragged spirals, so they need no sharing.
void Controller::applyPreset(const Preset& preset) {
    Ui::QuendraController* ui_ = &ui();
    ui_->txtTheta1->setText(QString::number(preset.theta1));
    ui_->txtTheta2->setText(QString::number(preset.theta2));
    // Set together, so the coupling of the sliders does not share out what each one leaves.
    ui_->sliderDensityRest->setFloatValue(preset.rest);
    ui_->sliderDensityExcited->setFloatValue(preset.excited);
    ui_->sliderDensityRefractory->setFloatValue(preset.refractory);
    ui_->txtDensityRest->setText(QString::asprintf("%.4lf", preset.rest));
    ui_->txtDensityExcited->setText(QString::asprintf("%.4lf", preset.excited));
    ui_->txtDensityRefractory->setText(QString::asprintf("%.4lf", preset.refractory));
}

}  // namespace quendra

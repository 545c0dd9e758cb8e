/*
 * Connects the panel of a two-state Life-like automaton to the session that runs it. The
 * constructor sets up the widgets, links the two density sliders and builds the presets menu
 * before it passes the controls to wireCommonControls. The Traits functions read rule, densities,
 * colours and plane settings from the panel and write counters, statistics, plot and rule fields
 * to it. Arrays of per-state values list dead before alive, as states 0 and 1.
 */
#include "window/tolvika/Controller.h"

#include "patterns/RuleNotation.h"
#include "support/Trace.h"
#include "ui_TolvikaController.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>

#include <cmath>
#include <cstdio>

namespace tolvika {
namespace {

// A figure with four decimals when its field shows it whole, else in as many significant digits
// of scientific notation as fit: a field scrolled to the end would hide the leading digits.
void showStatistic(QLineEdit& field, double value) {
    // NaN shows as a dash and skips the loop below, whatever the width of the field.
    QString text = std::isnan(value) ? QStringLiteral("—") : QString::asprintf("%.4lf", value);
    const QMargins margins = field.textMargins();
    // A line edit keeps 2 pixels free on either side of its text.
    const int room = field.contentsRect().width() - margins.left() - margins.right() - 4;
    const QFontMetrics metrics = field.fontMetrics();
    // With room for nine characters of equal width, 1234567.891 starts as 1234567.8910, which is
    // too long; six, five and four digits are too long as well, and three give 1.235e+06, which
    // fits. After zero digits the loop ends, so 1e+06 is shown even where it does not fit.
    for (int digits = 6; !std::isnan(value) && digits >= 0 && metrics.horizontalAdvance(text) > room; --digits)
        text = QString::asprintf("%.*e", digits, value);
    field.setText(text);
    // setText leaves the cursor at the end, which would scroll a long text to its tail.
    field.setCursorPosition(0);
}

}  // namespace

Controller::Controller(desktop::UserDialogs& dialogs, const window::Environment& environment)
    : SessionController(dialogs, environment, QStringLiteral("windowLattice")) {
    Ui::TolvikaController* ui_ = &ui();
    ui_->setupUi(this);
    latticeWindow()->setWindowTitle(QStringLiteral("Tolvika lattice"));
    for (window::RealSlider* slider : {ui_->sliderDensityDeath, ui_->sliderDensityAlive})
        connect(slider, &QSlider::valueChanged, this,
                [this, slider] { clickSlidersDensity(slider->property("tag").toInt()); });

    auto* presetMenu = new QMenu(ui_->btnPresets);
    // The actions below capture each preset by reference, which holds because presets() returns a
    // static vector.
    for (const Preset& preset : presets()) {
        // A single '&' in a menu item marks its mnemonic; "Day & Night" keeps its own.
        const QString name = QString::fromLatin1(preset.name).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The three-argument arg fills all places in one pass, so a percent sign in a name would
        // not be taken for a place. Life becomes "Life (B3/S23)"; Seeds, without survival digits,
        // becomes "Seeds (B2/S)".
        const QString label = QStringLiteral("%1 (B%2/S%3)").arg(name,
                                                                 QString::fromLatin1(preset.birth),
                                                                 QString::fromLatin1(preset.survival));
        presetMenu->addAction(label, this, [this, &preset] {
            ui().txtBorn->setText(QString::fromLatin1(preset.birth));
            ui().txtSurvivors->setText(QString::fromLatin1(preset.survival));
        });
    }
    ui_->btnPresets->setMenu(presetMenu);

    window::CommonControls c = window::sharedControls(*ui_);
    c.sectionButtons[0] = ui_->btnTypeOfLattice;
    c.sectionBoxes[0] = ui_->boxTypeOfLattice;
    c.sliderCellSize = ui_->sliderCellSize;
    c.chkEnable3D = ui_->chkBoxEnable3D;
    c.chkCubeEdges = ui_->chkBoxDisplayCubeSides;
    c.btnStart = ui_->btnStart;
    c.txtTimes = ui_->txtCounterTimes;
    c.plotView = ui_->imgViewPlot;
    // Birth goes first, as in Traits::rule. Either field may be empty, which the star in the
    // pattern below allows and Seeds needs, since none of its cells survive.
    c.ruleFields = {ui_->txtBorn, ui_->txtSurvivors};
    c.ruleLabel = "Born with, survives with";
    // A rule names neighbour counts 0 to 8, one digit each. The paint menu lists alive, dead.
    c.rulePattern = "[0-8]*";
    c.paintStates = {1, 0};
    wireCommonControls(c);
}

// The ticking ends before a member or the base is destroyed.
Controller::~Controller() { stopTicking(); }

// ---- Traits -----------------------------------------------------------------------------

simulation::LifeLike::Rule Traits::rule(const Ui&, const QString& birth, const QString& survival) {
    // The digits are passed on as typed, without a check here; an empty field gives an empty
    // string.
    return {birth.toStdString(), survival.toStdString()};
}

std::array<double, 2> Traits::densities(const Ui& ui) {
    return {ui.sliderDensityDeath->doubleValue(), ui.sliderDensityAlive->doubleValue()};
}

std::array<graphics::Color, 2> Traits::colours(const Ui& ui) { return {ui.wColorDeath->color(), ui.wColorAlive->color()}; }

Traits::PlaneMaker Traits::planeMaker(const Ui& ui) {
    const int axis = ui.popupOrientation->currentData().toInt();
    const bool showDeath = ui.chkBoxDeath->checkState() == Qt::Checked;
    const bool showAlive = ui.chkBoxAlive->checkState() == Qt::Checked;
    const graphics::Color death = ui.wColorDeath->color();
    const graphics::Color alive = ui.wColorAlive->color();
    const graphics::Color border = ui.wColorCubeBorder->color();
    const bool relief = ui.chkBoxDisplayCubeSides->checkState() == Qt::Checked;
    // Captured by value: a later change on the panel reaches planes through applyLook or a new
    // maker, not through this one.
    return [=](int columns, int rows, int width, int height) {
        return std::make_unique<Plane>(columns, rows, width, height, axis, showDeath, showAlive, death, alive, border,
                                       relief);
    };
}

void Traits::applyLook(const Ui& ui, Plane& plane) {
    plane.changeDisplayColors(ui.wColorDeath->color(), ui.wColorAlive->color(), ui.wColorCubeBorder->color());
    plane.setDisplaySides(ui.chkBoxDisplayCubeSides->checkState() == Qt::Checked);
}

void Traits::writeCounters(Ui& ui, const Sim& sim) {
    ui.txtCounterDeath->setText(QString::number(sim.counter(0)));
    ui.txtCounterAlive->setText(QString::number(sim.counter(1)));
    ui.txtCounterTimes->setText(QString::number(sim.times()));
}

void Traits::drawPlot(Ui& ui, Plotter& plotter, const Sim& sim, int width, int height) {
    plotter.setWidth(width);
    plotter.setHeight(height);
    // The plotter takes the history first, because the average, the variance and the plot below
    // are then asked of it.
    plotter.setupAnalysisVariables(sim.history(0));
    showStatistic(*ui.lblAverage, plotter.getAverage());
    showStatistic(*ui.lblVariance, plotter.getVariance());
    ui.imgViewPlot->setImage(plotter.getInitialPlot().image());
}

// The alive count is drawn blue, whatever the cells' colours.
std::vector<graphics::Color> Traits::historyColours(const Ui&) { return {graphics::kBlue}; }

void Traits::fillRuleFields(Ui& ui, const std::string& rule) {
    const support::Result<patterns::LifeRule> parsed = patterns::parseLifeRule(rule);
    // A rule that does not parse leaves the fields alone.
    if (!parsed) return;
    ui.txtBorn->setText(QString::fromStdString(parsed->birth));
    ui.txtSurvivors->setText(QString::fromStdString(parsed->survival));
}

void Traits::mediumChosen(int medium) { support::trace("Type of medium %d\n", medium); }

// ---- Panels -----------------------------------------------------------------------------

void Controller::clickSlidersDensity(int tag) {
    Ui::TolvikaController* ui_ = &ui();
    auto d = ui_->sliderDensityDeath->floatValue();
    auto a = ui_->sliderDensityAlive->floatValue();
    // Death is tag 0; any other tag counts as the alive slider. Moving death to 0.3 sets alive to
    // 0.7. The moved slider keeps its own value, so the pair sums to 1 up to float rounding.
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
    // Each digit is one neighbour count. An empty string means no count at all: under Seeds a cell
    // is born with 2 neighbours and none survives.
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

}  // namespace tolvika

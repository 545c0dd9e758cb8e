#include "window/tolvika/Controller.h"

#include "patterns/RuleNotation.h"
#include "support/Trace.h"
#include "ui_TolvikaController.h"

#include <QMenu>
#include <QIntValidator>
#include <QRegularExpressionValidator>

#include <cmath>
#include <cstdio>

namespace tolvika {
namespace {

QString statistic(double value) {
    return std::isnan(value) ? QStringLiteral("—") : QString::asprintf("%.4lf", value);
}

}  // namespace

Controller::Controller(desktop::UserDialogs& dialogs, const window::Environment& environment)
    : SimulatorController(dialogs, environment, QStringLiteral("windowLattice")),
      ui_(std::make_unique<Ui::TolvikaController>()) {
    ui_->setupUi(this);
    latticeWindow()->setWindowTitle(QStringLiteral("Tolvika lattice"));
    // A rule names neighbour counts 0 to 8, one digit each: the fields take nothing else.
    const QRegularExpression digits(QStringLiteral("[0-8]*"));
    for (QLineEdit* field : {ui_->txtBorn, ui_->txtSurvivors})
        field->setValidator(new QRegularExpressionValidator(digits, field));
    for (QLineEdit* field : {ui_->txtWidth, ui_->txtHeight}) field->setValidator(new QIntValidator(0, 1 << 26, field));
    for (int i = 0; i < ui_->popupFType->count(); ++i) ui_->popupFType->setItemData(i, i);
    for (int i = 0; i < ui_->popupOrientation->count(); ++i) ui_->popupOrientation->setItemData(i, i);
    for (window::RealSlider* slider : {ui_->sliderDensityDeath, ui_->sliderDensityAlive})
        connect(slider, &QSlider::valueChanged, this,
                [this, slider] { clickSlidersDensity(slider->property("tag").toInt()); });

    // The paint menu lists alive, dead; each item paints its state.
    const int paintStates[] = {1, 0};
    for (int i = 0; i < ui_->popupPaintState->count(); ++i) ui_->popupPaintState->setItemData(i, paintStates[i]);
    auto* presetMenu = new QMenu(ui_->btnPresets);
    for (const Preset& preset : presets()) {
        // A single '&' in a menu item marks its mnemonic; "Day & Night" keeps its own.
        const QString name = QString::fromLatin1(preset.name).replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString label = QStringLiteral("%1 (B%2/S%3)").arg(name,
                                                                 QString::fromLatin1(preset.birth),
                                                                 QString::fromLatin1(preset.survival));
        presetMenu->addAction(label, this, [this, &preset] {
            ui_->txtBorn->setText(QString::fromLatin1(preset.birth));
            ui_->txtSurvivors->setText(QString::fromLatin1(preset.survival));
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
    wireCommonControls(c);
    for (auto* simulation : {&drawer_.simulation(), &drawer3D_.simulation()})
        simulation->setBackLimits(kBackBytes, kBackSteps);
}

Controller::~Controller() { stopTicking(); }

const automata::FileFormat& Controller::fileFormat() const { return automata::kLifeFormat; }

display::LifeModel& Controller::active() {
    if (enable3D()) return drawer3D_;
    return drawer_;
}

const display::LifeModel& Controller::active() const {
    if (enable3D()) return drawer3D_;
    return drawer_;
}

std::string Controller::birth() const { return ui_->txtBorn->text().toStdString(); }
std::string Controller::survival() const { return ui_->txtSurvivors->text().toStdString(); }
int Controller::functionType() const { return ui_->popupFType->currentData().toInt(); }

void Controller::mediumChosen() { support::trace("Type of medium %d\n", typeOfMedium()); }

int Controller::prepareFlatDrawer() {
    drawer_.setColorDeath(ui_->wColorDeath->color());
    drawer_.setColorAlive(ui_->wColorAlive->color());
    drawer_.setCellSize(ui_->sliderCellSize->value());
    return drawer_.cellSize();
}

void Controller::setupRandom(display::LifeModel& drawer, int columns, int rows, std::optional<unsigned> seed) {
    const double death = ui_->sliderDensityDeath->doubleValue();
    const double alive = ui_->sliderDensityAlive->doubleValue();
    if (typeOfMedium() == 0) {
        std::puts("Se va por el normal\n");
        drawer.setupLattice(columns, rows, death, alive, birth(), survival(), seed);
    } else {
        std::puts("Se va por el de memoria\n");
        drawer.setupLatticeWMemory(columns, rows, ui_->sliderTau->value(), functionType(), death, alive, birth(),
                                   survival(), seed);
    }
}

void Controller::setupFlatRandom(int columns, int rows, std::optional<unsigned> seed) {
    setupRandom(drawer_, columns, rows, seed);
}
void Controller::setupIsometricRandom(int columns, int rows, std::optional<unsigned> seed) {
    setupRandom(drawer3D_, columns, rows, seed);
}

support::Result<> Controller::startFromFile(display::LifeModel& drawer, automata::ConfigContent&& content,
                                             const char* memoryTrace) {
    if (typeOfMedium() == 0) {
        std::puts("Se va por el normal\n");
        return drawer.simulation().startFromFile(std::move(content), {birth(), survival()}, 0);
    }
    std::puts(memoryTrace);
    std::string born = birth();
    std::string survive = survival();
    return drawer.simulation().startFromFile(std::move(content), {std::move(born), std::move(survive)}, functionType());
}

support::Result<> Controller::startFlatFromFile(automata::ConfigContent&& content) {
    return startFromFile(drawer_, std::move(content), "Se va por el de memoria\n");
}

support::Result<> Controller::startIsometricFromFile(automata::ConfigContent&& content) {
    return startFromFile(drawer3D_, std::move(content), "Se va por el con memoria\n");
}

QImage Controller::flatInitialImage() { return drawer_.getInitialImage().image(); }

QImage Controller::isometricInitialImage(int width, int height) {
    return drawer3D_
        .getInitialImage(ui_->wColorDeath->color(), ui_->wColorAlive->color(), ui_->wColorBackground->color(),
                         ui_->wColorCubeBorder->color(), ui_->chkBoxDeath->checkState() == Qt::Checked,
                         ui_->chkBoxAlive->checkState() == Qt::Checked, width, height,
                         ui_->popupOrientation->currentData().toInt(),
                         ui_->chkBoxDisplayCubeSides->checkState() == Qt::Checked)
        .image();
}

void Controller::applyPanel() {
    display::LifeModel& drawer = active();
    if (enable3D()) {
        drawer3D_.changeDisplayColors(ui_->wColorDeath->color(), ui_->wColorAlive->color(),
                                      ui_->wColorCubeBorder->color());
        drawer3D_.setDisplaySides(ui_->chkBoxDisplayCubeSides->checkState() == Qt::Checked);
    }
    if (typeOfMedium() == 0)
        drawer.changeToLattice(birth(), survival());
    else
        drawer.changeToLatticeWM(birth(), survival(), ui_->sliderTau->value(), functionType());
}

QImage Controller::evolutionImage() {
    return (enable3D() ? drawer3D_.getEvolutionImage() : drawer_.getEvolutionImage()).image();
}

QImage Controller::clearFlat() {
    drawer_.clear();
    drawer_.simulation().restartSteps();
    return drawer_.getInitialImage().image();
}

void Controller::clearIsometric() {
    drawer3D_.clear();
    drawer3D_.simulation().restartSteps();
}

void Controller::writeCounters() {
    const display::LifeModel& drawer = active();
    ui_->txtCounterDeath->setText(QString::number(drawer.getCounterDeath()));
    ui_->txtCounterAlive->setText(QString::number(drawer.getCounterAlive()));
    ui_->txtCounterTimes->setText(QString::number(drawer.getCurrentTime()));
}

void Controller::drawPlot(int width, int height) {
    plt_.setWidth(width);
    plt_.setHeight(height);
    plt_.setupAnalysisVariables(active().densityAlive());
    ui_->lblAverage->setText(statistic(plt_.getAverage()));
    ui_->lblVariance->setText(statistic(plt_.getVariance()));
    ui_->imgViewPlot->setImage(plt_.getInitialPlot().image());
}

support::Result<> Controller::saveActive(const std::filesystem::path& path) { return active().simulation().save(path); }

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

int Controller::flatCellSize() const { return drawer_.cellSize(); }

bool Controller::editActiveCell(int column, int row, int state) { return active().simulation().setCell(column, row, state); }

QImage Controller::flatCurrentImage() { return drawer_.getCurrentImage().image(); }

const automata::Grid& Controller::activeGrid() const { return active().active().evolutionSpace(); }

void Controller::advanceUndrawn() {
    if (enable3D())
        drawer3D_.advance();
    else
        drawer_.advance();
}

int Controller::activeStep() const { return active().getCurrentTime(); }
int Controller::isometricStepsInView() const { return drawer3D_.stepsInView(); }
QImage Controller::isometricRestacked() { return drawer3D_.restackedImage().image(); }
int Controller::earliestStepBack() const { return active().simulation().earliestStepBack(); }
int Controller::restoreAtOrBefore(int step) { return active().simulation().restoreAtOrBefore(step); }

QString Controller::startSettings(bool random) const {
    const auto& simulation = active().simulation();
    QString text = mediumWords(simulation.latticeType() != simulation::kPlain, simulation.memoryLattice().getTau(),
                               simulation.memoryLattice().functionType());
    text += QStringLiteral(", rule B%1/S%2").arg(QString::fromStdString(birth()), QString::fromStdString(survival()));
    if (random)
        text += QStringLiteral(", densities death %1 alive %2")
                    .arg(ui_->sliderDensityDeath->doubleValue(), 0, 'f', 4)
                    .arg(ui_->sliderDensityAlive->doubleValue(), 0, 'f', 4);
    return text;
}

QString Controller::historyCsv() const {
    QString csv = QStringLiteral("step,alive\n");
    const std::vector<double>& alive = active().densityAlive();
    for (std::size_t i = 0; i < alive.size(); ++i) csv += QStringLiteral("%1,%2\n").arg(i).arg(alive[i], 0, 'f', 0);
    return csv;
}

int Controller::rleStates() const { return 2; }

support::Result<> Controller::acceptsRleRule(const std::string& rule) const {
    if (support::Result<patterns::LifeRule> parsed = patterns::parseLifeRule(rule); !parsed)
        return support::fail(parsed.error());
    return {};
}

void Controller::fillRuleFields(const std::string& rule) {
    const support::Result<patterns::LifeRule> parsed = patterns::parseLifeRule(rule);
    if (!parsed) return;
    ui_->txtBorn->setText(QString::fromStdString(parsed->birth));
    ui_->txtSurvivors->setText(QString::fromStdString(parsed->survival));
}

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

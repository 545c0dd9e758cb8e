/*
 * Builds the controls for a second medium and answers from them on demand. Function types, rule
 * texts and validators are read from the window's controls during construction, so those must be
 * filled beforehand. Later the panel reads the window again only when Compare is ticked, for the
 * rule texts. The values live in the widgets alone, so the accessors answer for disabled controls
 * too, and a caller asks `chosen` first.
 */
#include "window/ComparePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QRegularExpressionValidator>

namespace window {

ComparePanel::ComparePanel(const QComboBox& functionTypes, int largestTau, const std::array<QLineEdit*, 2>& ruleFields,
                           const QString& ruleLabel, QWidget* parent)
    : QWidget(parent),
      choice_(new QCheckBox(QStringLiteral("Compare with a second medium"), this)),
      medium_(new QComboBox(this)),
      tau_(new QSpinBox(this)),
      type_(new QComboBox(this)) {
    setObjectName(QStringLiteral("comparePanel"));
    choice_->setObjectName(QStringLiteral("chkCompare"));
    choice_->setToolTip(QStringLiteral("Start runs a second simulation beside the first, from the same cells, "
                                       "in the medium set here"));
    medium_->setObjectName(QStringLiteral("popupCompareMedium"));
    // The order matters: `withMemory` takes index 1 to mean the second item.
    medium_->addItem(QStringLiteral("Without memory"));
    medium_->addItem(QStringLiteral("With memory"));
    tau_->setObjectName(QStringLiteral("spinCompareTau"));
    // A new spin box holds 0; the range lifts it to 1, the depth answered until the user changes
    // it.
    tau_->setRange(1, largestTau);
    tau_->setToolTip(QStringLiteral("Memory depth (tau) of the second medium"));
    type_->setObjectName(QStringLiteral("popupCompareFType"));
    // The data is copied with the text because `functionType` answers the item's data, not its
    // position.
    for (int i = 0; i < functionTypes.count(); ++i) type_->addItem(functionTypes.itemText(i), functionTypes.itemData(i));
    type_->setToolTip(QStringLiteral("Function type of the second medium's memory"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(choice_, 0, 0, 1, 2);
    auto* mediumRow = new QHBoxLayout;
    mediumRow->addWidget(medium_);
    mediumRow->addWidget(new QLabel(QStringLiteral("tau"), this));
    mediumRow->addWidget(tau_);
    mediumRow->addWidget(type_, 1);
    grid->addWidget(new QLabel(QStringLiteral("Second medium"), this), 1, 0);
    grid->addLayout(mediumRow, 1, 1);
    auto* ruleRow = new QHBoxLayout;
    static const char* const names[] = {"txtCompareRule1", "txtCompareRule2"};
    for (std::size_t k = 0; k < rule_.size(); ++k) {
        auto* field = new QLineEdit(ruleFields[k]->text(), this);
        field->setObjectName(QString::fromLatin1(names[k]));
        field->setToolTip(ruleFields[k]->toolTip());
        // Only a regular expression validator is carried over. The copy is a child of the new
        // field and goes with it.
        if (const QValidator* validator = ruleFields[k]->validator()) {
            // The same checks as the window's own fields, on a validator of this field's own.
            if (const auto* pattern = qobject_cast<const QRegularExpressionValidator*>(validator))
                field->setValidator(new QRegularExpressionValidator(pattern->regularExpression(), field));
        }
        ruleRow->addWidget(field);
        rule_[k] = field;
    }
    grid->addWidget(new QLabel(ruleLabel, this), 2, 0);
    grid->addLayout(ruleRow, 2, 1);

    // Chosen, the second medium starts from the first one's rule.
    connect(choice_, &QCheckBox::toggled, this, [this, ruleFields](bool on) {
        // Unticking keeps the texts, but ticking again overwrites any edits made here. The
        // captured pointers are the window's own fields, which must still exist at each tick.
        if (on)
            for (std::size_t k = 0; k < rule_.size(); ++k) rule_[k]->setText(ruleFields[k]->text());
        enableChoices();
    });
    // Connected only now: adding the first item moves the index from -1 to 0, and that signal
    // would have run `enableChoices` while `rule_` still held null pointers.
    connect(medium_, &QComboBox::currentIndexChanged, this, &ComparePanel::enableChoices);
    enableChoices();
}

bool ComparePanel::chosen() const { return choice_->isChecked(); }
bool ComparePanel::withMemory() const { return medium_->currentIndex() == 1; }
int ComparePanel::tau() const { return tau_->value(); }
// Answers 0 when no item is selected or its data is not a number.
int ComparePanel::functionType() const { return type_->currentData().toInt(); }
// `k` must be 0 or 1; the index is not checked.
QString ComparePanel::ruleField(int k) const { return rule_[static_cast<std::size_t>(k)]->text(); }

void ComparePanel::enableChoices() {
    const bool on = chosen();
    medium_->setEnabled(on);
    // Ticked with "Without memory", the medium and both rule fields are open while depth and
    // function type stay closed.
    tau_->setEnabled(on && withMemory());
    type_->setEnabled(on && withMemory());
    for (QLineEdit* field : rule_) field->setEnabled(on);
}

}  // namespace window

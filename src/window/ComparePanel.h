// ComparePanel: the Compare choice of the Start section and the medium of the second
// simulation: with or without memory, its depth and function type, and its two rule fields.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace window {

/// Built after the window's own medium controls, whose function types, depth range and rule
/// fields (with their validators) it copies.
class ComparePanel : public QWidget {
    Q_OBJECT

public:
    /// `ruleFields` are the window's two rule fields, `ruleLabel` names them.
    ComparePanel(const QComboBox& functionTypes, int largestTau, const std::array<QLineEdit*, 2>& ruleFields,
                 const QString& ruleLabel, QWidget* parent);

    /// Whether the next Start runs a second simulation.
    bool chosen() const;
    bool withMemory() const;
    int tau() const;
    int functionType() const;
    QString ruleField(int k) const;

    QCheckBox* choice() const { return choice_; }
    QComboBox* medium() const { return medium_; }
    QSpinBox* tauBox() const { return tau_; }
    QComboBox* functionTypes() const { return type_; }
    QLineEdit* ruleEdit(int k) const { return rule_[static_cast<std::size_t>(k)]; }

private:
    /// The second medium's controls are open while Compare is chosen; depth and function type
    /// while it has memory.
    void enableChoices();

    QCheckBox* choice_;
    QComboBox* medium_;
    QSpinBox* tau_;
    QComboBox* type_;
    std::array<QLineEdit*, 2> rule_{};
};

}  // namespace window

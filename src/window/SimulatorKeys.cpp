// SimulatorController: the keys of the run controls, Return and Space where the focused control
// leaves them, and every other button's key as one action per press.
#include "window/SimulatorController.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace window {
namespace {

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

// The control a key pressed now goes to: the focused one; while no window of the program is
// active (a key held during long work, delivered after its progress dialog went), the one the
// key's window focused last.
const QObject* keyTarget(const QObject* watched) {
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget) return nullptr;
    const QWidget* last = widget->window()->focusWidget();
    return last ? last : widget->window();
}

}  // namespace

bool SimulatorController::eventFilter(QObject* watched, QEvent* event) {
    // A button pressed with the pointer leaves the keys with the window, so that Space after a
    // click on Run or Start steps rather than pressing that button again. Buttons still take
    // the focus from Tab.
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* button = qobject_cast<QPushButton*>(watched); button && button->window() == this)
            setFocus(Qt::MouseFocusReason);
        return false;
    }
    // A button's own shortcut clicks it only after 100 ms of pressed look, and drops every
    // press meanwhile: a run key clicks at once, so that each press is one action.
    if (event->type() == QEvent::Shortcut) {
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!button || button->window() != this || shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
            return false;
        if (button->isEnabled()) button->click();
        return true;
    }
    // Seen where the key first arrives, the focused control, before any parent (a group box
    // takes Space for itself) or a list's popup can swallow it.
    if (event->type() != QEvent::KeyPress || watched != keyTarget(watched) ||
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

}  // namespace window

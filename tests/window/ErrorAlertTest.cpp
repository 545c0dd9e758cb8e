// The alert the windows show their errors in: the message alone, or the message with its reason.
#include "desktop/UserDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Holds copies of what the alert showed, because the box is gone once showError returns.
struct Alert {
    QString title, text, informative;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Shows the alert and reads it while it waits for its answer, then answers it.
Alert alertOf(const QString& message, const QString& reason) {
    Alert shown;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        // showError blocks until it is answered, but its event loop still serves the timer. Until
        // the box is up there is no modal message box, and the next tick, 10 ms later, looks
        // again.
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert) return;
        // Stopped before the click, so the alert is read and answered once.
        reader.stop();
        shown = {alert->windowTitle(), alert->text(), alert->informativeText(), alert->icon(), {}};
        for (QAbstractButton* button : alert->buttons()) shown.buttons << button->text();
        // Answers the alert. Without this click showError would never return.
        alert->buttons().front()->click();
    });
    reader.start();
    desktop::QtUserDialogs().showError(nullptr, message, reason);
    return shown;
}

// With no reason, "Error" is the main text and the message stands beneath it. With a reason, the
// message moves up to the main text and the reason takes its place.
TEST(ErrorAlert, GivesTheReasonBeneathTheMessageWhenThereIsOne) {
    const Alert plain = alertOf(QStringLiteral("Invalid configuration file."), QString());
    EXPECT_EQ(plain.title, "Error");
    EXPECT_EQ(plain.text, "Error");
    EXPECT_EQ(plain.informative, "Invalid configuration file.");
    EXPECT_EQ(plain.icon, QMessageBox::Critical);
    EXPECT_EQ(plain.buttons, QStringList{"OK"});

    const Alert reasoned = alertOf(QStringLiteral("Invalid configuration file."),
                                   QStringLiteral("Row 3 of the grid has 119 cells; the size line says 120."));
    EXPECT_EQ(reasoned.title, "Error");
    EXPECT_EQ(reasoned.text, "Invalid configuration file.");
    EXPECT_EQ(reasoned.informative, "Row 3 of the grid has 119 cells; the size line says 120.");
    EXPECT_EQ(reasoned.icon, QMessageBox::Critical);
    EXPECT_EQ(reasoned.buttons, QStringList{"OK"});
}

}  // namespace

// The colour well: its colour is the well's alone, not the colour dialog's it opens.
#include "window/ColorWell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Opening the picker from a well of a dark colour draws the dialog in the desktop's colours: a
// style the well gives itself must not reach the dialog.
TEST(ColorWell, TheDialogKeepsTheDesktopsColours) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* well = new window::ColorWell(&window);
    layout->addWidget(well);
    const QColor dark(16, 32, 48);
    well->setWellColor(dark);
    window.show();

    QColor dialogBackground;
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            sawDialog = true;
            const QImage picture = dialog->grab().toImage();
            dialogBackground = picture.pixelColor(2, 2);
            dialog->reject();
        }
    });
    well->click();
    ASSERT_TRUE(sawDialog);
    EXPECT_NE(dialogBackground.rgb(), dark.rgb());
    EXPECT_EQ(well->wellColor(), dark);  // cancelled: the well keeps its colour
    EXPECT_EQ(well->grab().toImage().pixelColor(well->width() / 2, well->height() / 2).rgb(), dark.rgb());
}

}  // namespace

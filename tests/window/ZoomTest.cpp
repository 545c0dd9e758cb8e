// Zoom and pan of the lattice view: the picture point under the pointer stays there, the bounds,
// the two compared pictures moving together, and painting the cell under the pointer.
#include "FakeDialogs.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "window/ImageView.h"
#include "window/SideBySide.h"
#include "window/ViewZoom.h"
#include "window/quendra/Controller.h"
#include "window/tolvika/Controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

using testing_support::traceOf;
using window::ViewZoom;

namespace {

TEST(ViewZoom, KeepsThePointUnderThePointerWithinItsBounds) {
    struct Case {
        const char* name;
        QSize picture, view;
        int cellSize;
        QPointF at;
        double least, largest;
    };
    const Case cases[] = {
        {"a picture the size of the view", {200, 160}, {200, 160}, 1, {37, 121}, 1, 32},
        {"cells of 4, the pointer at a corner", {200, 160}, {200, 160}, 4, {0, 159}, 1, 8},
        {"a picture larger than the view", {1920, 1080}, {480, 270}, 1, {100, 50}, 0.25, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewZoom zoom;
        zoom.setCellSize(c.cellSize);
        zoom.setSizes(c.picture, c.view);
        EXPECT_TRUE(zoom.isPlain());
        EXPECT_DOUBLE_EQ(zoom.leastScale(), c.least);
        EXPECT_DOUBLE_EQ(zoom.largestScale(), c.largest);
        const QPointF under = zoom.pictureAt(c.at);
        double scale = 1;
        // In to the largest scale and a step beyond it, then back to 1:1, one step at a time.
        // (Below 1:1 a picture larger than the view keeps covering it, the pointer or not.)
        for (int step : {1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1}) {
            zoom.zoomAbout(c.at, step);
            scale = std::clamp(step > 0 ? scale * 2 : scale / 2, c.least, c.largest);
            ASSERT_DOUBLE_EQ(zoom.scale(), scale);
            EXPECT_NEAR(zoom.pictureAt(c.at).x(), under.x(), 1e-9);
            EXPECT_NEAR(zoom.pictureAt(c.at).y(), under.y(), 1e-9);
        }
        EXPECT_TRUE(zoom.isPlain());
        // Out as far as it goes: the whole picture in view.
        zoom.zoomAbout(c.at, -10);
        EXPECT_DOUBLE_EQ(zoom.scale(), c.least);
        const QPointF topLeft = zoom.offset();
        EXPECT_GE(topLeft.x(), 0);
        EXPECT_GE(topLeft.y(), 0);
        EXPECT_LE(topLeft.x() + c.picture.width() * zoom.scale(), c.view.width() + 1e-9);
        EXPECT_LE(topLeft.y() + c.picture.height() * zoom.scale(), c.view.height() + 1e-9);
    }
}

TEST(ViewZoom, PansKeepThePictureOverTheViewAndFitCentresIt) {
    ViewZoom zoom;
    zoom.setSizes({200, 100}, {400, 400});
    zoom.zoomAbout({0, 0}, 2);  // 4:1, 800 x 400 on 400 x 400
    zoom.pan({1000, -1000});
    EXPECT_EQ(zoom.offset(), QPointF(0, -0.0));  // dragged past the left edge: it stops there
    zoom.pan({-5000, 0});
    EXPECT_EQ(zoom.offset().x(), 400 - 800);
    zoom.fit();
    EXPECT_DOUBLE_EQ(zoom.scale(), 2);
    EXPECT_EQ(zoom.offset(), QPointF(0, 100));
    // Another picture size (a new start) shows 1:1 again.
    zoom.setSizes({300, 100}, {400, 400});
    EXPECT_TRUE(zoom.isPlain());
}

template <class Controller>
using Names = testing_support::WindowNames<Controller>;

template <class Controller>
class Zoom : public testing_support::WindowTest<Controller> {
protected:
    window::ImageView& view() { return *this->controller.latticeView(); }
    void wheel(QPointF at, int notches) {
        QWheelEvent event(at, view().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view(), &event);
    }
    void key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button) {
        QMouseEvent event(type, at, view().mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        traceOf([&] { QApplication::sendEvent(&view(), &event); });
    }
    // The colour the view shows at `at`, as painted.
    QColor shownAt(QPoint at) { return view().grab().toImage().pixelColor(at); }
};

using Windows = testing::Types<quendra::Controller, tolvika::Controller>;
TYPED_TEST_SUITE(Zoom, Windows);

TYPED_TEST(Zoom, TheWheelKeepsThePixelUnderThePointerAndTheKeysFitAndPan) {
    for (const bool isometric : {false, true}) {
        SCOPED_TRACE(isometric ? "3D" : "flat");
        auto* threeD = this->template control<QCheckBox>(Names<TypeParam>::threeD);
        if (threeD->isChecked() != isometric) threeD->click();
        this->type("txtWidth", QStringLiteral("24"));
        this->type("txtHeight", QStringLiteral("18"));
        this->click(Names<TypeParam>::start);
        const QImage picture = this->view().image();
        const QString title = this->controller.latticeWindow()->windowTitle();
        const QPointF at(61.5, 47.5);
        const QPoint under = *this->view().imagePixelAt(at);
        ASSERT_EQ(under, QPoint(61, 47));
        this->wheel(at, 1);
        this->wheel(at, 2);
        EXPECT_DOUBLE_EQ(this->view().zoom().scale(), 8);
        EXPECT_EQ(*this->view().imagePixelAt(at), under);
        EXPECT_EQ(this->shownAt(at.toPoint()), picture.pixelColor(under));
        EXPECT_EQ(this->controller.latticeWindow()->windowTitle(), title + QStringLiteral(" \u2014 zoom 800%"));
        // A middle-button drag carries the picture with the pointer.
        const QPointF to = at + QPointF(40, 24);
        this->mouse(QEvent::MouseButtonPress, at, Qt::MiddleButton);
        this->mouse(QEvent::MouseMove, to, Qt::MiddleButton);
        this->mouse(QEvent::MouseButtonRelease, to, Qt::MiddleButton);
        EXPECT_EQ(*this->view().imagePixelAt(to), under);
        // An arrow key shows more of the picture's right; [ and ] zoom about the centre.
        const QPointF centre(this->view().width() / 2.0, this->view().height() / 2.0);
        const QPointF before = this->view().zoom().pictureAt(centre);
        this->key(Qt::Key_Right);
        EXPECT_GT(this->view().zoom().pictureAt(centre).x(), before.x());
        EXPECT_EQ(this->view().zoom().pictureAt(centre).y(), before.y());
        const QPointF middle = this->view().zoom().pictureAt(centre);
        this->key(Qt::Key_BracketLeft);
        EXPECT_DOUBLE_EQ(this->view().zoom().scale(), 4);
        EXPECT_EQ(this->view().zoom().pictureAt(centre), middle);
        this->key(Qt::Key_BracketRight);
        EXPECT_DOUBLE_EQ(this->view().zoom().scale(), 8);
        // F fits the whole picture, which here is the view's size: 1:1 and the plain title.
        this->key(Qt::Key_F);
        EXPECT_TRUE(this->view().zoom().isPlain());
        EXPECT_EQ(this->controller.latticeWindow()->windowTitle(), title);
        this->wheel(at, 2);
        this->key(Qt::Key_Home);
        EXPECT_TRUE(this->view().zoom().isPlain());
        // What is shown moved; the picture, which exports take, did not.
        EXPECT_EQ(this->view().image(), picture);
    }
}

// Compared, the two pictures zoom and pan as one, and either paints the cells under the pointer.
TYPED_TEST(Zoom, ComparedPicturesMoveTogetherAndPaintingFollowsTheZoom) {
    for (const bool compared : {false, true}) {
        SCOPED_TRACE(compared ? "compared" : "alone");
        auto* choice = this->template control<QCheckBox>("chkCompare");
        if (choice->isChecked() != compared) choice->click();
        this->click(Names<TypeParam>::start);
        this->click("btnClear");
        const int cell = this->controller.cellSize();
        const QImage shown = this->view().image();
        const QSize side = compared ? QSize((shown.width() - window::kSideGap) / 2, shown.height() - window::kSideTitleHeight)
                                    : shown.size();
        const QPoint origin = compared ? QPoint(0, window::kSideTitleHeight) : QPoint(0, 0);
        // Zoom 8 about the centre of the first picture: picture point p = at + (q - at) / 8.
        const QPointF at = QPointF(origin) + QPointF(side.width() / 2.0, side.height() / 2.0);
        this->wheel(at, 3);
        ASSERT_DOUBLE_EQ(this->view().zoom().scale(), 8);
        const QPointF pointer = at + QPointF(37, -21);
        const QPointF local = at - QPointF(origin) + QPointF(37, -21) / 8.0;
        const QPoint expected(static_cast<int>(std::floor(local.x() / cell)), static_cast<int>(std::floor(local.y() / cell)));
        if (compared) {
            // The same spot of the second picture shows the same pixel of its own picture.
            const QPoint offset(side.width() + window::kSideGap, 0);
            EXPECT_EQ(*this->view().imagePixelAt(pointer + QPointF(offset)), *this->view().imagePixelAt(pointer) + offset);
        }
        this->mouse(QEvent::MouseButtonPress, pointer, Qt::LeftButton);
        this->mouse(QEvent::MouseButtonRelease, pointer, Qt::LeftButton);
        for (int s = 0; s < this->controller.session().sides(); ++s) {
            const automata::Grid& grid = this->controller.session().grid(s);
            int painted = 0;
            for (int row = 0; row < grid.rows(); ++row)
                for (int column = 0; column < grid.columns(); ++column) painted += grid[row][column] != 0 ? 1 : 0;
            EXPECT_EQ(painted, 1) << "side " << s;
            EXPECT_NE(grid[expected.y()][expected.x()], 0) << "side " << s;
        }
        // The view shows the painted cell where the pointer is, in both pictures.
        const QImage picture = this->view().image();
        EXPECT_EQ(this->shownAt(pointer.toPoint()), picture.pixelColor(*this->view().imagePixelAt(pointer)));
        EXPECT_NE(this->shownAt(pointer.toPoint()), picture.pixelColor(origin));
        this->key(Qt::Key_F);
    }
}

}  // namespace

// The surface plot as a control, on Qt's offscreen platform, never shown there (Qt cannot compose an
// OpenGL widget on a platform without OpenGL): the owner form's keys reach it and still reach the
// form; a plot destroyed first is no longer reached; the property dialog opens beside the form and
// hides with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "Dialogs.h"
#include "TGG3DControl.h"
#include "TGGraph3D.h"

namespace {

// A form that records the keys its own handler gets.
class Form : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        QWidget::keyPressEvent(event);
    }
};

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::KeypadModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
}

}  // namespace

TEST(Graph3DWidget, OwnerFormKeysReachThePlotAndTheForm) {
    ScriptedAnswerer answerer;
    Form form;
    auto* plot = new TGGraph3D(&form);
    EXPECT_EQ(plot->OwnerForm, &form);
    Press(&form, Qt::Key_Period);
    EXPECT_EQ(plot->TickCorner, GCorner111);
    Press(&form, Qt::Key_Up, {});  // keypad 8 with NumLock off
    EXPECT_TRUE(plot->InvertX);
    EXPECT_EQ(form.keys, 2);

    plot->ListenKeyb = false;
    Press(&form, Qt::Key_Slash);
    EXPECT_TRUE(plot->Fill);
    EXPECT_EQ(form.keys, 3);

    delete plot;
    Press(&form, Qt::Key_Period);
    EXPECT_EQ(form.keys, 4);
}

TEST(Graph3DWidget, WithoutOwnerThereIsNoKeyboard) {
    TGGraph3D plot;
    EXPECT_EQ(plot.OwnerForm, nullptr);
    EXPECT_EQ(plot.width(), 100);
    EXPECT_EQ(plot.height(), 100);
}

// The dialog goes right of the form when it fits there, else left of it, else to the screen's right
// edge; its middle is level with the plot's.
TEST(Graph3DWidget, PropertyDialogOpensBesideTheOwnerForm) {
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    struct Case {
        int formLeft, formWidth;
        enum { Right, Left, ScreenEdge } side;
    } cases[] = {{50, 300, Case::Right},
                 {screenWidth - 300, 250, Case::Left},
                 {100, screenWidth - 150, Case::ScreenEdge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formLeft);
        Form form;
        form.setGeometry(c.formLeft, 40, c.formWidth, 400);
        auto* plot = new TGGraph3D(&form);
        plot->setGeometry(0, 100, 200, 100);
        plot->hide();  // the form is shown, the plot cannot be here
        form.show();
        const QRect frame = form.frameGeometry();
        ASSERT_TRUE(plot->ShowControlPage());
        QWidget* page = plot->ControlPage;
        ASSERT_TRUE(page && page->isVisible());
        const int width = page->width();
        const int left = c.side == Case::Right  ? frame.left() + frame.width()
                         : c.side == Case::Left ? frame.left() - width
                                                : screenWidth - width;
        EXPECT_EQ(page->pos(), QPoint(left, std::max(0, frame.top() + 100 + 50 - page->height() / 2)));

        // Shown again while visible, it stays where the user left it; the form's hiding hides it.
        page->move(5, 5);
        EXPECT_TRUE(plot->ShowControlPage());
        EXPECT_EQ(page->pos(), QPoint(5, 5));
        form.hide();
        EXPECT_FALSE(page->isVisible());
    }
}

TEST(Graph3DWidget, DoubleClickAndEnterOpenTheDialogUnlessSwitchedOff) {
    Form form;
    auto* plot = new TGGraph3D(&form);
    plot->ListenMouse = false;
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(plot, &click);
    EXPECT_FALSE(plot->ControlPageCreated);
    plot->ListenKeyb = false;
    Press(&form, Qt::Key_Return, {});
    EXPECT_FALSE(plot->ControlPageCreated);

    plot->ListenKeyb = true;
    Press(&form, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(plot->ControlPage);
    EXPECT_TRUE(plot->ControlPage->isVisible());
    plot->ControlPage->hide();
    plot->ListenMouse = true;
    QApplication::sendEvent(plot, &click);
    EXPECT_TRUE(plot->ControlPage->isVisible());
}

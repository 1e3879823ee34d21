// The surface plot as a control, on Qt's offscreen platform, never shown there (Qt cannot compose an
// OpenGL widget on a platform without OpenGL): the owner form's keys reach it and still reach the
// form; a plot destroyed first is no longer reached.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <memory>

#include "Dialogs.h"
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

/*
 * Drives a TbcButton with synthetic enter, leave and mouse events and checks its state, its clicks
 * and what it draws. Each state's glyph is filled with its own colour, so a single grabbed pixel
 * tells which glyph is showing. The last test needs no fixture: it checks the region calc_rgn
 * makes from an image and that SetMask applies it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include "TbcButton.h"

namespace {

QImage Filled(QColor c, QSize size = QSize(100, 50)) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// sendEvent delivers the event before it returns, so the state can be checked on the next line.
void Enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// The colour the button shows now.
QColor Shown(TbcButton& b) {
    return b.grab().toImage().pixelColor(10, 10);
}

struct ButtonFixture : ::testing::Test {
    void SetUp() override {
        b.SetGlyphActive(Filled(Qt::green));
        b.SetGlyphPassive(Filled(Qt::blue));
        b.SetGlyphPushed(Filled(Qt::red));
        b.SetGlyphDisabled(Filled(Qt::gray));
        b.show();
        // Events pending from the show are handled first, so an enter among them cannot undo the
        // Leave that follows.
        QApplication::processEvents();
        Leave(&b);  // wherever the pointer was when the button appeared
    }
    TbcButton b;
};

}  // namespace

TEST_F(ButtonFixture, NewButtonIsPassiveAndDrawsItsPassiveGlyph) {
    TbcButton fresh;
    // This button was given no glyphs, so the drawn colour is checked on the fixture's b instead.
    EXPECT_EQ(fresh.GetState(), TbcButton::Passive);
    EXPECT_EQ(fresh.size(), QSize(100, 50));
    EXPECT_EQ(Shown(b), QColor(Qt::blue));
}

TEST_F(ButtonFixture, HoverPressReleaseClicksOnceWhilePushed) {
    int clicks = 0;
    // Starts as Passive, so Pushed below can only have come from the handler.
    TbcButton::State stateAtClick = TbcButton::Passive;
    QObject::connect(&b, &TbcButton::OnClick, [&](TbcButton* sender) {
        EXPECT_EQ(sender, &b);
        stateAtClick = sender->GetState();
        ++clicks;
    });
    Enter(&b);
    EXPECT_EQ(b.GetState(), TbcButton::Active);
    EXPECT_EQ(Shown(b), QColor(Qt::green));
    QTest::mousePress(&b, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.GetState(), TbcButton::Active);
    QTest::mouseRelease(&b, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 0);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.GetState(), TbcButton::Pushed);
    EXPECT_EQ(Shown(b), QColor(Qt::red));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stateAtClick, TbcButton::Pushed);
    EXPECT_EQ(b.GetState(), TbcButton::Active);
    Leave(&b);
    EXPECT_EQ(b.GetState(), TbcButton::Passive);
}

TEST_F(ButtonFixture, DisabledLookAndHoverOverADisabledButton) {
    b.SetEnabled(false);
    EXPECT_EQ(b.GetState(), TbcButton::Disabled);
    EXPECT_EQ(Shown(b), QColor(Qt::gray));
    // Read after Shown, whose grab renders the button, so only the repeated SetEnabled(false) lies
    // between the two readings.
    const int paints = b.PaintCount;
    b.SetEnabled(false);
    EXPECT_EQ(b.PaintCount, paints);

    // Hovering replaces the Disabled state although the widget stays disabled, and leaving gives
    // Passive, not Disabled.
    Enter(&b);
    EXPECT_EQ(b.GetState(), TbcButton::Active);
    Leave(&b);
    EXPECT_EQ(b.GetState(), TbcButton::Passive);
    EXPECT_FALSE(b.isEnabled());
    // A disabled button does not push or click.
    int clicks = 0;
    QObject::connect(&b, &TbcButton::OnClick, [&] { ++clicks; });
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 0);

    b.SetEnabled(true);
    EXPECT_EQ(b.GetState(), TbcButton::Passive);
    EXPECT_EQ(Shown(b), QColor(Qt::blue));
}

TEST(Button, MaskCutsAwayEveryPixelOfTheBottomLeftColour) {
    QImage mask = Filled(Qt::white, QSize(8, 4));
    mask.setPixelColor(2, 0, Qt::black);
    mask.setPixelColor(3, 0, Qt::black);
    mask.setPixelColor(7, 3, Qt::red);
    mask.setPixelColor(0, 2, Qt::black);
    const QRegion r = TbcButton::calc_rgn(mask);
    // The bottom left pixel (0, 3) is white, so white is cut; the black pair, the single black
    // pixel and the red one remain.
    EXPECT_EQ(r, QRegion(2, 0, 2, 1) + QRegion(0, 2, 1, 1) + QRegion(7, 3, 1, 1));
    EXPECT_TRUE(TbcButton::calc_rgn(QImage()).isEmpty());

    TbcButton b;
    b.SetMask(mask);
    EXPECT_EQ(b.mask(), r);
}

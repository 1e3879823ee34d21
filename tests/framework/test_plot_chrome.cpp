// The plot and form pieces every sensor window shares: a readout copied by a double click, the buttons
// at a plot's top right corner, and the letters of the voltage kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "Exceptions.h"
#include "Tsp_XYPlot.h"
#include "tPlotButtons.h"
#include "tTextCopy.h"
#include "tVoltageKind.h"

namespace {

// Counts the double clicks that reach a widget.
class DoubleClicks : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) ++count;
        return false;
    }
    int count = 0;
};

void DoubleClick(QWidget* widget) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
}

}  // namespace

// The readout's text goes to the clipboard, and the control bar under it never sees the click.
TEST(PlotChrome, DoubleClickCopiesTheReadout) {
    QWidget bar;
    DoubleClicks barClicks;
    bar.installEventFilter(&barClicks);
    auto* label = new QLabel(QStringLiteral("t, с = 1,5"), &bar);
    tTextCopy::CopyOnDoubleClick(label);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    DoubleClick(label);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("t, с = 1,5"));
    EXPECT_EQ(barClicks.count, 0);
    // Another widget of the bar keeps its own double click.
    auto* other = new QLabel(QStringLiteral("other"), &bar);
    DoubleClick(other);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("t, с = 1,5"));
}

// Buttons beside the plot take its place in their parent; buttons on the plot its own corner.
TEST(PlotChrome, ButtonsStandAtThePlotsTopRight) {
    QWidget window;
    window.resize(400, 300);
    auto* plot = new Tsp_XYPlot(&window);
    plot->setGeometry(10, 40, 300, 200);
    auto* a = new QPushButton(&window);
    auto* b = new QPushButton(&window);
    a->setFixedSize(26, 25);
    b->setFixedSize(24, 24);
    tPlotButtons::PlaceAtTopRight(plot, {a, b}, 45);
    EXPECT_EQ(b->geometry(), QRect(10 + 300 - 24 - 5, 45, 24, 24));
    EXPECT_EQ(a->geometry(), QRect(b->x() - 26 - 5, 45, 26, 25));

    auto* onPlot = new QPushButton(plot);
    onPlot->setFixedSize(24, 24);
    tPlotButtons::PlaceAtTopRight(plot, {onPlot}, 5);
    EXPECT_EQ(onPlot->geometry(), QRect(300 - 24 - 5, 5, 24, 24));
}

// "D" is direct voltage (item 0), "A" alternating (item 1); any other reply character is refused, and a
// reply of another length is no kind at all.
TEST(VoltageKind, LettersItemsAndCommands) {
    EXPECT_EQ(tVoltageKind::Item(QStringLiteral("D")), 0);
    EXPECT_EQ(tVoltageKind::Item(QStringLiteral("A")), 1);
    for (const char* other : {"d", "a", "", "DA", " D"})
        EXPECT_EQ(tVoltageKind::Item(QString::fromLatin1(other)), -1);
    EXPECT_EQ(tVoltageKind::Command(0), QStringLiteral("VOLTAGE=D"));
    EXPECT_EQ(tVoltageKind::Command(1), QStringLiteral("VOLTAGE=A"));
    EXPECT_TRUE(tVoltageKind::Command(-1).isEmpty());
    EXPECT_TRUE(tVoltageKind::Command(2).isEmpty());

    QComboBox box;
    box.addItems({QStringLiteral("direct"), QStringLiteral("alternating")});
    tVoltageKind::Select(&box, QStringLiteral("A"));
    EXPECT_EQ(box.currentIndex(), 1);
    tVoltageKind::Select(&box, QStringLiteral("AD"));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_THROW(tVoltageKind::Select(&box, QStringLiteral("X")), Exception);
    EXPECT_EQ(box.currentIndex(), 1);
    tVoltageKind::Select(&box, QStringLiteral("D"));
    EXPECT_EQ(box.currentIndex(), 0);
}

#pragma once
// A row of a window's control bar. It is a horizontal box to the windows that fill it (they insert
// their controls before its closing stretch, as into any row), but it lays its controls out as lines
// that wrap: each control keeps the width its content needs, and a control that no longer fits on
// the line starts the next one, so that no caption is ever squeezed. A tool bar wider than a whole
// line takes the line and moves the buttons that do not fit into its overflow menu. The row asks the
// bar for the height its lines need at the width it is given (height for width); a control with a
// stretch factor shares the free space of its line. The row's readouts (its labels, which show
// values) take no part in the wrapping: they fill the free space at the end of the last line, so
// that a changing reading never moves a control; readings wider than that space take a line of
// their own under the controls, so that they show whole.
#include <QHBoxLayout>
#include <vector>

class tBarRow : public QHBoxLayout {
public:
    tBarRow() = default;

    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    void setGeometry(const QRect& rect) override;

private:
    struct Place {
        QLayoutItem* item;
        QRect rect;
    };
    // Lays the controls out in rect (margins excluded), filling places when given; returns the height
    // of the lines.
    int Flow(const QRect& rect, std::vector<Place>* places) const;
};

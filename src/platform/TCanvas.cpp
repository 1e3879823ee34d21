/*
 * Draws shapes and text through a borrowed QPainter, using a Font, Pen and Brush first copied from
 * it. Later changes to these reach the painter when a drawing method calls Apply.
 */
#include "TCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

TCanvas::TCanvas(QPainter& painter)
    : Font(painter.font()), Pen(painter.pen()), Brush(painter.brush()), painter_(painter) {}

void TCanvas::Apply() {
    painter_.setFont(Font);
    painter_.setPen(Pen);
    painter_.setBrush(Brush);
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& text) const {
    Q_UNUSED(text);
    return QFontMetrics(Font).height();
}

// A canvas rectangle covers [left, right) x [top, bottom).
static QRect Exclusive(const QRect& r) {
    // A one-pixel outline reaches one pixel past the width given to drawRect: for left 0 and width
    // 10, passing 9 puts the right edge on column 9.
    return QRect(r.left(), r.top(), r.width() - 1, r.height() - 1);
}

void TCanvas::Rectangle(const QRect& r) {
    Apply();
    if (Pen.style() == Qt::NoPen) {
        // With no outline to cover the last column and row, the fill takes all of r.
        painter_.fillRect(r, Brush);
        return;
    }
    painter_.drawRect(Exclusive(r));
}

void TCanvas::FillRect(const QRect& r) {
    painter_.fillRect(r, Brush);
}

void TCanvas::Ellipse(const QRect& r) {
    Apply();
    painter_.drawEllipse(Exclusive(r));
}

void TCanvas::MoveTo(int x, int y) {
    pen_pos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    Apply();
    painter_.drawLine(pen_pos_, QPoint(x, y));
    pen_pos_ = QPoint(x, y);
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    Apply();
    const QFontMetrics fm(Font);
    if (Brush.style() != Qt::NoBrush)
        painter_.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Brush);
    // Text takes the painter's pen colour, so this replaces Pen until the next Apply.
    painter_.setPen(FontColor);
    painter_.drawText(x, y + fm.ascent(), text);
}

void TCanvas::DrawFocusRect(const QRect& r) {
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter_.drawRect(Exclusive(r));
    painter_.restore();
}

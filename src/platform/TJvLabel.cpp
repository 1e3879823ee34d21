/*
 * Draws a label's text turned about its centre and swaps the size hints at 90 and 270 degrees; at
 * angle 0 QLabel paints as usual.
 */
#include "TJvLabel.h"

#include <QPainter>

void TJvLabel::SetAngle(int degrees) {
    // The remainder keeps its sign in C++, hence the added turn: -90 becomes 270, 450 becomes 90.
    angle_ = ((degrees % 360) + 360) % 360;
    updateGeometry();
    update();
}

void TJvLabel::SetKept(const QString& kept, const QString& shownName, bool written, const QString& source) {
    kept_ = kept;
    shown_name_ = shownName;
    written_ = written;
    source_ = source;
}

static bool Upright(int angle) {
    return angle == 90 || angle == 270;
}

QSize TJvLabel::sizeHint() const {
    const QSize s = QLabel::sizeHint();
    return Upright(angle_) ? s.transposed() : s;
}

QSize TJvLabel::minimumSizeHint() const {
    const QSize s = QLabel::minimumSizeHint();
    return Upright(angle_) ? s.transposed() : s;
}

void TJvLabel::paintEvent(QPaintEvent* e) {
    if (angle_ == 0) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.translate(width() / 2.0, height() / 2.0);
    // QPainter turns clockwise for positive angles, so the minus makes 90 read upwards.
    p.rotate(-angle_);
    const bool upright = Upright(angle_);
    const QRectF box = upright ? QRectF(-height() / 2.0, -width() / 2.0, height(), width())
                               : QRectF(-width() / 2.0, -height() / 2.0, width(), height());
    p.drawText(box, static_cast<int>(alignment()), text());
}

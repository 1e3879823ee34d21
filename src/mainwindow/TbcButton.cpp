#include "TbcButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TbcButton::TbcButton(QWidget* parent) : QWidget(parent) {
    resize(100, 50);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TbcButton::SetGlyphActive(const QImage& glyph) {
    glyphActive_ = glyph.copy();
    update();
}

void TbcButton::SetGlyphPassive(const QImage& glyph) {
    glyphPassive_ = glyph.copy();
    update();
}

void TbcButton::SetGlyphPushed(const QImage& glyph) {
    glyphPushed_ = glyph.copy();
    update();
}

void TbcButton::SetGlyphDisabled(const QImage& glyph) {
    glyphDisabled_ = glyph.copy();
    update();
}

void TbcButton::SetMask(const QImage& mask) {
    mask_ = mask.copy();
    OnMaskChanged();
    update();
}

void TbcButton::OnMaskChanged() {
    // A region once applied stays when the mask is emptied again; nothing here clears a mask.
    if (mask_.isNull()) return;
    setMask(calc_rgn(mask_));
}

QRegion TbcButton::calc_rgn(const QImage& mask) {
    if (mask.isNull()) return QRegion();
    const QImage img = mask.convertToFormat(QImage::Format_RGB888);
    const int w = img.width();
    const int h = img.height();
    const uchar* keyLine = img.constScanLine(h - 1);
    const uchar key[3] = {keyLine[0], keyLine[1], keyLine[2]};
    QRegion region;
    // Runs of non-key pixels, row by row: the same region as removing every key pixel from the
    // full rectangle, without a region operation per pixel.
    for (int y = 0; y < h; ++y) {
        const uchar* line = img.constScanLine(y);
        int x = 0;
        while (x < w) {
            while (x < w && memcmp(line + 3 * x, key, 3) == 0) ++x;
            const int start = x;
            while (x < w && memcmp(line + 3 * x, key, 3) != 0) ++x;
            if (x > start) region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

const QImage* TbcButton::get_current_glyph() const {
    switch (state_) {
        case Active:
            return &glyphActive_;
        case Passive:
            return &glyphPassive_;
        case Pushed:
            return &glyphPushed_;
        case Disabled:
            return &glyphDisabled_;
    }
    return nullptr;
}

void TbcButton::SetState(State state) {
    if (state_ == state) return;
    state_ = state;
    // The new look shows at once.
    repaint();
}

void TbcButton::paintEvent(QPaintEvent*) {
    ++PaintCount;
    QPainter p(this);
    const QImage* glyph = get_current_glyph();
    if (glyph && !glyph->isNull()) p.drawImage(0, 0, *glyph);
}

void TbcButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) SetState(isEnabled() ? Passive : Disabled);
    QWidget::changeEvent(event);
}

void TbcButton::enterEvent(QEnterEvent* event) {
    // Also a disabled button shows its active look under the mouse.
    SetState(Active);
    QWidget::enterEvent(event);
}

void TbcButton::leaveEvent(QEvent* event) {
    SetState(Passive);
    QWidget::leaveEvent(event);
}

void TbcButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && state_ == Active) SetState(Pushed);
    QWidget::mousePressEvent(event);
}

void TbcButton::mouseReleaseEvent(QMouseEvent* event) {
    // The click comes first, while the button still shows its pushed look.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit OnClick(this);
    if (event->button() == Qt::LeftButton && state_ == Pushed) SetState(Active);
    QWidget::mouseReleaseEvent(event);
}

#include "GridEhScrollBar.h"

#include <QBackingStore>
#include <QMetaObject>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

GridEhScrollBar::GridEhScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

GridEhScrollBar::tLook GridEhScrollBar::Look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    tLook look;
    look.slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.atMinimum = value() <= minimum();
    look.atMaximum = value() >= maximum();
    look.still = minimum() >= maximum();
    return look;
}

bool GridEhScrollBar::tLook::Same(const tLook& other) const {
    if (atMinimum != other.atMinimum || atMaximum != other.atMaximum || still != other.still) return false;
    if (slider == other.slider) return true;
    return atMaximum && !still && slider.size() == other.slider.size() &&
           (slider.topLeft() - other.slider.topLeft()).manhattanLength() <= 1;
}

void GridEhScrollBar::sliderChange(SliderChange change) {
    if (change == SliderOrientationChange || !known_ || isSliderDown()) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (weighDue_) return;
    weighDue_ = true;
    if (held_) return;
    QMetaObject::invokeMethod(
        this, [this] { Weigh(true); }, Qt::QueuedConnection);
}

void GridEhScrollBar::Weigh(bool again) {
    if (again) {
        // Behind the steps the pass queued after the change (the grid's current row brought into
        // sight), still before the painting, which waits for every other event.
        QMetaObject::invokeMethod(
            this, [this] { Weigh(false); }, Qt::QueuedConnection);
        return;
    }
    // A change queued before a hold began waits for the step that ends it.
    if (held_) return;
    weighDue_ = false;
    if (!known_ || !Look().Same(painted_)) update();
}

void GridEhScrollBar::paintEvent(QPaintEvent* event) {
    // A painting into a picture of the bar (a grab) leaves the screen as it was, and a painting of a
    // part of it (a button under the mouse) the rest.
    bool onScreen = false;
    QBackingStore* store = backingStore();
    if (store && QRegion(rect()).subtracted(event->region()).isEmpty()) {
        const QPainter probe(this);
        onScreen = probe.paintEngine() && probe.paintEngine()->paintDevice() == store->paintDevice();
    }
    if (onScreen) {
        painted_ = Look();
        known_ = true;
    }
    QScrollBar::paintEvent(event);
}

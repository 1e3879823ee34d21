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

bool GridEhScrollBar::tLook::SameButSlider(const tLook& other) const {
    return atMinimum == other.atMinimum && atMaximum == other.atMaximum && still == other.still;
}

bool GridEhScrollBar::tLook::Same(const tLook& other) const {
    if (!SameButSlider(other)) return false;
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
    if (!known_) {
        update();
        return;
    }
    const tLook look = Look();
    if (look.Same(painted_)) return;
    // Where only the slider moved or changed its length, the rest of the bar shows what it showed: its
    // old and new places paint again (a bar that flashes as it moves paints whole).
    if (look.SameButSlider(painted_) && !look.slider.isEmpty() && !painted_.slider.isEmpty() &&
        !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
        update(SliderPlaces(look.slider, painted_.slider));
    else
        update();
}

QRegion GridEhScrollBar::SliderPlaces(const QRect& one, const QRect& other) const {
    // (across the bar, and a pixel or two along it for a frame or shade the style lays round the slider)
    auto place = [this](const QRect& slider) {
        return orientation() == Qt::Vertical ? QRect(0, slider.top() - 2, width(), slider.height() + 4)
                                             : QRect(slider.left() - 2, 0, slider.width() + 4, height());
    };
    return QRegion(place(one)).united(place(other)).intersected(rect());
}

void GridEhScrollBar::paintEvent(QPaintEvent* event) {
    // A painting into a picture of the bar (a grab) leaves the screen as it was, and a painting of a
    // part of it (a button under the mouse) the rest.
    bool onScreen = false;
    QBackingStore* store = backingStore();
    // (a painting of the slider's old and new places alone shows the new look too)
    const auto covers = [&] {
        if (QRegion(rect()).subtracted(event->region()).isEmpty()) return true;
        if (!known_) return false;
        const tLook look = Look();
        return look.SameButSlider(painted_) &&
               SliderPlaces(look.slider, painted_.slider).subtracted(event->region()).isEmpty();
    };
    if (store && covers()) {
        const QPainter probe(this);
        onScreen = probe.paintEngine() && probe.paintEngine()->paintDevice() == store->paintDevice();
    }
    if (onScreen) {
        painted_ = Look();
        known_ = true;
    }
    QScrollBar::paintEvent(event);
}

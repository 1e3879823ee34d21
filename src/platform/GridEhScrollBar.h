#pragma once
// The grid's vertical scroll bar. A record appended lengthens its range and moves its value, which
// over many records leaves the slider where it was painted: the bar paints again only when what it
// shows changes (the slider's place and length, or whether it stands at an end or can move at all),
// and where the slider alone moved, only the slider's old and new places.
// The changes of one pass are weighed after them and after the steps they queued, before the pass
// paints: a range lengthened and the value moved to its new end by the grid's next step leave the
// bar as it was.
#include <QRect>
#include <QRegion>
#include <QScrollBar>

class GridEhScrollBar : public QScrollBar {
public:
    explicit GridEhScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    // While a step is still to come that will call Weigh() after it has run (the grid's current row
    // brought into sight, in this pass or with the grid's next showing of what came), the changes wait
    // for it in place of an event of their own, those queued before the hold too.
    void HoldWeighing() { held_ = true; }
    // The step has run: the changes since the hold are weighed now.
    void Weigh() {
        held_ = false;
        if (weighDue_) Weigh(false);
    }

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a painting of the bar depends on besides its size, its state and its style.
    struct tLook {
        QRect slider;
        bool atMinimum = false, atMaximum = false, still = false;
        // The same painting: at the far end the style's rounding of a long range puts the same
        // slider a pixel either way from one length of the range to the next.
        bool Same(const tLook& other) const;
        // The same but for the slider's place or length.
        bool SameButSlider(const tLook& other) const;
    };
    tLook Look() const;
    // The parts of the bar a slider at `one` and one at `other` cover.
    QRegion SliderPlaces(const QRect& one, const QRect& other) const;
    // Paints again when the look differs from the one painted; first (`again`) goes behind the events
    // queued since.
    void Weigh(bool again);

    // The look the bar was last painted with; none before the first painting.
    tLook painted_;
    bool known_ = false;
    bool weighDue_ = false;
    bool held_ = false;
};

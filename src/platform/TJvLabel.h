#pragma once
// A label that can be drawn rotated (90 = reading upwards) and carries a Tag; the dependency window
// keeps a curve's name and range in its text.
#include <QLabel>

class TJvLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    int Angle() const { return angle_; }
    void SetAngle(int degrees);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int angle_ = 0;
    int tag_ = 0;
};

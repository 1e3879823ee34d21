#pragma once
// The readout label of the two-state windows: a bold label that reports clicks and double clicks.
#include <QLabel>
#include <QMouseEvent>
#include <functional>

class tReadoutLabel : public QLabel {
    Q_OBJECT
public:
    explicit tReadoutLabel(QWidget* parent) : QLabel(parent) {
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(13);
        f.setBold(true);
        setFont(f);
    }
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && OnClick) OnClick();
        QLabel::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (OnDblClick) OnDblClick();
        QLabel::mouseDoubleClickEvent(e);
    }
};

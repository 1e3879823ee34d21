/*
 * Collapses a panel by hiding its content and fixing its width, and expands it to the width it had
 * before.
 */
#include "TJvRollOut.h"

#include <QVBoxLayout>

TJvRollOut::TJvRollOut(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    content_ = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
}

void TJvRollOut::SetCollapsed(bool on) {
    if (on == collapsed_) return;
    collapsed_ = on;
    if (on) {
        expanded_width_ = width();
        content_->hide();
        setFixedWidth(collapsed_width_);
    } else {
        // setFixedWidth set both limits, so both are lifted before the resize can take effect.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        content_->show();
        if (expanded_width_ > 0) resize(expanded_width_, height());
    }
}

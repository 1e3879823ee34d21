#pragma once
// A window of the program whose frame is hidden is closing: it stays among the MDI children, hidden,
// until the event loop frees it, and no longer holds its channel.
#include <QMdiSubWindow>
#include <QWidget>

#include "TfmMDI.h"

inline bool IsClosingWindow(QWidget* w) {
    auto* mdi = qobject_cast<TfmMDI*>(w);
    QMdiSubWindow* sub = mdi ? mdi->SubWindow() : nullptr;
    return sub && sub->isHidden();
}

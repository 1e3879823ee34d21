#pragma once
// The program's floating windows (processing, dependency): where their frames lie and how they stack.
#include <QMargins>

class QWidget;

// The frame the window system puts around a window's client area; before the window is first mapped,
// the frame of a window that shows stands in (null where no window manager frames the windows).
QMargins WindowFrame(const QWidget* window);
// A floating window belongs to the window it was opened from (the owner; for the window manager it is
// transient for it): it stands above the owner, never above another program's windows, which come
// over it as over the owner. While a plain window the user opens (the report) is active, or any
// window that one opens, the floating windows step back below it, until the owner or a floating
// window is active again. A dialog or box opened from the owner or a floating window changes nothing.
void FloatOverOwner(QWidget* window);
// The rule applied once for the window that is active now.
void FollowActiveWindow(QWidget* floating);

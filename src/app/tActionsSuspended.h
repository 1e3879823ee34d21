#pragma once
// Holds the program's actions for the guard's scope. A long device exchange that pumps events (a
// calibration table read as a window opens, the tuning wait) tells the main window by
// WM_LAB_SUSPEND_ACTIONS: lParam 1 as the guard is made and 0 as it goes, both delivered at once, so
// the actions are held before the exchange first pumps and free again before its caller's next step,
// whichever way the scope is left. Guards nest: the actions stay held until the outermost one goes.
// GUI thread only.
#include <QtGlobal>

class tActionsSuspended {
public:
    // tag: the sender's channel (the window's Tag), passed as wParam.
    explicit tActionsSuspended(qintptr tag);
    ~tActionsSuspended();
    tActionsSuspended(const tActionsSuspended&) = delete;
    tActionsSuspended& operator=(const tActionsSuspended&) = delete;

private:
    qintptr tag_;
};

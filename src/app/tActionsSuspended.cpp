#include "tActionsSuspended.h"

#include <QCoreApplication>

#include "LabMessageEvent.h"
#include "LabMessages.h"

namespace {

// Sent, not posted: the main window's message hub handles it before this returns.
void Tell(qintptr tag, bool suspend) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    tLabMessageEvent message(WM_LAB_SUSPEND_ACTIONS, tag, suspend ? 1 : 0);
    QCoreApplication::sendEvent(app, &message);
}

}  // namespace

tActionsSuspended::tActionsSuspended(qintptr tag) : tag_(tag) {
    Tell(tag_, true);
}

tActionsSuspended::~tActionsSuspended() {
    Tell(tag_, false);
}

/*
 * Carries a message's number and parameters as a Qt event.
 */
#include "LabMessageEvent.h"

tLabMessageEvent::tLabMessageEvent(uint32_t message, qintptr wParam, qintptr lParam)
    : QEvent(EventType()), Message(message), WParam(wParam), LParam(lParam) {}

QEvent::Type tLabMessageEvent::EventType() {
    // Registered once, even when several threads race for the first call.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

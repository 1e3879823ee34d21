#pragma once
// One posted WM_LAB_ message: its number and its two parameters. Messages whose parameter is a window
// or a marker carry it as a QPointer as well, so a window closed before the message is handled reads
// as null instead of dangling.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>

class tLabMessageEvent : public QEvent {
public:
    tLabMessageEvent(uint32_t message, qintptr wParam, qintptr lParam);
    // The event type all WM_LAB_ messages share.
    static QEvent::Type EventType();

    uint32_t Message;
    qintptr WParam;
    qintptr LParam;
    QPointer<QObject> WParamObject;
    QPointer<QObject> LParamObject;
};

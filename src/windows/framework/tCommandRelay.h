#pragma once
// The main window's side of the command road. A measurement window never talks to a device: it
// hands each command to the relay, which finds the device and port behind the window's channel,
// sends the command in the device's dialect and calls the window's OnReply before it returns.
#include <QString>

class TfmMeasureMDI;

class tCommandRelay {
public:
    virtual ~tCommandRelay() = default;

    // Sends `command` for `sender` expecting a reply of `replyLen` (a CMD_REPLY_ value) and runs the
    // sender's reply dispatcher. 1 when the device request succeeded, 0 otherwise (also when the
    // sender, its channel or its device is unknown; OnReply is then not called).
    virtual int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) = 0;

    // The relay the windows of this process use (the main window while it lives); may be null.
    static tCommandRelay* Instance();
    static void SetInstance(tCommandRelay* relay);
};

#pragma once
// Marks the main window busy for the guard's scope: a wait that pumps events holds a device, and
// hot-plug and the Bluetooth presence poll must not free it meanwhile. Guards nest.
#include <QPointer>

class TfmMain;

class tBusyGuard {
public:
    explicit tBusyGuard(TfmMain& main);
    ~tBusyGuard();
    tBusyGuard(const tBusyGuard&) = delete;
    tBusyGuard& operator=(const tBusyGuard&) = delete;

private:
    QPointer<TfmMain> main_;
};

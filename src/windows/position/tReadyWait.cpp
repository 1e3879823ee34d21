/*
 * Waits in slices, each handling pending messages and then sleeping, so an answer can change ready
 * in the meantime.
 */
#include "tReadyWait.h"

#include <QCoreApplication>

#include "Sleeper.h"

bool tReadyWait::Wait(int& ready, int limitMs) {
    for (int waited = 0; ready < 0 && waited < limitMs; waited += kSliceMs) {
        QCoreApplication::processEvents();
        // An answer that has just arrived saves the last sleep.
        if (ready >= 0) break;
        DeviceSleep(kSliceMs);
    }
    if (ready < 0) ready = 0;
    return ready > 0;
}

void tReadyWait::Pause(int ms) {
    for (int waited = 0; waited < ms; waited += kSliceMs) {
        QCoreApplication::processEvents();
        DeviceSleep(kSliceMs);
    }
    QCoreApplication::processEvents();
}

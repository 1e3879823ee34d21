/*
 * Queues the notice for the application object and returns before it is handled; without an
 * application nothing is posted.
 */
#include "tPointAddedNotice.h"

#include <QCoreApplication>

#include "LabMessageEvent.h"
#include "LabMessages.h"

void tPointAddedNotice::Post(int windowTag) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, windowTag, 0));
}

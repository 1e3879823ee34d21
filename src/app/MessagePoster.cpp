/*
 * Messages go to the installed poster, or else to the application object's event queue.
 */
#include "MessagePoster.h"

#include <QCoreApplication>
#include <atomic>

#include "LabMessageEvent.h"

namespace {
std::atomic<tMessagePoster*> g_poster{nullptr};
}

void PostLabMessage(uint32_t message, qintptr wParam, qintptr lParam) {
    // Loaded once, so the pointer tested is the one called even during a swap.
    if (tMessagePoster* p = g_poster.load()) {
        p->Post(message, wParam, lParam);
        return;
    }
    // Without an application there is no one to tell.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(message, wParam, lParam));
}

// A replaced poster must outlive any Post still running on another thread.
void SetMessagePoster(tMessagePoster* poster) {
    g_poster = poster;
}

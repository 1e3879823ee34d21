#pragma once
// How code without windows (measurement threads, device callbacks) posts WM_LAB_ messages. By default
// a message is posted as a tLabMessageEvent to the application object, where the main window's message
// hub sees it; tests install a poster of their own. Posting never blocks and is safe from any thread.
#include <QtGlobal>
#include <cstdint>

class tMessagePoster {
public:
    virtual ~tMessagePoster() = default;
    virtual void Post(uint32_t message, qintptr wParam, qintptr lParam) = 0;
};

// Posts through the installed poster.
void PostLabMessage(uint32_t message, qintptr wParam, qintptr lParam);
// Installs a poster for the whole process; nullptr restores the default one. Not owned.
void SetMessagePoster(tMessagePoster* poster);

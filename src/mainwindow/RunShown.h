#pragma once
// Runs one step of what the user asked for: an exception it raises is shown in the program's error
// box, as one escaping a message handler is, and an abort ends the step quietly. False when the step
// raised.
#include <QString>
#include <exception>

#include "Application.h"
#include "Exceptions.h"

template <typename F>
bool RunShown(F&& step) {
    try {
        step();
        return true;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        TarvelApplication::ShowException(e.Message());
    } catch (const std::exception& e) {
        TarvelApplication::ShowException(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

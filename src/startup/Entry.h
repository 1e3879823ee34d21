#pragma once
// The process entry: single instance, log, data module, start screen, message loop, and the last
// place where an exception that nothing else handled is shown.
#include <QWidget>
#include <functional>

// Creates the start screen; it becomes the application's main form.
using StartScreenFactory = std::function<QWidget*()>;

int TarvelMain(int argc, char** argv, const StartScreenFactory& createStartScreen);
// Everything after the application object exists; returns the process result (always 0).
int RunProgram(const StartScreenFactory& createStartScreen);

// The last-resort box: the message (or "Non-VCL Exception") captioned "Ошибка".
void ShowFatalError(const QString& message);

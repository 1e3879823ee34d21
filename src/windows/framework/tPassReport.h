#pragma once
// A failure a window meets while it handles incoming data (a log written as the samples come, a
// recording written frame by frame) is told once the pass over the data is over: its box is shown from
// the event loop, where the packet timer and the clock tick on under it, never inside the pass, where
// every device's samples would wait for the person. The box belongs to the window that met the failure
// (to the window active when it shows, once that one has gone); a text already waiting to be told is
// not told twice. Called outside any event loop (a window driven by hand, as a test does) the box is
// shown at once. The text says what failed and whether the writer goes on or has stopped.
#include <QString>

class QWidget;

enum class tPassReportKind {
    Error,    // the program's error box: caption "Тарвел", the error icon
    Warning,  // the program's warning box: caption "Внимание", the warning icon
};

void ReportAfterPass(QWidget* writer, const QString& text, tPassReportKind kind = tPassReportKind::Error);

#pragma once
// Which window a box belongs to. Every box of the program (message, input and file boxes, and the
// modal dialogs a window opens) belongs to the window that asks: it stands over that window, and it
// closes, as cancelled, when that window goes. A message box never opens over another: it waits
// until the one shown is answered.
class QWidget;

// The window that asks: while an instance stands, the boxes opened from the same depth of event loops
// (not those of a nested loop, as a notice handled while a box waits) belong to that window, and so do
// the modal dialogs that show without an owner of their own. An action of a list owned by a window
// and a press of the user's in a window run under one. Boxes opened without one belong to the modal
// box or dialog in force, if any, else to the active window.
class tAskingWindow {
public:
    explicit tAskingWindow(QWidget* window);
    ~tAskingWindow();
    tAskingWindow(const tAskingWindow&) = delete;
    tAskingWindow& operator=(const tAskingWindow&) = delete;

private:
    int exceptions_;
};

// The window whose handler a failure (an exception) left last, once: the failure's box stands over it.
QWidget* TakeFailedAskingWindow();

// Notes the depth of event loops a window is made at (its constructor calls it): it is freed no
// deeper.
void NoteWindowMade(QWidget* window);

// A window goes: every box and modal dialog that it, or a box or dialog of it, opened and that still
// waits closes as cancelled (a message box answers IDCANCEL, a file or input box is cancelled), and
// the window is freed (deleteLater) only once every event loop that ran over one of them, or over the
// depth it was made at, has ended, so that the handler that opened a box never runs on in a freed
// window. Until then a box it asks is not shown and answers as cancelled at once.
void FreeWindowAfterItsBoxes(QWidget* window);
// Whether a box or modal dialog that the window, or a box or dialog of it, opened still waits.
bool WindowHasOpenBox(const QWidget* window);

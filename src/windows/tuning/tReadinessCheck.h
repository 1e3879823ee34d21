#pragma once
// The readiness question of the sensors that need time before they measure correctly, and the input
// dialogue of a whole number in a range that the unit windows share.
#include <QString>

class QHBoxLayout;
class QWidget;
class TfmMeasureMDI;

namespace readiness {

// Asks the sensor "READY=?" (one byte) and leaves the answer in the window's FReady. The command road
// is synchronous: the answer has run when the send returns. When it has not (no device behind the
// window, or an error reply, which is not dispatched) the window is not ready at once.
void Ask(TfmMeasureMDI* window);
// The answer: ready only for a reply that begins with a capital 'Y'.
int FromReply(const QString& reply);
// Has the window keep each answer to "READY=?" in its FReady.
void TakeAnswers(TfmMeasureMDI* window);

// The input box "Ввод данных" asking for a whole number from min to max; a text that is not one, or
// one outside the range, is refused with the box that names the field and its range, and asked again
// with the typed text. False when cancelled; text holds the default on entry and the accepted text, as
// typed, on true.
bool AskInteger(const QString& field, const QString& prompt, int min, int max, QString& text);

// The first row of a window's control bar, where windows add their own controls.
QHBoxLayout* FirstBarRow(TfmMeasureMDI* window);
// Adds a control to the first row, after the inherited ones.
void PlaceOnBar(TfmMeasureMDI* window, QWidget* control);

}  // namespace readiness

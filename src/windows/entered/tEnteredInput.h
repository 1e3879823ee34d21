#pragma once
// The small input dialogues of the windows whose sensors take an entered setting: each asks in the
// box "Ввод данных" with the current value as text, tells in a warning box why a typed text is
// refused and asks again with that text, until a text is accepted or the box is cancelled.
#include <QString>
#include <functional>

class QWidget;
class TfmMeasureMDI;

class tEnteredInput {
public:
    // refusal gives the message for a typed text, or an empty text when the text is accepted. True
    // with the accepted text in text; false when cancelled.
    static bool Ask(const QString& prompt, QString& text,
                    const std::function<QString(const QString&)>& refusal);
    // A number from low to high (both allowed), typed with either decimal separator; a text that is
    // no number is refused with "Введите вещественное число.", one out of range with rangeMessage.
    // The accepted number goes back in value.
    static bool AskInRange(const QString& prompt, QString& text, double low, double high,
                           const QString& rangeMessage, double* value);
    // The warning box of a refused entry.
    static void Warn(const QString& message);
    // The number by the pattern with '.' as the decimal separator whatever the locale's; the
    // separator in force is restored afterwards.
    static QString WithPoint(const QString& pattern, double value);
    // Puts a control at the end of the window's control bar.
    static void AddToBar(TfmMeasureMDI* window, QWidget* control);
};

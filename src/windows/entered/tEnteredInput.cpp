/*
 * Asks for a setting in a loop that ends only with an accepted text or a cancelled box.
 */
#include "tEnteredInput.h"

#include <QBoxLayout>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TfmMeasureMDI.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tDecimalPoint.h"

bool tEnteredInput::Ask(const QString& prompt, QString& text,
                        const std::function<QString(const QString&)>& refusal) {
    // The same text variable goes into each round, so a refused entry comes back for correction
    // instead of being lost.
    for (;;) {
        if (!InputQuery(LoadStr(20005), prompt, text)) return false;
        const QString message = refusal(text);
        if (message.isEmpty()) return true;
        Warn(message);
    }
}

bool tEnteredInput::AskInRange(const QString& prompt, QString& text, double low, double high,
                               const QString& rangeMessage, double* value) {
    return Ask(prompt, text, [&](const QString& typed) {
        // The parsed number is written to value before the range is checked, so value must not be
        // null, and callers may use it only when the result is true.
        if (!TryStrToFloatAnySep(typed, value)) return LoadStr(1010);
        if (*value < low || *value > high) return rangeMessage;
        return QString();
    });
}

void tEnteredInput::Warn(const QString& message) {
    WarningBox(message);
}

QString tEnteredInput::WithPoint(const QString& pattern, double value) {
    // Must be created before the formatting and live until the result is formed; it puts the
    // separator back when it goes out of scope.
    const tDecimalPoint point;
    return FormatFloat(pattern, value);
}

void tEnteredInput::AddToBar(TfmMeasureMDI* window, QWidget* control) {
    tBarControls::Place(window, control);
}

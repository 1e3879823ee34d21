/*
 * Gives the F729 window a caption in grams and hands out the last point of Line0.
 */
#include "TfmQ947.h"

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TfmQ947::TfmQ947(QWidget* owner) : TfmF729(owner, QStringLiteral("m, г")) {
    setObjectName(QStringLiteral("fmQ947"));
}

// value may be null, and it stays untouched when the line is empty.
bool TfmQ947::GetLastValue(int, double* value) {
    if (Line0->Count() == 0) return false;
    if (value) *value = Line0->Y(Line0->Count() - 1);
    return true;
}

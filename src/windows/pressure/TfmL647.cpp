/*
 * Configures the shared rate window for the pulse and replaces its export with the averaged rate
 * line, Line2.
 */
#include "TfmL647.h"

#include <QLabel>
#include <algorithm>

#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// Periods must exceed 0.2 s, so rates stay below 60 / 0.2 = 300 per minute.
const TfmRateSensor::tRateRules kPulse{
    5.3, 5, false, 0.7, 0.2, 0, QStringLiteral("Частота пульса, уд./мин"), 18, 5, 205, 30, 200, 0, 1, true};

}  // namespace

TfmL647::TfmL647(QWidget* owner) : TfmRateSensor(owner, kPulse) {
    setObjectName(QStringLiteral("fmL647"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("Значение"));
    lbData1->hide();
    SetXLimits(0, 5);
    // The window's table is the rate line's, each value as the format writes it.
    Markers.PartTable = false;
}

void TfmL647::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(Plot1->BottomAxis()->Caption() + u'\t' + Plot1->LeftAxis()->Caption());
    auto line = [this, lines](int i) {
        if (i >= 0 && i < Line2->Count())
            lines->append(FormatFloat(FFormatX, Line2->X(i)) + u'\t' + FormatFloat(FFormatY, Line2->Y(i)));
    };
    // Marked points take precedence over the marker range. Without them a hidden marker leaves its
    // end open, and markers at 8 and 3 export rows 3 to 8.
    if (FMarkedPoints.empty()) {
        if (Line2->Count() == 0) return;
        const int from = StaticMarker1->Visible() ? StaticMarker1->Tag() : 0;
        const int to = LineMarker1->Visible() ? LineMarker1->Tag() : Line2->Count() - 1;
        for (int i = std::min(from, to); i <= std::max(from, to); ++i) line(i);
    } else {
        // Sorting a copy puts the rows in time order and leaves the stored marks as they were.
        std::vector<int> marked = FMarkedPoints;
        std::sort(marked.begin(), marked.end());
        for (int i : marked) line(i);
    }
}

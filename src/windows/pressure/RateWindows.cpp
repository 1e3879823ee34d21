// The two rate windows: their rules, plots and value ranges.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "FormatFloat.h"
#include "TfmF647.h"
#include "TfmL647.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

// The values are matched to the fields of tRateRules by position, so both tables depend on the
// order of its members.
const TfmRateSensor::tRateRules kBreathing{
    25, 25, true, 0.5, 0.5, 2, QStringLiteral("Частота дыхания"), 11, 25, 225, 0, 30, 16, 24, false};
const TfmRateSensor::tRateRules kPulse{
    5.3, 5, false, 0.7, 0.2, 0, QStringLiteral("Частота пульса, уд./мин"), 18, 5, 205, 30, 200, 0, 1, true};

}  // namespace

TfmF647::TfmF647(QWidget* owner) : TfmRateSensor(owner, kBreathing) {
    setObjectName(QStringLiteral("fmF647"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("dT, °C"));
    // The field is set to 2 before it is hidden, so the user cannot change it in this window.
    edAVG->setText(QStringLiteral("2"));
    edAVG->hide();
}

TfmL647::TfmL647(QWidget* owner) : TfmRateSensor(owner, kPulse) {
    setObjectName(QStringLiteral("fmL647"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("Значение"));
    lbData1->hide();
    SetXLimits(0, 5);
}

// Exports the curve of the lower-level result, Line2 on Plot1, so the headings, markers and
// indices all belong to that plot and not to Plot0.
void TfmL647::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(Plot1->BottomAxis()->Caption() + u'\t' + Plot1->LeftAxis()->Caption());
    auto line = [this, lines](int i) {
        if (i >= 0 && i < Line2->Count())
            lines->append(FormatFloat(FFormatX, Line2->X(i)) + u'\t' + FormatFloat(FFormatY, Line2->Y(i)));
    };
    if (FMarkedPoints.empty()) {
        if (Line2->Count() == 0) return;
        // A hidden marker stands for its end of the curve. With the static marker at 12 and the
        // moving one at 4, rows 4 to 12 are written.
        const int from = StaticMarker1->Visible() ? StaticMarker1->Tag() : 0;
        const int to = LineMarker1->Visible() ? LineMarker1->Tag() : Line2->Count() - 1;
        for (int i = std::min(from, to); i <= std::max(from, to); ++i) line(i);
    } else {
        // Sorting a copy leaves the stored marks in the order they had.
        std::vector<int> marked = FMarkedPoints;
        std::sort(marked.begin(), marked.end());
        for (int i : marked) line(i);
    }
}

/*
 * Turns the sample blocks of a three-channel sensor into three curves over one time axis, then
 * lets the user read, mark and export them. AddValues appends a block to the line of its channel
 * and takes the time from that line's own point count, so at a constant FFreq the same index means
 * the same moment on all three lines. The marker, readout and export code relies on this: it picks
 * an index on Line0 and reads the other lines at that index. Descendants supply the line names,
 * the scale and the details of the click behaviour.
 */
#include "TfmThreeLines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

#include "Exceptions.h"
#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tNearestSample.h"
#include "tPlotStyle.h"
#include "tStreamAverager.h"
#include "tStreamLayout.h"
#include "tStreamMarkers.h"

namespace {

const char* const kLineNames[3] = {"Line0", "Line1", "Line2"};

}  // namespace

// The base classes are built before this body runs, so Line0 is already there and only the other
// two lines are created. The averaging field is hidden because AddValues plots each sample as it
// comes.
TfmThreeLines::TfmThreeLines(QWidget* owner, const tLines& lines)
    : TfmDatMeasureMDI(owner),
      tSingleLine(this,
                  tStreamLayout{lines.yCaption, tStreamMarkers::tStyle::ThreeLine, true, true, true}.Look()),
      className_(QString::fromLatin1(lines.className)) {
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
    // attr is a local copy, so the new colour reaches the line only through SetLineAttr.
    TLineAttr attr = Line0->LineAttr();
    attr.Color = lines.colours[0];
    Line0->SetLineAttr(attr);
    Line1 = tPlotStyle::CreateLine(this, Plot0, QString::fromLatin1(kLineNames[1]), lines.colours[1]);
    Line2 = tPlotStyle::CreateLine(this, Plot0, QString::fromLatin1(kLineNames[2]), lines.colours[2]);
    edAVG->hide();
    // A readout, set here or by following another window's marker, reads every active line.
    Markers.ReadoutAt = [this](int j) { return MarkerText(j, Line0->X(j)); };
    AddRequestHandler(QStringLiteral("ADC_REF"), &TfmThreeLines::OnGetAdcRef);
    AddRequestHandler(QStringLiteral("ADC_DROP"), &TfmThreeLines::OnGetAdcDrop);
}

TfmThreeLines::~TfmThreeLines() = default;

void TfmThreeLines::OnGetAdcRef(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(className_ + QStringLiteral("::OnGetAdcRef"), request, reply, FAdcRef);
    handled = true;
}

void TfmThreeLines::OnGetAdcDrop(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(className_ + QStringLiteral("::OnGetAdcDrop"), request, reply, FAdcDrop);
    handled = true;
}

void TfmThreeLines::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    tStreamLayout::TakeYLimit(*this, FMinY, reply);
    handled = true;
}

void TfmThreeLines::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    tStreamLayout::TakeYLimit(*this, FMaxY, reply);
    handled = true;
}

QJsonObject TfmThreeLines::State() {
    // The common entries are written first, so a descendant's DescribeState can add to them or
    // replace them.
    QJsonObject o = tStreamLayout::State(*this, *this);
    DescribeState(o);
    return o;
}

bool TfmThreeLines::IsShown(const Tsp_XYLine* line) const {
    return line && line->Active();
}

// Clearing the lines also restarts the time at 0, because AddValues computes X from the point
// count. The axes return to the full limits, since the previous run may have adjusted them.
void TfmThreeLines::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    for (int i = 0; i < 3; ++i) Lines(i)->Clear();
    HideMarking();
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmThreeLines::OnMeasureStop() {
    StopLine();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmThreeLines::AddValues(std::vector<double>* values, unsigned char channel, int) {
    // Lines() maps any index other than 0 and 1 to Line2, so without this check a block of channel
    // 7 would land on the third curve.
    if (channel > 2 || !values) return;
    Tsp_XYLine* line = Lines(channel);
    const double k = ValueFactor();
    const double period = tStreamAverager::PeriodSeconds(FFreq);
    for (double v : *values) {
        // Count() is read before the point is added, so the first sample lies at 0; with a period
        // of 0.5 s the third one lies at 2 * 0.5 = 1 s. An inactive line is fed as well, and only
        // the outputs leave it out.
        line->AddXY(line->Count() * period, v * k);
        LineMarker0->SetTag(line->Count() - 1);
    }
    QString status;
    for (int i = 0; i < 3; ++i) {
        const Tsp_XYLine* l = Lines(i);
        if (!IsShown(l) || l->Count() == 0) continue;
        status += Tsp_Axis::ShownCaptionOf(LineName(l)) + QStringLiteral(" = ") +
                  FormatFloat(FFormatY, l->Y(l->Count() - 1)) + u'\t';
    }
    stbData->showMessage(status);
    // The axes are adjusted once per block, to its newest point. An empty block can leave the line
    // empty, and then there is no point n - 1 to read.
    if (const int n = line->Count(); n > 0) {
        AdjustXAxis(line, line->X(n - 1));
        AdjustYAxis(line, line->Y(n - 1));
    }
}

TfmMeasureMDI::tQuantityCaption TfmThreeLines::DependencyCaption(int channel) const {
    // Only channel 0 is named by the descendant; the other channels keep the caption of the base
    // class.
    if (channel != 0 || !Line0) return TfmDatMeasureMDI::DependencyCaption(channel);
    const QString name = LineName(Line0);
    return {name, Tsp_Axis::ShownCaptionOf(name), false};
}

QString TfmThreeLines::ReadoutLines(int j) const {
    QString text;
    for (int i = 0; i < 3; ++i) {
        const Tsp_XYLine* l = Lines(i);
        // A line without a sample there has no reading.
        if (!IsShown(l) || j < 0 || j >= l->Count()) continue;
        text += Tsp_Axis::ShownCaptionOf(LineName(l)) + QStringLiteral(" = ") +
                FormatFloat(FFormatY, l->Y(j)) + QStringLiteral("\r\n");
    }
    return text;
}

QString TfmThreeLines::MarkerText(int j, double position) const {
    return ReadoutLines(j) + tStreamMarkers::TimeLines(Markers.ShownXCaption(), FFormatX, position,
                                                       StaticMarker0, &FormatFloat);
}

void TfmThreeLines::ExportToList(QStringList* out) {
    if (!out) return;
    QString caption = QStringLiteral("t, с\t");
    for (int i = 0; i < 3; ++i)
        if (IsShown(Lines(i))) caption += LineName(Lines(i)) + u'\t';
    out->append(caption);
    auto row = [&](int j) {
        // This check also covers an empty Line0: the range below then runs from 0 to 0, and the
        // export holds the heading alone.
        if (j < 0 || j >= Line0->Count()) return;
        QString text = FormatFloat(FFormatX, Line0->X(j)) + u'\t';
        for (int i = 0; i < 3; ++i) {
            const Tsp_XYLine* l = Lines(i);
            if (!IsShown(l)) continue;
            // A line shorter than Line0 leaves its cell empty.
            if (j < l->Count()) text += FormatFloat(FFormatY, l->Y(j));
            text += u'\t';
        }
        out->append(text);
    };
    std::vector<int>& marked = FMarkedPoints;
    if (!marked.empty()) {
        // The list is sorted in place, so FMarkedPoints itself stays ordered afterwards. Equal
        // neighbours are then skipped: marks 7, 3, 7 give the rows 3 and 7.
        std::sort(marked.begin(), marked.end());
        for (size_t k = 0; k < marked.size(); ++k)
            if (k == 0 || marked[k] != marked[k - 1]) row(marked[k]);
        return;
    }
    // A hidden marker stands for its end of the curve, the static one for the first sample and the
    // moving one for the last. The markers may stand in either order: static at 40 and moving at
    // 10 export rows 10 to 40.
    const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
    const int b = LineMarker0->Visible() ? LineMarker0->Tag() : Line0->Count() - 1;
    for (int j = std::max(0, std::min(a, b)); j <= std::max(a, b); ++j) row(j);
}

void TfmThreeLines::Plot0MouseUp(TMouseButton button, int x, int) {
    MouseUpAt(button, Plot0->BottomAxis()->ValueFromPixel(x));
}

void TfmThreeLines::MouseUpAt(TMouseButton button, double x) {
    // Markers are placed only between a stop and the next start.
    if (bb0->isHidden() || (button != mbLeft && button != mbRight)) return;
    // The readout needs an existing sample under the moving marker; without one, a right click in
    // the margin is treated like any other right click.
    const int marked = LineMarker0->Tag();
    if (button == mbRight && x < Plot0->BottomAxis()->Min() && marked >= 0 && marked < Line0->Count()) {
        // A right click in the axis margin drops the reference: the reading counts from 0.
        StaticMarker0->SetVisible(false);
        StaticMarker0->SetPosition(0);
        StaticMarker0->SetTag(0);
        lbData->setText(MarkerText(marked, LineMarker0->Position()));
        PostMarkerMoved(StaticMarker0);
        lbData->show();
        return;
    }
    // A click on an empty plot marks nothing.
    const int i = tNearestSample::Find(Line0, x);
    if (i < 0) return;
    const double xi = Line0->X(i);
    if (button == mbLeft) {
        LineMarker0->SetPosition(xi);
        LineMarker0->SetVisible(true);
        LineMarker0->SetTag(i);
        PostMarkerMoved(LineMarker0);
        const QString text = MarkerText(i, xi);
        lbData->setText(text);
        lbData->show();
        // The label keeps its line breaks; only this copy has them turned into tabs, to fit the
        // single line of the status bar.
        QString status = StatusShowsLinesOnly() ? ReadoutLines(i) : text;
        stbData->showMessage(status.replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
    } else {
        StaticMarker0->SetPosition(xi);
        StaticMarker0->SetVisible(true);
        StaticMarker0->SetTag(i);
        PostMarkerMoved(StaticMarker0);
        // The static marker serves as a reference for the moving one, so a right click shows both.
        LineMarker0->SetVisible(true);
        if (RightClickShowsReading())
            lbData->setText(MarkerText(LineMarker0->Tag(), LineMarker0->Position()));
        lbData->show();
    }
}

void TfmThreeLines::WriteMarkedPoint() {
    for (int i = 0; i < 3; ++i)
        if (IsShown(Lines(i)))
            AddPointToTable(bb0, LineMarker0, StaticMarker0, Lines(i), true, nullptr, nullptr);
}

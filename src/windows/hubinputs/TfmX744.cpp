/*
 * Turns the sample blocks of the sixteen channels into averaged points on one plot, and serves
 * those points to the click's readout and to the export. Samples enter through AddValues, which
 * keeps an unfinished average between blocks in the channel's sum and in its line's tag, so
 * OnMeasureStart has to set both before the first block of a run. The readout and the export take
 * their times from the fullest line and look up the other lines by the same point number, which
 * holds because the channels share one averaging count.
 */
#include "TfmX744.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ActionList.h"
#include "FormatFloat.h"
#include "PlainStreamPlot.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tNearestSample.h"
#include "tZoomHistory.h"

namespace {

// The colours repeat after eight channels: channel 10 gives 10 % 8 = 2, the same yellow as channel
// 2. The channel must not be negative, because the remainder would be negative too.
QColor ChannelColour(int channel) {
    static const QColor colours[] = {
        Qt::red,   QColor(0, 255, 0), QColor(255, 255, 0), Qt::blue, QColor(255, 0, 255), QColor(0, 255, 255),
        Qt::white, Qt::black};
    return colours[channel % 8];
}

// Makes one line of the cross-hair; the vertical one keeps the marker's default orientation and
// axis. Both stay hidden until a click has given them a position.
Tsp_LineMarker* CrossHair(QObject* owner, Tsp_XYPlot* plot, const char* name, bool horizontal) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    if (horizontal) {
        m->SetOrientation(Tsp_LineMarker::moHorizontal);
        m->SetAxis(Tsp_Axis::akLeft);
    }
    m->SetPen(QPen(Qt::darkGreen, 2, Qt::DotLine));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

}  // namespace

TfmX744::TfmX744(QWidget* owner) : TfmDatCMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmX744"));
    CreateComponents();
}

TfmX744::~TfmX744() = default;

void TfmX744::CreateComponents() {
    Plot0 = CreatePlainStreamPlot(this);
    LockActionsWhileMeasuring();
    LockZoomWhileMeasuring({Plot0});
    Plot0->LeftAxis()->SetCaption(QStringLiteral("F, Н"));
    Plot0->LeftAxis()->SetTicksCount(10);
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    Plot0->BottomAxis()->SetTicksCount(11);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    tZoomHistory::Connect(this, Plot0);

    // The cross-hair goes under the lines.
    pV = CrossHair(this, Plot0, "pV", false);
    pH = CrossHair(this, Plot0, "pH", true);

    for (int c = 0; c < kChannels; ++c) {
        auto* line = new Tsp_XYLine(this);
        line->setObjectName(QStringLiteral("Line") + QString::number(c));
        TLineAttr attr;
        attr.Color = ChannelColour(c);
        attr.Width = c == 10 || c == 11 ? 1 : 2;
        line->SetLineAttr(attr);
        // Read from the line first, so that the attributes not set here keep the line's own
        // values.
        TPointAttr points = line->PointAttr();
        points.Kind = c < 8 ? ptEllipse : ptRectangle;
        points.Width = points.Height = 9;
        points.Visible = false;
        line->SetPointAttr(points);
        line->SetPlot(Plot0);
        // Channel 14 is collected and exported but not drawn.
        if (c == 14) line->SetActive(false);
        Lines[c] = line;
    }

    lbData = tBarControls::Readout(this);
}

Tsp_XYLine* TfmX744::LineOf(int channel) const {
    return channel >= 0 && channel < kChannels ? Lines[size_t(channel)] : nullptr;
}

void TfmX744::SetXLimits(double min, double max) {
    TfmDatCMeasureMDI::SetXLimits(min, max);
    // The axis takes the fields, not the arguments, so it shows the range the base call left in
    // them. Without a plot only the base part is done.
    if (Plot0) Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmX744::SetYLimits(double min, double max) {
    TfmDatCMeasureMDI::SetYLimits(min, max);
    if (Plot0) Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmX744::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel >= kChannels) return;
    Tsp_XYLine* line = LineOf(channel);
    if (!line) return;
    // FFreq serves as the time between samples in microseconds: 1000 gives a period of 0.001 s.
    const double period = FFreq * 0.001 * 0.001;
    double& sum = FSums[channel];
    for (double v : *values) {
        sum += v;
        // The tag counts down the samples still missing from the current average. With a count of
        // 10, a block of 25 samples completes two points and leaves five samples in the sum and 5
        // in the tag for the next block.
        line->SetTag(line->Tag() - 1);
        if (line->Tag() != 0) continue;
        const int n = AverageCount();
        // The countdown is set again for the next average. The finished point is timed at the
        // middle of its samples: with 10 samples of 0.001 s the first point lies at 0.005 s and
        // the second at 0.015 s.
        line->SetTag(n);
        // The start refuses a count below 1; no average completes with one.
        if (n >= 1) line->AddXY(line->Count() * n * period + n * period / 2, sum / n);
        sum = 0;
    }
    // The axes are adjusted once per block and only for the newest point, not for every point the
    // block added.
    if (const int n = line->Count(); n > 0) {
        AdjustXAxis(line, line->X(n - 1));
        AdjustYAxis(line, line->Y(n - 1));
    }
}

Tsp_XYLine* TfmX744::ReferenceLine() const {
    // Among lines of equal length the last channel wins. When nothing has been measured this is
    // still a line, but an empty one, so callers have to test its count.
    Tsp_XYLine* reference = nullptr;
    for (int c = 0; c < kChannels; ++c)
        if (Tsp_XYLine* line = LineOf(c); line && (!reference || line->Count() >= reference->Count()))
            reference = line;
    return reference;
}

QString TfmX744::ChannelCaption(int channel, bool shown) const {
    // The quantity and the unit of the plot's caption with the channel's number ("F, Н": "F0, Н").
    const QString caption = shown ? Plot0->LeftAxis()->ShownCaption() : Plot0->LeftAxis()->Caption();
    // The number goes before the first comma and space; a caption without them gets it at the end,
    // so "F" of channel 3 becomes "F3".
    const qsizetype comma = caption.indexOf(QStringLiteral(", "));
    const QString number = QString::number(channel);
    return comma < 0 ? caption + number : caption.left(comma) + number + caption.mid(comma);
}

TfmMeasureMDI::tQuantityCaption TfmX744::DependencyCaption(int channel) const {
    if (channel != 0) return TfmDatCMeasureMDI::DependencyCaption(channel);
    return {ChannelCaption(0), ChannelCaption(0, true), Plot0->LeftAxis()->CaptionAsWritten()};
}

void TfmX744::ExportToList(QStringList* lines) {
    if (!lines) return;
    Tsp_XYLine* reference = ReferenceLine();
    // With nothing measured the list is left untouched, without even a header.
    if (!reference || reference->Count() == 0) return;
    QString header = Plot0->BottomAxis()->Caption();
    for (int c = 0; c < kChannels; ++c) header += u'\t' + ChannelCaption(c);
    lines->append(header);
    // The formats read once for every row.
    const tFloatFormat formatX(FFormatX), formatY(FFormatY);
    for (int j = 0; j < reference->Count(); ++j) {
        QString row;
        formatX.AppendTo(row, reference->X(j));
        for (int c = 0; c < kChannels; ++c) {
            // The tab is written even when the channel has no point for this row, so that an empty
            // cell keeps the later channels in their columns.
            row += u'\t';
            Tsp_XYLine* line = LineOf(c);
            if (line && j < line->Count()) formatY.AppendTo(row, line->Y(j));
        }
        lines->append(row);
    }
}

void TfmX744::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (button != mbLeft || pV->Plot() != Plot0 || pH->Plot() != Plot0) return;
    // The readout gives what was measured at the sample nearest to the click, as the export's row of
    // that time: every channel with a value there, then the time; a click on an empty plot reads
    // nothing.
    const Tsp_XYLine* reference = ReferenceLine();
    const int j = reference ? tNearestSample::Find(reference, Plot0->BottomAxis()->ValueFromPixel(x)) : -1;
    if (j < 0) return;
    const double xv = reference->X(j);
    // The horizontal line stays at the height of the click, while the vertical one moves to the
    // sample's time; their crossing is therefore not necessarily a measured point.
    const double yv = Plot0->LeftAxis()->ValueFromPixel(y);
    QString text;
    for (int c = 0; c < kChannels; ++c)
        if (const Tsp_XYLine* line = LineOf(c); line && j < line->Count())
            text += ChannelCaption(c, true) + QStringLiteral(" = ") + FormatFloat(FFormatY, line->Y(j)) +
                    QStringLiteral("\r\n");
    lbData->setText(text + Plot0->BottomAxis()->ShownCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, xv));
    lbData->show();
    pV->SetPosition(xv);
    pV->SetVisible(true);
    pH->SetPosition(yv);
    pH->SetVisible(true);
}

void TfmX744::OnMeasureStart() {
    pV->SetVisible(false);
    pH->SetVisible(false);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    const int n = AverageCount();
    for (int c = 0; c < kChannels; ++c) {
        if (Tsp_XYLine* line = LineOf(c)) {
            line->Clear();
            // A countdown left from a stopped run would make the first average of this one too
            // short, and a sum left with it would make it wrong.
            line->SetTag(n);
        }
        FSums[c] = 0;
    }
    // The base start comes last, once the lines, countdowns and sums are ready for new samples.
    TfmDatCMeasureMDI::OnMeasureStart();
}

/*
 * Plots numeric samples against time, making a channel's line only when its first samples arrive,
 * so an empty slot means a channel not heard from. Each batch extends its line, lets the axes
 * follow and refreshes the status bar with the latest values. A new measurement empties the lines
 * but keeps them, and restarts the sample counts.
 */
#include "TfmPlainDatStream.h"

#include <QStatusBar>

#include "FormatFloat.h"
#include "PlainStreamPlot.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TfmPlainDatStream::TfmPlainDatStream(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmPlainDatStream"));
    Plot0 = CreatePlainStreamPlot(this);
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
}

TfmPlainDatStream::~TfmPlainDatStream() = default;

Tsp_XYLine* TfmPlainDatStream::LineOf(int channel) {
    // A reference to the slot, so the new line is stored for later calls. The index is not checked
    // here; AddValues does that first.
    Tsp_XYLine*& line = lines_[channel];
    if (!line) {
        line = new Tsp_XYLine(this);
        line->setObjectName(QStringLiteral("Line") + QString::number(channel));
        TLineAttr attr = line->LineAttr();
        attr.Color = PlainStreamColor(channel);
        line->SetLineAttr(attr);
        line->SetLegend(QString::number(channel));
        line->SetTag(channel);
        line->SetPlot(Plot0);
    }
    return line;
}

void TfmPlainDatStream::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    Plot0->LeftAxis()->SetMinMax(min, max);
}

void TfmPlainDatStream::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    Plot0->BottomAxis()->SetMinMax(min, max);
}

void TfmPlainDatStream::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    for (Tsp_XYLine* line : lines_)
        if (line) line->Clear();
    samples_.fill(0);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmPlainDatStream::AddValues(std::vector<double>* values, unsigned char channel, int) {
    // An empty batch stops here, before a line is made for a channel that has no samples.
    if (!values || values->empty() || channel >= lines_.size()) return;
    Tsp_XYLine* line = LineOf(channel);
    const double step = FFreq / 1e6;  // the sampling period in seconds
    long long& n = samples_[channel];
    for (double y : *values) {
        // Time is the count multiplied by the step, not a running sum, so rounding errors do not
        // build up over a long run.
        const double x = static_cast<double>(n++) * step;
        line->AddXY(x, y);
        AdjustYAxis(line, y);
    }
    FollowTime(this, line, static_cast<double>(n - 1) * step);
    ShowLastValues();
}

bool TfmPlainDatStream::GetLastValue(int channel, double* value) {
    // The null test must precede Count(), as a channel may have no line yet.
    if (channel < 0 || channel >= int(lines_.size()) || !lines_[channel] || lines_[channel]->Count() == 0)
        return TfmDatMeasureMDI::GetLastValue(channel, value);
    if (value) *value = lines_[channel]->Y(lines_[channel]->Count() - 1);
    return true;
}

void TfmPlainDatStream::ShowLastValues() {
    QStringList fields;
    for (Tsp_XYLine* line : lines_)
        if (line && line->Count() > 0)
            fields << line->Legend() + QStringLiteral(": ") +
                          FormatFloat(FFormatY, line->Y(line->Count() - 1));
    stbData->showMessage(fields.join(u'\t'));
}

void TfmPlainDatStream::ExportToList(QStringList* lines) {
    // Slots of channels without a line are passed on as null pointers, keeping each line at its
    // channel's index.
    ExportPlainLines(this, std::vector<Tsp_XYLine*>(lines_.begin(), lines_.end()), lines);
}

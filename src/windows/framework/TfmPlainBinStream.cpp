/*
 * Plots the states of a fixed set of channels against time, with one line per channel made up
 * front in the constructor. Arriving batches go to the line of their channel, and a sample count
 * kept per channel supplies the time. Starting a measurement clears lines and counts together, so
 * time begins again at zero.
 */
#include "TfmPlainBinStream.h"

#include "PlainStreamPlot.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TfmPlainBinStream::TfmPlainBinStream(QWidget* owner) : TfmBinMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmPlainBinStream"));
    Plot0 = CreatePlainStreamPlot(this);
    Plot0->LeftAxis()->SetMinMax(-0.5, 1.5);
    for (int n = 0; n < tStreamDecoder::kStateChannels; ++n) {
        auto* line = new Tsp_XYLine(this);
        line->setObjectName(QStringLiteral("Line") + QString::number(n));
        TLineAttr attr = line->LineAttr();
        attr.Color = PlainStreamColor(n);
        line->SetLineAttr(attr);
        line->SetLegend(QString::number(n));
        line->SetTag(n);
        line->SetPlot(Plot0);
        Lines[n] = line;
    }
    // Needs Plot0, since the override called here sets the plot's bottom axis.
    SetXLimits(FMinX, FMaxX);
}

TfmPlainBinStream::~TfmPlainBinStream() = default;

void TfmPlainBinStream::SetXLimits(double min, double max) {
    TfmBinMeasureMDI::SetXLimits(min, max);
    Plot0->BottomAxis()->SetMinMax(min, max);
}

void TfmPlainBinStream::OnMeasureStart() {
    TfmBinMeasureMDI::OnMeasureStart();
    for (Tsp_XYLine* line : Lines) line->Clear();
    samples_.fill(0);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmPlainBinStream::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel >= Lines.size()) return;
    Tsp_XYLine* line = Lines[channel];
    const double step = FFreq / 1e6;  // the sampling period in seconds
    // The count outlives the call, so a batch continues where the channel's previous one ended:
    // with FFreq 1000 the step is 0.001 s, and sample 250 lands at 0.25 s.
    long long& n = samples_[channel];
    for (double state : *values) {
        const double x = static_cast<double>(n++) * step;
        line->AddXY(x, state);
    }
    FollowTime(this, line, static_cast<double>(n - 1) * step);
}

bool TfmPlainBinStream::GetLastValue(int channel, double* value) {
    // A channel out of range or without samples is left to the base class.
    if (channel < 0 || channel >= int(Lines.size()) || Lines[channel]->Count() == 0)
        return TfmBinMeasureMDI::GetLastValue(channel, value);
    if (value) *value = Lines[channel]->Y(Lines[channel]->Count() - 1);
    return true;
}

void TfmPlainBinStream::ExportToList(QStringList* lines) {
    ExportPlainLines(this, std::vector<Tsp_XYLine*>(Lines.begin(), Lines.end()), lines);
}

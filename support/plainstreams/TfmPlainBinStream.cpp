/*
 * Plots two-state channels over time, making their lines at construction and leaving sample
 * placement to the shared base.
 */
#include "TfmPlainBinStream.h"

TfmPlainBinStream::TfmPlainBinStream(QWidget* owner) : TfmPlainStream(owner) {
    setObjectName(QStringLiteral("fmPlainBinStream"));
    // Half a unit of margin keeps the states 0 and 1 off the plot's edges.
    Plot0->LeftAxis()->SetMinMax(-0.5, 1.5);
    for (int n = 0; n < tStreamDecoder::kStateChannels; ++n) LineOf(n);
    SetXLimits(FMinX, FMaxX);
}

TfmPlainBinStream::~TfmPlainBinStream() = default;

void TfmPlainBinStream::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel >= Lines.size()) return;
    AppendSamples(channel, *values, [](Tsp_XYLine*, double) {});
}

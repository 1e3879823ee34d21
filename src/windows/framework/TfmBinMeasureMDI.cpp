/*
 * Decodes a run of stream bytes into the states of each channel and passes them on to AddValues,
 * channel by channel from the highest down to 0.
 */
#include "TfmBinMeasureMDI.h"

#include "StreamNotices.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tLineRepaintLock.h"

TfmBinMeasureMDI::TfmBinMeasureMDI(QWidget* owner) : TfmMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmBinMeasureMDI"));
    FFormatY = QStringLiteral("0");
}

TfmBinMeasureMDI::~TfmBinMeasureMDI() = default;

void TfmBinMeasureMDI::ParseData(const std::vector<unsigned char>& bytes) {
    for (auto& v : values_) v.clear();
    tStreamDecoder::DecodeStates(bytes.data(), bytes.size(), values_, StreamNotices(this));

    // Held to the end of the method, so it covers the AddValues calls of all channels.
    const tLineRepaintLock lock(WindowLines());
    for (int n = tStreamDecoder::kStateChannels - 1; n >= 0; --n)
        AddValues(&values_[n], static_cast<unsigned char>(n), 0);
}

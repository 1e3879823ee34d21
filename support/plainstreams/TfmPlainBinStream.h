#pragma once
// The plain window of a two-state stream, with no sensor's own controls: one plot with the four
// channels' states against time.
#include "TfmBinMeasureMDI.h"
#include "TfmPlainStream.h"

// Made in TfmPlainStream.cpp.
extern template class TfmPlainStream<TfmBinMeasureMDI, tStreamDecoder::kStateChannels>;

class TfmPlainBinStream : public TfmPlainStream<TfmBinMeasureMDI, tStreamDecoder::kStateChannels> {
    Q_OBJECT
public:
    explicit TfmPlainBinStream(QWidget* owner);
    ~TfmPlainBinStream() override;

    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
};

#pragma once
// A plain window for a two-state sensor whose window class the program lacks: one plot with the four
// channels' states against time.
#include "TfmBinMeasureMDI.h"
#include "TfmPlainStream.h"

class TfmPlainBinStream : public TfmPlainStream<TfmBinMeasureMDI, tStreamDecoder::kStateChannels> {
    Q_OBJECT
public:
    explicit TfmPlainBinStream(QWidget* owner);
    ~TfmPlainBinStream() override;

    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
};

#pragma once
// The plain window of a nibble-decimal stream, with no sensor's own controls: one plot, one line per
// channel that sends values, against time; the status bar shows each channel's last value.
#include "TfmDatMeasureMDI.h"
#include "TfmPlainStream.h"

// Made in TfmPlainStream.cpp.
extern template class TfmPlainStream<TfmDatMeasureMDI, tStreamDecoder::kDecimalChannels>;

class TfmPlainDatStream : public TfmPlainStream<TfmDatMeasureMDI, tStreamDecoder::kDecimalChannels> {
    Q_OBJECT
public:
    explicit TfmPlainDatStream(QWidget* owner);
    ~TfmPlainDatStream() override;

    void SetYLimits(double min, double max) override;
    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;

private:
    void ShowLastValues();
};

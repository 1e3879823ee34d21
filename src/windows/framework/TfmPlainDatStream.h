#pragma once
// A plain window for a nibble-decimal sensor whose window class the program lacks: one plot, one line
// per channel that sends values, against time; the status bar shows each channel's last value.
#include "TfmDatMeasureMDI.h"
#include "TfmPlainStream.h"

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

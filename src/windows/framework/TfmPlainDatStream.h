#pragma once
// A plain window for a nibble-decimal sensor whose own window is not there yet: one plot, one line
// per channel that sends values, against time; the status bar shows each channel's last value.
#include <array>

#include "TfmDatMeasureMDI.h"

class Tsp_XYLine;
class Tsp_XYPlot;

class TfmPlainDatStream : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    explicit TfmPlainDatStream(QWidget* owner);
    ~TfmPlainDatStream() override;

    void SetYLimits(double min, double max) override;
    void SetXLimits(double min, double max) override;
    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    bool GetLastValue(int channel, double* value) override;
    void ExportToList(QStringList* lines) override;

    Tsp_XYPlot* Plot0 = nullptr;

private:
    Tsp_XYLine* LineOf(int channel);
    void ShowLastValues();

    std::array<Tsp_XYLine*, tStreamDecoder::kDecimalChannels> lines_{};
    std::array<long long, tStreamDecoder::kDecimalChannels> samples_{};  // per channel since the start
};

#pragma once
// A plain window for a two-state sensor whose own window is not there yet: one plot with the four
// channels' states against time.
#include <array>

#include "TfmBinMeasureMDI.h"

class Tsp_XYLine;
class Tsp_XYPlot;

class TfmPlainBinStream : public TfmBinMeasureMDI {
    Q_OBJECT
public:
    explicit TfmPlainBinStream(QWidget* owner);
    ~TfmPlainBinStream() override;

    void SetXLimits(double min, double max) override;
    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    bool GetLastValue(int channel, double* value) override;
    void ExportToList(QStringList* lines) override;

    Tsp_XYPlot* Plot0 = nullptr;
    std::array<Tsp_XYLine*, tStreamDecoder::kStateChannels> Lines{};

private:
    std::array<long long, tStreamDecoder::kStateChannels> samples_{};  // per channel since the start
};

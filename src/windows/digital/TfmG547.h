#pragma once
// The window of the dose-rate meter: the sensor streams its detector's pulses as a two-state signal;
// the upper plot shows the current 40 s of it, the lower one a point per completed 40 s, the number
// of pulses counted in it (read as the dose rate in microroentgen per hour).
// The counts' plot keeps a Y range (tYAxisRange) shown on its left axis.
#include "TfmIntervalMDI.h"
#include "tYAxisRange.h"

class TfmG547 : public TfmIntervalMDI, public tYAxisRange {
    Q_OBJECT
public:
    explicit TfmG547(QWidget* owner);
    ~TfmG547() override;

    void SetYLimits(double min, double max) override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;

    // The high that ends at a falling edge counts one pulse per whole 25 ms: whole samples of the
    // period (microseconds) are measured, not the sum of the sample times, which may fall a hair
    // short of a whole multiple.
    static int PulsesOfHigh(double span, int periodUs);
};

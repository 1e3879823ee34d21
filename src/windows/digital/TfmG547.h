#pragma once
// The window of the dose-rate meter: the sensor streams its detector's pulses as a two-state signal;
// the upper plot shows the current 40 s of it, the lower one a point per completed 40 s, the number
// of pulses counted in it (read as the dose rate in microroentgen per hour).
// The counts' plot keeps a Y range (tYAxisRange) shown on its left axis.
#include <memory>

#include "TfmBinMeasureMDI.h"
#include "tIntervalPlots.h"
#include "tSingleStateParser.h"
#include "tYAxisRange.h"

class TfmG547 : public TfmBinMeasureMDI, public tYAxisRange {
    Q_OBJECT
public:
    explicit TfmG547(QWidget* owner);
    ~TfmG547() override;
    // The one-against-another modes take the interval line's counts (tIntervalPlots::Quantity).
    tQuantityCaption DependencyCaption(int channel) const override;
    bool DependencyRange(int channel, double* min, double* max) const override;
    bool DependencyValue(int channel, double* value) override;

    void SetYLimits(double min, double max) override;
    void ParseData(const std::vector<unsigned char>& bytes) override;
    // A run starts with both plots emptied, the markers hidden and the count at 0, the upper plot over
    // the first 40 s, the lower one over the window's ranges.
    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;

    // The high that ends at a falling edge counts one pulse per whole 25 ms: whole samples of the
    // period (microseconds) are measured, not the sum of the sample times, which may fall a hair
    // short of a whole multiple.
    static int PulsesOfHigh(double span, int periodUs);

    int FPulseCount = 0;

    // Controls. The two plots and their lines are built and kept by Plots.
    std::unique_ptr<tIntervalPlots> Plots;
    Tsp_XYPlot* Plot0;
    Tsp_XYPlot* Plot1;
    Tsp_XYLine* Line0;
    Tsp_XYLine* Line1;

private:
    tSingleStateParser parser_{this};
};

#pragma once
// The window of the dose-rate meter: the sensor streams its detector's pulses as a two-state signal;
// the upper plot shows the current 40 s of it, the lower one a point per completed 40 s, the number
// of pulses counted in it (read as the dose rate in microroentgen per hour).
#include <memory>
#include <vector>

#include "TfmBinMeasureMDI.h"
#include "tIntervalPlots.h"

class QToolBar;
class TActionList;

class TfmG547 : public TfmBinMeasureMDI {
    Q_OBJECT
public:
    explicit TfmG547(QWidget* owner);
    ~TfmG547() override;

    // New virtual operations.
    virtual void SetYLimits(double min, double max);
    virtual void AdjustYAxis(Tsp_XYDataSeries* series, double y);

    void ParseData(const std::vector<unsigned char>& bytes) override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;

    // Published handlers.
    void acFixMinYExecute(QAction* sender);
    void acFixMaxYExecute(QAction* sender);
    void acChangeYLimitsExecute();

    // The high that ends at a falling edge counts one pulse per whole 25 ms: whole samples of the
    // period (microseconds) are measured, not the sum of the sample times, which may fall a hair
    // short of a whole multiple.
    static int PulsesOfHigh(double span, int periodUs);

    // Fields, in their order.
    int FPulseCount = 0;
    bool FAutoMinY = false;
    bool FAutoMaxY = false;
    double FMaxY = 100;
    double FMinY = 0;

    // Components.
    std::unique_ptr<tIntervalPlots> Plots;
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYPlot* Plot1 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    QToolBar* tbYAxis = nullptr;
    TActionList* alYAxis = nullptr;
    QAction* acFixMinY = nullptr;
    QAction* acChangeYLimits = nullptr;
    QAction* acFixMaxY = nullptr;

private:
    std::vector<double> values_;  // reused from block to block, emptied each time
};

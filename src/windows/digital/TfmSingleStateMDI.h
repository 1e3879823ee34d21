#pragma once
// The base of the one-channel two-state windows (photogate, dose-rate meter, pulse counter): it
// decodes the single-state coding of the stream at the window's sampling period and hands the states
// to AddValues as channel 0, its state line Line0 repainting once per block.
#include <vector>

#include "TfmBinMeasureMDI.h"

class Tsp_XYLine;

class TfmSingleStateMDI : public TfmBinMeasureMDI {
    Q_OBJECT
public:
    explicit TfmSingleStateMDI(QWidget* owner);
    ~TfmSingleStateMDI() override;

    void ParseData(const std::vector<unsigned char>& bytes) override;

    // The state line, made by the window.
    Tsp_XYLine* Line0 = nullptr;

private:
    std::vector<double> values_;  // reused from block to block, emptied each time
};

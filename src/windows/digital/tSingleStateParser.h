#pragma once
// The stream parser of the one-channel two-state windows (photogate, dose-rate meter, pulse
// counter): it decodes a block's single-state coding at the window's sampling period (see
// tSingleStateStream) and hands the states to the window's AddValues as channel 0, the window's
// state line repainting once per block.
#include <vector>

class TfmMeasureMDI;
class Tsp_XYLine;

class tSingleStateParser {
public:
    explicit tSingleStateParser(TfmMeasureMDI* window);

    void Parse(const std::vector<unsigned char>& bytes, Tsp_XYLine* stateLine);

private:
    TfmMeasureMDI* window_;
    std::vector<double> values_;  // reused from block to block, emptied each time
};

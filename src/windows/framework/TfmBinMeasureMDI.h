#pragma once
// The base of the windows of two-state sensors (photogates, switches, counters): it decodes the
// digital-state coding of the stream and hands each of the four channels' states to AddValues.
#include "TfmMeasureMDI.h"
#include "tStreamDecoder.h"

class TfmBinMeasureMDI : public TfmMeasureMDI {
    Q_OBJECT
public:
    explicit TfmBinMeasureMDI(QWidget* owner);
    ~TfmBinMeasureMDI() override;

    void ParseData(const std::vector<unsigned char>& bytes) override;

private:
    tStreamDecoder::tStateValues values_;  // reused from run to run, emptied each time
};

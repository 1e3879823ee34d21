#pragma once
// The air-quality window of the U076 particulate matter sensors: PM 1, PM 2.5 and PM 10 in µg/m³ as
// received, against time, with a legend box over the plot; the sensor's ADC reference and full scale
// are asked at the start and kept.
#include "TfmThreeLines.h"

class TfmU076 : public TfmThreeLines {
    Q_OBJECT
public:
    explicit TfmU076(QWidget* owner);
    ~TfmU076() override;

    void Init() override;
    QString LineName(const Tsp_XYLine* line) const override;

protected:
    bool RightClickShowsReading() const override { return false; }
    bool StatusShowsLinesOnly() const override { return false; }
};

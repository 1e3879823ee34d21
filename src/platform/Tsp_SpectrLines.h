#pragma once
// Bars from the base value to each point's Y, centred at its X, as wide as the line width in pixels
// (histograms).
#include "Tsp_XYDataSeries.h"

class Tsp_SpectrLines : public Tsp_XYDataSeries {
    Q_OBJECT
public:
    using Tsp_XYDataSeries::Tsp_XYDataSeries;

    void SetShowBaseLine(bool on);
    void SetShowValueLabels(bool on);

    void AssignSettings(const Tsp_SpectrLines& source);

    void DrawLegendMarker(TCanvas& canvas, const QRect& cell) const override;
    void Draw(QPainter& painter, const QRect& field) const override;

private:
    double base_ = 0;
    bool show_base_line_ = false;
    bool show_labels_ = false;
};

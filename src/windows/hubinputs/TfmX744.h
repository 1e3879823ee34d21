#pragma once
// The window of the sixteen-channel force sensor: each channel averaged over the same count and drawn
// as a line of one plot against time (the fifteenth line collected but not drawn), a cross-hair at a
// click with a readout of what every channel measured at the nearest time, and an export of the
// sixteen channels side by side.
#include <array>

#include "PlotTypes.h"
#include "TfmDatCMeasureMDI.h"

class QLabel;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmX744 : public TfmDatCMeasureMDI {
    Q_OBJECT
public:
    static constexpr int kChannels = 16;

    explicit TfmX744(QWidget* owner);
    ~TfmX744() override;

    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    // Channel 0's quantity ("F0, Н"), as the readout and the export name it.
    tQuantityCaption DependencyCaption(int channel) const override;

    // Handlers of the controls and actions.
    void Plot0MouseUp(TMouseButton button, int x, int y);

    // Fields.
    std::array<double, kChannels> FSums{};

    // Controls.
    Tsp_XYPlot* Plot0 = nullptr;
    std::array<Tsp_XYLine*, kChannels> Lines{};
    Tsp_LineMarker* pV = nullptr;
    Tsp_LineMarker* pH = nullptr;
    QLabel* lbData = nullptr;

private:
    void CreateComponents();
    // The channel's line (named "Line" and the channel number); null for a number past the channels.
    Tsp_XYLine* LineOf(int channel) const;
    // The line with the most samples, whose times the export's rows and the click's readout take.
    Tsp_XYLine* ReferenceLine() const;
    // A channel's quantity and unit: "F, Н" of channel 3 is "F3, Н"; as the export writes it, or as the
    // readout shows it.
    QString ChannelCaption(int channel, bool shown = false) const;
};

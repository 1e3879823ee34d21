#pragma once
// The two-channel oscilloscope with a level view (L199): the toggle "Интегрирование" switches the
// sensor between its oscilloscope mode and its level mode, in which each channel's levels (dB) are
// averaged and plotted over time in seconds by the main window's data-entry mode, like a slow meter.
// With the toggle up the window is the two-channel oscilloscope; each view names its axes from the
// first showing on.
#include "TfmL149.h"
#include "tStreamAverager.h"

class TfmL199 : public TfmL149 {
    Q_OBJECT
public:
    explicit TfmL199(QWidget* owner);
    ~TfmL199() override;
    // The level view plots a level over time; the oscilloscope view sweeps.
    bool GivesValueAtATime() const override { return Screen.LevelView(); }

    // New virtual operation: the answer to "LEVEL=<n>".
    virtual void OnSetLevel(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void SetYLimits(double min, double max) override;

    // Handler: the user toggled sbLevel.
    void sbLevelClick();

private:
    // Each channel averages on its own sum and count.
    tStreamAverager levels_;
    void ApplyView();
    // The axis captions and tick labels of the current view.
    void ApplyViewCaptions();
};

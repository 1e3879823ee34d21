#pragma once
// The pressure window (D947, D647, D747): the fallback window's plot in kPa, and after a measurement
// an exponential curve P = P∞ + (P0 - P∞)·exp(-(t - t0)/τ) fitted between the two markers, with the
// asymptote taken from the last measured value and the formula in the legend box. D747 also offers
// its two calibration tables as the ranges "0..200 кПа" and "0..20 кПа".
#include "TfmUnknown.h"

class QComboBox;
class QToolBar;
class TActionList;
class TCanvas;

class TfmD947 : public TfmUnknown {
    Q_OBJECT
public:
    explicit TfmD947(QWidget* owner);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;

    // Handlers of the controls and actions.
    void Plot0DrawEnd(TCanvas& canvas);
    void acToolsHyperbolExecute();
    void cbRangeChange();
    // The table actions, followed by the range list.
    void acTableUserExecute();
    void acTableBaseExecute();

    // Controls.
    Tsp_XYLine* Line1 = nullptr;
    TActionList* alCalc = nullptr;
    QAction* acToolsHyperbol = nullptr;
    QToolBar* tlbCalc = nullptr;
    QComboBox* cbRange = nullptr;

protected:
    // The interpolation list's item that shows the converter's raw counts.
    static constexpr int kRawAdc = 2;
    // Hides and disables the fit, for the windows that do not offer it; their runs end without it.
    void HideFit();

private:
    bool fitOffered_ = true;
};

#pragma once
// The flow window (D147, and D177 and D197 with their own captions): flow relative to the first
// sample of the measurement while the zero button is down, and after a measurement the integral of
// the flow between the two markers, its running sum in Line1 and the area in the legend box.
#include "TfmD947.h"

class TfmD147 : public TfmD947 {
    Q_OBJECT
public:
    explicit TfmD147(QWidget* owner);

    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void InitExperiment(const tMySensor& sensor) override;

    // Handlers of the controls and actions.
    void acToolsIntegralExecute();
    void acToolsIntegralUpdate();
    // The button's state is read when samples arrive.
    void sbZeroClick() {}

    // Fields.
    double FZeroOffset = 0;

    // Controls.
    QToolButton* sbZero = nullptr;
    QToolBar* tbIntegral = nullptr;
    QAction* acToolsIntegral = nullptr;
};

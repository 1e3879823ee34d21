#pragma once
// The humidity window of the S947 and S949 sensors: the relative humidity over time with the sensor's
// value range, moving and static markers, the add button, and the newest point written into the
// processing table after every block when the experiment asks for automatic adding. The moving
// marker's sample follows the newest point while measuring.
#include "TfmStreamWindow.h"

class TfmS947 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmS947(QWidget* owner);
    ~TfmS947() override;

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;

    QAction* acSetCorrector = nullptr;
};

#pragma once
// The syringe sensor (model G647): the sensor measures the plunger's travel in millimetres, and the
// window turns it into millilitres from the length L of the syringe's scale and the volume V that
// this length holds. Optionally the first value of a measurement is taken as zero (sbZero), and a
// measurement that continues a recording adds the volume reached so far (sbAdd). In the raw ADC mode
// the sensor's codes are shown unconverted.
#include <QJsonObject>

#include "TfmCalibratedSensor.h"

class QToolBar;
class QToolButton;

class TfmG647 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmG647(QWidget* owner);

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // What the window shows of its settings, for the scripted run.
    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void btnLClick();
    void btnVClick();
    void sbAddClick() {}

    // State.
    int FSyringeLength = 57;     // mm
    double FSyringeVolume = 10;  // ml
    double FZeroValue = 0;       // sensor units, taken off before scaling
    bool FFirstBlock = false;    // from the start until the first block with values
    double FAddOffset = 0;       // ml, added after scaling

    // Controls.
    QToolBar* tlbConfig = nullptr;
    QToolButton* sbAdd = nullptr;
    QToolButton* sbZero = nullptr;
    QToolButton* btnL = nullptr;
    QToolButton* btnV = nullptr;

private:
    // A value-range limit of the sensor in the window's units.
    double ScaledLimit(const QString& reply) const;
    bool RawAdc() const;
    void EnableSettings(bool enabled);
};

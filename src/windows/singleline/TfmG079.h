#pragma once
// The single-line window of a sensor with measuring ranges: at start-up the window asks the sensor
// for its ranges one after the other ("MINMAX=" with the range number) until the sensor refuses the
// next one, lists them in cbRange and asks which range is set ("RANGE=?", answered by the range
// number as a byte value); choosing a range sets it and re-reads the limits.
#include <QJsonObject>

#include "TfmDatSensor.h"

class QComboBox;

class TfmG079 : public TfmDatSensor {
    Q_OBJECT
public:
    explicit TfmG079(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetMinMax(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetRange(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnReply(const QString& request, const QString& reply, bool showErrors) override;

    // Handlers of the controls and actions.
    void cbRangeChange();

    // What the scripted run's state tells of the window: the ranges, the chosen one, the Y limits.
    Q_INVOKABLE QJsonObject State() const;

    // Discovery asks for at most this many ranges.
    static constexpr int kMaxRanges = 64;

    QComboBox* cbRange = nullptr;

protected:
    // The range as the list shows it, from the trimmed reply "low,high".
    virtual QString RangeText(const QString& reply) const;

private:
    void ClearRanges();
    bool replied_ = false;  // a reply reached the window since the flag was cleared
};

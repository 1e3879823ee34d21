#pragma once
// The two-channel voltage oscilloscope's settings ("Параметры"), the window's whole configuration: the
// shared two-channel settings with the level in volts, and per channel its sensitivity and input type,
// the channels laid out as a grid.
#include "TfmTwoChannelParams.h"

class TfmV949_Params : public TfmTwoChannelParams {
    Q_OBJECT
public:
    explicit TfmV949_Params(QWidget* owner);

    // The sensitivities and input types are put back too.
    QList<QComboBox*> KeptLists() const override;
    // The level in volts within the trigger channel's range at its chosen sensitivity (±1.65, ±2, ±5,
    // ±25 or ±100 V): the 12-bit code the level is sent as spans that range and no more.
    std::optional<tTypedNumber> LevelField() const override;

    QComboBox* cbGain0 = nullptr;
    QComboBox* cbGain1 = nullptr;
    QComboBox* cbSignalType0 = nullptr;
    QComboBox* cbSignalType1 = nullptr;
};

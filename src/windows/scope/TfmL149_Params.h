#pragma once
// The two-channel oscilloscope's settings: the shared two-channel settings, with the channels laid out
// as a form under their heads.
#include "TfmTwoChannelParams.h"

class TfmL149_Params : public TfmTwoChannelParams {
    Q_OBJECT
public:
    explicit TfmL149_Params(QWidget* owner);

    // The level is the sensor's 12-bit code of the trigger channel: a whole number 0 .. 4095.
    std::optional<tTypedNumber> LevelField() const override;
};

#pragma once
// The settings shared by the two-channel oscilloscopes' dialogs ("Параметры"): the sweep mode and time
// per division; the trigger's channel, level, edge and position on the screen; per channel whether it
// is measured, whether its line and zero line are drawn and where the zero line sits. Each dialog lays
// out its channels' group itself.
#include <optional>

#include "TfmSweepParams.h"
#include "tTypedNumber.h"

class QGroupBox;
class QVBoxLayout;

class TfmTwoChannelParams : public TfmSweepParams {
    Q_OBJECT
public:
    // The lists a cancelled dialog puts back as they were before it opened.
    virtual QList<QComboBox*> KeptLists() const;

    QComboBox* cbMode = nullptr;
    QComboBox* cbFreq = nullptr;
    QComboBox* cbChStartup = nullptr;
    QComboBox* cbStartupLevel = nullptr;
    QComboBox* cbSignalType = nullptr;
    QComboBox* cbStartupPos = nullptr;
    QCheckBox* chChannel0 = nullptr;
    QCheckBox* chChannel1 = nullptr;
    QCheckBox* chDrawSignal0 = nullptr;
    QCheckBox* chDrawSignal1 = nullptr;
    QComboBox* cbZeroPosition0 = nullptr;
    QComboBox* cbZeroPosition1 = nullptr;
    QCheckBox* chDrawZeroLine0 = nullptr;
    QCheckBox* chDrawZeroLine1 = nullptr;

    // The trigger level as the person types it, in the dialog's unit, within what the sensor's trigger
    // takes with the dialog's present choices; none when no range can be told. The level is checked in
    // every mode: it is kept and saved with the experiment, and a waiting run sends it.
    virtual std::optional<tTypedNumber> LevelField() const;

protected:
    TfmTwoChannelParams(QWidget* owner, const char* name);

    // The general and the trigger group; the time per division lists its first timeItems items of
    // 0.1 .. 500 ms.
    void CreateCommonGroups(int timeItems);
    // The channels' group box with its two heads (whether each channel is measured).
    QGroupBox* CreateChannelsGroup();
    // Per channel: its line drawn, its zero line's position ("5" .. "-5" divisions) and drawn.
    void CreateChannelDisplay(QGroupBox* channels);
    // OK and Cancel; OK takes the dialog only with the trigger level within its range, otherwise the
    // level is refused in its box and the dialog stays open on it.
    void AddButtons();
    void bbOKClick();

    QVBoxLayout* FLayout = nullptr;
};

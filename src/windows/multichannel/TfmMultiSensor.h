#pragma once
// The window of a hub-like device that measures several quantities at once over one connection. The
// device answers for one channel at a time, chosen with "SRC_CHANNEL=<n>": the window learns how many
// channels there are, asks each for its name, hardware code, scale, caption, units and tables, keeps
// a motion block of six channels under one entry, binds channels to the sensors of an experiment by
// "<model>.<hardware code>", and runs the settings pages of the channels whose hardware has some.
#include <functional>

#include "TfmMultiChannel.h"
#include "tMultiSensorWindow.h"

class TfmSettings;
class TfrSettings;

class TfmMultiSensor : public TfmMultiChannel, public tMultiSensorWindow {
    Q_OBJECT
public:
    explicit TfmMultiSensor(QWidget* owner);
    ~TfmMultiSensor() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetName(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetHwName(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAccMinValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAccMaxValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetGyroMinValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetGyroMaxValue(const QString& request, const QString& reply, bool& handled);

    // Raises "Can not get device" when the window's connection is unknown.
    void Init() override;
    void OnReply(const QString& request, const QString& reply, bool showErrors) override;
    void InitExperiment(const tMySensor& sensor) override;
    void ApplyExperimentBindings() override;
    void ClearExperimentSensor() override;
    bool MatchesExperimentSensor(const tMySensor& sensor) override;
    tMySensor BindExperimentSensor(const tMySensor& sensor) override;
    // Writes the marked point of every channel bound to an experiment sensor into the processing
    // table under that sensor, in the channel's units; a motion block writes its shown axes and the
    // level difference once per group.
    void AddToProcess() override;
    // The window offers no table-cell choice: the chooser is only cleared.
    void UpdateTableChooser() override;

    // The settings scripts of a page, run on the device's selected channel.
    void QuerySettings(TfrSettings* frame);
    void ApplySettings(TfrSettings* frame);
    // What OK in the settings dialog does: every channel with a page is selected and its page applied.
    void ApplyAllSettings();

    // Handlers of the controls and actions.
    void cbChannelChange() override;
    void cbInterpolChange() override;
    void acToolsSettingsExecute();
    void acToolsSettingsUpdate();

    // What the window knows of its connection: the device itself when attached directly, else its hub.
    struct tLink {
        QString name;   // the name of the identification reply
        int ports = 0;  // the port count it reported
        bool running = false;
    };
    // Set by the main window's side; false when the window's tag has no device.
    static std::function<bool(QWidget* owner, int tag, tLink& link)> FindLink;

    // The channel that entry k of cbChannel stands for, -1 for none.
    int ChannelOfEntry(int entry) const;
    // The cbChannel entry of a channel, -1 when it has none.
    int EntryOfChannel(int channel) const override;
    // The first channel whose "<model>.<hardware code>" is the name, -1 for none.
    int ChannelNamed(const QString& name) const;

    // The engine's state and the captions of the settings pages.
    Q_INVOKABLE QJsonObject State();

    // State.
    TfmSettings* FSettings = nullptr;
    TfrSettings* FActiveFrame = nullptr;

    // Controls.
    TActionList* alSettings = nullptr;
    QAction* acToolsSettings = nullptr;
    QToolButton* tbToolsSettings = nullptr;

private:
    void RegisterHandlers();
    // Reads the channel the device has selected now: its name, hardware code and scale.
    void ReadChannel(int n, bool full) override;
    void RunScript(TfrSettings* frame, bool apply);
    // The motion block's records from a first channel c on, as far as the table reaches.
    void SetMotion(int from, const char* const names[3], const char* const captions[3], const QString& units,
                   bool max, double value);
    int tuningChannel_ = -1;  // the channel whose page asked for the tuning in the last apply run
};

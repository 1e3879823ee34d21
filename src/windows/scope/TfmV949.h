#pragma once
// The two-channel voltage oscilloscopes (Y749, Y947, Y949, V947, V949). The sensor sends raw 12-bit
// codes of both inputs on channels 0 and 1 of the nibble-decimal stream, a packet (sweep) per active
// channel. The window shows either an oscillogram, the latest complete sweep of each channel in codes
// shifted by the channel's zero line, free-running, triggered or single, or a digital indicator, the
// mean voltage of each channel over a packet. Its configuration lives in the dialog "Параметры"; the
// hidden dialog "Настройки осциллографа" holds what the sensor reports. Y947 and V947 have one input:
// channel 2's settings are locked for them.
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "TfmTwoChannelSweep.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TfmV949_Params;
class TfmY749_Params;

class TfmV949 : public TfmTwoChannelSweep {
    Q_OBJECT
public:
    explicit TfmV949(QWidget* owner);
    ~TfmV949() override;

    void ReleaseResources() override;
    void Init() override;
    // The view chooser and the channel buttons are locked with the rest.
    void OnMeasureStart() override;
    // The view chooser comes back with the end of a run.
    void InitExperiment(const tMySensor& sensor) override;
    void WriteDescriptor(TIniFile* ini, QString section) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    // The rows of the marked points, else those between the markers, in volts.
    void ExportToList(QStringList* lines) override;
    // Codes drawn in the channel's range, stretched in the 0.3 V per division range.
    double PlotValue(int channel, double code) const override;
    // Plotted values read in volts.
    double SampleValue(int channel, double y) const override;
    // Also places buttons 1 and 2, which add a channel each, at the plot's top right corner.
    void FormResize() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetDirection(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetGain0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetGain1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetChannel0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetChannel1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetPacketSize(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetHistorySize(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetStartLevel(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetStartChannel(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetChannels(const QString& request, const QString& reply, bool& handled);
    // The amplitude between the horizontal markers' values into the named field of the processing
    // table: the current row while that field is empty there, else a new row.
    virtual void WriteAmplitudeToTable(const QString& field, double first, double second);

    // Sends the whole configuration of FParams and applies it to the plot.
    void ApplyParameters();

    // Handlers of the controls and actions.
    void acPropertiesExecute();
    void cbViewChange();
    void bb1Click(QObject* sender);
    void bb2Click(QObject* sender);

    // A channel's range (volts), whether its codes are stretched (0.3 V per division) and the volts of
    // a plotted value.
    double ChannelRange(int channel) const;
    bool Stretched(int channel) const;
    double PlotToVolts(int channel, double y) const;
    bool Indicator() const;
    bool SingleChannelModel() const;

    // What the scripted run's state shows of the window: the view and the read-outs.
    Q_INVOKABLE QJsonObject State() const;

    // State.
    QPointer<TfmY749_Params> FScopeSettings;
    QPointer<TfmV949_Params> FParams;

    // Controls.
    QComboBox* cbView = nullptr;
    QAction* acProperties = nullptr;
    QPushButton* bb1 = nullptr;
    QPushButton* bb2 = nullptr;
    QWidget* pnIndicator = nullptr;
    QLineEdit* lbeCh0 = nullptr;
    QLineEdit* lbeCh1 = nullptr;
    QRadioButton* chTime = nullptr;
    QRadioButton* chChannel0 = nullptr;
    QRadioButton* chChannel1 = nullptr;

protected:
    TfmTwoChannelParams* Settings() const override;
    void ApplySettings() override;
    // Zero lines sit at codes, ten divisions of the 12-bit range.
    double ZeroLinePosition(int index) const override;
    int ZeroLineIndex(double position) const override;
    // The level markers read in volts of channel 1.
    double LevelValue(double y) const override;
    // Buttons 1 and 2 take the place of the plain add button once a run has ended.
    void ShowAddButtons() override;

private:
    void CreateComponents();
    void CreateIndicator();
    void ShowReadouts(bool shown);
    void AddChannelToTable(QObject* sender, int channel);
};

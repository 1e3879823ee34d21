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

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"
#include "tSweepBuffers.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TfmV949_Params;
class TfmY749_Params;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmV949 : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    explicit TfmV949(QWidget* owner);
    ~TfmV949() override;

    void ReleaseResources() override;
    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void WriteDescriptor(TIniFile* ini, QString section) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void OnGetFreq(const QString& request, const QString& reply, bool& handled) override;
    // The vertical axis stays at the code range.
    void SetYLimits(double min, double max) override;

    // New virtual operations, in slot order.
    virtual double GetAverageMinimum1();
    virtual double GetAverageMaximum1();
    virtual double GetAverageMinimum0();
    virtual double GetAverageMaximum0();
    virtual void OnGetDirection(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinValue1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue1(const QString& request, const QString& reply, bool& handled);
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
    void UpdateTimeAxis();

    // Published handlers.
    void acToolsDumbPropertiesExecute();
    void acPropertiesExecute();
    void cbViewChange();
    void bb0Click(QObject* sender);
    void bb1Click(QObject* sender);
    void bb2Click(QObject* sender);
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DblClick();
    void Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom);
    void FormResize();

    // A channel's range (volts), whether its codes are stretched (0.3 V per division), its zero line's
    // position and the volts of a plotted value.
    double ChannelRange(int channel) const;
    bool Stretched(int channel) const;
    double ZeroPosition(int channel) const;
    double PlotToVolts(int channel, double y) const;
    Tsp_XYLine* ChannelLine(int channel) const;
    bool Indicator() const;
    bool SingleChannelModel() const;

    // What the scripted run's state shows of the window: the view and the read-outs.
    Q_INVOKABLE QJsonObject State() const;

    // Fields, in their order.
    double FMinValue0 = 0, FMaxValue0 = 4095;
    double FMinValue1 = 0, FMaxValue1 = 4095;
    tSweepBuffers FSweeps;  // FSamples0 and FSamples1
    QPointer<TfmY749_Params> FScopeSettings;
    QPointer<TfmV949_Params> FParams;
    int FPacketSize = 1024;
    int FHistorySize = 0;

    // Components.
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    Tsp_LineMarker* ZeroLine0 = nullptr;
    Tsp_LineMarker* ZeroLine1 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    Tsp_LineMarker* hLineMarker0 = nullptr;
    Tsp_LineMarker* hStaticMarker0 = nullptr;
    QToolButton* sbMarker = nullptr;
    QLabel* lbData = nullptr;
    QComboBox* cbView = nullptr;
    QAction* acToolsDumbProperties = nullptr;
    QAction* acProperties = nullptr;
    QPushButton* bb0 = nullptr;
    QPushButton* bb1 = nullptr;
    QPushButton* bb2 = nullptr;
    QWidget* pnIndicator = nullptr;
    QLineEdit* lbeCh0 = nullptr;
    QLineEdit* lbeCh1 = nullptr;
    QRadioButton* chTime = nullptr;
    QRadioButton* chChannel0 = nullptr;
    QRadioButton* chChannel1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void SetAllActionsEnabled(bool enabled);
    void StoreValueRange(bool& handled);
    void ConfigureSweeps();
    void DrawSweeps();
    void ShowReadouts(bool shown);
    double AverageRun(int channel, bool maxima);
    void AddChannelToTable(QObject* sender, int channel);
};

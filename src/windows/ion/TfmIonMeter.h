#pragma once
// What the ion meters share: the calibration run over the sensor's tables and the answers it takes
// while under way, the base and user table buttons of a channel with the sensor's answers to them,
// the calibration command, the marker readout and the "+" button at the plot's top right, the queries
// of a channel's state, and the readouts' decimals, which the quantity a channel shows decides.
#include <QJsonArray>
#include <QPointer>
#include <functional>
#include <vector>

#include "TfmDatMeasureMDI.h"
#include "tIonCalibrationRun.h"
#include "tMarkedPlot.h"

class QComboBox;
class QToolBar;
class QToolButton;
class TfmCalibrate;
class Tsp_XYDataSeries;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmIonMeter : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    explicit TfmIonMeter(QWidget* owner);
    ~TfmIonMeter() override;

    // The newest point of the channel's line.
    bool GetLastValue(int channel, double* value) override;
    // Every channel's plot shows the range.
    void SetXLimits(double min, double max) override;
    // After a run the "+" button is shown and the window laid out again.
    void OnMeasureStop() override;
    // The plots and the "+" button laid out for the window's size.
    virtual void FormResize() {}

    // While a calibration run is under way, its answers go to the run.
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    virtual void OnGetLength(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetRaw(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetPoint(const QString& request, const QString& reply, bool& handled);
    // The first channel's answers to "TABLE0=?" and "SENSOR0=?".
    virtual void OnGetTable0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetSensor0(const QString& request, const QString& reply, bool& handled);

    // The calibration-table dialog while a run is under way.
    TfmCalibrate* Calibrating() const { return Calibration->FCalibrate; }

    tIonCalibrationRun* Calibration = nullptr;
    QAction* acToolsCalibrate = nullptr;
    // The first channel, which every ion meter has, is that of the marked plot; its bar holds the
    // quantity list and the table buttons.
    QToolBar* tlbChannel0 = nullptr;
    QComboBox* cbCh0 = nullptr;
    QToolButton* tbCh0Base = nullptr;
    QToolButton* tbCh0User = nullptr;

protected:
    // The channels' plots and lines in channel order, as the window made them.
    std::vector<Tsp_XYPlot*> channelPlots_;
    std::vector<Tsp_XYLine*> channelLines_;

    // Takes the stretch out of the window's layout, so that the plot area gets the free space.
    void RemoveFormSpacer();
    // The buttons "Б" and "П" of a channel's bar, one exclusive pair with the base table checked.
    void AddTableButtons(QToolBar* bar, int channel, QToolButton*& base, QToolButton*& user);
    // The command "Калибровка" on the tools menu and bar, the readout at the start of the bar's first
    // row and the hidden "+" button.
    void CreateCalibrateAndReadout(std::function<void()> calibrate);
    // After the window's own answers: those of a calibration run under way.
    void RegisterCalibrationHandlers();
    // The answer to "TABLE<c>=?": "B" or "U" checks that button; any other letter is reported.
    void ReadTableReply(int channel, const QString& reply, QToolButton* base, QToolButton* user,
                        bool& handled);
    // The answer to "SENSOR<c>=?": the digit chooses the quantity; an index past the items chooses none.
    static void ReadSensorReply(QComboBox* box, const QString& reply);
    // A table chosen by its button: "TABLE<c>=<t>", then the channel's range is asked again.
    void SendTableChoice(int channel, char table);
    // The "+" button at the top right of a plot (its rectangle in window coordinates), below the bar.
    void PlaceAddButton(const QRect& plot);
    // Asks the sensor for a channel's table, range, caption and units, with withQuantity its quantity
    // first; false when the window went away meanwhile.
    bool AskChannelState(int channel, bool withQuantity);
    // The readout format of the quantity the channel shows: its values' decimals, whatever the value.
    virtual QString ReadoutFormat(int channel) const = 0;
    // A value as the sensor sends it, with two decimals, and a quantity spanning powers of ten, in
    // three significant digits.
    static QString SensorValueFormat() { return QStringLiteral("0.00"); }
    static QString PowerOfTenFormat() { return QStringLiteral("0.00E+00"); }
    // "<caption> = <value>" as the channel's readouts write it, with the decimals of the line's column.
    QString ValueReadout(const QString& caption, int channel, const Tsp_XYDataSeries* line,
                         double value) const;
    // The points of a line for the scripted run's state.
    static QJsonArray LinePoints(const Tsp_XYLine* line);
    void resizeEvent(QResizeEvent* event) override;
};

#pragma once
// The display and measuring engine of the windows whose device streams several quantities at once:
// one plot whose vertical axis is the percent of each channel's own scale, a check list of the shown
// channels, a value list and status-bar labels with the newest readings, the running average of each
// channel, and five measurement modes that decide each point's abscissa (time, key presses, an
// entered abscissa, or another channel, live or by key presses). The hub window and the fixed
// combined-sensor windows are this engine with their own channel tables.
#include <QJsonObject>
#include <vector>

#include "TfmCalibratedSensor.h"
#include "tMultiSensorInfo.h"

class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TCanvas;
class TValueListEditor;

class TfmMultiChannel : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmMultiChannel(QWidget* owner);
    ~TfmMultiChannel() override;

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;

    // The common percent scale; a channel on the logarithmic scale maps the logarithm of its value.
    double ValueToPercent(double value, int channel) const;
    double PercentToValue(double percent, int channel) const;
    // Whether the channel's values are drawn on the logarithmic scale.
    virtual bool IsLogChannel(int channel) const;

    bool ApplyMode();
    void ApplyChannelChecks();
    void LayoutChannelLabels();
    void UpdateCalibrationActions();
    void DrawLegend(Tsp_XYPlot* plot, TCanvas& canvas);
    // The value list and the labels from the channels' newest readings.
    virtual void RefreshReadouts();

    // Published handlers.
    void cbModeChange();
    void cbModeDropDown();
    void chListClick(QListWidgetItem* item);
    void chListClickCheck();
    void chListKeyUp(int key);
    void tsDataResize();
    void acPointsSetPointExecute();
    void acPointsDropPointExecute();

    // What the window shows, for the scripted run's state.
    Q_INVOKABLE QJsonObject State();

    // Fields, in their order.
    int FCurrentChannel = 0;
    std::vector<tMultiSensorInfo> FChannels;
    bool FPointRequested = false;
    double FAbscissa = 0;
    Tsp_XYLine* FXLine = nullptr;

    // Components.
    QComboBox* cbChannel = nullptr;
    QComboBox* cbMode = nullptr;
    QToolBar* tlbPoints = nullptr;
    TActionList* alPoints = nullptr;
    QAction* acPointsSetPoint = nullptr;
    QAction* acPointsDropPoint = nullptr;
    QListWidget* chList = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsChart = nullptr;
    QWidget* tsData = nullptr;
    TValueListEditor* vleData = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lb0 = nullptr;
    int cbModeTag = 0;  // the mode shown when the list was dropped down
    int chListTag = 1;  // 0 after a click on a check box or a navigation key

    // The colours of the channel lines by channel number (mod 7), and of a motion block's six lines.
    static QColor ChannelColour(int channel);
    static QColor BlockColour(int index);

protected:
    // A line and a label for channel i >= 1, copied from Line0 and lb0, in the channel's colour.
    void MakeChannelLine(tMultiSensorInfo& record, int i);
    void SetChannelColour(tMultiSensorInfo& record, const QColor& colour);
    // Fills cbChannel, chList and the value list from the table and places the labels.
    void FillChannelControls(const QStringList& comboItems);
    // Whether a measurement started with the main window's continuation keeps its curves.
    bool FContinuesCurves = true;
    // Whether the readouts are refreshed after this channel's values: by default once the channel
    // numbers start again from below, a new cycle of channels.
    virtual bool ReadoutsDue(unsigned char channel);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    bool Shown(const tMultiSensorInfo& c) const;
    QString ReadingText(const tMultiSensorInfo& c, const QString& value) const;
    void PlacePoint(int channel, double y, double period, int count);
    void SetCheck(int row, bool checked);
    void SetEntryEnabled(int row, bool enabled);
    bool IsChecked(int row) const;
    // The channel whose call last refreshed the readouts' cycle; kept per window.
    int previousChannel_ = -1;
    bool started_ = false;
};

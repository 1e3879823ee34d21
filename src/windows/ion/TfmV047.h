#pragma once
// The window of the two-channel ion meter V047: each channel has its own plot and line and shows the
// electrode voltage, the activity index of one of five electrode kinds or that kind's activity, as
// the sensor converts them by the base or user table chosen for the channel. The calibration run
// reads and rewrites one table of a channel (TfmV047_Choose, then TfmCalibrate). Each channel averages
// its own samples.
#include <QJsonObject>
#include <QPointer>

#include "PlotTypes.h"
#include "TfmIonMeter.h"
#include "tStreamAverager.h"

class QComboBox;
class QLabel;
class QSplitter;
class QToolButton;
class TfmV047_Choose;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmV047 : public TfmIonMeter {
    Q_OBJECT
public:
    explicit TfmV047(QWidget* owner);
    ~TfmV047() override;

    void Init() override;
    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    // A channel's column, "<number>: <caption>", shows its plot's caption as the plot does.
    QString ShownColumnTitle(const QString& title) const override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetMinValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinValue1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetTable1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetSensor1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetCaption0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetUnits0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetCaption1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetUnits1(const QString& request, const QString& reply, bool& handled);

    // Handlers of the controls and actions.
    void cbCh0Change();
    void cbCh1Change();
    void tbCh0BaseClick();
    void tbCh0UserClick();
    void tbCh1BaseClick();
    void tbCh1UserClick();
    virtual void acToolsCalibrateExecute();
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot1MouseUp(TMouseButton button, int x, int y);
    void bb0Click();
    void FormResize() override;

    // What the window shows, for the scripted run's state.
    Q_INVOKABLE QJsonObject State();

    // State.
    double FMinY1 = 0.0;
    double FMaxY1 = 1.0;
    QString FCaption1;
    QString FUnits1;

    // Controls.
    QSplitter* slV = nullptr;
    Tsp_XYPlot* Plot1 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    Tsp_LineMarker* LineMarker1 = nullptr;
    Tsp_LineMarker* StaticMarker1 = nullptr;
    QToolBar* tlbChannel1 = nullptr;
    QLabel* lbCh0 = nullptr;
    QLabel* lbCh1 = nullptr;
    QComboBox* cbCh1 = nullptr;
    QToolButton* tbCh1Base = nullptr;
    QToolButton* tbCh1User = nullptr;

protected:
    // The calibration run with the choice dialog prepared; the dialog is freed when the run ends.
    void RunCalibration(TfmV047_Choose* choose);
    // Quantity items of the boxes: index = the sensor's quantity code.
    void SetQuantityItems(const QStringList& items);
    // The sensor sends its values with two decimals; an activity, which spans powers of ten, is read
    // in three significant digits.
    QString ReadoutFormat(int channel) const override;

private:
    void CreateComponents();
    void RegisterHandlers();
    void ChannelQuantityChanged(int channel);
    // The answer to a channel's "MIN_VALUE<c>=?" (top: "MAX_VALUE<c>=?"), shown on its plot.
    void ReadRangeEnd(int channel, const QString& reply, bool top, bool& handled);
    void MouseUp(int channel, TMouseButton button, int x);
    // The readout label and the status line for the channel's markers as they stand.
    void ShowMarkerReadout(int channel);
    // Whether "Запомнить" is pending for a channel; the second channel takes the press the first took.
    bool TakePress(int channel, double* x);

    tStreamAverager FAverager;  // one running average per channel
    bool carriedPress_ = false;
};

#pragma once
// The window of a sensor with two measuring sub-channels in one device (F749): both are streamed
// all the time (sub-channel 1 on stream channel 0, sub-channel 2 on channel 1) and drawn as two lines
// against time on one plot, paired block by block; the status bar shows both last values and their
// difference. The calibration, interpolation and limit commands concern the sub-channel the device
// has selected ("SUBCHANNEL="), mirrored in cbChannel; the Y axis spans both sub-channels' ranges.
#include <QJsonObject>
#include <QString>
#include <vector>

#include "PlotTypes.h"
#include "TfmDatCMeasureMDI.h"
#include "tMarkedPlot.h"

class QComboBox;
class QPushButton;
class Tsp_Axis;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmF749 : public TfmDatCMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    explicit TfmF749(QWidget* owner);
    ~TfmF749() override;

    // Reply handlers of the sub-channel commands, which the reply dispatcher calls.
    virtual void OnSetSubChannel(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetSubChannel(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void SetYLimits(double min, double max) override;
    void OnSetMode(const QString& request, const QString& reply, bool& handled) override;

    // Handlers of the controls and actions.
    void FormResize();
    void cbChannelChange();
    void PlotMouseUp(Tsp_XYPlot* plot, TMouseButton button, int x, int y);
    void bb0Click();
    void bb1Click();

    // What the scripted run's state tells of the window: the sub-channel and the Y limits.
    Q_INVOKABLE QJsonObject State() const;

    // State.
    unsigned char FSubChannel = 0;
    double FMinY2 = 0;
    double FMaxY2 = 0;
    std::vector<double> FBuffer1;
    std::vector<double> FBuffer2;
    bool FMinKnown[2] = {false, false};
    bool FMaxKnown[2] = {false, false};

    // Controls.
    QComboBox* cbChannel = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    QPushButton* bb1 = nullptr;

protected:
    // The queries that follow the table query of a sub-channel (V610 adds its voltage kind).
    virtual void AfterTableQuery() {}
    // Enables or disables the set-up choices that are locked while measuring.
    virtual void EnableChoices(bool enabled);
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void SelectSubChannel(int n);
    void InitSubChannel(int n);
    // Stores a sub-channel number; false for a text that is no number or names no known sub-channel.
    bool TakeSubChannel(const QString& text);
    void StoreLimit(bool minimum, const QString& reply);
    // The pair nearest in time over the points both lines hold; -1 when they hold none.
    int NearestPair(double x) const;
    // The readout of the pair at index: both values, their difference and the time, then the time
    // from the static marker ("d<X>") while that marker stands; the lines joined by separator.
    QString PairText(int index, const QString& separator) const;
    void AddLineToTable(QObject* sender, Tsp_XYLine* line);
};

#pragma once
// The two-channel oscilloscope (L149, L179): the sensor samples two 12-bit inputs and sends them as
// packets (sweeps) on channels 0 and 1 of the nibble-decimal stream. The window draws the latest
// complete sweep of each active channel on a fixed screen of ten by ten divisions (-0.5 .. 0.5, time
// in milliseconds), each code c at c / 4095 - 0.5 plus its channel's zero line. The settings dialog
// chooses the trigger, the time per division and the channels; the window derives the sampling period
// and packet length from them and sends them to the sensor.
#include <QPointer>
#include <QString>

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"
#include "tScopePeriodTable.h"
#include "tSweepBuffers.h"

class QLabel;
class QPushButton;
class QToolButton;
class TfmL149_Params;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmL149 : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    explicit TfmL149(QWidget* owner);
    ~TfmL149() override;

    // New virtual operations, in slot order.
    virtual void OnGetMinValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinValue1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue1(const QString& request, const QString& reply, bool& handled);

    void ReleaseResources() override;
    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void OnGetFreq(const QString& request, const QString& reply, bool& handled) override;
    void OnSetFreq(const QString& request, const QString& reply, bool& handled) override;
    // The screen stays at -0.5 .. 0.5 whatever is asked.
    void SetYLimits(double min, double max) override;

    void UpdateTimeAxis();
    // Applies the dialog to the plot and sends the settings to the sensor.
    void ApplyScopeSettings();
    // The dialog's settings as the period table reads them.
    tScopeSetup CurrentSetup() const;

    // Published handlers.
    void acToolsDumbPropertiesExecute();
    void bb0Click(QObject* sender);
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DblClick();
    void Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom);
    void FormResize();

    // The screen value of a code on a channel (its zero line added).
    double ScreenValue(int channel, double code) const;
    bool LineActive(int channel) const;

    // Fields, in their order.
    double FMinY0 = -0.5, FMaxY0 = 0.5;
    double FMinY1 = -0.5, FMaxY1 = 0.5;
    tSweepBuffers FSweeps;  // FSamples0 and FSamples1
    QPointer<TfmL149_Params> FParams;
    unsigned FPacketSize = 1024;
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
    QLabel* lbData = nullptr;
    QPushButton* bb0 = nullptr;
    QToolButton* sbMarker = nullptr;
    QAction* acToolsDumbProperties = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void SetAllActionsEnabled(bool enabled);
    // Both lines refilled from the latest complete sweeps.
    void DrawSweeps();
    void ResetScopeLimits();

private:
    void CreateComponents();
    void StoreValueRange(bool& handled);
    void LogAxis(const char* name) const;
};

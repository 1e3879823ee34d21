#pragma once
// The voltage sensor (Y747) as a one-channel oscilloscope: the sensor sends its sweeps as values in
// volts on channel 0 of the nibble-decimal stream; every (sweep length + 1) values are drawn as one
// sweep over a time axis in milliseconds. The window sets and reads back the trigger mode, level and
// edge, the time base and the input range ("Параметры осциллографа"), lists the sensor's input ranges,
// reads values under vertical and horizontal markers, adds the marked sample (or, when the experiment
// asks, the newest one after every block) to the processing table, exports the sweep, and offers the
// service list of the sensor's zero, range limits and ADC constants (Ctrl+Alt+Y).
#include <QPointer>
#include <QString>
#include <vector>

#include "TfmDatMeasureMDI.h"
#include "tMarkedPlot.h"
#include "tSweepScreen.h"

class QComboBox;
class TfmCorrector;
class TfmY747_Params;

class TfmY747 : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    explicit TfmY747(QWidget* owner);
    ~TfmY747() override;
    // The screen is a sweep.
    bool GivesValueAtATime() const override { return false; }

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetAdcRef(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAdcDrop(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMode(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetThreshold(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetDirection(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetSample(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetHistory(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetScope(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinMax(const QString& request, const QString& reply, bool& handled);

    void ReleaseResources() override;
    void OnGetParam(const QString& request, const QString& reply, bool& handled) override;
    void Init() override;
    // The sweep's values and the screen start over and its time axis follows the time base.
    void OnMeasureStart() override;
    // Marks the trigger point at the sweep's start and shows the add button.
    void OnMeasureStop() override;
    // The limits also go onto the line's axes.
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetFreq(const QString& request, const QString& reply, bool& handled) override;

    void UpdateTimeAxis();
    void RequestScopeRanges();
    // Values per sweep: the sweep length and the closing sample.
    int SweepValues() const;

    // Handlers of the controls and actions.
    void acSetParamsExecute();
    void acSetCorrectorExecute();
    void cbScopeChange();

    // The service list's keys, in row order.
    static const QStringList& CorrectorKeys();

    // State.
    QPointer<TfmCorrector> FCorrectorDialog;
    QPointer<TfmY747_Params> FParams;
    double FAdcRef = 3.3;
    double FAdcDrop = 4096.0;
    std::vector<double> FSamples;

    // Controls.
    tSweepScreen Screen{this, this};
    Tsp_LineMarker* ZeroLine = nullptr;
    QComboBox* cbScope = nullptr;
    QAction* acSetParams = nullptr;
    QAction* acSetCorrector = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void StoreLimit(double& field, const QString& reply, bool& handled);
};

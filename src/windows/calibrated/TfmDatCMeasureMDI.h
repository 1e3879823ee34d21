#pragma once
// The base of the windows whose sensors keep calibration tables: the base table 'B' and the user
// table 'U', each a list of (raw value, quantity) points with a range, and the interpolation the
// sensor applies (linear, spline, or raw ADC output). The window picks the active table and the
// interpolation, reads, edits and writes a table through the dialog TfmCalibrate, and in the mode
// "АЦП (с калибровкой)" switches the sensor to raw output and loads the active table into the
// program, which converts the raw codes itself.
#include <QPointer>
#include <map>

#include "TfmCalibrate.h"
#include "TfmDatMeasureMDI.h"

class QComboBox;
class TTimer;

class TfmDatCMeasureMDI : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    explicit TfmDatCMeasureMDI(QWidget* owner);
    ~TfmDatCMeasureMDI() override;

    // The calibration table protocol's reply handlers, which the reply dispatcher calls.
    virtual void OnGetAdcRef(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAdcDrop(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetLength(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetRaw(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetTable(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetPoint(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetMode(const QString& request, const QString& reply, bool& handled);
    // Shows the interpolation of a one-letter MODE reply (L linear, S spline, A raw ADC output).
    void ShowInterpolation(const QString& reply);
    virtual void OnSetTable(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // The index of cbInterpol whose conversion runs in the program.
    static constexpr int kTableMode = 3;
    // The index of cbInterpol that shows the sensor's raw ADC output.
    static constexpr int kRawAdcMode = 2;
    // How long loading the table waits for its rows (milliseconds).
    static int TableWaitMs;

    // Handlers of the controls and actions.
    void acCalibrateTableExecute();
    void acTableUserExecute();
    void acTableBaseExecute();
    void cbInterpolChange();
    void tmCalibrateTimer();
    void tmGetTimer();
    // The upload of the dialog's table; acts only while its timer is enabled.
    void tmSetTimer(TTimer* sender);

    // State.
    QPointer<TfmCalibrate> FCalibrate;  // the table dialog while a table is read, edited or loaded
    char FTable = 'B';
    double FAdcRef = 3.3;
    double FAdcDrop = 4096.0;
    double FDeflection = 1.0;
    int FPacketCount = 1;
    double FTimeout = 0.02;
    std::map<int, double> FCalibration;  // ADC code -> quantity
    double FCalMin = 0;
    double FCalMax = 0;

    // Controls.
    QToolBar* tlbCalibrate = nullptr;
    TActionList* alCalibrate = nullptr;
    QAction* acCalibrateTable = nullptr;
    QAction* acTableBase = nullptr;
    QAction* acTableUser = nullptr;
    QComboBox* cbInterpol = nullptr;
    TTimer* tmCalibrate = nullptr;
    TTimer* tmGet = nullptr;
    TTimer* tmSet = nullptr;

private:
    void CreateComponents();
    void RegisterHandlers();
    void LoadTable();
    int points_ = 0;  // rows the open table announced
};

#pragma once
// The motion sensor windows' common base: three axis lines and their magnitude against time, the
// radio level gauge, the sensor's output and range lists, the low-pass filter, readings relative to
// the run's first values, the zero-level dialog with live readings, the axis chooser, two markers
// with their readouts, the legend box, export and marked points (the motion plot, tMotionPlot). What
// differs between the accelerometer and the gyroscope (texts, the range choice, the filter offer) is
// data of the window.
#include <QString>
#include <array>

#include "TfmDatMeasureMDI.h"
#include "tIirState.h"
#include "tMarkedPlot.h"
#include "tMotionPlot.h"

class QComboBox;
class QProgressBar;
class TTimer;
class TfmSetZero;

// The texts and choices of one motion window class.
struct tMotionTexts {
    const char* ClassName;           // names the handlers in the errors of unparsable replies
    QString YCaption;                // left axis
    QString FirstMode;               // item 0 of the output list (item 1 is "АЦП")
    std::array<QString, 4> Readout;  // status bar and label texts of Line0..Line3, " = " included
    std::array<QString, 4> Header;   // export headers of Line0..Line3
    bool HasRange;                   // the range list is shown and the range commands are used
    bool FilterOffered;              // the filter check box can be reached
};

class TfmMotionSensor : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    TfmMotionSensor(QWidget* owner, const tMotionTexts& texts);
    ~TfmMotionSensor() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetAdcRef(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAdcDrop(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetMode(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetCurrent(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetZero(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    // The plot follows the other windows' markers and exports the marked samples.
    void SyncStaticMarker(Tsp_LineMarker* source) override { MotionPlot.SyncStaticMarker(source); }
    void SyncLineMarker(Tsp_LineMarker* source) override { MotionPlot.SyncLineMarker(source); }
    void ExportToList(QStringList* lines) override { MotionPlot.ExportToList(lines); }
    // The first line's quantity (the accelerometer's "ax, м/с^2"), as its readout and export name it.
    tQuantityCaption DependencyCaption(int channel) const override;

    // One filter step on the state of an axis.
    double IirFilter(tIirState& state, double input) { return IirStep(state, input); }
    void ResetFilters();

    // Handlers of the controls and actions.
    void cbModeChange();
    void cbRangeChange();
    void chIIRClick();
    void acChooseCoordsExecute();
    void acToolsSetZeroExecute();
    void tmZeroTimer();
    void bb0Click();

    // State.
    std::array<double, 256> FFirstValue{};
    tIirState FIirState[3];
    double FAdcRef = 3.3;
    double FAdcDrop = 4096.0;
    TfmSetZero* FSetZero = nullptr;

    // The plot, its lines and markers, and the line chooser.
    tMotionPlot MotionPlot;

    // Controls (Line0 is the marked plot's).
    Tsp_XYLine* Line1 = nullptr;
    Tsp_XYLine* Line2 = nullptr;
    Tsp_XYLine* Line3 = nullptr;
    QProgressBar* cgSignal = nullptr;
    QComboBox* cbMode = nullptr;
    QComboBox* cbRange = nullptr;
    QCheckBox* chIIR = nullptr;
    QAction* miXCoord = nullptr;
    QAction* miYCoord = nullptr;
    QAction* miZCoord = nullptr;
    QAction* miSum = nullptr;
    TActionList* alMotion = nullptr;
    QAction* acToolsSetZero = nullptr;
    TTimer* tmZero = nullptr;

protected:
    // The four lines in their order.
    std::array<Tsp_XYLine*, 4> AxisLines() const { return {Line0, Line1, Line2, Line3}; }
    // Sends one row of the zero-level list; a row with a control character is refused with a message.
    void SendZeroRow(const QString& row, int replyLen);

    const tMotionTexts& Texts() const { return texts_; }

    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void AddAxisValues(const std::vector<double>& values, int channel);
    void AddMagnitude(double period);
    void AskLimits();

    tMotionTexts texts_;
};

#pragma once
// The motion sensor windows' common base: three axis lines and their magnitude against time, the
// radio level gauge, the sensor's output and range lists, the low-pass filter, readings relative to
// the run's first values, the zero-level dialog with live readings, the axis chooser, two markers
// with their readouts, the legend box, export and marked points. What differs between the
// accelerometer and the gyroscope (texts, the range choice, the filter offer) is data of the window.
#include <QString>
#include <array>

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"
#include "tIirState.h"

class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class TCanvas;
class TTimer;
class TfmSetZero;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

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

class TfmMotionSensor : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    TfmMotionSensor(QWidget* owner, const tMotionTexts& texts);
    ~TfmMotionSensor() override;

    // Virtual operations, in their order after those of TfmDatMeasureMDI.
    virtual void OnGetAdcRef(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAdcDrop(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetMode(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetCurrent(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetZero(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void SetYLimits(double min, double max) override;

    // One filter step on the state of an axis.
    double IirFilter(tIirState& state, double input) { return IirStep(state, input); }
    void ResetFilters();

    // Published handlers.
    void cbModeChange();
    void cbRangeChange();
    void chIIRClick();
    void acChooseCoordsExecute();
    void acToolsSetZeroExecute();
    void tmZeroTimer();
    void bb0Click();
    virtual void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DrawEnd(TCanvas& canvas);
    void Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom);
    void Plot0DblClick();
    void lbDataDblClick();
    void FormResize();

    // Fields, in their order.
    std::array<double, 256> FFirstValue{};
    tIirState FIirState[3];
    double FAdcRef = 3.3;
    double FAdcDrop = 4096.0;
    TfmSetZero* FSetZero = nullptr;

    // Components.
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    Tsp_XYLine* Line2 = nullptr;
    Tsp_XYLine* Line3 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    QPushButton* bb0 = nullptr;
    QLabel* lbData = nullptr;
    QProgressBar* cgSignal = nullptr;
    QComboBox* cbMode = nullptr;
    QComboBox* cbRange = nullptr;
    QCheckBox* chIIR = nullptr;
    QToolButton* tbToolsChooseCoords = nullptr;
    QMenu* pmZero = nullptr;
    QAction* miXCoord = nullptr;
    QAction* miYCoord = nullptr;
    QAction* miZCoord = nullptr;
    QAction* miSum = nullptr;
    TActionList* alMotion = nullptr;
    QAction* acChooseCoords = nullptr;
    QAction* acToolsSetZero = nullptr;
    TTimer* tmZero = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The four lines in their order.
    std::array<Tsp_XYLine*, 4> AxisLines() const { return {Line0, Line1, Line2, Line3}; }
    // The readout lines of the active lines that hold a point at index, each ended by CR LF.
    QString Readouts(int index) const;
    QString XCaption() const;
    QString YCaption() const;
    // The label text after a left click at index k: readouts, X and its distance to the static marker.
    QString MovingText(int k) const;
    // Places a marker on a sample and shows it.
    void PlaceMarker(Tsp_LineMarker* marker, int k);
    // After the static marker was placed by a right click (the gyroscope shows a hidden moving marker
    // at the start as well).
    virtual void AfterStaticPlaced();
    // Sends one row of the zero-level list; a row with a control character is refused with a message.
    void SendZeroRow(const QString& row, int replyLen);
    void SetAllActionsEnabled(bool enabled);
    void PostPointAdded();

    const tMotionTexts& Texts() const { return texts_; }

private:
    void CreateComponents();
    void AddAxisValues(const std::vector<double>& values, int channel);
    void AddMagnitude(double period);
    void ShowReadouts();
    void AskLimits();

    tMotionTexts texts_;
};

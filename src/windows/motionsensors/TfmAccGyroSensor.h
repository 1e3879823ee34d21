#pragma once
// The combined accelerometer-gyroscope windows' common part: six lines against time (accelerations
// on channels 0-2, angular rates on 3-5) on two Y axes whose limits the sensor reports for the ranges
// chosen in two lists, readings relative to the run's first values, vertical markers or a horizontal
// marker pair on each Y axis with their readouts, the legend box, export, marked points with the
// amplitude of each side's first shown line, and the line chooser (the motion plot, tMotionPlot). What
// differs between the windows (texts, which axis carries which quantity, the lines offered, the
// abscissa) is data or an override of the window class.
#include <QJsonObject>
#include <QString>
#include <array>
#include <vector>

#include "TfmDatMeasureMDI.h"
#include "tMarkedPlot.h"
#include "tMotionPlot.h"

class QComboBox;
class QToolButton;

// The texts of the six channels of one window class, in channel order.
struct tAccGyroTexts {
    std::array<QString, 6> Status;   // status line labels, " = " included
    std::array<QString, 6> Readout;  // marker readout labels, " = " included
    std::array<QString, 6> Export;   // export columns
};

class TfmAccGyroSensor : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    TfmAccGyroSensor(QWidget* owner, const tAccGyroTexts& texts);
    ~TfmAccGyroSensor() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetAccRange(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetGyroRange(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAccMinValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAccMaxValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetGyroMinValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetGyroMaxValue(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    // The plot follows the other windows' markers and exports the marked samples.
    void SyncStaticMarker(Tsp_LineMarker* source) override { MotionPlot.SyncStaticMarker(source); }
    void SyncLineMarker(Tsp_LineMarker* source) override { MotionPlot.SyncLineMarker(source); }
    void ExportToList(QStringList* lines) override { MotionPlot.ExportToList(lines); }

    // Handlers of the controls and actions.
    void bb0Click();
    void acChooseCoordsExecute();
    void cbAccRangeChange();
    void cbGyroRangeChange();

    // What the window shows, for the scripted run: both Y axes, the shown lines, the status line and
    // the range lists.
    Q_INVOKABLE QJsonObject State() const;

    // State.
    std::array<double, 256> FFirstValue{};
    double FAccMin = 0;
    double FAccMax = 0;
    double FGyroMin = 0;
    double FGyroMax = 0;

    // The plot, its lines and markers, and the line chooser.
    tMotionPlot MotionPlot;

    // Controls (Line0 is the marked plot's).
    Tsp_XYLine* Line1 = nullptr;
    Tsp_XYLine* Line2 = nullptr;
    Tsp_XYLine* WLine0 = nullptr;
    Tsp_XYLine* WLine1 = nullptr;
    Tsp_XYLine* WLine2 = nullptr;
    Tsp_LineMarker* hLLineMarker0 = nullptr;
    Tsp_LineMarker* hLStaticMarker0 = nullptr;
    Tsp_LineMarker* hRLineMarker0 = nullptr;
    Tsp_LineMarker* hRStaticMarker0 = nullptr;
    QToolButton* sbMarker = nullptr;
    QComboBox* cbAccRange = nullptr;
    QComboBox* cbGyroRange = nullptr;
    TActionList* alAccGyro = nullptr;
    QAction* miXAcc = nullptr;
    QAction* miYAcc = nullptr;
    QAction* miZAcc = nullptr;
    QAction* miXGyro = nullptr;
    QAction* miYGyro = nullptr;
    QAction* miZGyro = nullptr;

protected:
    // The time of the n-th sample of a line (from 0) at the sampling period in seconds.
    virtual double SampleTime(int n, double period) const;
    // The lines the chooser lists, in its order.
    virtual std::vector<Tsp_XYLine*> ChooserLines() const;
    // The scenario's line switches of the acceleration lines apply (AccX_Enable ...).
    bool FAccLinesOffered = true;
    // Draws the accelerations on the right axis and the rates on the left one, the horizontal markers
    // following their lines.
    void PutRatesOnLeft();
    // Clears a Y axis's caption and hides its tick labels and tick lines.
    static void HideAxisLabels(Tsp_Axis* axis);
    // The controls the measurement switches off besides the actions and the range lists.
    virtual void SetRunControlsEnabled(bool enabled);
    // The time offset the window shows ("dT=0.5"), for the scripted run's state; empty for a window
    // without one.
    virtual QString OffsetText() const { return QString(); }

    const tAccGyroTexts& Texts() const { return texts_; }

    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    // The sbMarker mode: each click sets a horizontal marker pair, one on each side's Y axis.
    bool HorizontalClick(TMouseButton button, int y);
    void BindHorizontalMarkers();
    QString AccAxisCaption() const;   // the Y axis of Line0, as shown
    QString RateAxisCaption() const;  // the Y axis of WLine0, as shown
    void SetHorizontalPair(TMouseButton button, double yl, double yr);
    static double ReadLimit(const QString& reply);
    // The limits the sensor reported on the Y axes of the accelerations and of the rates.
    void ShowAccLimits();
    void ShowGyroLimits();

    tAccGyroTexts texts_;
};

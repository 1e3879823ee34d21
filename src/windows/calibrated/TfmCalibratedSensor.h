#pragma once
// The base of the single-quantity sensor windows: one plot of the quantity over time (or over the
// abscissa the user enters in the data-entry modes), a readout label, two vertical and two horizontal
// markers for values and differences, and an add button that writes the marked point into the
// processing table. Values arrive either averaged over the count in edAVG, or, in the mode
// "АЦП (с калибровкой)", as raw ADC codes that the window converts through the table it loaded,
// in blocks as long as the averaging time, drawn sample by sample for a while after a sudden change.
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "PlotTypes.h"
#include "TfmDatCMeasureMDI.h"

class QLabel;
class QPushButton;
class QToolButton;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmCalibratedSensor : public TfmDatCMeasureMDI {
    Q_OBJECT
public:
    explicit TfmCalibratedSensor(QWidget* owner);
    ~TfmCalibratedSensor() override;

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddToProcess() override;
    bool GetLastValue(int channel, double* value) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;

    // One raw ADC code through the loaded table: linear between the two codes around it, the end
    // lines continued outside, clamped to the table's range. No value with fewer than two entries.
    std::optional<double> TableToValue(double code) const;

    // Given an F747 window whose line holds points, after each run of values: the main window hands
    // them to its dependency window when that plots the F747 temperatures.
    static std::function<void(TfmCalibratedSensor*)> FeedDependencyWindow;

    // A block is complete at this many samples, however long the averaging time.
    static constexpr int kBlockSize = 2000;

    // Whether the current experiment asks the windows to write every new point into the processing
    // table (its processing option "UseAutoAdd"); set by the main window's side, false when unset.
    static std::function<bool(QWidget* owner)> AutoAddOption;

    // Published handlers.
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DblClick();
    void Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom);
    void lbDataDblClick();
    void bb0Click();
    void sbAutoMinMaxClick();
    void FormResize();

    // Fields, in their order.
    int FBlockCount = -1;
    std::array<double, kBlockSize> FBlock{};
    double FBlockSum = 0;
    double FLastConverted = 0;
    bool FFirstSample = true;
    int FFastBlocks = 0;

    // Components.
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    Tsp_LineMarker* hLineMarker0 = nullptr;
    Tsp_LineMarker* hStaticMarker0 = nullptr;
    QLabel* lbData = nullptr;
    QToolButton* sbMarker = nullptr;
    QToolButton* sbAutoMinMax = nullptr;
    QPushButton* bb0 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One sample converted by the program-side table: collected into blocks as long as the averaging
    // time and drawn as their means, or sample by sample for a while after a sudden change.
    void AddConverted(double c, double period);

private:
    void CreateComponents();
    void AddAveraged(double a, int count, double period);
    void AfterValues();
    void SetAllActionsEnabled(bool enabled);
    // The point of Line0 nearest to x (the first on ties), -1 when the line is empty.
    int NearestPoint(double x) const;
    QString XCaption() const;
    QString YCaption() const;
    QString MovingReadout(int index) const;
    QString ReferenceReadout() const;
    void ShowStatus(double y);

    std::optional<double> status_;  // the value the status line is to show after a run
};

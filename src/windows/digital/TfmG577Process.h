#pragma once
// The count distribution window "Обработка" of the pulse counter: from the counts of the completed
// periods it builds how often each count came (a table of count, periods and share in per cent) and
// a histogram of the shares with a marker at the mean. Two histograms share the plot, filled by turns,
// each with its own X axis scaled by its multiplier, so that two runs can be compared. The table is
// saved as a spreadsheet file, the plot as a picture.
#include <QDialog>
#include <QStringList>

class QAction;
class QTabWidget;
class QToolBar;
class TActionList;
class TCanvas;
class TDBGridEh;
class TJvDataSource;
class TJvMemoryData;
class Tsp_LineMarker;
class Tsp_SpectrLines;
class Tsp_XYPlot;

class TfmG577Process : public QDialog {
    Q_OBJECT
public:
    explicit TfmG577Process(QWidget* owner);
    ~TfmG577Process() override;

    // Fills the table and the current histogram from the pulse counter's export (a header, then one
    // line per group: its number, a TAB and its sum), then makes the other histogram the current one.
    // A list without a group changes nothing.
    void LoadCounts(const QStringList& lines);
    // The whole number the axes are scaled to from the histograms' largest normalised extent e: the
    // smallest whole number not below e, at least 1, so the last bar (k to k + 1) and an all-zero run
    // show. Wider than int: a count may reach the top of int, and the axis one unit past it.
    static long long AxisUnits(double e);
    // The ticks asked of an axis from 0 to max units: one per unit while their labels fit the
    // plot's width, else fewer at round steps, so that a long axis keeps a readable number of labels.
    static int AxisTicks(double max);

    void ExportGrid(TDBGridEh* grid);

    // Handlers of the controls and actions.
    void acTableExportTableExecute();
    void acTableExportPictureExecute();
    void Plot0DrawEnd(TCanvas& canvas);
    void tsChartResize();

    Tsp_SpectrLines* FCurrentHistogram = nullptr;

    QTabWidget* pcProcess = nullptr;
    QWidget* tsTable = nullptr;
    QWidget* tsChart = nullptr;
    TDBGridEh* dbgeTable = nullptr;
    TJvDataSource* jvdsTable = nullptr;
    TJvMemoryData* jvmdTable = nullptr;
    QToolBar* tlbTable = nullptr;
    TActionList* alTable = nullptr;
    QAction* acTableExportTable = nullptr;
    QAction* acTableExportPicture = nullptr;
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_SpectrLines* hist0 = nullptr;
    Tsp_SpectrLines* hist1 = nullptr;
    Tsp_LineMarker* lm0 = nullptr;
    Tsp_LineMarker* lm1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

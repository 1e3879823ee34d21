#pragma once
// The two-temperature window: the temperatures of two F747 sensor windows on one plot against time,
// a line marker and a static marker mirrored into those windows, one button that adds both marked
// values to the processing table, and the recomputation of the table's temperature columns (the two
// temperatures in order, their difference and their increments).
// Built and tested as a class only: no window or scenario of the program opens it.
#include <QStringList>

#include "TfmPreProcess.h"

class QPushButton;
class QStatusBar;
class QToolButton;
class TfmProcess;
class Tsp_LineMarker;
class Tsp_XYPlot;

class TfmTT : public TfmPreProcess {
    Q_OBJECT
public:
    explicit TfmTT(QWidget* owner);

    void OnMeasureStart() override;
    void OnMeasureStop() override;

    // Copies the points of a sensor window's line that the window's curve lacks (Line0 for the window
    // on channel row 0, Line1 for any other) and moves the line marker to the newest.
    void FeedFrom(const Tsp_XYLine* source, bool firstRow);
    // An F747 window's line, as FeedFrom; the windows of other models are not heard.
    void TakeValuesOf(TfmMeasureMDI* window) override;
    void UpdateLegends();
    void Plot0MouseUp(Qt::MouseButton button, int x);
    void bb0Click();
    // Orders t1 and t2 of every record, writes their difference and increments (fields 2 to 6); a
    // table without those float fields is refused with an error and left as it is.
    static void UpdateProcessTable(TfmProcess* process);
    QStringList ExportLines() const override;

    Tsp_XYLine* Line0 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* bb0 = nullptr;
};

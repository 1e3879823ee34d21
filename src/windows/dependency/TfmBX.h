#pragma once
// The induction-versus-distance window: the magnetic induction of a calibrated sensor window plotted
// against the distance the position window reports, one curve per run, each labelled with the Z
// coordinate of the sensor that the user enters when the run starts. A point is added as soon as both
// a distance and an induction have arrived since the last point, with the latest value of each.
// Built and tested as a class only: no window or scenario of the program opens it.
#include <QColor>
#include <QStringList>
#include <map>
#include <vector>

#include "TfmPreProcess.h"

class QStatusBar;
class QToolButton;
class Tsp_LineMarker;
class Tsp_XYPlot;

class TfmBX : public TfmPreProcess {
    Q_OBJECT
public:
    explicit TfmBX(QWidget* owner);

    void SetDistance(double r);
    void SetInduction(double b);
    void AddPointIfComplete();
    // The position window's averages: every point its line gained since the window was last heard is
    // a distance, in order.
    void TakeValuesOf(TfmMeasureMDI* window) override;

    // Asks for Z and prepares the run's curve; raises when every colour is taken by a full curve.
    void OnMeasureStart() override;
    void OnMeasureStop() override;

    void Plot0MouseUp(Qt::MouseButton button, int x, int y);
    void tbDropLineClick();
    void tbClearLinesClick();
    QStringList ExportLines() const override;

    QStatusBar* StatusBar1 = nullptr;
    QToolButton* tbDropLine = nullptr;
    QToolButton* tbClearLines = nullptr;
    Tsp_LineMarker* pV = nullptr;
    Tsp_LineMarker* pH = nullptr;
    // The newest curve.
    Tsp_XYLine* Line0 = nullptr;

    std::vector<QColor> FColors;
    double FInduction = 0;
    double FDistance = 0;
    double FZ = 0;
    int FReceived = 0;

private:
    void SetToolsEnabled(bool on);
    // How many points of each position window's line were taken as distances.
    std::map<const QObject*, int> FTaken;
};

#pragma once
// The common design of the breathing and pulse rate windows: the value plot on top and under it a
// rate plot. Each downward crossing of a level taken from the recent signal marks a period's start or
// end; each measured period gives a rate per minute (Line1, kept but not drawn), and the rates of the
// periods that started within the chosen interval before give the averaged rate (Line2).
#include <QString>

#include "TfmCalibratedSensor.h"
#include "tStreamMarkers.h"

class QLabel;
class QSplitter;
class QToolButton;

class TfmRateSensor : public TfmCalibratedSensor {
    Q_OBJECT
public:
    // What sets the two windows apart.
    struct tRateRules {
        double start;         // detection runs from this time of the newest point on (s)
        double window;        // the level comes from the points this close to the newest (s)
        bool breathing;       // level and values rounded to 0.1 (as integers ×10), a crossing needs
                              // the previous value above the level, periods on alternate crossings
        double levelShare;    // the level between the window's minimum and maximum
        double shortest;      // the shortest period (s): at least (breathing) or above (pulse)
        int firstScanIndex;   // the first pair tested after a start
        QString rateCaption;  // the rate plot's left axis
        int rateTicks;
        double rateMinX, rateMaxX, rateMinY, rateMaxY;  // the rate plot's limits at each start
        // The value plot's limits whatever range the sensor reports; with rawAdcRange, in the raw ADC
        // mode the sensor's range instead.
        double valueMin, valueMax;
        bool rawAdcRange;
    };

    TfmRateSensor(QWidget* owner, const tRateRules& rules);

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    // The calibration dialog shows the sensor's range; the value plot takes the window's own.
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // One evaluation over Line0 as it stands: the level, then the crossings from FScanIndex on.
    void DetectRates();

    // Handlers of the controls and actions.
    void sbAVGClick();
    void Plot0MouseUp(TMouseButton button, int x, int y) override;
    void Plot1MouseUp(TMouseButton button, int x, int y);
    void FormResize();

    // State.
    double FLevelMin = 10000;
    double FLevelMax = -10000;
    double FPeriodStart = -1;
    double FPeriodEnd = -1;
    int FScanIndex = 0;
    double FRateInterval = 10;

    // Controls.
    QSplitter* slV = nullptr;
    Tsp_XYPlot* Plot1 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    Tsp_XYLine* Line2 = nullptr;
    Tsp_LineMarker* LineMarker1 = nullptr;
    Tsp_LineMarker* StaticMarker1 = nullptr;
    QLabel* lbData1 = nullptr;
    QToolButton* sbAVG = nullptr;
    // The status bar's two panels: the value and the rate.
    QLabel* stbPanel0 = nullptr;
    QLabel* stbPanel1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    // How the readouts and the status panel write a line's X (x) or Y numbers: as the window's table
    // writes that line's column.
    tStreamMarkers::tNumberText Numbers(const Tsp_XYLine* line, bool x) const;
    void PlotClick(Tsp_XYPlot* plot, Tsp_XYLine* line, Tsp_LineMarker* moving, Tsp_LineMarker* fixed,
                   QLabel* label, QLabel* panel, TMouseButton button, int x);
    bool Crossing(int k, double level, int* c, int* p) const;
    // A value plot limit: the window's own, or the reply's value where the rules take the sensor's.
    double ValueLimit(const QString& reply, double own) const;

    tRateRules rules_;
};

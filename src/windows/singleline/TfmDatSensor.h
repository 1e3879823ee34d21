#pragma once
// The window of a sensor that streams one quantity (channel 0 of the nibble-decimal stream): one
// line, averaged in blocks of the count in edAVG and placed by the main window's data-entry mode
// (against time, or at the abscissa the user keeps with "Запомнить"), a moving and a static marker
// with a readout, horizontal markers while sbMarker is down, an add button for the processing table
// and, for V349, the button that takes the run's first value as zero. The range windows build on it.
#include <QString>

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"

class QLabel;
class QPushButton;
class QToolButton;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmDatSensor : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    explicit TfmDatSensor(QWidget* owner);
    ~TfmDatSensor() override;

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddToProcess() override;
    bool GetLastValue(int channel, double* value) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void SetYLimits(double min, double max) override;

    // Published handlers.
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DblClick();
    void Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom);
    void lbDataDblClick();
    void bb0Click();
    void FormResize();

    // Fields, in their order.
    double FZeroValue = 0;
    // sbZero's tag: 1 while the zero of the run is still to be taken.
    int sbZeroTag = 0;

    // Components.
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    Tsp_LineMarker* hLineMarker0 = nullptr;
    Tsp_LineMarker* hStaticMarker0 = nullptr;
    QToolButton* sbMarker = nullptr;
    QToolButton* sbZero = nullptr;
    QLabel* lbData = nullptr;
    QPushButton* bb0 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetAllActionsEnabled(bool enabled);
    QString XCaption() const;
    QString YCaption() const;

private:
    void CreateComponents();
    // Puts one completed average on the line by the data-entry mode.
    void PlaceAverage(double y, int count);
    void AutoAddLastPoint();
    // The point of Line0 nearest to x (the first of equal ones), -1 on an empty line.
    int NearestPoint(double x) const;
    void PlaceLineMarker(int k);
    void PlaceStaticMarker(int k);
    void ShowStatus(double y);
    double StoreLimit(const QString& reply);
};

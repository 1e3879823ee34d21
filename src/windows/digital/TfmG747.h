#pragma once
// The window of the one-channel two-state sensor (a photogate): the state over time as a step line,
// a moving and a static marker with the time between them, the marked instant into the processing
// table, the export of the state changes between the markers, and the sensor's signal view.
#include "PlotTypes.h"
#include "TfmBinMeasureMDI.h"
#include "tSingleStateParser.h"

class QLabel;
class Tsp_Axis;
class QPushButton;
class QToolButton;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmG747 : public TfmBinMeasureMDI {
    Q_OBJECT
public:
    explicit TfmG747(QWidget* owner);
    ~TfmG747() override;

    // New virtual operation: the reply to every VIEW request.
    virtual void OnSetView(const QString& request, const QString& reply, bool& handled);

    void ParseData(const std::vector<unsigned char>& bytes) override;
    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;

    // Handlers of the controls and actions.
    void FormResize();
    void Plot0MouseUp(TMouseButton button, int x);
    void lbX0DblClick();
    void bb0Click();
    void sbSignalClick();

    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    QLabel* lbX0 = nullptr;
    QPushButton* bb0 = nullptr;
    QToolButton* sbSignal = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    tSingleStateParser parser_{this};
};

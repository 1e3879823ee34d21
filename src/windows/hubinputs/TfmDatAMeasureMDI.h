#pragma once
// The window of an analog sensor on an input of the hub "Zorvik-Box": the hub sends the input's
// readings, the window averages them and turns each average into the model's quantity (volume,
// temperature or pressure) by the model's fixed formula, or shows the raw average in the ADC reading
// mode. Two markers read points off the plot, and the add button writes the marked point into the
// processing table; the volume models take a correction that the user types.
#include <QPointer>

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmDatAMeasureMDI : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    // Turns an averaged reading x into the quantity, less the correction c where the model takes one.
    using TConvert = double (*)(double* x, double* c);

    explicit TfmDatAMeasureMDI(QWidget* owner);
    ~TfmDatAMeasureMDI() override;

    // Virtual operations, in their order after those of TfmDatMeasureMDI.
    virtual void OnGetAdcRef(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAdcDrop(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetMode(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddToProcess() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void SetYLimits(double min, double max) override;

    // The conversions of the model table.
    static double ConvertVolumeCubic(double* x, double* c);
    static double ConvertTemperature(double* x, double* c);
    static double ConvertPressure(double* x, double* c);
    static double ConvertVolumeLinear(double* x, double* c);

    // Published handlers.
    void cbInterpolChange();
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom);
    void Plot0DblClick();
    void bb0Click();
    void FormResize();
    void acCalibrateCorrectionExecute();
    void acCalibrateCorrectionUpdate();
    void lbDataDblClick(QObject* sender);

    // Fields, in their order.
    double FAdcRef = 3.3;
    double FAdcDrop = 4096.0;
    double FCorrection = 0;
    double FModelMinY = 0;
    double FModelMaxY = 0;
    TConvert FConvert = nullptr;

    // Components.
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    QPushButton* bb0 = nullptr;
    QLabel* lbData = nullptr;
    QComboBox* cbInterpol = nullptr;
    QToolButton* sbCorr = nullptr;
    TActionList* alCorrection = nullptr;
    QAction* acCalibrateCorrection = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void PlacePoint(double y, int count, double period);
    void AfterValues();
    void SetAllActionsEnabled(bool enabled);
    // The point of Line0 nearest to x (the first on ties), -1 when the line is empty.
    int NearestPoint(double x) const;
    QString XCaption() const;
    QString YCaption() const;
    void MarkLine(int index);
    void MarkStatic(int index);
};

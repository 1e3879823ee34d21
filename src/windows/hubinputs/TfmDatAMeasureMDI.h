#pragma once
// The window of an analog sensor on an input of the hub "Zorvik-Box": the hub sends the input's
// readings, the window averages them and turns each average into the model's quantity (volume,
// temperature or pressure) by the model's fixed formula, or shows the raw average in the ADC reading
// mode. Two markers read points off the plot, and the add button writes the marked point into the
// processing table; the volume models take a correction that the user types.
#include <optional>

#include "TfmDatMeasureMDI.h"
#include "tSingleLine.h"

class QComboBox;
class QToolButton;

class TfmDatAMeasureMDI : public TfmDatMeasureMDI, public tSingleLine {
    Q_OBJECT
public:
    // Turns an averaged reading x into the quantity, less the correction c where the model takes one.
    using TConvert = double (*)(double* x, double* c);

    explicit TfmDatAMeasureMDI(QWidget* owner);
    ~TfmDatAMeasureMDI() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetAdcRef(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAdcDrop(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetMode(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    // The newest average in the model's quantity, as the status bar shows it: the value the
    // one-against-another modes take, where this window plots no point of its own. None before the
    // run's first average.
    bool GetLastValue(int channel, double* value) override;
    // Every point, under the caption "t, с" whatever the bottom axis says.
    void ExportToList(QStringList* lines) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // The conversions of the model table.
    static double ConvertVolumeCubic(double* x, double* c);
    static double ConvertTemperature(double* x, double* c);
    static double ConvertPressure(double* x, double* c);
    static double ConvertVolumeLinear(double* x, double* c);

    // Handlers of the controls and actions.
    void cbInterpolChange();
    void acCalibrateCorrectionExecute();
    void acCalibrateCorrectionUpdate();

    // State.
    double FAdcRef = 3.3;
    double FAdcDrop = 4096.0;
    double FCorrection = 0;
    double FModelMinY = 0;
    double FModelMaxY = 0;
    TConvert FConvert = nullptr;

    // Controls.
    QComboBox* cbInterpol = nullptr;
    QToolButton* sbCorr = nullptr;
    TActionList* alCorrection = nullptr;
    QAction* acCalibrateCorrection = nullptr;

private:
    void CreateComponents();
    void PlacePoint(double y, int count, double period);
    std::optional<double> lastValue_;
};

#pragma once
// The accelerometer with angular-rate lines (models R777 and R770): the accelerometer window with the
// three rates on a right-hand axis, their angles integrated outside the noise band (kept inactive),
// the values of all lines written into their legends on a click, an export of all lines, and the
// sensor's gyroscope threshold and noise.
#include <array>

#include "TfmR747.h"

class TfmR777 : public TfmR747 {
    Q_OBJECT
public:
    explicit TfmR777(QWidget* owner);
    ~TfmR777() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetGyroThreshold(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetGyroNoise(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetGyroThreshold(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetGyroNoise(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    // A click on the plot as in the accelerometer window, then each line's value at the moving
    // marker written into its legend in place of the label.
    void Plot0MouseUp(TMouseButton button, int x, int y);

    // State.
    double FRateAxisMin = -180;
    double FRateAxisMax = 180;
    double FGyroNoise = 0.5;
    double FGyroThreshold = 1.0;

    Tsp_XYLine* Line_0 = nullptr;
    Tsp_XYLine* Line_1 = nullptr;
    Tsp_XYLine* Line_2 = nullptr;
    Tsp_XYLine* IntLine0 = nullptr;
    Tsp_XYLine* IntLine1 = nullptr;
    Tsp_XYLine* IntLine2 = nullptr;

    // The legend up to its first "=" (all of it without one).
    static QString LegendName(const QString& legend);

private:
    std::array<Tsp_XYLine*, 3> RateLines() const { return {Line_0, Line_1, Line_2}; }
    std::array<Tsp_XYLine*, 3> AngleLines() const { return {IntLine0, IntLine1, IntLine2}; }
    void Integrate(Tsp_XYLine* rate, Tsp_XYLine* angle, double period);
    static bool ParseGyroText(const QString& text, double& field);
};

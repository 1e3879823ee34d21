#pragma once
// The blood-pressure window (D047): pressure in mm Hg relative to the first value of the measurement,
// sampled every millisecond and converted by the program through the sensor's table, and in Line1
// the pressure's deviation from its mean over the last 50 points, ten times amplified, drawn 25
// points behind the newest one. The axis stays at -30..180 whatever range the sensor reports. The
// markers' readout leads with the deviation measured at the marked point, where it has one.
#include "TfmD947.h"

class TfmD047 : public TfmD947 {
    Q_OBJECT
public:
    explicit TfmD047(QWidget* owner);

    void Init() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // Handlers of the controls and actions.
    void Plot0MouseUp(TMouseButton button, int x, int y) override;

    // The deviation is taken over this many points and drawn this many points behind the newest.
    static constexpr int kMeanPoints = 50;
    static constexpr int kDeviationLag = 25;
    static constexpr double kDeviationGain = 10;
    // The deviation curve starts once the line covers this many seconds.
    static constexpr double kDeviationStart = 10;

    // Fields.
    double FZeroOffset = 0;

private:
    void HideTools();
    // The deviation point at pressure point j; -1 where the curve has none (its first 10 s, its
    // last 25 points).
    int DeviationAt(int j) const;
    // "d<Y axis caption> = <deviation>".
    QString DeviationLine(int k) const;
    // The markers' readout at pressure point j: the deviation line where point j has a deviation,
    // the pressure, the time and, while the static marker shows, the time between the markers.
    QString MarkerReadout(int j) const;
};

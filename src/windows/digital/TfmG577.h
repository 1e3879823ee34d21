#pragma once
// The window of the pulse counter: it counts the rising edges of the sensor's two-state signal in
// periods of a set length, shows the raw state of the current period above and the count of every
// completed period below, stops the measurement itself after the set number of periods, and lists
// the counts summed over groups of a set number of periods as a table with mean and deviation, and
// as their distribution in its count distribution window.
#include <memory>

#include "TfmBinMeasureMDI.h"
#include "tIntervalPlots.h"
#include "tSingleStateParser.h"

class QLineEdit;
class QToolButton;
class tTypedNumber;
class TfmG577Process;

class TfmG577 : public TfmBinMeasureMDI {
    Q_OBJECT
public:
    explicit TfmG577(QWidget* owner);
    ~TfmG577() override;
    // The one-against-another modes take the interval line's counts (tIntervalPlots::Quantity).
    tQuantityCaption DependencyCaption(int channel) const override;
    bool DependencyRange(int channel, double* min, double* max) const override;
    bool DependencyValue(int channel, double* value) override;

    void ParseData(const std::vector<unsigned char>& bytes) override;
    // A run starts with both plots emptied, the markers hidden and the count at 0, the upper plot over
    // the first period, the lower one over six.
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    // The X ranges follow the period.
    void SetXLimits(double min, double max) override;

    // The settings: the period p (seconds), the number of periods N and the multiplier m.
    int Period() const;
    int PeriodCount() const;
    // The time the counts chart shows at first: six periods.
    static double CountsSpan(int period);
    int Multiplier() const;

    // Handlers of the controls and actions.
    void sbEditPeriodClick();
    void sbCountClick();
    void sbIntervalClick();
    void acToolsTableExecute();
    void acToolsProcessExecute();

    // The footers of the count table: mean and deviation under the sums.
    static const QStringList& TableFooters();

    int FPulseCount = 0;
    TfmG577Process* FProcessWindow = nullptr;

    // Controls. The two plots and their lines are built and kept by Plots.
    std::unique_ptr<tIntervalPlots> Plots;
    Tsp_XYPlot* Plot0;
    Tsp_XYPlot* Plot1;
    Tsp_XYLine* Line0;
    Tsp_XYLine* Line1;
    QLineEdit* lbePeriod = nullptr;
    QToolButton* sbEditPeriod = nullptr;
    QLineEdit* lbeCount = nullptr;
    QToolButton* sbCount = nullptr;
    QLineEdit* lbeInterval = nullptr;
    QToolButton* sbInterval = nullptr;
    QAction* acToolsProcess = nullptr;

private:
    // Asks for the field's number until one within its range is given; false when cancelled.
    bool AskWholeNumber(const tTypedNumber& field, const QString& prompt, QLineEdit* edit);
    bool stopAsked_ = false;  // the run's own stop has been asked for
    tSingleStateParser parser_{this};
};

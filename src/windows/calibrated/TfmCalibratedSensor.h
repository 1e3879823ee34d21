#pragma once
// The base of the single-quantity sensor windows: one plot of the quantity over time (or over the
// abscissa the user enters in the data-entry modes), a readout label, two vertical and two horizontal
// markers for values and differences, and an add button that writes the marked point into the
// processing table. Values arrive either averaged over the count in edAVG, or, in the mode
// "АЦП (с калибровкой)", as raw ADC codes that the window converts through the table it loaded,
// in blocks as long as the averaging time, drawn sample by sample for a while after a sudden change.
#include <array>
#include <functional>
#include <optional>

#include "TfmDatCMeasureMDI.h"
#include "tAutoAdd.h"
#include "tSingleLine.h"

class QToolButton;

class TfmCalibratedSensor : public TfmDatCMeasureMDI, public tSingleLine {
    Q_OBJECT
public:
    explicit TfmCalibratedSensor(QWidget* owner);
    ~TfmCalibratedSensor() override;

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    bool GetLastValue(int channel, double* value) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;

    // One raw ADC code through the loaded table: linear between the two codes around it, the end
    // lines continued outside, clamped to the table's range. No value with fewer than two entries, for
    // a code that is no number, or where the table's quantities leave the line undefined.
    std::optional<double> TableToValue(double code) const;

    // A block is complete at this many samples, however long the averaging time.
    static constexpr int kBlockSize = 2000;

    // Whether the current experiment asks the windows to write every new point into the processing
    // table (its processing option "UseAutoAdd"): the option of automatic adding every window follows.
    static inline std::function<bool(QWidget* owner)>& AutoAddOption = tAutoAdd::Option;

    // Handlers of the controls and actions.
    void sbAutoMinMaxClick();

    // State.
    int FBlockCount = -1;
    std::array<double, kBlockSize> FBlock{};
    double FBlockSum = 0;
    double FLastConverted = 0;
    bool FFirstSample = true;
    int FFastBlocks = 0;

    // Controls.
    QToolButton* sbAutoMinMax = nullptr;

protected:
    // One sample converted by the program-side table: collected into blocks as long as the averaging
    // time and drawn as their means, or sample by sample for a while after a sudden change.
    void AddConverted(double c, double period);

private:
    void AddAveraged(double a, int count, double period);
    void AfterValues();

    std::optional<double> status_;  // the value the status line is to show after a run
};

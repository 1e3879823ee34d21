#pragma once
// The window of a sensor that streams one quantity (channel 0 of the nibble-decimal stream): one
// line, averaged in blocks of the count in edAVG and placed by the main window's data-entry mode
// (against time, or at the abscissa the user keeps with "Запомнить"), a moving and a static marker
// with a readout, horizontal markers while sbMarker is down, an add button for the processing table
// and, for V349, the button that takes the run's first value as zero. The range windows build on it.
#include "TfmDatMeasureMDI.h"
#include "tSingleLine.h"

class QToolButton;

class TfmDatSensor : public TfmDatMeasureMDI, public tSingleLine {
    Q_OBJECT
public:
    explicit TfmDatSensor(QWidget* owner);
    ~TfmDatSensor() override;

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    bool GetLastValue(int channel, double* value) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // State.
    double FZeroValue = 0;
    // sbZero's tag: 1 while the zero of the run is still to be taken.
    int sbZeroTag = 0;

    // Controls.
    QToolButton* sbZero = nullptr;

private:
    // Puts one completed average on the line by the data-entry mode.
    void PlaceAverage(double y, int count);
    double StoreLimit(const QString& reply);
};

#pragma once
// The base of every window that receives the nibble-decimal stream: it decodes the stream and hands
// each channel's values to AddValues; it keeps the Y range (tYAxisRange), the averaging count its
// descendants apply, a one-line status bar with a detachable large-print value window, and its keys
// of the window settings file.
#include "TfmMeasureMDI.h"
#include "tBoundedInt.h"
#include "tStatusLine.h"
#include "tStreamDecoder.h"
#include "tTypedNumber.h"
#include "tYAxisRange.h"

class QLineEdit;
class QStatusBar;
class QToolButton;
class TfmData;
class tSingleLine;

class TfmDatMeasureMDI : public TfmMeasureMDI, public tYAxisRange {
    Q_OBJECT
public:
    explicit TfmDatMeasureMDI(QWidget* owner);
    ~TfmDatMeasureMDI() override;

    // The readings averaged into one point, as a file gives it: ten thousand make one point a second
    // at the shortest period a sensor takes; a longer average is a longer period.
    static constexpr tBoundedInt kAverage{1, 10000, 1};

    virtual void RefreshDataWindow();

    void ParseData(const std::vector<unsigned char>& bytes) override;
    void Init() override;
    void SaveSettings() override;
    void OnMeasureStart() override;
    // Also the status line and the value window that shows it.
    void ClearReadouts() override;
    void InitExperiment(const tMySensor& sensor) override;
    void WriteDescriptor(TIniFile* ini, QString section) override;
    // Also refuses an averaging count that is not a whole number within kAverage: the start stops
    // before anything changes, rather than starting a run that could never complete an average.
    bool IsReadyToStart() override;

    // With a single-quantity body (tSingleLine), the body shows the limits on its plot, follows the
    // other windows' markers, adds and exports its marked samples and places its add button, as its
    // look asks; without one these are the window base's.
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddToProcess() override;
    void ExportToList(QStringList* lines) override;

    // The Y range of a scenario sensor: an end the scenario does not give keeps the window's own.
    void SetYLimitsOf(const tMySensor& sensor);

    // The averaging field edAVG, "Усреднение": a whole number within kAverage, refused at once when typed
    // outside it.
    static tTypedNumber AverageField();
    // The averaging count in edAVG, or 0 when it is no whole number within kAverage.
    int AverageCount() const;
    // The averaging count in edAVG as it stands; raises EConvertError when it is no whole number.
    int StrictAverageCount() const;

    // Handlers of the controls and actions.
    void sbShowClick();
    static QString BoolToText(bool value);

    // State.
    TfmData* FDataWindow = nullptr;
    double FAverageSum = 0;
    int FAverageLeft = 0;
    int FChannel = 0;

    // Controls.
    QAction* SetCorrector = nullptr;
    QLineEdit* edAVG = nullptr;
    QCheckBox* chAVG = nullptr;
    QWidget* pnStatusBar = nullptr;
    QToolButton* sbShow = nullptr;
    tStatusLine* stbData = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class tSingleLine;  // attaches itself while it lives
    tSingleLine* body_ = nullptr;
    void CreateComponents();
    tStreamDecoder::tDecimalValues values_;  // reused from run to run, emptied each time
};

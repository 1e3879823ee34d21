#pragma once
// The two-channel oscilloscope (L149, L179): the sensor samples two 12-bit inputs and sends them as
// packets (sweeps) on channels 0 and 1 of the nibble-decimal stream. The window draws the latest
// complete sweep of each active channel on a fixed screen of ten by ten divisions (-0.5 .. 0.5, time
// in milliseconds), each code c at c / 4095 - 0.5 plus its channel's zero line. The settings dialog
// chooses the trigger, the time per division and the channels; the window derives the sampling period
// and packet length from them and sends them to the sensor.
#include <QPointer>
#include <QString>

#include "TfmTwoChannelSweep.h"
#include "tScopePeriodTable.h"

class TfmL149_Params;

class TfmL149 : public TfmTwoChannelSweep {
    Q_OBJECT
public:
    explicit TfmL149(QWidget* owner);
    ~TfmL149() override;

    void ReleaseResources() override;
    void Init() override;
    // The screen's axis is logged before and after the start.
    void OnMeasureStart() override;
    // The marker toggle shows from the first run's end on.
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void OnSetFreq(const QString& request, const QString& reply, bool& handled) override;
    // A click on a screen without sweeps reads nothing, not even a level.
    void Plot0MouseUp(TMouseButton button, int x, int y) override;
    // The screen value of a code on a channel (its zero line added).
    double PlotValue(int channel, double code) const override;
    // A plotted value without its zero line.
    double SampleValue(int channel, double y) const override;

    // Applies the dialog to the plot and sends the settings to the sensor.
    void ApplyScopeSettings();
    // The dialog's settings as the period table reads them.
    tScopeSetup CurrentSetup() const;

    // Handlers of the controls and actions.
    // The samples under the markers, with the level markers, into the processing table; the main window
    // also hears of the point added.
    void bb0Click(QObject* sender);

    // State.
    QPointer<TfmL149_Params> FParams;

protected:
    TfmTwoChannelParams* Settings() const override;
    // Its dialog is always shown, in a scripted run too.
    int ExecSettings(QDialog* dialog) override;
    void ApplySettings() override;
    // Zero lines sit at tenths of the normalised screen.
    double ZeroLinePosition(int index) const override;
    int ZeroLineIndex(double position) const override;
    // The screen stays at -0.5 .. 0.5 whatever the limits; its axis is logged around the reset.
    void ResetScreenLimits() override;

private:
    void CreateComponents();
    void LogAxis(const char* name) const;
};

#pragma once
// The base of the two-channel oscilloscopes (L149 and its kin, the voltage oscilloscopes Y749 .. V949):
// the sensor sends raw 12-bit codes of both inputs on channels 0 and 1 of the nibble-decimal stream, a
// packet (sweep) per active channel. The window draws the latest complete sweep of each active channel
// on a fixed screen, each shifted by its channel's zero line; what a code and a zero-line item are on
// the screen, and what a point reads as, each window says itself. Here: the lines and zero lines, the
// sweeps' buffers, the time axis of a packet, the queries and defaults of the start-up, the channels'
// part of the settings dialog, the trigger point marked when a run ends, the markers' readouts of both
// channels and the export rows. The oscilloscope screen itself (plot, markers, toggles, add button) is
// the window's tSweepScreen.
#include <QString>

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"
#include "tMarkedPlot.h"
#include "tSweepBuffers.h"
#include "tSweepScreen.h"

class QDialog;
class TfmTwoChannelParams;

class TfmTwoChannelSweep : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    explicit TfmTwoChannelSweep(QWidget* owner);
    ~TfmTwoChannelSweep() override;
    // The screen is a sweep of each channel.
    bool GivesValueAtATime() const override { return false; }

    // Reply handlers of the range answers, which never move the fixed screen.
    virtual void OnGetMinValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinValue1(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue1(const QString& request, const QString& reply, bool& handled);

    // Locks the window for the run and starts the screen over.
    void OnMeasureStart() override;
    // Marks the trigger point (the history's end) with the reference marker, shows the add buttons and
    // unlocks the window.
    void OnMeasureStop() override;
    void OnGetFreq(const QString& request, const QString& reply, bool& handled) override;
    // The time axis follows the limits; the screen's height stays where it is whatever is asked.
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    // Readouts of both channels at the nearest sample, or of the level markers.
    virtual void Plot0MouseUp(TMouseButton button, int x, int y);
    // Places the add buttons at the plot's top right corner.
    virtual void FormResize();

    void UpdateTimeAxis();
    Tsp_XYLine* ChannelLine(int channel) const;
    double ZeroPosition(int channel) const;

    // The screen height of a channel's code, and what a plotted value reads as.
    virtual double PlotValue(int channel, double code) const = 0;
    virtual double SampleValue(int channel, double y) const = 0;

    // Handler: the settings dialog. A cancelled dialog puts its kept lists and level back.
    void acToolsDumbPropertiesExecute();

    // State.
    tSweepBuffers FSweeps;  // FSamples0 and FSamples1
    int FPacketSize = 1024;
    int FHistorySize = 0;

    // Controls.
    tSweepScreen Screen{this, this};
    Tsp_XYLine* Line1 = nullptr;
    Tsp_LineMarker* ZeroLine0 = nullptr;
    Tsp_LineMarker* ZeroLine1 = nullptr;
    QAction* acToolsDumbProperties = nullptr;

protected:
    // Plot0 in the window's free space (tSweepScreen::CreatePlot); a click goes to Plot0MouseUp.
    void CreatePlot(int look);
    // The buttons that add to the processing table, shown once a run has ended.
    virtual void ShowAddButtons();
    void resizeEvent(QResizeEvent* event) override;
    // The settings dialog; it lives as long as the window.
    virtual TfmTwoChannelParams* Settings() const = 0;
    // Shows the settings dialog (QDialog::Accepted or Rejected).
    virtual int ExecSettings(QDialog* dialog);
    // Sends the dialog's settings and applies them to the screen.
    virtual void ApplySettings() = 0;
    // The zero line's height for an item of the dialog's list, and back.
    virtual double ZeroLinePosition(int index) const = 0;
    virtual int ZeroLineIndex(double position) const = 0;
    // Sets the screen's vertical limits at a start.
    virtual void ResetScreenLimits();
    // What a level marker's height reads as; here the height itself.
    virtual double LevelValue(double y) const;

    // The zero lines (drawn under the lines), the channels' lines and the markers.
    void CreateChannelLines();
    // The settings dialog's action and tool button.
    void CreateSettingsAction();
    // The sensor's settings asked at the start-up before the sampling periods ...
    bool AskScopeSettings();
    // ... and after them, up to the channel mask ...
    bool AskPacketSettings();
    // ... and the settings it is given before the window's own.
    bool SendScopeDefaults();
    // The dialog's channel part on the screen: zero lines, drawn and measured lines.
    void ShowChannels();
    // The dialog's part shared by the windows, from the scenario's sensor parameters.
    void ReadChannelParams(const QStringList& params);
    static int ParamInt(const QStringList& params, const char* key, int def);

    void ConfigureSweeps();
    // Appends a block of one channel to its buffer; who names the window in the log.
    void AppendBlock(int channel, const std::vector<double>& values, const char* who);
    // Both lines refilled from the latest complete sweeps.
    void DrawSweeps();
    // The export of the rows given, time from the trigger point and each active channel's value.
    void ExportRows(QStringList* lines, const QString& header, const std::vector<int>& rows);

    // The readouts' names: the level markers' in the readout and in the status bar, each channel's.
    QString FLevelName;
    QString FLevelStatusName;
    QString FChannelName[2];
    // The bottom of the fixed screen.
    double FScreenBottom = 0;

private:
    // The sensor's ranges never move the screen: the answers leave it at its bottom.
    void KeepScreen(bool& handled);
};

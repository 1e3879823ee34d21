#pragma once
// The triggered packet sensor (L147). In packet mode the sensor records packets of a fixed number of
// samples, running freely or started when a level is crossed (keeping some samples from before), and
// sends each on channel 0 as raw 12-bit codes; the window shows the latest complete packet over a
// time axis in milliseconds, a code c at c / 4095 - 0.5. In level mode ("Интегрирование") the sensor
// streams a level in dB that the window plots value by value over time in seconds. The dialog
// "Настройки датчика" edits the packet length, the history, the trigger mode, level and edge.
#include <QPointer>
#include <QString>
#include <vector>

#include "TfmDatMeasureMDI.h"
#include "tMarkedPlot.h"
#include "tSweepScreen.h"

class TfmL147_Params;

class TfmL147V2 : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    explicit TfmL147V2(QWidget* owner);
    ~TfmL147V2() override;
    // The level view plots a level over time; the packet view shows a packet over its own time.
    bool GivesValueAtATime() const override { return Screen.LevelView(); }

    void ReleaseResources() override;
    void Init() override;
    // The packet's codes and the screen start over and the level toggle is locked with the rest.
    void OnMeasureStart() override;
    // Marks the trigger point at the packet's start and shows the add button.
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    // In the packet view the axes follow the packet, not the limits; in the level view the line's axes
    // follow the limits.
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetDirection(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetPacketSize(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetHistorySize(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetStartLevel(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetLevel(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetStartChannel(const QString& request, const QString& reply, bool& handled);

    // Handlers of the controls and actions.
    void sbLevelClick();
    void acToolsPropertiesExecute();
    // The add button: the samples under the markers into the processing table, without the level
    // markers, and the main window hears of the point.
    void bb0Click(QObject* sender);

    // The start level's code for a normalised level; the level is held to -0.5 .. 0.5 and clamped is
    // set when it had to be.
    static int StartLevelCode(double level, bool& clamped, double& shown);
    // Codes of one packet: the last packet size that read as a whole number of at least 1 (from the
    // sensor's answer or the dialog's text); 0 while there is none.
    int PacketPoints() const { return FPacketPoints; }

    // State.
    QPointer<TfmL147_Params> FParams;
    std::vector<double> FSamples;

    // Controls.
    tSweepScreen Screen{this, this};
    Tsp_LineMarker* ZeroLine0 = nullptr;
    QAction* acToolsProperties = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    // Captions, limits, range queries, tool bars and axes of the view the level button chooses.
    void ApplyView();
    void UpdateTimeAxis();
    // Takes a packet length from a text of points per packet (the dialog's, one less than the size).
    void TakePacketText(const QString& text);

    int FPacketPoints = 0;
    bool FToldNoPacketSize = false;
};

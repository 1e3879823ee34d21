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

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"

class QLabel;
class QPushButton;
class QToolButton;
class TfmL147_Params;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmL147V2 : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    explicit TfmL147V2(QWidget* owner);
    ~TfmL147V2() override;

    void ReleaseResources() override;
    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // New virtual operations, in slot order.
    virtual void OnGetDirection(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetPacketSize(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetHistorySize(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetStartLevel(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetLevel(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetStartChannel(const QString& request, const QString& reply, bool& handled);

    // Published handlers.
    void sbLevelClick();
    void acToolsPropertiesExecute();
    void bb0Click(QObject* sender);
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DblClick();
    void Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom);
    void FormResize();

    bool LevelView() const;
    // The start level's code for a normalised level; the level is held to -0.5 .. 0.5 and clamped is
    // set when it had to be.
    static int StartLevelCode(double level, bool& clamped, double& shown);
    // Codes of one packet: the last packet size that read as a whole number of at least 1 (from the
    // sensor's answer or the dialog's text); 0 while there is none.
    int PacketPoints() const { return FPacketPoints; }

    // Fields, in their order.
    QPointer<TfmL147_Params> FParams;
    std::vector<double> FSamples;

    // Components.
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    Tsp_LineMarker* hLineMarker0 = nullptr;
    Tsp_LineMarker* hStaticMarker0 = nullptr;
    Tsp_LineMarker* ZeroLine0 = nullptr;
    QToolButton* sbLevel = nullptr;
    QToolButton* sbMarker = nullptr;
    QLabel* lbData = nullptr;
    QPushButton* bb0 = nullptr;
    QAction* acToolsProperties = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void SetAllActionsEnabled(bool enabled);
    // Captions, limits, range queries, tool bars and axes of the view the level button chooses.
    void ApplyView();
    void UpdateTimeAxis();
    // Takes a packet length from a text of points per packet (the dialog's, one less than the size).
    void TakePacketText(const QString& text);

    int FPacketPoints = 0;
    bool FToldNoPacketSize = false;
};

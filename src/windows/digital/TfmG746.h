#pragma once
// The window of the four-channel two-state sensor: up to four photogates or reed switches and the
// electromagnet the sensor powers. One step-line plot per channel (channel 3 on top), two markers per
// channel with the time between them, the marked instant into the processing table, the export of the
// state changes, and the sensor's settings: gate type, magnet, magnet at the start, signal view and
// the cooperative mode, in which the sensor reports one state shown on channel 0 alone.
#include <array>

#include "PlotTypes.h"
#include "TfmBinMeasureMDI.h"
#include "tQuadStateStream.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmG746 : public TfmBinMeasureMDI {
    Q_OBJECT
public:
    static constexpr int kChannels = tQuadStateStream::kChannels;

    explicit TfmG746(QWidget* owner);
    ~TfmG746() override;
    // The one-against-another modes take channel 0's state, named as the photogate's: "Состояние"
    // (the plots' axes carry only their channel numbers).
    tQuantityCaption DependencyCaption(int channel) const override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetSensors(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetSensorType(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetSensorType(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetPower(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAutoPower(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetCooperative(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetAutoPower(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetPower(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetView(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetCooperative(const QString& request, const QString& reply, bool& handled);

    void ParseData(const std::vector<unsigned char>& bytes) override;
    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;

    // Handlers of the controls and actions.
    void FormResize();
    void tb0Click(int channel);
    void Plot0MouseUp(int channel, TMouseButton button, int x);
    void lbX0DblClick(int channel);
    void bb0Click(int channel);
    void acPowerExecute();
    void sbSignalClick();
    void tbCooperativeClick();
    void cbSensorTypeChange();

    bool Cooperative() const;

    std::array<Tsp_XYPlot*, kChannels> Plot{};
    std::array<Tsp_XYLine*, kChannels> Line{};
    std::array<Tsp_LineMarker*, kChannels> LineMarker{};
    std::array<Tsp_LineMarker*, kChannels> StaticMarker{};
    std::array<QLabel*, kChannels> lbX{};
    std::array<QPushButton*, kChannels> bb{};
    std::array<QToolButton*, kChannels> tb{};
    QWidget* pnPlots = nullptr;
    QWidget* tbCharts = nullptr;
    QWidget* tlbCoop = nullptr;
    QToolButton* tbCooperative = nullptr;
    QToolButton* sbSignal = nullptr;
    QComboBox* cbSensorType = nullptr;
    QWidget* pnMagnet = nullptr;
    QLabel* lbMagnet = nullptr;
    QComboBox* cbAutoPower = nullptr;
    TActionList* alPower = nullptr;
    QAction* acPower = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the window's client height (its frame follows).
    void SetClientHeight(int height);
    // "COOPERATIVE=A" / "B" taken: the chart buttons hidden (only chart 0 left) or shown again.
    void ApplyCooperative(bool on, bool askSensors);
    tQuadStateStream::tValues values_;  // reused from block to block, emptied each time
};

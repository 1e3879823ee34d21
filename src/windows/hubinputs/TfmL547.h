#pragma once
// The weather station's window: six quantities (temperature, humidity, pressure, wind speed, wind
// direction, precipitation), each a sub-channel of the device with its own caption, units, range and
// calibration table and a channel of the stream with the same number. Each channel is averaged and
// drawn in a plot of its own; the six are exported side by side and, while measuring, logged to a
// text file row by row as soon as every channel has the row's point.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "TfmDatCMeasureMDI.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;
class Tsp_LineMarker;
class Tsp_XYLine;
namespace textfile {
class tReplacingFile;
}
class Tsp_XYPlot;

class TfmL547 : public TfmDatCMeasureMDI {
    Q_OBJECT
public:
    static constexpr int kChannels = 6;

    struct SensorInfo {
        Tsp_XYPlot* Plot = nullptr;
        Tsp_XYLine* Line = nullptr;
        Tsp_LineMarker* LineMarker = nullptr;
        Tsp_LineMarker* StaticMarker = nullptr;
        double MaxY = 1.0;
        double MinY = 0;
        QString Caption = QStringLiteral("Значение");
        QString Units;
        double AverageSum = 0;
        int AverageLeft = 0;
    };

    explicit TfmL547(QWidget* owner);
    ~TfmL547() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetSubChannel(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetSubChannel(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetCaption(const QString& request, const QString& reply, bool& handled) override;
    void OnGetUnits(const QString& request, const QString& reply, bool& handled) override;
    void SetYLimits(double min, double max) override;

    // Handlers of the controls and actions.
    void cbInterpolChange();
    void acCalibrateTableExecute();
    void sbFileClick();

    // The log file's header: "t, с" and the left-axis captions of the six plots.
    QString LogHeader() const;
    // The smallest number of points over the six lines.
    int CompleteRows() const;
    QString LogRow(int j) const;

    // State.
    std::array<SensorInfo, kChannels> FSensors;
    int FSubChannel = 0;
    std::unique_ptr<QStringList> FFileLines;

    // Controls.
    std::array<Tsp_XYPlot*, kChannels> Plots{};
    QComboBox* cbChannel = nullptr;
    QWidget* pnFile = nullptr;
    QLineEdit* lbeFile = nullptr;
    QToolButton* sbFile = nullptr;

private:
    void CreateComponents();
    // Asks the six sub-channels for their range, caption and units.
    void AskSubChannels();
    void PlacePoint(int channel, double y, int count, double period);
    // Brings the log file up to date: the header when the run's first block comes, then every row that
    // all six channels now have. A file that cannot be written is reported once and logging stops for
    // the run; the measurement goes on.
    void UpdateLog();

    // The run's log file; empty when the run keeps none or its logging stopped on a failure.
    QString logName_;
    std::unique_ptr<textfile::tReplacingFile> log_;
    // A press of "Запомнить" reaches all six channels: each takes it at its next completed average.
    std::array<bool, kChannels> pressed_{};
    std::array<double, kChannels> pressedAt_{};
};

#pragma once
// The temperature window of the F727 sensors: the temperature over time with the readout of the
// sample under a left click, and the sensor's resolution from 9 to 12 bit ("MODE=<i>"); every new
// window starts at 12 bit.
#include "TfmStreamWindow.h"

class QComboBox;
class TTimer;

class TfmF727 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmF727(QWidget* owner);
    ~TfmF727() override;

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    // The table names the temperature column as the plot's axis does; the export keeps its own header.
    bool TableLines(QStringList& lines) override;

    // Handlers of the controls and actions.
    void cbModeChange(QObject* sender);
    void tmTestTimer();

    QComboBox* cbMode = nullptr;
    TTimer* tmTest = nullptr;

protected:
    void DescribeState(QJsonObject& state) override;
};

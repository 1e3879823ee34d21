#pragma once
// The syringe volume window of the L747 sensors: the volume over time, every block of samples counting
// 0.1 s, and a tool bar that sets the sensor's zero ("0"), moves the plunger down ("v") or up ("^")
// every 50 ms while its button is down, and tells the sensor the syringe's diameter ("d").
#include "TfmStreamWindow.h"

class TTimer;
class tDriveBar;

class TfmL747 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmL747(QWidget* owner);
    ~TfmL747() override;

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;

    // Handlers of the controls and actions.
    void ToolButton1Click(QObject* sender);
    void ToolButton4Click(QObject* sender);

    // The zero and plunger buttons and the step timer.
    tDriveBar* Drive = nullptr;
    QToolButton* ToolButton4 = nullptr;
    TTimer* tmTest = nullptr;

protected:
    void DescribeState(QJsonObject& state) override;
};

#pragma once
// The syringe volume window of the L747 sensors: the volume over time, every block of samples counting
// 0.1 s, and a tool bar that sets the sensor's zero ("0"), moves the plunger down ("v") or up ("^")
// every 50 ms while its button is down, and tells the sensor the syringe's diameter ("d").
#include "TfmStreamWindow.h"

class QToolBar;
class QToolButton;
class TTimer;

class TfmL747 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmL747(QWidget* owner);
    ~TfmL747() override;

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;

    // Published handlers.
    void ToolButton1Click(QObject* sender);
    void ToolButton2Click(QObject* sender);
    void ToolButton3Click(QObject* sender);
    void ToolButton4Click(QObject* sender);
    void tmTimer();
    void tmTestTimer() {}
    void cbModeChange() {}

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    TTimer* tm = nullptr;
    TTimer* tmTest = nullptr;

protected:
    void DescribeState(QJsonObject& state) override;
};

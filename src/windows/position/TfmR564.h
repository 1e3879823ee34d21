#pragma once
// The turbidity window of the R564 sensors: the turbidity in FNU averaged over the chosen number of
// samples, placed by the main window's data-entry mode, a curve continued over measurements, points
// written into the processing table by the add button, by a synchronised experiment or automatically
// after every block; the sensor is asked whether it is ready before every start, and the set-up
// ("Настройка") balances it to the ambient light, asking once a second until it is done.
#include "TfmStreamWindow.h"

class QAction;
class QDialog;
class QLabel;
class QProgressBar;
class TActionList;

class TfmR564 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmR564(QWidget* owner);
    ~TfmR564() override;

    // Added by this window.
    virtual void OnGetReady(const QString& request, const QString& reply, bool& handled);

    bool IsReadyToStart() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void AddToProcess() override;
    bool GetLastValue(int channel, double* value) override;

    // Handlers of the controls and actions.
    void acSetupSensorExecute();

    // The set-up asks this many times, once a second, before it gives up.
    static constexpr int kSetupSteps = 100;
    static constexpr int kSetupAskMs = 1000;

    TActionList* alSetup = nullptr;
    QAction* acSetupSensor = nullptr;
    QWidget* bbSetup = nullptr;
    // The set-up's progress window while it runs.
    QDialog* fmProgress = nullptr;
    QProgressBar* pbProgress = nullptr;

protected:
    void DescribeState(QJsonObject& state) override;

private:
    // The set-up lets messages through while it waits: a second press meanwhile starts nothing.
    bool settingUp_ = false;
};

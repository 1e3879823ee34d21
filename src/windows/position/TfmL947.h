#pragma once
// The position window of the L947 sensors with a stepping drive: the position over time, a tool bar
// that sets the zero ("> 0 <") and steps the drive backwards ("Назад") or forwards ("Вперед") every
// 100 ms while its button is down, the sensor asked whether it is ready before any movement and
// before every start, "INIT" when the window is made and when an experiment binds it, the moving and
// static markers with readouts relative to each other. Its averages reach the induction-versus-distance
// window through the main window, which hands every dependency window what the windows plotted.
#include "TfmStreamWindow.h"
class tDriveBar;

class TfmL947 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmL947(QWidget* owner);
    ~TfmL947() override;

    // The reply handlers this window adds: a step of the drive, the readiness answer.
    virtual void OnStep(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetReady(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;
    bool IsReadyToStart() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void OnReply(const QString& request, const QString& reply, bool showErrors) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    // The moving marker's readout adds the distance from the static marker's sample.
    void SyncLineMarker(Tsp_LineMarker* source) override;

    // Handlers of the controls and actions.
    void Plot0MouseUp(TMouseButton button, int x, int y) override;
    // A pressed direction button is released first; the zero is set only when the sensor is ready.
    void ToolButton1Click(QObject* sender);

    // A mouse button released over the plot at the X value x.
    void MouseUpAt(TMouseButton button, double x);

    // The zero and direction buttons and the step timer.
    tDriveBar* Drive = nullptr;

protected:
    void DescribeState(QJsonObject& state) override;

private:
    // "<Y> = <y>\r\n<X> = <x>", then while the static marker shows "\r\nd<X> = <|x − static|>" and
    // DistanceLine.
    QString DistanceReadout(int index) const;
    // "\r\nd<Y> = <y − y of the static marker's sample>" while the static marker shows, else nothing.
    QString DistanceLine(int index) const;
};

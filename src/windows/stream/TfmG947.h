#pragma once
// The rotation window of the G947 sensors: the rotation frequency over time in revolutions or radians
// per second, a unit the window sends to the sensor ("MEASURE=N" / "MEASURE=R") and an experiment can
// preset (RadiansPerSecond); the sensor's one-letter answer selects the unit shown and its ranges are
// read anew. Markers, and the marked sample added to the processing table.
#include "TfmStreamWindow.h"

class QAction;
class QComboBox;
class TActionList;

class TfmG947 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmG947(QWidget* owner);
    ~TfmG947() override;

    // The unit and kind answers, added by this window.
    virtual void OnSetMeasure(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetType(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    // Its own static marker is the reference of its readout: the other windows' one is not followed.
    void SyncStaticMarker(Tsp_LineMarker*) override {}

    // Handlers of the controls and actions.
    // The marked sample into the processing table, with no notice of it.
    void bb0Click() override;
    void cbMeasureChange();
    void cbTypeChange();

    Tsp_XYLine* Line1 = nullptr;
    QComboBox* cbMeasure = nullptr;
    QComboBox* cbType = nullptr;
    TActionList* alCalibrate = nullptr;
    QAction* acSetCorrector = nullptr;

protected:
    void DescribeState(QJsonObject& state) override;

private:
    // After a unit or kind answer: the value range and the sampling periods asked anew.
    void AskRanges();
};

#pragma once
// The window of the ion-selective electrode sensors V079 and V099: it shows the electrode potential,
// the activity index pX, the activity 10^(−pX) or the mass concentration 10^(−pX)·1000·M of the
// ion (M 35.5 on V079, 62 on V099); the sensor gives the potential or the activity index and the
// window converts every sample before averaging. It reads and rewrites the sensor's tables
// (TfmCalibrate) and carries the standard-addition calculator with two equal additions.
#include <QJsonObject>
#include <memory>

#include "PlotTypes.h"
#include "TfmIonMeter.h"
#include "tStreamMarkers.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

class TfmV0U9 : public TfmIonMeter {
    Q_OBJECT
public:
    explicit TfmV0U9(QWidget* owner);
    ~TfmV0U9() override;

    void Init() override;
    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetYLimits(double min, double max) override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetMinValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetCaption0(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetUnits0(const QString& request, const QString& reply, bool& handled);

    // The value shown for a sensor value v by the chosen quantity.
    double ToDisplayValue(double v) const;

    // Handlers of the controls and actions.
    void cbCh0Change();
    void tbCh0BaseClick();
    void tbCh0UserClick();
    void acToolsCalibrateExecute();
    void chAdditionClick();
    void bbSetClick();
    void bbSaveClick();
    void pnAdditionDblClick();
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void bb0Click();
    void FormResize() override;

    Q_INVOKABLE QJsonObject State();

    // State.
    char FTable = 'B';
    // The lower end of the range the sensor last stated, in its own quantity.
    double FSensorMin = 0.0;
    // The value axis is fitted to the measured values: activity and concentration, whose range the
    // sensor states in its own quantity, between the sensor's range answers and the next limits set
    // ("Ось Y", a calibration, the window's settings).
    bool FYFitsValues = false;

    // Controls.
    QCheckBox* chAddition = nullptr;
    QFrame* pnAddition = nullptr;
    bool pnAdditionTag = false;  // test mode: presses compute from the typed potentials
    QLineEdit* lbeCo = nullptr;
    QLineEdit* lbeVo = nullptr;
    QLineEdit* lbeVx = nullptr;
    QPushButton* bbSet = nullptr;
    QLineEdit* lbeDeltaC = nullptr;
    QLineEdit* lbeEx = nullptr;
    QLineEdit* lbeE1 = nullptr;
    QLineEdit* lbeE2 = nullptr;
    QLineEdit* lbeZ = nullptr;
    QPushButton* bbSave = nullptr;
    int bbSaveTag = 2;  // the step of "Запомнить": 0 Ex, 1 E1, 2 E2
    QLineEdit* lbeCx = nullptr;
    // The markers and their readout.
    std::unique_ptr<tStreamMarkers> Markers;

protected:
    // The potential and the activity index with the two decimals the sensor sends; an activity, made
    // from the index and spanning powers of ten, in three significant digits; a concentration in mg/l
    // with two decimals. The export writes each quantity so too.
    QString ReadoutFormat(int channel) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void CreateAdditionPanel(QWidget* area);
    void RegisterHandlers();
    double AdditionIncrement() const;
    // The range the sensor stated on the value axis, fitted to the values for activity and concentration.
    void ShowSensorRange();
    // Fits the value axis to the values of Line0 while FYFitsValues holds.
    void FitYAxisToValues();
    void ComputeAddition();
    // Co, Vo and Vx each a number above zero, checked as "Установить" is pressed: false, with the
    // field's box and the cursor in it, at the first refused one.
    bool InputsAccepted();
};

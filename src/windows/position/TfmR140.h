#pragma once
// The three-colour photometer window of the R140 sensors: red, green and blue plotted as optical
// density D or as absorption coefficient A (0.676 × D), chosen in a list that rescales the curves and
// the range; the tuning button hands the sensor to the main window's tuning; sensors dated from
// 28 September 2018 on are asked whether they are ready before a measurement starts.
#include <QDate>

#include "TfmThreeLines.h"

class QComboBox;
class QPushButton;

class TfmR140 : public TfmThreeLines {
    Q_OBJECT
public:
    explicit TfmR140(QWidget* owner);
    ~TfmR140() override;

    // Added by this window, after the ADC answers.
    virtual void OnGetReady(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    bool IsReadyToStart() override;
    void OnMeasureStart() override;
    QString LineName(const Tsp_XYLine* line) const override;

    // Handlers of the controls and actions.
    void cbTypeChange();
    void bbSetupClick();

    // The first firmware date whose sensors answer "READY=?".
    static QDate ReadyQuestionFrom() { return QDate(2018, 9, 28); }
    // A sample shown as absorption coefficient: A = 0.676 × D; back by the double nearest to 1 / 0.676.
    static constexpr double kToAbsorption = 0.676;
    static constexpr double kToDensity = 1.4792899408284024;

    QComboBox* cbType = nullptr;
    QPushButton* bbSetup = nullptr;

protected:
    double ValueFactor() const override;
    bool RightClickShowsReading() const override { return true; }
    bool StatusShowsLinesOnly() const override { return true; }
    void DescribeState(QJsonObject& state) override;

private:
    // The quantity the stored curves are in.
    int shown_ = 0;
};

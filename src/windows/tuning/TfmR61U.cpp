/*
 * Sets the defaults of the optical sensors and puts a readiness question before their start.
 * AsksReadiness decides by the device's date whether IsReadyToStart asks; the answer reaches
 * FReady through the handler that the constructor registers with TakeAnswers.
 */
#include "TfmR61U.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tReadinessCheck.h"

namespace {
// The tuning's time limit in seconds.
constexpr int kTuningSeconds = 300;
}  // namespace

TfmR61U::TfmR61U(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmR61U"));
    readiness::TakeAnswers(this);
    FFreq = 100000;
    FMinFreq = 100000;
    FMaxFreq = 500000;
    SetXLimits(0, 60);
    SetYLimits(0, 100);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("D"));
    edAVG->setText(QStringLiteral("10"));
    bbSetup = new QPushButton(QStringLiteral("&Настройка"), cbMDI);
    bbSetup->setObjectName(QStringLiteral("bbSetup"));
    connect(bbSetup, &QPushButton::clicked, this, [this] { bbSetupClick(); });
    readiness::PlaceOnBar(this, bbSetup);
    LockWhileMeasuring({bbSetup});
}

void TfmR61U::Init() {
    edAVG->setText(FDateHasDots ? QStringLiteral("1") : QStringLiteral("10"));
    TfmCalibratedSensor::Init();
}

bool TfmR61U::AsksReadiness() const {
    // Dates count in days from 30 December 1899, so the limit is 43371; that day itself is
    // included.
    return FDeviceDate >= static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2018, 9, 28)));
}

bool TfmR61U::IsReadyToStart() {
    // The question comes before the base check, so FReady is already settled when that runs.
    if (AsksReadiness()) readiness::Ask(this);
    return TfmCalibratedSensor::IsReadyToStart();
}

void TfmR61U::bbSetupClick() {
    auto* e = new tLabMessageEvent(WM_LAB_TUNE_SENSOR, reinterpret_cast<qintptr>(this), kTuningSeconds);
    // The event queue takes ownership of the event, which is why it is created with new and not
    // deleted here. The click returns before the event is delivered.
    e->WParamObject = this;
    QCoreApplication::postEvent(QCoreApplication::instance(), e);
}

QJsonObject TfmR61U::State() const {
    return {{QStringLiteral("average"), edAVG->text()},
            {QStringLiteral("ready"), FReady},
            {QStringLiteral("setup"), bbSetup->isEnabled()}};
}

/*
 * Calibrates a sensor against a concentration kept in FConcentration. Init asks the device for the
 * value after the base start-up, and the reply handler stores it. A click on the calibration
 * button offers it as the default, sends the accepted value and then the start command, and stays
 * in its handler behind a progress panel until the wait is over.
 */
#include "TfmU079.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "DeviceTypes.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "Utils.h"
#include "tReadinessCheck.h"

namespace {

// A borderless panel with the calibration's text and its bar, centred on the window.
struct tProgressPanel {
    // Deleting the panel also deletes the label and the bar, which are its children. The panel is
    // itself a child of the window, but leaves the window's list when it is deleted here, so it is
    // not deleted twice.
    std::unique_ptr<QDialog> panel;
    QLabel* lbText = nullptr;
    QProgressBar* pb = nullptr;
};

tProgressPanel ProgressPanel(QWidget* window) {
    tProgressPanel p;
    p.panel = std::make_unique<QDialog>(window, Qt::Dialog | Qt::FramelessWindowHint);
    p.panel->setObjectName(QStringLiteral("fmProgress"));
    auto* layout = new QVBoxLayout(p.panel.get());
    p.lbText = new QLabel(p.panel.get());
    p.lbText->setObjectName(QStringLiteral("lbText"));
    p.pb = new QProgressBar(p.panel.get());
    p.pb->setObjectName(QStringLiteral("pb"));
    p.pb->setRange(0, TfmU079::kCalibrationSteps);
    p.pb->setValue(0);
    layout->addWidget(p.lbText);
    layout->addWidget(p.pb);
    return p;
}

}  // namespace

TfmU079::TfmU079(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU079"));
    AddRequestHandler(
        QStringLiteral("Concentration(ppm)=?"),
        [this](const QString& rq, const QString& rp, bool& h) { OnGetConcentration(rq, rp, h); });
    tlbCalibrate->hide();
    sbCalibrate = new QToolButton(cbMDI);
    sbCalibrate->setObjectName(QStringLiteral("sbCalibrate"));
    sbCalibrate->setText(QStringLiteral("CO2"));
    sbCalibrate->setToolTip(QStringLiteral("Произвести настройку датчика"));
    connect(sbCalibrate, &QToolButton::clicked, this, [this] { sbCalibrateClick(); });
    readiness::PlaceOnBar(this, sbCalibrate);
    LockWhileMeasuring({sbCalibrate});
}

void TfmU079::Init() {
    QPointer<TfmU079> self(this);
    TfmCalibratedSensor::Init();
    if (self) SendCommand(QStringLiteral("Concentration(ppm)=?"), CMD_REPLY_TEXT);
}

void TfmU079::OnGetConcentration(const QString&, const QString& reply, bool& handled) {
    // A reply that is not a whole number is stored as 0.
    FConcentration = StrToIntDef(reply.trimmed(), 0);
    // The parameter dialog asks the same question: while it is open, its own answer runs too.
    if (!FCorrector) handled = true;
}

void TfmU079::sbCalibrateClick() {
    QString text = QString::number(FConcentration);
    // Cancelling leaves both the stored value and the device as they were.
    if (!readiness::AskInteger(LoadStr(5414), LoadStr(5415), 0, 10000, text)) return;
    FConcentration = StrToIntDef(text, 0);
    // The window may be destroyed during either send, so the guard is tested after each. The
    // concentration goes out first because the calibration started next relies on it.
    QPointer<TfmU079> self(this);
    SendCommand(QStringLiteral("Concentration(ppm)=") + QString::number(FConcentration), CMD_REPLY_NONE);
    if (!self) return;
    SendCommand(QStringLiteral("Calibr=1"), CMD_REPLY_NONE);
    if (!self) return;

    // The sensor calibrates for a fixed time; the window waits it out without serving the user.
    const tProgressPanel panel = ProgressPanel(this);
    QDialog* progress = panel.panel.get();
    // Painting is forced here and in the loop, since ordinary paint events would wait until this
    // handler returns.
    repaint();
    panel.lbText->setText(LoadStr(15009));
    // The size must be settled before centring: a panel of 200 by 60 is moved 99 left of and 29
    // above the window's centre.
    progress->adjustSize();
    progress->move(mapToGlobal(rect().center()) - progress->rect().center());
    progress->show();
    progress->repaint();
    QProgressBar* bar = panel.pb;
    // 100 steps of 300 ms make about 30 seconds, and the last one fills the bar. The panel goes
    // away when the local struct is destroyed on return.
    for (int i = 0; i < kCalibrationSteps; ++i) {
        DeviceSleep(kCalibrationStepMs);
        bar->setValue(bar->value() + 1);
        progress->repaint();
    }
}

QJsonObject TfmU079::State() const {
    return {{QStringLiteral("concentration"), FConcentration},
            {QStringLiteral("calibrate"), sbCalibrate->isEnabled()}};
}

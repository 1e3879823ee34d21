/*
 * Keeps a heater's mode and temperature limits in step between the device and the control bar.
 * Init sends the queries, and the handlers registered in the constructor put the replies into the
 * combo box and the button captions. The captions are the only store of the temperatures: a click
 * cuts the value out of the caption, lets the user edit it, then writes it back and sends it. The
 * mode decides which buttons are visible, and the controls are disabled during a measurement.
 */
#include "TfmF147.h"

#include <QComboBox>
#include <QPointer>
#include <QToolButton>

#include "DeviceTypes.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tEnteredInput.h"
#include "tTypedNumber.h"

namespace {
// The prefixes are also used to take a caption apart: their length is cut off to get the value,
// and the part before the equals sign names the field in the dialogue.
const QString kF147Prefix = QStringLiteral("T = ");
const QString kLowPrefix = QStringLiteral("Tmin = ");
const QString kHighPrefix = QStringLiteral("Tmax = ");
}  // namespace

TfmF147::TfmF147(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmF147"));
    AddRequestHandler(QStringLiteral("HEAT_MODE=?"), &TfmF147::OnGetHeatMode);
    AddRequestHandler(QStringLiteral("TEMP_LIM=?"), &TfmF147::OnGetTempLim);
    AddRequestHandler(QStringLiteral("TEMP_HIGH=?"), &TfmF147::OnGetTempHigh);
    AddRequestHandler(QStringLiteral("TEMP_LOW=?"), &TfmF147::OnGetTempLow);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("t, °C"));

    cbHeatMode = new QComboBox(cbMDI);
    cbHeatMode->setObjectName(QStringLiteral("cbHeatMode"));
    cbHeatMode->addItems({LoadStr(5336), LoadStr(5337)});
    // No mode is selected until the device has reported one.
    cbHeatMode->setCurrentIndex(-1);
    cbHeatMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, which is why
    // OnGetHeatMode calls the handler itself.
    connect(cbHeatMode, &QComboBox::activated, this, [this] { cbHeatModeChange(); });
    tEnteredInput::AddToBar(this, cbHeatMode);

    const auto button = [this](const char* name, const QString& caption, void (TfmF147::*click)()) {
        auto* b = new QToolButton(cbMDI);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        connect(b, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
        tEnteredInput::AddToBar(this, b);
        return b;
    };
    sbTemp = button("sbTemp", kF147Prefix, &TfmF147::sbTempClick);
    sbLow = button("sbLow", kLowPrefix, &TfmF147::sbLowClick);
    sbHigh = button("sbHigh", kHighPrefix, &TfmF147::sbHighClick);
}

void TfmF147::Init() {
    TfmCalibratedSensor::Init();
    // The window may be destroyed while a command is being sent, so the guard is checked before
    // each query.
    QPointer<TfmF147> self(this);
    for (const char* query : {"HEAT_MODE=?", "TEMP_LIM=?", "TEMP_LOW=?", "TEMP_HIGH=?"})
        if (self) SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
}

void TfmF147::OnGetHeatMode(const QString&, const QString& reply, bool& handled) {
    const QString mode = TrimReply(reply);
    // Any other answer leaves the selection, the buttons and the handled flag as they were.
    if (mode == QLatin1String("0"))
        cbHeatMode->setCurrentIndex(0);
    else if (mode == QLatin1String("1"))
        cbHeatMode->setCurrentIndex(1);
    else
        return;
    handled = true;
    // As if the user had chosen it: the mode goes back to the device and the buttons follow it.
    cbHeatModeChange();
}

void TfmF147::SetCaption(QToolButton* button, const QString& prefix, const QString& reply, bool& handled) {
    button->setText(prefix + TrimReply(reply));
    handled = true;
}

void TfmF147::OnGetTempLim(const QString&, const QString& reply, bool& handled) {
    SetCaption(sbTemp, kF147Prefix, reply, handled);
}

void TfmF147::OnGetTempLow(const QString&, const QString& reply, bool& handled) {
    SetCaption(sbLow, kLowPrefix, reply, handled);
}

void TfmF147::OnGetTempHigh(const QString&, const QString& reply, bool& handled) {
    SetCaption(sbHigh, kHighPrefix, reply, handled);
}

void TfmF147::cbHeatModeChange() {
    const int index = cbHeatMode->currentIndex();
    // With nothing selected there is no mode to send.
    if (index < 0) return;
    QPointer<TfmF147> self(this);
    SendCommand(QStringLiteral("HEAT_MODE=") + QString::number(index), CMD_REPLY_NONE);
    if (!self) return;
    // Mode 0 works between two limits and shows Tmin and Tmax; mode 1 holds one temperature and
    // shows T alone.
    sbLow->setVisible(index == 0);
    sbHigh->setVisible(index == 0);
    sbTemp->setVisible(index == 1);
}

// For "Tmin = 40" the text offered is "40" and the field is named "Tmin". The range is the one in
// force at the moment of the click.
void TfmF147::AskTemperature(QToolButton* button, const QString& prefix, const QString& prompt,
                             const QString& key) {
    // The value as the device reported it, after the caption's prefix.
    QString text = button->text().mid(prefix.size());
    // A temperature within the sensor's value range, the field named as its button reads.
    const tTypedNumber temperature{prefix.section(u'=', 0, 0).trimmed(), FMinY, FMaxY, 2};
    // A refused or cancelled entry leaves both the caption and the device unchanged.
    if (!temperature.Ask(LoadStr(20005), prompt, text)) return;
    // The device takes the number as typed.
    button->setText(prefix + text);
    // Sent last, after the caption is set, so no member is touched once the send returns and no
    // guard is needed.
    SendCommand(key + u'=' + text, CMD_REPLY_NONE);
}

void TfmF147::sbTempClick() {
    AskTemperature(sbTemp, kF147Prefix, LoadStr(6368),
                   QStringLiteral("TEMP_LIM"));
}

void TfmF147::sbLowClick() {
    AskTemperature(sbLow, kLowPrefix, LoadStr(6369),
                   QStringLiteral("TEMP_LOW"));
}

void TfmF147::sbHighClick() {
    AskTemperature(sbHigh, kHighPrefix, LoadStr(6370),
                   QStringLiteral("TEMP_HIGH"));
}

// Disabling leaves visibility alone, so the buttons of the other mode stay hidden when the
// settings are enabled again.
void TfmF147::EnableSettings(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(sbTemp), static_cast<QWidget*>(sbLow),
                       static_cast<QWidget*>(sbHigh), static_cast<QWidget*>(cbHeatMode)})
        w->setEnabled(enabled);
}

void TfmF147::OnMeasureStart() {
    TfmCalibratedSensor::OnMeasureStart();
    EnableSettings(false);
}

void TfmF147::OnMeasureStop() {
    TfmCalibratedSensor::OnMeasureStop();
    EnableSettings(true);
}

// A temperature hidden by the current mode is reported as an empty string. isHidden tells of the
// button's own hiding, so the result does not depend on whether the window itself is on screen.
QJsonObject TfmF147::State() const {
    return {{QStringLiteral("mode"), cbHeatMode->currentIndex()},
            {QStringLiteral("temperature"), sbTemp->isHidden() ? QString() : sbTemp->text()},
            {QStringLiteral("low"), sbLow->isHidden() ? QString() : sbLow->text()},
            {QStringLiteral("high"), sbHigh->isHidden() ? QString() : sbHigh->text()}};
}

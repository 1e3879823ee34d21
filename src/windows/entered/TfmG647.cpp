#include "TfmG647.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include "DeviceTypes.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "TfmCalibrate.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tEnteredInput.h"
#include "tTypedNumber.h"

namespace {
// The cbInterpol item in which the sensor sends raw ADC codes.
constexpr int kRawAdc = 2;
// The buttons' captions before their values, in the language in use.
QString LengthPrefix() {
    return LoadStr(5375) + u' ';
}
QString VolumePrefix() {
    return LoadStr(5376) + u' ';
}
// The syringe's scale as its buttons name it: the values are divided by the length, so it is a whole
// millimetre at least; a syringe of a school set is well within a metre and a litre.
const tTypedNumber kLengthField{QStringLiteral("L, мм"), 1, 1000, 0};
const tTypedNumber kVolumeField{QStringLiteral("V, мл"), 0.1, 1000, 1};

}  // namespace

TfmG647::TfmG647(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmG647"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("V, мл"));
    // The program-side table would convert codes that this window has already turned into
    // millilitres, so the window offers the sensor's own conversions and the raw codes only.
    while (cbInterpol->count() > kTableMode) cbInterpol->removeItem(cbInterpol->count() - 1);

    tlbConfig = new QToolBar(cbMDI);
    tlbConfig->setObjectName(QStringLiteral("tlbConfig"));
    const auto button = [this](const char* name, const QString& caption, bool toggle) {
        return tBarControls::TextButton(tlbConfig, name, caption, toggle);
    };
    sbAdd = button("sbAdd", QStringLiteral("+ Д"), true);
    sbAdd->setToolTip(QStringLiteral("Добавлять полученное значение к предыдущим"));
    sbZero = button("sbZero", QStringLiteral("> 0 <"), true);
    sbZero->setToolTip(QStringLiteral("Принять первое значение за ноль"));
    btnL = button("btnL", LengthPrefix() + QString::number(FSyringeLength), false);
    btnV = button("btnV", VolumePrefix() + QStringLiteral("10"), false);
    connect(sbAdd, &QToolButton::clicked, this, [this] { sbAddClick(); });
    connect(btnL, &QToolButton::clicked, this, [this] { btnLClick(); });
    connect(btnV, &QToolButton::clicked, this, [this] { btnVClick(); });
    tEnteredInput::AddToBar(this, tlbConfig);
}

bool TfmG647::RawAdc() const {
    return cbInterpol->currentIndex() == kRawAdc;
}

void TfmG647::EnableSettings(bool enabled) {
    for (QToolButton* b : {sbZero, btnL, btnV, sbAdd}) b->setEnabled(enabled);
}

void TfmG647::OnMeasureStart() {
    TfmCalibratedSensor::OnMeasureStart();
    EnableSettings(false);
    FFirstBlock = true;
    FAddOffset = 0;
    FZeroValue = 0;
}

void TfmG647::OnMeasureStop() {
    TfmCalibratedSensor::OnMeasureStop();
    EnableSettings(true);
}

void TfmG647::AddValues(std::vector<double>* values, unsigned char channel, int zero) {
    if (values && !RawAdc()) {
        if (FFirstBlock && !values->empty()) {
            if (sbZero->isChecked()) FZeroValue = values->front();
            // Continuing a recording: the new volumes go on from the last one shown.
            if (Line0->Count() > 0 && sbAdd->isChecked()) FAddOffset = Line0->Y(Line0->Count() - 1);
            FFirstBlock = false;
        }
        for (double& v : *values) v = (v - FZeroValue) * FSyringeVolume / FSyringeLength + FAddOffset;
    }
    TfmCalibratedSensor::AddValues(values, channel, zero);
}

double TfmG647::ScaledLimit(const QString& reply) const {
    const double limit = StrToFloatAnySep(TrimReply(reply));
    return RawAdc() ? limit : limit * FSyringeVolume / FSyringeLength;
}

void TfmG647::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) FCalibrate->lbeMin->setText(TrimReply(reply));
    if (!FCalibrate || !tmCalibrate->Enabled()) SetYLimits(ScaledLimit(reply), FMaxY);
    handled = true;
}

void TfmG647::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) FCalibrate->lbeMax->setText(TrimReply(reply));
    if (!FCalibrate || !tmCalibrate->Enabled()) SetYLimits(FMinY, ScaledLimit(reply));
    handled = true;
}

void TfmG647::btnLClick() {
    QString text = QString::number(FSyringeLength);
    double length = 0;
    if (!kLengthField.Ask(LoadStr(20005), QStringLiteral("Введите длину шприца, мм:"), text, &length)) return;
    FSyringeLength = static_cast<int>(length);
    btnL->setText(LengthPrefix() + QString::number(FSyringeLength));
    QPointer<TfmG647> self(this);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

void TfmG647::btnVClick() {
    QString text = FormatFloat(QStringLiteral("0.#"), FSyringeVolume);
    double volume = 0;
    if (!kVolumeField.Ask(LoadStr(20005), QStringLiteral("Введите объем шприца, мл:"), text, &volume)) return;
    FSyringeVolume = volume;
    btnV->setText(VolumePrefix() + text);
    QPointer<TfmG647> self(this);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

QJsonObject TfmG647::State() const {
    return {{QStringLiteral("length"), btnL->text()},
            {QStringLiteral("volume"), btnV->text()},
            {QStringLiteral("min"), Plot0->LeftAxis()->Min()},
            {QStringLiteral("max"), Plot0->LeftAxis()->Max()}};
}

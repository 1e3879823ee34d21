// The single-quantity windows of the calibrated sensor models: the choices each sensor offers (unit,
// probe, range, value mode, direct or alternating quantity), their start-up queries, captions and
// fixed settings. A choice sends its command; every answer of the sensor, to a query or to a set
// command, updates the control when it carries the sensor's state and then re-reads the value range.
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Cp1251.h"
#include "DeviceTypes.h"
#include "Exceptions.h"
#include "Sleeper.h"
#include "StringList.h"
#include "TfmF549.h"
#include "TfmG047.h"
#include "TfmMagnetSensor.h"
#include "TfmN747.h"
#include "TfmN749.h"
#include "TfmO747.h"
#include "TfmProbeSensor.h"
#include "TfmQ646.h"
#include "TfmS747.h"
#include "TfmU940.h"
#include "TfmU947.h"
#include "TfmU949.h"
#include "TfmUnknown.h"
#include "TfmV647.h"
#include "TfmV649.h"
#include "TfmV664.h"
#include "TfmV6UU.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tVoltageKind.h"

namespace {

// The index of cbInterpol in which the sensor sends raw ADC codes.
constexpr int kRawAdc = 2;

// The one character of a one-character reply.
bool OneChar(const QString& reply, QChar* c) {
    // An empty or longer reply leaves *c untouched, so callers use it only after a true result.
    if (reply.size() != 1) return false;
    *c = reply.at(0);
    return true;
}

// Selects the item of a letter the map lists; other letters and other replies change nothing.
void SelectByLetter(QComboBox* box, const QString& reply, std::initializer_list<std::pair<char, int>> map) {
    QChar c;
    if (!OneChar(reply, &c)) return;
    // The comparison is case-sensitive: with 'D' in the map, a reply of "d" selects nothing.
    for (const auto& [letter, index] : map)
        if (c == QLatin1Char(letter)) box->setCurrentIndex(index);
}

// Selects the item of a digit; a digit without an item leaves no selection.
void SelectByDigit(QComboBox* box, const QString& reply) {
    QChar c;
    if (!OneChar(reply, &c) || !c.isDigit()) return;
    const int i = c.digitValue();
    box->setCurrentIndex(i < box->count() ? i : -1);
}

// The integer of a one-character reply, a non-digit read as 0; -1 for another length.
int OneCharInteger(const QString& reply) {
    QChar c;
    if (!OneChar(reply, &c)) return -1;
    return StrToIntDef(QString(c), 0);
}

// Sends the kind of voltage chosen in the box; nothing while none is chosen.
void SendVoltageKind(TfmMeasureMDI* w, const QComboBox* box) {
    const QString command = tVoltageKind::Command(box->currentIndex());
    if (!command.isEmpty()) w->SendCommand(command, CMD_REPLY_NONE);
}

void ReadValueRange(TfmMeasureMDI* w) {
    // The guard turns null if the window is destroyed during the first query; the second one is
    // then not sent.
    QPointer<TfmMeasureMDI> self(w);
    w->SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) w->SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

// Ctrl pans and Alt zooms, both in the two directions. TfmUnknown and TfmQ646 share this form, as
// neither names its quantity on the axis.
void SetPlainForm(Tsp_XYPlot* plot) {
    plot->LeftAxis()->SetCaption(QStringLiteral("Значение"));
    plot->LeftAxis()->SetTicksCount(11);
    plot->RightAxis()->SetMargin(20);
    plot->TopAxis()->SetMargin(20);
    plot->SetPanShiftKeys(ssCtrl);
    plot->SetZoomShiftKeys(ssAlt);
    plot->SetPan(zpdBoth);
    plot->SetZoom(zpdBoth);
}

// Zero ticks and an empty format leave the axis as it is, so a later call with a caption alone
// changes nothing else.
void SetYAxis(Tsp_XYPlot* plot, const QString& caption, int ticks = 0, const QString& labels = QString()) {
    plot->LeftAxis()->SetCaption(caption);
    if (ticks > 0) plot->LeftAxis()->SetTicksCount(ticks);
    if (!labels.isEmpty()) plot->LeftAxis()->SetLabelFormat(labels);
}

}  // namespace

// ---- angle ----

TfmS747::TfmS747(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmS747"));
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmS747::OnSetMeasure);
    cbMeasure =
        tBarControls::Choice(this, "cbMeasure", {QStringLiteral("Градусы"), QStringLiteral("Радианы")}, 0,
                             &TfmS747::cbMeasureChange);
    LockWhileMeasuring({cbMeasure});
}

// An unexpected letter keeps the selected unit, but the range is still read again and the reply
// still counts as handled.
void TfmS747::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbMeasure, reply, {{'D', 0}, {'R', 1}});
    ReadValueRange(this);
    handled = true;
}

// With no unit selected the index is -1 and neither command is sent.
void TfmS747::cbMeasureChange() {
    if (cbMeasure->currentIndex() == 0) SendCommand(QStringLiteral("MEASURE=D"), CMD_REPLY_NONE);
    if (cbMeasure->currentIndex() == 1) SendCommand(QStringLiteral("MEASURE=R"), CMD_REPLY_NONE);
}

void TfmS747::Init() {
    // Named explicitly, so an Init of TfmCalibratedSensor, the direct base, would not run here.
    TfmDatCMeasureMDI::Init();
    // Raw ADC codes carry no angle unit, so the unit is not asked in that mode.
    if (cbInterpol->currentIndex() != kRawAdc) SendCommand(QStringLiteral("MEASURE=?"), CMD_REPLY_BYTE);
}

// ---- magnetic field ----

TfmMagnetSensor::TfmMagnetSensor(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmMagnetSensor"));
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmMagnetSensor::OnSetMeasure);
    SetYAxis(Plot0, QStringLiteral("B"));
    FFormatY = QStringLiteral("0.00");
    // Built by hand because it has no change handler: the box is hidden and just records the unit
    // the sensor reports, with gauss selected until an answer comes.
    cbMeasure = new QComboBox(cbMDI);
    cbMeasure->setObjectName(QStringLiteral("cbMeasure"));
    cbMeasure->addItems({QStringLiteral("млТл"), QStringLiteral("Гаусс")});
    cbMeasure->setCurrentIndex(1);
    tBarControls::Place(this, cbMeasure);
    cbMeasure->hide();
    sbZero = tBarControls::Button(this, "sbZero", QStringLiteral("> 0 <"), &TfmMagnetSensor::sbZeroClick);
    LockWhileMeasuring({cbMeasure, sbZero});
}

// The limits depend on the unit, so they are read again after each answer. The letter T selects
// item 0 and G item 1; another reply leaves the selection.
void TfmMagnetSensor::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbMeasure, reply, {{'T', 0}, {'G', 1}});
    ReadValueRange(this);
    handled = true;
}

void TfmMagnetSensor::sbZeroClick() {
    SendCommand(QStringLiteral("ZERO"), CMD_REPLY_NONE);
    // For this model control stays here for kS046ZeroMs after the command; other models return at
    // once.
    if (GetModelCode() == QLatin1String("S046")) DeviceSleep(kS046ZeroMs);
}

void TfmMagnetSensor::Init() {
    TfmDatCMeasureMDI::Init();
    // Derived probe windows run this first and then ask for their own range. In raw ADC mode the
    // unit query is left out.
    if (cbInterpol->currentIndex() != kRawAdc) SendCommand(QStringLiteral("MEASURE=?"), CMD_REPLY_BYTE);
}

// The probe range: "M" the wide range (index 0), "E" the narrow one (index 1).
TfmProbeSensor::TfmProbeSensor(QWidget* owner, const char* name, const QString& wide, int shown)
    : TfmMagnetSensor(owner) {
    // The caller supplies the object name, the caption of the wide range and the item shown until
    // the sensor tells its range.
    setObjectName(QString::fromLatin1(name));
    AddCommandHandler(QStringLiteral("SENSOR"), &TfmProbeSensor::OnSetSensor);
    cbSensor = tBarControls::Choice(this, "cbSensor", {wide, QStringLiteral("±5 мТл")}, shown,
                                    &TfmProbeSensor::cbSensorChange);
    LockWhileMeasuring({cbSensor});
}

void TfmProbeSensor::OnSetSensor(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbSensor, reply, {{'M', 0}, {'E', 1}});
    ReadValueRange(this);
    handled = true;
}

void TfmProbeSensor::cbSensorChange() {
    if (cbSensor->currentIndex() == 0) SendCommand(QStringLiteral("SENSOR=M"), CMD_REPLY_NONE);
    if (cbSensor->currentIndex() == 1) SendCommand(QStringLiteral("SENSOR=E"), CMD_REPLY_NONE);
}

void TfmProbeSensor::Init() {
    TfmMagnetSensor::Init();
    // Unlike the unit, the probe range is asked in raw ADC mode too.
    SendCommand(QStringLiteral("SENSOR=?"), CMD_REPLY_BYTE);
}

void TfmProbeSensor::InitExperiment(const tMySensor& sensor) {
    TfmCalibratedSensor::InitExperiment(sensor);
    // Text that is not a number counts as 0, the wide range. A number without an item, such as 2,
    // clears the selection, and cbSensorChange then sends nothing.
    const int range = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Range")), 0);
    cbSensor->setCurrentIndex(range >= 0 && range < cbSensor->count() ? range : -1);
    cbSensorChange();
}

// ---- force ----

TfmN747::TfmN747(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmN747"));
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmN747::OnSetMeasure);
    SetYAxis(Plot0, QStringLiteral("F, Н"));
    cbMeasure = tBarControls::Choice(this, "cbMeasure", {QStringLiteral("Ньютоны"), QStringLiteral("Граммы")},
                                     0, &TfmN747::cbMeasureChange);
    LockWhileMeasuring({cbMeasure});
}

void TfmN747::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    // The answer decides the axis caption as well as the box, because grams turn the plotted
    // quantity from a force F into a mass m. Any other reply keeps both and only reads the range
    // again.
    QChar c;
    if (OneChar(reply, &c) && c == u'G') {
        cbMeasure->setCurrentIndex(1);
        SetYAxis(Plot0, QStringLiteral("m, г"));
    } else if (OneChar(reply, &c) && c == u'N') {
        cbMeasure->setCurrentIndex(0);
        SetYAxis(Plot0, QStringLiteral("F, Н"));
    }
    ReadValueRange(this);
    handled = true;
}

void TfmN747::cbMeasureChange() {
    // The caption changes at once, before the command goes out. OnSetMeasure sets it again from
    // the sensor's answer, so the sensor has the last word.
    if (cbMeasure->currentIndex() == 0) {
        SetYAxis(Plot0, QStringLiteral("F, Н"));
        SendCommand(QStringLiteral("MEASURE=N"), CMD_REPLY_NONE);
    } else if (cbMeasure->currentIndex() == 1) {
        SetYAxis(Plot0, QStringLiteral("m, г"));
        SendCommand(QStringLiteral("MEASURE=G"), CMD_REPLY_NONE);
    }
}

void TfmN747::Init() {
    TfmDatCMeasureMDI::Init();
    if (cbInterpol->currentIndex() != kRawAdc) SendCommand(QStringLiteral("MEASURE=?"), CMD_REPLY_BYTE);
}

void TfmN747::InitExperiment(const tMySensor& sensor) {
    // Just the value 1, or text that is not a number, selects newtons; any other number, 0 and 2
    // alike, selects grams.
    const int newtons = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Newtons")), 1);
    cbMeasure->setCurrentIndex(newtons == 1 ? 0 : 1);
    // The unit is sent before the base prepares the experiment, and the base is called only if the
    // window outlived that command.
    QPointer<TfmN747> self(this);
    cbMeasureChange();
    if (self) TfmDatMeasureMDI::InitExperiment(sensor);
}

TfmN749::TfmN749(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmN749"));
    SetYAxis(Plot0, QStringLiteral("F, Н"));
    sbBalance = tBarControls::Button(this, "sbBalance", QStringLiteral("> 0 <"), &TfmN749::sbBalanceClick);
    LockWhileMeasuring({sbBalance});
}

void TfmN749::sbBalanceClick() {
    SendCommand(QStringLiteral("BALANCE"), CMD_REPLY_NONE);
    // Holds control for kBalanceMs, so that code after this call does not run before the balancing
    // time is over.
    DeviceSleep(kBalanceMs);
}

// ---- windows of the plain quantity ----

TfmF549::TfmF549(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmF549"));
    SetYAxis(Plot0, QStringLiteral("t, °C"));
}

TfmO747::TfmO747(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmO747"));
    SetYAxis(Plot0, QStringLiteral("P, мВт"), 11);
}

TfmU947::TfmU947(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU947"));
    // In the usual reading of such patterns one decimal is always shown and a second only when
    // needed: 2 gives 2.0 and 1.25 gives 1.25.
    SetYAxis(Plot0, QStringLiteral("G, мСм/см"), 11, QStringLiteral("###0.0#"));
}

TfmUnknown::TfmUnknown(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmUnknown"));
    SetPlainForm(Plot0);
}

TfmQ646::TfmQ646(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmQ646"));
    SetPlainForm(Plot0);
    acFixMaxY->setChecked(true);
    // After the base's own handling of the user's choice.
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
}

void TfmQ646::ApplyRangeLimits() {
    // The limits -40..40 are meant for converted values; with raw ADC codes the present limits
    // stay.
    if (cbInterpol->currentIndex() != kRawAdc) SetYLimits(-40, 40);
}

void TfmQ646::Init() {
    // The base comes first, so that the settings below replace what it may have set for the Y
    // axis.
    TfmCalibratedSensor::Init();
    FAutoMinY = true;
    acFixMaxY->setChecked(true);
    ApplyRangeLimits();
}

// Runs on the user's choice, since activated is not emitted when code sets the index. Leaving raw
// mode brings -40..40 back; entering it changes no limits.
void TfmQ646::cbInterpolChange() {
    ApplyRangeLimits();
}

// ---- illuminance ----

TfmG047::TfmG047(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmG047"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmG047::OnSetRange);
    AddCommandHandler(QStringLiteral("MINMAX"), &TfmG047::OnGetMinMax);
    SetYAxis(Plot0, QStringLiteral("E, лк"), 11);
    // The box starts empty: its items come from the sensor, one for each MINMAX answer that Init
    // collects.
    cbRange = tBarControls::Choice(this, "cbRange", {}, -1, &TfmG047::cbRangeChange);
    LockWhileMeasuring({cbRange});
}

void TfmG047::OnSetRange(const QString&, const QString& reply, bool& handled) {
    // The digit is the item's position. A selection made here also tells Init, OnGetMinMax and
    // OnReply that the list is closed.
    SelectByDigit(cbRange, reply);
    ReadValueRange(this);
    handled = true;
}

void TfmG047::OnGetMinMax(const QString&, const QString& reply, bool& handled) {
    // Once the active range is known the list takes no more items, and the reply is left
    // unhandled.
    if (cbRange->currentIndex() >= 0) return;
    const QString text = reply.trimmed();
    const qsizetype comma = text.indexOf(u',');
    // A reply that holds no pair adds no range, which ends the list.
    if (comma < 0) return;
    // A reply of "0,200" becomes the item "0..200"; only the first comma separates.
    cbRange->addItem(text.left(comma) + QStringLiteral("..") + text.mid(comma + 1));
    // Qt selects the first item added to an empty box. Left so, that would pass for a known active
    // range and end the list after one item.
    cbRange->setCurrentIndex(-1);
    handled = true;
}

void TfmG047::OnReply(const QString& request, const QString& reply, bool showErrors) {
    if (request.startsWith(QStringLiteral("MINMAX ")) && cbRange->currentIndex() < 0 &&
        reply.startsWith(QStringLiteral("CONNECT: Error"))) {
        // The end of the sensor's list: it now tells its active range.
        SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
        // The error is the expected end of the list, so it is not passed to the base as a failure.
        // Outside the listing the same reply does go to the base.
        return;
    }
    TfmCalibratedSensor::OnReply(request, reply, showErrors);
}

void TfmG047::Init() {
    TfmCalibratedSensor::Init();
    QPointer<TfmG047> self(this);
    // Tells a list that ended by itself from one cut off at kMaxRanges, where every query added an
    // item and nothing has asked for the active range yet.
    bool ended = false;
    for (int i = 0; self && i < kMaxRanges; ++i) {
        if (cbRange->currentIndex() >= 0) {
            ended = true;
            break;
        }
        // The loop relies on the answer being processed before SendCommand returns. With three
        // ranges, MINMAX 0 to 2 raise the count to 3; MINMAX 3 gets an error, OnReply asks for the
        // active range, and the unchanged count ends the loop.
        const int count = cbRange->count();
        SendCommand(QStringLiteral("MINMAX ") + QString::number(i), CMD_REPLY_TEXT);
        if (!self) return;
        if (cbRange->count() == count) {
            ended = true;
            break;
        }
    }
    if (!self) return;
    // A sensor that never ends its list still tells its active range.
    if (!ended && cbRange->currentIndex() < 0) SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
    // A sensor that listed no range gets no box at all.
    if (self) cbRange->setVisible(cbRange->count() > 0);
}

void TfmG047::cbRangeChange() {
    // The item's position is the number sent, so the third item sends RANGE=2. Without a selection
    // nothing is sent.
    if (cbRange->currentIndex() >= 0)
        SendCommand(QStringLiteral("RANGE=") + QString::number(cbRange->currentIndex()), CMD_REPLY_NONE);
}

// ---- conductivity ----

TfmU949::TfmU949(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU949"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmU949::OnSetRange);
    SetYAxis(Plot0, QStringLiteral("G, мСм/см"));
    cbRange =
        tBarControls::Choice(this, "cbRange", {QStringLiteral("0..2 мСм/см"), QStringLiteral("0..10 мСм/см")},
                             -1, &TfmU949::cbRangeChange);
    LockWhileMeasuring({cbRange});
}

void TfmU949::OnSetRange(const QString&, const QString& reply, bool& handled) {
    // Differs from SelectByDigit for a non-digit, which reads as 0 and selects the first range. A
    // digit past the end, such as 5, clears the selection, and a reply of another length keeps it.
    const int i = OneCharInteger(reply);
    if (i >= 0) cbRange->setCurrentIndex(i < cbRange->count() ? i : -1);
    ReadValueRange(this);
    handled = true;
}

void TfmU949::cbRangeChange() {
    if (cbRange->currentIndex() >= 0)
        SendCommand(QStringLiteral("RANGE=") + QString::number(cbRange->currentIndex()), CMD_REPLY_NONE);
}

void TfmU949::Init() {
    TfmCalibratedSensor::Init();
    // Asked whatever the interpolation mode is; the answer makes the selection, as the box starts
    // with none.
    SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
}

TfmU940::TfmU940(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU940"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmU940::OnSetRange);
    SetYAxis(Plot0, QStringLiteral("G, мСм/см"));
    // Three items stand for two sensor ranges: the first two both use range 0 and differ in the Y
    // limits, 0.2 against 2.
    cbRange = tBarControls::Choice(
        this, "cbRange",
        {QStringLiteral("0-0.2 мСм/см"), QStringLiteral("0-2 мСм/см"), QStringLiteral("0-20 мСм/см")}, -1,
        &TfmU940::cbRangeChange);
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
    LockWhileMeasuring({cbRange});
}

void TfmU940::ApplyRangeLimits() {
    // Raw ADC codes do not fit a scale in mS/cm, so the limits stay as they are in that mode.
    if (cbInterpol->currentIndex() == kRawAdc) return;
    static const double kMax[] = {0.2, 2, 20};
    const int i = cbRange->currentIndex();
    if (i >= 0 && i < 3) SetYLimits(0, kMax[i]);
}

void TfmU940::OnSetRange(const QString&, const QString& reply, bool& handled) {
    const int i = OneCharInteger(reply);
    // The sensor's digit is one less than the item: 0 selects "0-2" and 1 selects "0-20". The item
    // "0-0.2" is thus never selected by an answer, and a digit of 2 or more clears the selection.
    if (i >= 0) cbRange->setCurrentIndex(i + 1 < cbRange->count() ? i + 1 : -1);
    QPointer<TfmU940> self(this);
    ReadValueRange(this);
    // Comes after the range queries, so the limits of the selected item replace any that their
    // answers set.
    if (self) ApplyRangeLimits();
    handled = true;
}

void TfmU940::cbRangeChange() {
    const int i = cbRange->currentIndex();
    if (i < 0) return;
    QPointer<TfmU940> self(this);
    // Only the last item needs sensor range 1. For the first one RANGE=0 is sent and the Y limits
    // then become 0..0.2.
    SendCommand(i == 2 ? QStringLiteral("RANGE=1") : QStringLiteral("RANGE=0"), CMD_REPLY_NONE);
    if (self) ApplyRangeLimits();
}

void TfmU940::cbInterpolChange() {
    ApplyRangeLimits();
}

void TfmU940::Init() {
    TfmCalibratedSensor::Init();
    SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
}

// ---- voltage and current ----

TfmV647::TfmV647(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV647"));
    // The requests of this sensor are bare characters: "0" and "1" set the value mode and "6" asks
    // for it, so the handlers are bound to the request text.
    AddRequestHandler(QStringLiteral("0"), &TfmV647::OnSetValueMode);
    AddRequestHandler(QStringLiteral("1"), &TfmV647::OnSetValueMode);
    AddRequestHandler(QStringLiteral("6"), &TfmV647::OnGetValueMode);
    SetYAxis(Plot0, QStringLiteral("Напряжение U, В"), 11);
    cbMode = tBarControls::Choice(
        this, "cbMode", {QStringLiteral("Мгновенные значения"), QStringLiteral("Действующее значение")}, 0,
        &TfmV647::cbModeChange);
    tlbCalibrate->hide();
    cbInterpol->hide();
    LockWhileMeasuring({cbMode});
}

namespace {
void ReadLimits(TfmMeasureMDI* w) {
    QPointer<TfmMeasureMDI> self(w);
    // The frequency limits are read along with the value limits. The guard is checked before each
    // query, as the window may go during any of them.
    for (const char* query : {"MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?"}) {
        if (!self) return;
        w->SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
    }
}
}  // namespace

void TfmV647::OnGetValueMode(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        // The mode is told by a byte value, so the decoded character is encoded back to CP1251
        // first. 0xEC selects the effective value and 0xAC instantaneous values; another byte
        // keeps the selection, and the limits are read in each case.
        const QByteArray byte = cp1251::Encode(reply);
        const unsigned char b = byte.isEmpty() ? 0 : static_cast<unsigned char>(byte[0]);
        if (b == 0xEC) cbMode->setCurrentIndex(1);
        if (b == 0xAC) cbMode->setCurrentIndex(0);
    }
    ReadLimits(this);
    handled = true;
}

void TfmV647::OnSetValueMode(const QString&, const QString& reply, bool& handled) {
    // Only a hub's acknowledgement tells that the sensor took the mode.
    if (!reply.startsWith(QStringLiteral("CONNECT: Ok."))) return;
    // Both value and frequency limits are read again for the new mode. Any other reply has already
    // returned above, with handled left as it was.
    ReadLimits(this);
    handled = true;
}

void TfmV647::cbModeChange() {
    if (cbMode->currentIndex() == 0) SendCommand(QStringLiteral("0"), CMD_REPLY_NONE);
    if (cbMode->currentIndex() == 1) SendCommand(QStringLiteral("1"), CMD_REPLY_NONE);
}

void TfmV647::Init() {
    // Goes past the Init of the calibrated bases, so this window sends its own start-up queries.
    // The mode comes last, and its answer leads to the limits being read.
    TfmDatMeasureMDI::Init();
    QPointer<TfmV647> self(this);
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("6"), CMD_REPLY_BYTE);
}

void TfmV647::InitExperiment(const tMySensor& sensor) {
    // Text that is not a number means mode 0, instantaneous values. A mode without an item clears
    // the selection, and then no mode is sent.
    const int mode = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Mode")), 0);
    cbMode->setCurrentIndex(mode >= 0 && mode < cbMode->count() ? mode : -1);
    QPointer<TfmV647> self(this);
    cbModeChange();
    if (self) TfmDatMeasureMDI::InitExperiment(sensor);
}

void TfmV647::AdjustXAxis(Tsp_XYDataSeries* series, double x) {
    // The axis follows the newest value forward only.
    Tsp_Axis* axis = GetXAxis(series);
    // With a maximum of 10, an x of 9.5 or 10 leaves the axis still and 10.1 goes to the base. A
    // series without an axis is skipped.
    if (axis && x > axis->Max()) TfmCalibratedSensor::AdjustXAxis(series, x);
}

TfmV649::TfmV649(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV649"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmV649::OnSetRange);
    AddCommandHandler(QStringLiteral("VOLTAGE"), &TfmV649::OnSetVoltage);
    SetYAxis(Plot0, QStringLiteral("I, мA"), 13);
    cbRange = tBarControls::Choice(this, "cbRange", {QStringLiteral("±300 мА"), QStringLiteral("±3000 мА")},
                                   0, &TfmV649::cbRangeChange);
    cbVoltage = tBarControls::Choice(
        this, "cbVoltage", {QStringLiteral("Постоянное напряжение"), QStringLiteral("Переменное напряжение")},
        0, &TfmV649::cbVoltageChange);
    LockWhileMeasuring({cbRange, cbVoltage});
}

void TfmV649::OnSetRange(const QString&, const QString& reply, bool& handled) {
    // A reply of "0" selects ±300 mA and "1" selects ±3000 mA; a higher digit leaves no selection.
    SelectByDigit(cbRange, reply);
    ReadValueRange(this);
    handled = true;
}

void TfmV649::OnSetVoltage(const QString&, const QString& reply, bool& handled) {
    tVoltageKind::Select(cbVoltage, reply);
    // The limits are read again even when the reply did not change the kind of voltage.
    ReadValueRange(this);
    handled = true;
}

void TfmV649::cbRangeChange() {
    if (cbRange->currentIndex() >= 0)
        SendCommand(QStringLiteral("RANGE=") + QString::number(cbRange->currentIndex()), CMD_REPLY_NONE);
}

void TfmV649::cbVoltageChange() {
    SendVoltageKind(this, cbVoltage);
}

void TfmV649::Init() {
    TfmCalibratedSensor::Init();
    // The second query is sent only if the window is still there after the first.
    QPointer<TfmV649> self(this);
    SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
    if (self) SendCommand(QStringLiteral("VOLTAGE=?"), CMD_REPLY_BYTE);
}

TfmV6UU::TfmV6UU(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV6UU"));
    AddCommandHandler(QStringLiteral("VOLTAGE"), &TfmV6UU::OnSetVoltage);
    cbVoltage = tBarControls::Choice(this, "cbVoltage",
                                     {QStringLiteral("Постоянный ток"), QStringLiteral("Переменный ток")}, 0,
                                     &TfmV6UU::cbVoltageChange);
    LockWhileMeasuring({cbVoltage});
}

void TfmV6UU::OnSetVoltage(const QString&, const QString& reply, bool& handled) {
    tVoltageKind::Select(cbVoltage, reply);
    ReadValueRange(this);
    handled = true;
}

void TfmV6UU::cbVoltageChange() {
    SendVoltageKind(this, cbVoltage);
}

void TfmV6UU::Init() {
    TfmCalibratedSensor::Init();
    // One window serves several models, and the model code picks the quantity and unit on the
    // axis. A model outside the table keeps the caption the axis already has.
    static const struct {
        const char* model;
        const char* caption;
    } kCaptions[] = {{"V677", "U, мВ"}, {"V679", "U, В"}, {"V697", "I, мА"}, {"V699", "I, А"}};
    for (const auto& c : kCaptions)
        if (GetModelCode() == QLatin1String(c.model)) SetYAxis(Plot0, QString::fromUtf8(c.caption));
    SendCommand(QStringLiteral("VOLTAGE=?"), CMD_REPLY_BYTE);
}

void TfmV6UU::InitExperiment(const tMySensor& sensor) {
    QPointer<TfmV6UU> self(this);
    // The base runs first and the kind of voltage is sent after it, provided the window still
    // exists.
    TfmCalibratedSensor::InitExperiment(sensor);
    if (!self) return;
    const int kind = tVoltageKind::Item(strlist::Value(sensor.Params, QStringLiteral("Voltage")));
    // A negative result means that the parameter names no known kind; the box and the sensor then
    // keep theirs.
    if (kind >= 0) {
        cbVoltage->setCurrentIndex(kind);
        cbVoltageChange();
    }
}

TfmV664::TfmV664(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV664"));
    AddCommandHandler(QStringLiteral("VOLTAGE"), &TfmV664::OnSetVoltage);
    SetYAxis(Plot0, QStringLiteral("U, В"));
    cbVoltage = tBarControls::Choice(this, "cbVoltage",
                                     {QStringLiteral("Постоянный ток"), QStringLiteral("Переменный ток")}, 0,
                                     &TfmV664::cbVoltageChange);
    // The range is a matter of the plot's scale alone: choosing one sets the Y limits and sends no
    // command. The widest, 15 V, is selected at the start.
    cbRange = tBarControls::Choice(this, "cbRange",
                                   {QStringLiteral("До 2 В"), QStringLiteral("До 5 В"),
                                    QStringLiteral("До 10 В"), QStringLiteral("До 15 В")},
                                   3, &TfmV664::cbRangeChange);
    // After the base's own handling of the user's choice.
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
    LockWhileMeasuring({cbVoltage, cbRange});
}

void TfmV664::ApplyRangeLimits() {
    if (cbInterpol->currentIndex() == kRawAdc) return;
    static const double kMax[] = {2, 5, 10, 15};
    const int i = cbRange->currentIndex();
    if (i < 0 || i > 3) return;
    // An alternating quantity is plotted from zero and a direct one on both sides of it: with 10 V
    // chosen the limits are 0..10 or -10..10.
    SetYLimits(cbVoltage->currentIndex() == 1 ? 0 : -kMax[i], kMax[i]);
}

void TfmV664::OnSetVoltage(const QString&, const QString& reply, bool& handled) {
    tVoltageKind::Select(cbVoltage, reply);
    QPointer<TfmV664> self(this);
    // Only raw ADC mode asks the sensor for its limits. In the other modes ApplyRangeLimits sets
    // them from the two boxes, and in raw mode it does nothing, so the two sources do not clash.
    if (cbInterpol->currentIndex() == kRawAdc) ReadValueRange(this);
    if (self) ApplyRangeLimits();
    handled = true;
}

void TfmV664::cbVoltageChange() {
    QPointer<TfmV664> self(this);
    SendVoltageKind(this, cbVoltage);
    // The lower limit depends on the kind of voltage, so the scale is set again without waiting
    // for OnSetVoltage.
    if (self) ApplyRangeLimits();
}

void TfmV664::cbRangeChange() {
    ApplyRangeLimits();
}

void TfmV664::cbInterpolChange() {
    // Leaving raw mode restores the scale of the chosen range; entering it leaves the limits
    // alone.
    ApplyRangeLimits();
}

void TfmV664::Init() {
    TfmCalibratedSensor::Init();
    // Set again after the base's Init, so that the caption holds whatever the base did to the
    // axis.
    SetYAxis(Plot0, QStringLiteral("U, В"));
    QPointer<TfmV664> self(this);
    SendCommand(QStringLiteral("MODE=L"), CMD_REPLY_NONE);
    if (self) SendCommand(QStringLiteral("VOLTAGE=?"), CMD_REPLY_BYTE);
    // Gives the plot its scale even if no usable answer to the voltage query came.
    if (self) ApplyRangeLimits();
}

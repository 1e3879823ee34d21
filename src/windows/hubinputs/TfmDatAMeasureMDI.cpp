/*
 * Averages the raw samples of one input and plots each average, turned into a physical quantity by
 * a per-model formula or left as it is. Start-up looks the model up in a table, then asks the
 * device for its reading mode. The reply sets the mode list, and that list decides both whether
 * averages are converted and where the axis limits come from, so the mode must be in place before
 * the limits are asked for. During a run AddValues hands each average to PlacePoint and keeps the
 * newest one for GetLastValue.
 */
#include "TfmDatAMeasureMDI.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tEntryModePlacer.h"
#include "tMarkedPoints.h"
#include "tStreamExport.h"
#include "tTypedNumber.h"

namespace {

// Indexes into cbInterpol, so they must follow the order in which CreateComponents adds the items.
enum { kLinear = 0, kAdc = 1 };

// One sensor model: up to two spellings of its code, the conversion, the axis limits in converted
// units, the number format and the axis caption. An unused second spelling is null.
struct ModelRow {
    const char* codes[2];
    TfmDatAMeasureMDI::TConvert convert;
    double minY, maxY;
    const char* format;
    const char* caption;
};

// The row points into a static table, so it stays valid after the return. An unknown code gives
// null; Init then leaves FConvert null and averages are plotted unconverted.
const ModelRow* FindModel(const QString& code) {
    static const ModelRow rows[] = {
        {{"S617-7", "S6177"}, &TfmDatAMeasureMDI::ConvertVolumeCubic, 0, 1000, "0", "V, мл"},
        {{"S617-9", "S6179"}, &TfmDatAMeasureMDI::ConvertTemperature, 0, 100, "0.0", "t, °C"},
        {{"D949", nullptr}, &TfmDatAMeasureMDI::ConvertPressure, -100, 100, "0.0", "P, кПа"},
        {{"S647", nullptr}, &TfmDatAMeasureMDI::ConvertVolumeLinear, 0, 200, "0.0", "V, мл"},
    };
    for (const ModelRow& row : rows)
        for (const char* c : row.codes)
            if (c && code == QLatin1String(c)) return &row;
    return nullptr;
}

// These are the codes whose conversions subtract c. A new model with such a conversion has to be
// added here as well as to the table, or its correction button stays disabled.
bool TakesCorrection(const QString& code) {
    return code == QLatin1String("S617-7") || code == QLatin1String("S6177") || code == QLatin1String("S647");
}

tSingleLine::tLook Look() {
    tSingleLine::tLook look;
    look.grid = false;
    look.horizontal = false;
    look.marginReset = false;
    return look;
}

}  // namespace

TfmDatAMeasureMDI::TfmDatAMeasureMDI(QWidget* owner) : TfmDatMeasureMDI(owner), tSingleLine(this, Look()) {
    setObjectName(QStringLiteral("fmDatAMeasureMDI"));
    // Has to come before LockWhileMeasuring below, which needs cbInterpol to exist.
    CreateComponents();
    // The window's table is every sample of the line.
    Markers.PartTable = false;
    using W = TfmDatAMeasureMDI;
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &W::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &W::OnGetMaxValue);
    AddRequestHandler(QStringLiteral("ADC_REF"), &W::OnGetAdcRef);
    AddRequestHandler(QStringLiteral("ADC_DROP"), &W::OnGetAdcDrop);
    AddCommandHandler(QStringLiteral("MODE"), &W::OnSetMode);
    // AddValues reads the mode for each average, so a change during a run would mix raw and
    // converted values in one line.
    LockWhileMeasuring({cbInterpol});
}

TfmDatAMeasureMDI::~TfmDatAMeasureMDI() = default;

// ---- the plot ----

void TfmDatAMeasureMDI::CreateComponents() {
    cbInterpol = new QComboBox(cbMDI);
    cbInterpol->setObjectName(QStringLiteral("cbInterpol"));
    cbInterpol->addItems({LoadStr(5300), LoadStr(5302)});
    cbInterpol->setCurrentIndex(kLinear);
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });

    alCorrection = new TActionList(this);
    alCorrection->setObjectName(QStringLiteral("alCorrection"));
    acCalibrateCorrection =
        alCorrection->Add(QStringLiteral("acCalibrateCorrection"), QStringLiteral(" > 0 < "));
    acCalibrateCorrection->setToolTip(QStringLiteral("Скорректировать показания объема"));
    alCorrection->SetUpdate(acCalibrateCorrection, [this](QAction*) { acCalibrateCorrectionUpdate(); });
    alCorrection->SetExecute(acCalibrateCorrection, [this](QAction*) { acCalibrateCorrectionExecute(); });
    sbCorr = new QToolButton(cbMDI);
    sbCorr->setObjectName(QStringLiteral("sbCorr"));
    sbCorr->setDefaultAction(acCalibrateCorrection);

    tBarControls::Place(this, cbInterpol);
    tBarControls::Place(this, sbCorr);
}

// ---- conversions ----

double TfmDatAMeasureMDI::ConvertVolumeCubic(double* x, double* c) {
    // With c = 0 a reading of 1 gives 71.08562 + 255.84813 − 34.7351 + 4.73416 = 296.93281; a
    // correction of 6 lowers that to 290.93281.
    const double v = *x;
    return 71.08562 + 255.84813 * v - 34.7351 * v * v + 4.73416 * v * v * v - *c;
}

// The second parameter is there to fit TConvert and is ignored: a reading of 2 gives 47.2 whatever
// the correction.
double TfmDatAMeasureMDI::ConvertTemperature(double* x, double*) {
    return 23.6 * *x;
}

double TfmDatAMeasureMDI::ConvertPressure(double* x, double*) {
    return 30.13718 * *x;
}

// A reading of 1 gives 37.78543 + 6.285 = 44.07043, less the correction.
double TfmDatAMeasureMDI::ConvertVolumeLinear(double* x, double* c) {
    return 37.78543 * *x + 6.285 - *c;
}

// ---- start-up and reply handlers ----

void TfmDatAMeasureMDI::Init() {
    LogLine(QStringLiteral("TfmDatAMeasureMDI::Init Start"));
    TfmDatMeasureMDI::Init();
    // The window may be gone by the time SendCommand returns, so the guard is tested before
    // members are touched again.
    QPointer<TfmDatAMeasureMDI> self(this);
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
    if (!self) return;
    // The model's limits must be stored before MODE=? goes out, because its reply leads to the
    // limit handlers, which copy them in linear mode.
    if (const ModelRow* row = FindModel(GetModelCode())) {
        FConvert = row->convert;
        FModelMinY = row->minY;
        FModelMaxY = row->maxY;
        FFormatY = QString::fromLatin1(row->format);
        Plot0->LeftAxis()->SetTicksCount(11);
        Plot0->LeftAxis()->SetCaption(QString::fromUtf8(row->caption));
    }
    SendCommand(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
    LogLine(QStringLiteral("TfmDatAMeasureMDI::Init Stop"));
}

void TfmDatAMeasureMDI::OnGetAdcRef(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(QStringLiteral("TfmDatAMeasureMDI::OnGetAdcRef"), request, reply, FAdcRef);
    handled = true;
}

void TfmDatAMeasureMDI::OnGetAdcDrop(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(QStringLiteral("TfmDatAMeasureMDI::OnGetAdcDrop"), request, reply, FAdcDrop);
    handled = true;
}

void TfmDatAMeasureMDI::cbInterpolChange() {
    if (cbInterpol->currentIndex() == kLinear)
        SendCommand(QStringLiteral("MODE=L"), CMD_REPLY_NONE);
    else if (cbInterpol->currentIndex() == kAdc)
        SendCommand(QStringLiteral("MODE=A"), CMD_REPLY_NONE);
}

// A reply that is not one character long leaves the selection alone, but the limits and rates are
// still asked for again.
void TfmDatAMeasureMDI::OnSetMode(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        // Showing the device's mode must not look like a choice by the user, which would send a
        // MODE command back.
        const QSignalBlocker quiet(cbInterpol);
        if (reply == QLatin1String("A"))
            cbInterpol->setCurrentIndex(kAdc);
        else if (reply == QLatin1String("L"))
            cbInterpol->setCurrentIndex(kLinear);
    }
    // Each reading mode has its own range and sampling limits.
    QPointer<TfmDatAMeasureMDI> self(this);
    for (const char* query : {"MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"}) {
        if (!self) return;
        SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
    }
    handled = true;
}

// In linear mode the device's number is ignored, since the axis then shows the converted quantity
// and takes the model's own limit. The upper limit passed on is the one held so far; OnGetMaxValue
// sets the pair again.
void TfmDatAMeasureMDI::OnGetMinValue(const QString& request, const QString& reply, bool& handled) {
    if (cbInterpol->currentIndex() != kLinear)
        StoreNumber(QStringLiteral("TfmDatAMeasureMDI::OnGetMinValue"), request, reply, FMinY);
    else
        FMinY = FModelMinY;
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmDatAMeasureMDI::OnGetMaxValue(const QString& request, const QString& reply, bool& handled) {
    if (cbInterpol->currentIndex() != kLinear)
        StoreNumber(QStringLiteral("TfmDatAMeasureMDI::OnGetMaxValue"), request, reply, FMaxY);
    else
        FMaxY = FModelMaxY;
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

// ---- samples ----

void TfmDatAMeasureMDI::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    // The factor of one millionth brings FFreq to the seconds of the time column: 10000 gives a
    // period of 0.01.
    const double period = FFreq * 0.001 * 0.001;
    for (double v : *values) {
        FAverageSum += v;
        // The sum and the countdown live across calls, so an average may begin in one block and
        // end in the next. With a count of 4 the samples 1, 2, 3, 6 give 12 / 4 = 3.
        if (--FAverageLeft != 0) continue;
        // The count is locked while measuring and refused below 1 at the start.
        const int n = AverageCount();
        FAverageLeft = n;
        // Drops the sum rather than divide by zero or by a negative count.
        if (n < 1) {
            FAverageSum = 0;
            continue;
        }
        double a = FAverageSum / n;
        // The formula is applied to the average, not to each sample; for the cubic model the two
        // would give different results. In linear mode an average of 3 from an S617-9 becomes 23.6
        // × 3 = 70.8.
        const double y = FConvert && cbInterpol->currentIndex() == kLinear ? FConvert(&a, &FCorrection) : a;
        PlacePoint(y, n, period);
        ShowStatus(y);
        lastValue_ = y;
        FAverageSum = 0;
    }
    // These two calls run once for each block, even when no average was completed in it.
    FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
    FollowNewest();
}

void TfmDatAMeasureMDI::PlacePoint(double y, int count, double period) {
    const int mode = tMarkedPoints::CurrentMode();
    // One quantity against another: the dependency window plots it.
    if (mode == tEntryModePlacer::kOneAgainstOther || mode == tEntryModePlacer::kOneAgainstOtherByPress)
        return;
    // Against time at the middle of the averaged samples.
    tEntryModePlacer::Place(mode, Line0, y, Line0->Count() * count * period + count * period / 2, Tag);
}

// ---- measuring ----

bool TfmDatAMeasureMDI::GetLastValue(int channel, double* value) {
    if (channel != 0 || !lastValue_) return false;
    // A null pointer is allowed and merely asks whether there is a value yet.
    if (value) *value = *lastValue_;
    return true;
}

void TfmDatAMeasureMDI::OnMeasureStart() {
    // A run's curves take none of the run before's values.
    lastValue_.reset();
    TfmDatMeasureMDI::OnMeasureStart();
    StartLine(false);
}

void TfmDatAMeasureMDI::OnMeasureStop() {
    // The reverse of the start: the line is stopped before the base ends the run.
    StopLine();
    TfmDatMeasureMDI::OnMeasureStop();
}

// ---- processing table and export ----

void TfmDatAMeasureMDI::ExportToList(QStringList* lines) {
    if (!lines) return;
    tStreamExport::AllPoints(this, QStringLiteral("t, с\t") + YCaption(), Line0, lines);
}

// ---- correction ----

void TfmDatAMeasureMDI::acCalibrateCorrectionUpdate() {
    acCalibrateCorrection->setEnabled(TakesCorrection(GetModelCode()));
}

void TfmDatAMeasureMDI::acCalibrateCorrectionExecute() {
    QString text = FormatFloat(FFormatY, FCorrection);
    // Taken from volumes of up to a litre, so no more than a litre either way.
    static const tTypedNumber correction{QStringLiteral("Коррекция объема, мл"), -1000, 1000, 2};
    double v = 0;
    if (!correction.Ask(LoadStr(20005), LoadStr(6385), text,
                        &v))
        return;
    // Read afresh for each average, so a new correction affects the points that follow and leaves
    // those already plotted as they are. When Ask returns false the old value stays.
    FCorrection = v;
}

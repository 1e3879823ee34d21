#include "TfmCalibratedSensor.h"

#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <limits>

#include "AppParams.h"
#include "LogFile.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tEntryModePlacer.h"

namespace {

QString AxisCaptionFor(const QString& model) {
    static const struct {
        const char* codes[3];
        const char* caption;
    } table[] = {
        {{"F747", "F047", "F017"}, "t, °C"},
        {{"V647"}, "U, В"},
        {{"S040"}, "B, мТл"},
        {{"V679"}, "I, мА"},
        {{"V677"}, "U, мВ"},
        {{"V077"}, "Активность хлорид-ионов"},
        {{"V097"}, "Активность нитрат-ионов"},
        {{"V347"}, "Y, м"},
        {{"D177"}, "P-P0, кПа"},
        {{"D197"}, "Qv, см^3/с"},
    };
    for (const auto& row : table)
        for (const char* code : row.codes)
            if (code && model == QLatin1String(code)) return QString::fromUtf8(row.caption);
    return QString();
}

tSingleLine::tLook Look() {
    tSingleLine::tLook look;
    look.yCaption = QStringLiteral("a, °");
    look.xCaption = QStringLiteral("t, с");
    look.yTicks = 10;
    look.labelFormat = QStringLiteral("###0.##");
    look.pointSymbols = false;
    look.staticPen = 1;
    look.marginAtSample = true;
    return look;
}

}  // namespace

TfmCalibratedSensor::TfmCalibratedSensor(QWidget* owner)
    : TfmDatCMeasureMDI(owner), tSingleLine(this, Look()) {
    setObjectName(QStringLiteral("fmCalibratedSensor"));
    sbAutoMinMax = tBarControls::Button(this, "sbAutoMinMax", QStringLiteral("⤢"),
                                        &TfmCalibratedSensor::sbAutoMinMaxClick);
    FFastBlocks = FPacketCount;
    FFreq = 20000;
    FMinFreq = 20000;
    FMaxFreq = 1000000;
    SetXLimits(FMinX, FMaxX);
    SetYLimits(0, 3600);
    LockWhileMeasuring({sbAutoMinMax, sbMarker});
}

TfmCalibratedSensor::~TfmCalibratedSensor() = default;

// ---- values ----

bool TfmCalibratedSensor::GetLastValue(int channel, double* value) {
    return LastValue(channel, value);
}

std::optional<double> TfmCalibratedSensor::TableToValue(double code) const {
    if (FCalibration.size() < 2 || std::isnan(code)) return std::nullopt;
    // The segment ends at the first code from the second on that is not below the code, else at the
    // last: codes are whole numbers, so that is the first one not below the code rounded up.
    auto a = FCalibration.end();
    if (code <= double(std::numeric_limits<int>::min()))
        a = FCalibration.begin();
    else if (code <= double(std::numeric_limits<int>::max()))
        a = FCalibration.lower_bound(int(std::ceil(code)));
    if (a == FCalibration.begin()) ++a;
    if (a == FCalibration.end()) a = std::prev(FCalibration.end());
    const auto b = std::prev(a);
    // Codes are differenced as doubles: two codes far apart differ by more than an int holds.
    const double r = b->second + (code - double(b->first)) * (a->second - b->second) /
                                     (double(a->first) - double(b->first));
    // Quantities that overflow the line (inf - inf) give no value.
    if (std::isnan(r)) return std::nullopt;
    if (r > FCalMax) return FCalMax;
    if (r < FCalMin) return FCalMin;
    return r;
}

void TfmCalibratedSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    const double period = FFreq * 0.001 * 0.001;
    // The status line shows the newest value; it is written once per run of values.
    status_.reset();
    if (cbInterpol->currentIndex() == kTableMode) {
        for (double v : *values)
            if (const std::optional<double> c = TableToValue(v)) AddConverted(*c, period);
    } else {
        // The count is read strictly where an average completes; its edit is locked while measuring,
        // so one reading serves the whole run of values.
        std::optional<int> count;
        for (double v : *values) {
            FAverageSum += v;
            if (--FAverageLeft != 0) continue;
            if (!count) count = StrictAverageCount();
            const int n = *count;
            FAverageLeft = n;
            // A count of 0 or below never completes an average.
            if (n > 0) AddAveraged(FAverageSum / n, n, period);
            FAverageSum = 0;
        }
    }
    if (status_) ShowStatus(*status_);
    AfterValues();
}

void TfmCalibratedSensor::AddConverted(double c, double period) {
    if (FBlockCount < 0) FBlockCount = 0;
    FBlock[FBlockCount++] = c;
    FBlockSum += c;
    // A sudden change shows the samples themselves for a while.
    if (!FFirstSample && std::abs(FBlock[0] - c) >= FDeflection) FFastBlocks = 0;
    const int n = FBlockCount;
    if ((n + 1) * period > FTimeout || n >= kBlockSize) {
        const int count = Line0->Count();
        if (FFastBlocks < FPacketCount) {
            const double x0 = count == 0 ? -period : Line0->X(count - 1);
            for (int j = 1; j <= n; ++j) Line0->AddXY(x0 + j * period, FBlock[j - 1]);
        } else {
            const double x0 = count == 0 ? -n * period : Line0->X(count - 1);
            Line0->AddXY(x0 + n * period, FBlockSum / n);
        }
        ++FFastBlocks;
        status_ = Line0->Y(Line0->Count() - 1);
        FBlockCount = 0;
        FBlockSum = 0;
    }
    FLastConverted = c;
    FFirstSample = false;
}

void TfmCalibratedSensor::AddAveraged(double a, int count, double period) {
    // Against time at the middle of the averaged samples.
    tEntryModePlacer::Place(Line0, a, (count * Line0->Count() + count / 2) * period, Tag);
    status_ = a;
}

void TfmCalibratedSensor::AfterValues() {
    FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
    FollowNewest();
}

// ---- measuring ----

void TfmCalibratedSensor::OnMeasureStart() {
    TfmDatCMeasureMDI::OnMeasureStart();
    StartLine(true);
    FBlockCount = 0;
    FBlockSum = 0;
    FFastBlocks = FPacketCount;
    FLastConverted = 0;
    FFirstSample = true;
    for (Tsp_LineMarker* m : {hLineMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
}

void TfmCalibratedSensor::OnMeasureStop() {
    StopLine();
    TfmDatCMeasureMDI::OnMeasureStop();
}

void TfmCalibratedSensor::Init() {
    LogLine(QStringLiteral("TfmCalibratedSensor::Init Start"));
    TfmDatCMeasureMDI::Init();
    const QString model = GetModelCode();
    if (FCaption.isEmpty() && FUnits.isEmpty()) {
        const QString caption = AxisCaptionFor(model);
        if (!caption.isEmpty()) Plot0->LeftAxis()->SetCaption(caption);
    }
    if (model == QStringLiteral("V347") || model == QStringLiteral("Q747")) sbMarker->show();
    if (model == QStringLiteral("L047") && !FindCmdLineSwitch(QStringLiteral("L047"))) {
        Plot0->BottomAxis()->SetMinMax(0, 5);
        FMinX = 0;
        FMaxX = 5;
    }
    LogLine(QStringLiteral("TfmCalibratedSensor::Init Stop"));
}

// ---- plot ----

void TfmCalibratedSensor::sbAutoMinMaxClick() {
    double min = 0, max = 0;
    if (Line0->GetXRange(min, max)) {
        PushAxisLimits(Plot0->BottomAxis());
        Plot0->BottomAxis()->SetMinMax(min, max);
    }
    if (Line0->GetYRange(min, max)) {
        PushAxisLimits(Plot0->LeftAxis());
        Plot0->LeftAxis()->SetMinMax(min, max);
    }
}

/*
 * Turns the stream of channel 0 into averaged points on a single line, optionally measured from a
 * zero taken at the start of the run. OnMeasureStart arms the zero, AddValues shifts and sums the
 * samples, and PlaceAverage puts each finished block on the line. The running sum and countdown
 * outlive a call, so a block may span several deliveries.
 */
#include "TfmDatSensor.h"

#include <QPushButton>
#include <QToolButton>

#include "LogFile.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tEntryModePlacer.h"

namespace {

tSingleLine::tLook Look() {
    tSingleLine::tLook look;
    look.yCaption = QStringLiteral("Значение");
    look.addButton = QSize(26, 25);
    return look;
}

}  // namespace

TfmDatSensor::TfmDatSensor(QWidget* owner) : TfmDatMeasureMDI(owner), tSingleLine(this, Look()) {
    setObjectName(QStringLiteral("fmDatSensor"));
    sbZero = tBarControls::ZeroToggle(this);
    LockWhileMeasuring({sbZero});
}

TfmDatSensor::~TfmDatSensor() = default;

// ---- start-up and limits ----

void TfmDatSensor::Init() {
    LogLine(QStringLiteral("TfmDatSensor::Init Start"));
    TfmDatMeasureMDI::Init();
    if (GetModelCode() != QStringLiteral("V349")) sbZero->hide();
    LogLine(QStringLiteral("TfmDatSensor::Init Stop"));
}

double TfmDatSensor::StoreLimit(const QString& reply) {
    return StrToFloatAnySep(TrimReply(reply));
}

void TfmDatSensor::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    // Each reply changes one limit only; the other is passed on as last stored.
    FMinY = StoreLimit(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmDatSensor::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = StoreLimit(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

bool TfmDatSensor::GetLastValue(int channel, double* value) {
    return LastValue(channel, value);
}

// ---- measuring ----

void TfmDatSensor::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    StartLine(true);
    // Arms the zero: AddValues takes it from the first value it gets with sbZero down, then clears
    // the tag.
    sbZeroTag = 1;
    FZeroValue = 0;
}

void TfmDatSensor::OnMeasureStop() {
    StopLine();
    TfmDatMeasureMDI::OnMeasureStop();
    sbMarker->setEnabled(true);
}

void TfmDatSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    // Works on a copy, so the caller's vector is not shifted by the zero.
    std::vector<double> v = *values;
    if (sbZeroTag && !v.empty() && sbZero->isChecked()) {
        FZeroValue = v.front();
        sbZeroTag = 0;
    }
    // The zero's offset: the zero minus the value.
    if (sbZero->isChecked())
        for (double& x : v) x = FZeroValue - x;
    for (double x : v) {
        FAverageSum += x;
        // With 4 left, three values only add to the sum and the fourth brings the countdown to 0
        // and closes the block.
        if (--FAverageLeft != 0) continue;
        const int n = StrictAverageCount();
        FAverageLeft = n;
        // A count of 0 or less never completes an average (the start refuses it).
        if (n > 0) {
            const double y = FAverageSum / n;
            PlaceAverage(y, n);
            ShowStatus(y);
        }
        FAverageSum = 0;
    }
    if (Line0->Count() == 0) return;
    // The tag is the index of the newest point and has to be set before FAutoAdd.Write, which is
    // given this marker.
    LineMarker0->SetTag(Line0->Count() - 1);
    FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
    FollowNewest();
}

void TfmDatSensor::PlaceAverage(double y, int count) {
    // Against time at the middle of the averaged block.
    const double period = FFreq * 1e-6;
    // Count() is still the number of earlier points. With FFreq 1000 and count 10, the third point
    // lies at 0.001 * 10 * 2.5 = 0.025.
    tEntryModePlacer::Place(Line0, y, period * count * (Line0->Count() + 0.5), Tag);
}

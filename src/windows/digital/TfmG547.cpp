/*
 * Counts a detector's pulses from a two-state stream and plots one total per 40 s. ParseData hands
 * the bytes to the parser with Line0; AddValues stores the decoded states there and counts at
 * their changes. FPulseCount gathers the current interval and moves to Line1 when the stream's
 * time passes its end. Limits, export and the dependency modes work on Line1, the totals.
 */
#include "TfmG547.h"

#include <cmath>

#include "FormatFloat.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tSingleStateStream.h"

namespace {
constexpr double kInterval = 40;  // seconds of stream per dose-rate point
constexpr int kPulseUs = 25000;   // a high counts one pulse per this many microseconds
}  // namespace

TfmG547::TfmG547(QWidget* owner)
    : TfmBinMeasureMDI(owner),
      tYAxisRange(this),
      Plots(std::make_unique<tIntervalPlots>(this, QStringLiteral("D, мкР/ч"))),
      Plot0(Plots->Plot0),
      Plot1(Plots->Plot1),
      Line0(Plots->Line0),
      Line1(Plots->Line1) {
    setObjectName(QStringLiteral("fmG547"));
    FMinX = 0;
    FMaxX = 240;
    Plot0->OnDblClick = [](Tsp_XYPlot*) {};

    // The period comes from the sensor or the scenario, not from the user here.
    acToolsFreq->setVisible(false);
    acToolsFreq->setShortcut(QKeySequence());
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
    LockActionsWhileMeasuring();
    resize(648, 465);
}

TfmG547::~TfmG547() = default;

int TfmG547::PulsesOfHigh(double span, int periodUs) {
    if (periodUs <= 0) return 0;
    const double dt = periodUs * 0.001 * 0.001;
    // Rounding recovers the whole sample count: a span of 0.075 s at 5000 µs gives 15 samples, so
    // 75000 / 25000 = 3 pulses, even if the span comes out slightly below 0.075. The remainder is
    // dropped, so 60 ms gives 2.
    const long long samples = std::llround(span / dt);
    return static_cast<int>(samples * periodUs / kPulseUs);
}

void TfmG547::ParseData(const std::vector<unsigned char>& bytes) {
    parser_.Parse(bytes, Line0);
}

void TfmG547::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    const int period = FFreq;
    tSingleStateStream::Store(
        Line0, *values, period * 0.001 * 0.001,
        [this, period](double state, double v, double x, double xBefore) {
            // A rise counts one pulse at once and the end of the high adds its whole 25 ms parts,
            // so a high of 80 ms counts 1 + 3 = 4.
            if (state < v)
                ++FPulseCount;
            else
                FPulseCount += PulsesOfHigh(x - xBefore, period);
        },
        [this](double t) {
            const int n = Line1->Count();
            // The number of finished points gives the current interval. With n = 2 it ends at 120
            // s: the first time beyond that adds a point at its middle, 100, and moves the upper
            // plot to 120..160.
            if (t > kInterval * n + kInterval) {
                Line1->AddXY(kInterval * n + kInterval / 2, FPulseCount);
                FPulseCount = 0;
                Plot0->BottomAxis()->SetMinMax(kInterval * (n + 1), kInterval * (n + 1) + kInterval);
            }
        });
    if (Line1->Count() > 0) {
        AdjustXAxis(Line1, Line1->X(Line1->Count() - 1));
        AdjustYAxis(Line1, Line1->Y(Line1->Count() - 1));
    }
}

void TfmG547::SetXLimits(double min, double max) {
    TfmBinMeasureMDI::SetXLimits(min, max);
    // The axis takes the stored limits, after the base class has handled the request, and not the
    // arguments.
    if (Tsp_Axis* a = GetXAxis(Line1)) a->SetMinMax(FMinX, FMaxX);
}

void TfmG547::SetYLimits(double min, double max) {
    tYAxisRange::SetYLimits(min, max);
    if (Tsp_Axis* a = GetYAxis(Line1)) a->SetMinMax(min, max);
}

void TfmG547::OnMeasureStart() {
    TfmBinMeasureMDI::OnMeasureStart();
    Plots->Clear();
    // A run may stop in the middle of an interval; its unfinished count must not enter the next
    // run's first point.
    FPulseCount = 0;
    Plot0->BottomAxis()->SetMinMax(0, kInterval);
    if (Tsp_Axis* a = GetXAxis(Line1)) a->SetMinMax(FMinX, FMaxX);
    if (Tsp_Axis* a = GetYAxis(Line1)) a->SetMinMax(FMinY, FMaxY);
}

void TfmG547::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с\t") + Plot1->LeftAxis()->Caption());
    for (int i = 0; i < Line1->Count(); ++i)
        lines->append(FormatFloat(FFormatX, Line1->X(i)) + u'\t' + FormatFloat(FFormatY, Line1->Y(i)));
}

TfmMeasureMDI::tQuantityCaption TfmG547::DependencyCaption(int channel) const {
    return channel == 0 ? Plots->Quantity() : tQuantityCaption{};
}

bool TfmG547::DependencyRange(int channel, double* min, double* max) const {
    return channel == 0 && Plots->Range(min, max);
}

bool TfmG547::DependencyValue(int channel, double* value) {
    return channel == 0 && Plots->NewestValue(value);
}

/*
 * Turns a stream of sensor values into a rate per minute and its moving average. AddValues
 * converts or averages the samples into Line0 and then calls DetectRates, which finds level
 * crossings, stores the rate of each accepted period in Line1 and adds the averaged point to
 * Line2. The open period and the scan position live in members, so detection continues across
 * batches, and OnMeasureStart must reset them before a new run. Mouse clicks on either plot go
 * through one shared routine that moves the markers and writes the readouts.
 */
#include "TfmRateSensor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TfmCalibrate.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tDecimalPoint.h"
#include "tNearestSample.h"
#include "tPlotStyle.h"
#include "tStreamMarkers.h"
#include "tTypedNumber.h"
#include "tZoomHistory.h"

namespace {

// Times are sums of sampling periods; a period of exactly the shortest length must not turn on the
// last bit of such a sum.
constexpr double kTimeSlack = 1e-9;

constexpr double kMinInterval = 1;
constexpr double kMaxInterval = 120;

Tsp_XYLine* RateLine(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour) {
    Tsp_XYLine* line = tPlotStyle::CreateLine(owner, plot, QString::fromLatin1(name), colour);
    TPointAttr points = line->PointAttr();
    points.Kind = ptDiagCross;
    points.Color = colour;
    points.BorderColor = colour;
    points.Visible = true;
    line->SetPointAttr(points);
    return line;
}

// "0.#" with '.' whatever the locale's separator.
QString IntervalText(double v) {
    const tDecimalPoint point;
    return FormatFloat(QStringLiteral("0.#"), v);
}

}  // namespace

TfmRateSensor::TfmRateSensor(QWidget* owner, const tRateRules& rules)
    : TfmCalibratedSensor(owner), rules_(rules) {
    setObjectName(QStringLiteral("fmRateSensor"));
    CreateComponents();
    FRateInterval = 10;
    LockWhileMeasuring({sbAVG});
}

void TfmRateSensor::CreateComponents() {
    Plot1 = new Tsp_XYPlot(this);
    LockZoomWhileMeasuring({Plot1});
    Plot1->setObjectName(QStringLiteral("Plot1"));
    Plot1->LeftAxis()->SetCaption(rules_.rateCaption);
    Plot1->LeftAxis()->SetTicksCount(rules_.rateTicks);
    Plot1->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    Plot1->BottomAxis()->SetTicksCount(11);
    tPlotStyle::GridAxes({Plot1->LeftAxis(), Plot1->BottomAxis()}, QStringLiteral("###0.##"));
    Plot1->LeftAxis()->SetMinMax(rules_.rateMinY, rules_.rateMaxY);
    Plot1->BottomAxis()->SetMinMax(rules_.rateMinX, rules_.rateMaxX);
    Plot1->SetZoomShiftKeys(ssAlt);
    Plot1->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot1MouseUp(button, x, y);
    };
    tZoomHistory::Connect(this, Plot1);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };

    // Holds the rates the average is taken from; never drawn.
    Line1 = RateLine(this, Plot1, "Line1", Qt::red);
    Line1->SetActive(false);
    Line2 = RateLine(this, Plot1, "Line2", Qt::blue);
    LineMarker1 = tStreamMarkers::Create(this, Plot1, QStringLiteral("LineMarker1"), QColor(255, 255, 0));
    StaticMarker1 = tStreamMarkers::CreateStatic(this, Plot1, QStringLiteral("StaticMarker1"));

    // The value plot on top, the rate plot under the splitter.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The cast above relies on the base having built a QVBoxLayout. The index is read before Plot0
    // is removed, so the splitter takes its place; if Plot0 was not in the layout, position 1 is
    // used.
    const int at = layout->indexOf(Plot0);
    layout->removeWidget(Plot0);
    slV = new QSplitter(Qt::Vertical, this);
    slV->setObjectName(QStringLiteral("slV"));
    slV->setChildrenCollapsible(false);
    slV->addWidget(Plot0);
    slV->addWidget(Plot1);
    slV->setStretchFactor(0, 1);
    slV->setStretchFactor(1, 1);
    layout->insertWidget(at < 0 ? 1 : at, slV, 1);

    lbData1 = new QLabel(cbMDI);
    lbData1->setObjectName(QStringLiteral("lbData1"));
    tBarControls::Place(this, lbData1);
    sbAVG =
        tBarControls::Button(this, "sbAVG", LoadStr(5400) + QStringLiteral("10"), &TfmRateSensor::sbAVGClick);

    stbPanel0 = new QLabel(stbData);
    stbPanel0->setObjectName(QStringLiteral("stbPanel0"));
    stbPanel1 = new QLabel(stbData);
    stbPanel1->setObjectName(QStringLiteral("stbPanel1"));
    stbData->addWidget(stbPanel0);
    stbData->addWidget(stbPanel1, 1);
}

// ---- measuring ----

void TfmRateSensor::OnMeasureStart() {
    TfmCalibratedSensor::OnMeasureStart();
    Line1->Clear();
    Line2->Clear();
    for (Tsp_LineMarker* m : {LineMarker1, StaticMarker1}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
    // The axes may have followed the data during the last run, so the starting limits are set
    // again.
    Plot1->BottomAxis()->SetMinMax(rules_.rateMinX, rules_.rateMaxX);
    Plot1->LeftAxis()->SetMinMax(rules_.rateMinY, rules_.rateMaxY);
    FLevelMin = 10000;
    FLevelMax = -10000;
    // A negative start means that no period is open; sample times are not negative, so -1 cannot
    // be mistaken for one.
    FPeriodStart = -1;
    FPeriodEnd = -1;
    FScanIndex = rules_.firstScanIndex;
}

void TfmRateSensor::OnMeasureStop() {
    StaticMarker1->SetPosition(0);
    StaticMarker1->SetTag(0);
    TfmCalibratedSensor::OnMeasureStop();
}

void TfmRateSensor::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) FCalibrate->lbeMin->setText(TrimReply(reply));
    // Each of the two replies replaces one limit and passes the other on as it stands.
    SetYLimits(ValueLimit(reply, rules_.valueMin), FMaxY);
    handled = true;
}

void TfmRateSensor::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) FCalibrate->lbeMax->setText(TrimReply(reply));
    SetYLimits(FMinY, ValueLimit(reply, rules_.valueMax));
    handled = true;
}

double TfmRateSensor::ValueLimit(const QString& reply, double own) const {
    if (rules_.rawAdcRange && cbInterpol->currentIndex() == kRawAdcMode)
        return StrToFloatAnySep(TrimReply(reply));
    return own;
}

void TfmRateSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    // Centres the breathing axis on the first value: 21.5 gives 17.5..25.5.
    if (rules_.breathing && Line0->Count() == 0 && !values->empty())
        Plot0->LeftAxis()->SetMinMax(values->front() - 4, values->front() + 4);
    // FFreq counts microseconds here, and the product is the sampling period in seconds: 10000
    // gives 0.01.
    const double period = FFreq * 0.001 * 0.001;
    if (cbInterpol->currentIndex() == kTableMode) {
        // Values for which the table gives no result are dropped.
        for (double v : *values)
            if (const std::optional<double> c = TableToValue(v)) AddConverted(*c, period);
    } else {
        for (double v : *values) {
            // The sum and the countdown are members, so one average may span several batches. The
            // point is placed in the middle of its group: with n = 4 and a period of 0.01 s, the
            // third average lies at 2·4·0.01 + 4·0.01·0.5 = 0.10 s, halfway through 0.08..0.12.
            FAverageSum += v;
            if (--FAverageLeft != 0) continue;
            const int n = StrictAverageCount();
            FAverageLeft = n;
            // A count of 0 or below never completes an average.
            if (n > 0) Line0->AddXY(Line0->Count() * n * period + n * period * 0.5, FAverageSum / n);
            FAverageSum = 0;
        }
    }
    const int n = Line0->Count();
    if (n > 0) {
        LineMarker0->SetTag(n - 1);
        AdjustXAxis(Line0, Line0->X(n - 1));
        AdjustYAxis(Line0, Line0->Y(n - 1));
        stbPanel0->setText(Plot0->LeftAxis()->ShownCaption() + QStringLiteral(" = ") +
                           Numbers(Line0, false)(FFormatY, Line0->Y(n - 1)));
        DetectRates();
    }
    if (Line2->Count() > 1) AdjustXAxis(Line2, Line2->X(Line2->Count() - 1));
}

// ---- rate detection ----

bool TfmRateSensor::Crossing(int k, double level, int* c, int* p) const {
    // Compares points k-2 and k-1, so k must be at least 2. In breathing mode the rounding hides
    // small ripple: at level 200, values 20.06 and then 20.04 become 201 and 200, which is a
    // crossing. The outputs c and p are written in that mode alone. The pulse test also accepts a
    // previous value equal to the level.
    const double current = Line0->Y(k - 1);
    const double previous = Line0->Y(k - 2);
    if (rules_.breathing) {
        *c = RoundToInt(current * 10);
        *p = RoundToInt(previous * 10);
        return *c <= level && *p > level;
    }
    return current <= level && previous >= level;
}

void TfmRateSensor::DetectRates() {
    const int n = Line0->Count();
    if (n == 0) return;
    const double tLast = Line0->X(n - 1);
    // Before the start time breathing leaves FScanIndex alone, so its first evaluation also goes
    // back over the points already collected.
    if (tLast < rules_.start) {
        // The pulse window looks only at what arrives from the start on.
        if (!rules_.breathing) FScanIndex = n;
        return;
    }
    // The newest point is at distance zero and so falls inside the window, which means both
    // extremes are replaced by real values.
    FLevelMin = 100000;
    FLevelMax = -100000;
    for (int i = n - 1; i >= 0 && tLast - Line0->X(i) < rules_.window; --i) {
        FLevelMin = std::min(FLevelMin, Line0->Y(i));
        FLevelMax = std::max(FLevelMax, Line0->Y(i));
    }
    // For the pulse, extremes 0.2 and 0.8 with share 0.7 give 0.2 + 0.6·0.7 = 0.62. For breathing,
    // 19 and 21 with share 0.5 give 20, kept as 200 to match the scaled values in Crossing.
    const double span = FLevelMin + (FLevelMax - FLevelMin) * rules_.levelShare;
    const double level = rules_.breathing ? RoundToInt(span * 10) : span;

    // The loop stops before k = n, so the newest point is first tested as the current one when
    // another point has arrived. The next scan starts at this n, so no pair is skipped or tested
    // twice.
    for (int k = std::max(FScanIndex, 2); k < n; ++k) {
        int c = 0, p = 0;
        if (!Crossing(k, level, &c, &p)) continue;
        const double at = Line0->X(k - 1);
        if (FPeriodStart < 0) {
            FPeriodStart = at;
            LogLine(QStringLiteral("min=") + FormatFloat(QStringLiteral("0.00"), FLevelMin) +
                    QStringLiteral("\r\n") + QStringLiteral("max=") +
                    FormatFloat(QStringLiteral("0.00"), FLevelMax) + QStringLiteral("t1=") +
                    FormatFloat(QStringLiteral("0.0000"), FPeriodStart));
            continue;
        }
        // A crossing that comes too soon is ignored and the start stays. For a pulse period opened
        // at 6.0 s, a crossing at 6.15 s is passed over, and one at 6.8 s closes 0.8 s, a rate of
        // 75.
        const double length = at - FPeriodStart;
        const bool longEnough =
            rules_.breathing ? length >= rules_.shortest - kTimeSlack : length > rules_.shortest + kTimeSlack;
        if (!longEnough) continue;  // the period stays open
        FPeriodEnd = at;
        const double rate = 60 / (FPeriodEnd - FPeriodStart);
        QString log = QStringLiteral("t2=") + FormatFloat(QStringLiteral("0.0000"), FPeriodEnd);
        if (rules_.breathing)
            log += QStringLiteral(" curr=") + QString::number(c) + QStringLiteral(" prev=") +
                   QString::number(p) + QStringLiteral(" freq") + FormatFloat(QStringLiteral("0.0000"), rate);
        LogLine(log);
        // The rate is filed under the period's start, and the averaging below measures its
        // interval from that time too.
        Line1->AddXY(FPeriodStart, rate);
        stbPanel1->setText(Plot1->LeftAxis()->ShownCaption() + QStringLiteral(" = ") +
                           FormatFloat(FFormatY, rate));
        // No average appears until a period starts later than one full interval into the run. Both
        // coordinates are averaged: starts at 10.4, 11.2 and 12.0 with rates 75, 75 and 72 give
        // the point (11.2, 74). The rate just added is at distance zero, so it takes part.
        if (FPeriodStart > FRateInterval) {
            double sumX = 0, sumY = 0;
            int count = 0;
            for (int i = Line1->Count() - 1; i >= 0 && FPeriodStart - Line1->X(i) <= FRateInterval; --i) {
                sumX += Line1->X(i);
                sumY += Line1->Y(i);
                ++count;
            }
            if (count > 0) Line2->AddXY(sumX / count, sumY / count);
        }
        // Breathing measures every other period; the pulse every one.
        FPeriodStart = rules_.breathing ? -1 : FPeriodEnd;
    }
    // Set even when nothing crossed, so that old pairs are not tested again against a later level.
    FScanIndex = n;
}

// ---- the averaging interval ----

void TfmRateSensor::sbAVGClick() {
    // The button's caption is the source of the proposed text: whatever follows its first '='. A
    // caption without that sign would open the prompt empty.
    QString text = sbAVG->text().section(u'=', 1);
    const tTypedNumber interval{LoadStr(5418), kMinInterval, kMaxInterval, 1};
    double v = 0;
    if (!interval.Ask(LoadStr(20005), LoadStr(5419), text, &v)) return;
    // Rates already averaged in Line2 stay; the new interval applies to periods closed from now
    // on.
    FRateInterval = v;
    sbAVG->setText(LoadStr(5400) + IntervalText(v));
}

// ---- markers and readouts ----

tStreamMarkers::tNumberText TfmRateSensor::Numbers(const Tsp_XYLine* line, bool x) const {
    // The value line, where the window's table is that line's part, as the table writes it; a line the
    // table does not write, as the format writes each value.
    if (line == Line0 && Markers.PartTable) return Markers.TableNumbers(x);
    return &FormatFloat;
}

void TfmRateSensor::PlotClick(Tsp_XYPlot* plot, Tsp_XYLine* line, Tsp_LineMarker* moving,
                              Tsp_LineMarker* fixed, QLabel* label, QLabel* panel, TMouseButton button,
                              int x) {
    if (bb0->isHidden() || line->Count() == 0) return;
    if (button != mbLeft && button != mbRight) return;
    // The click snaps to the nearest sample, and the marker's tag keeps that sample's index for
    // later use, as in the export of a marker range.
    const int k = tNearestSample::Find(line, plot->BottomAxis()->ValueFromPixel(x));
    if (k < 0) return;
    const QString xCaption = plot->BottomAxis()->ShownCaption();
    const QString yCaption = plot->LeftAxis()->ShownCaption();
    const double px = line->X(k);
    if (button == mbLeft) {
        moving->SetPosition(px);
        moving->SetVisible(true);
        moving->SetTag(k);
        const QString y = yCaption + QStringLiteral(" = ") + Numbers(line, false)(FFormatY, line->Y(k));
        label->setText(y + QStringLiteral("\r\n") +
                       tStreamMarkers::TimeLines(xCaption, FFormatX, px, fixed, Numbers(line, true)));
        panel->setText(y);
        label->show();
        PostMarkerMoved(moving);
    } else {
        fixed->SetPosition(px);
        fixed->SetVisible(true);
        fixed->SetTag(k);
        // The reference text is built from both markers, so the moving one is shown too, at the
        // position it already has.
        moving->SetVisible(true);
        label->setText(tStreamMarkers::ReferenceText(xCaption, FFormatX, moving, fixed, Numbers(line, true)));
        label->show();
        PostMarkerMoved(fixed);
    }
}

void TfmRateSensor::Plot0MouseUp(TMouseButton button, int x, int) {
    PlotClick(Plot0, Line0, LineMarker0, StaticMarker0, lbData, stbPanel0, button, x);
}

void TfmRateSensor::Plot1MouseUp(TMouseButton button, int x, int) {
    // Clicks here pick from the averaged Line2, the rate line that is drawn.
    PlotClick(Plot1, Line2, LineMarker1, StaticMarker1, lbData1, stbPanel1, button, x);
}

void TfmRateSensor::FormResize() {
    TfmCalibratedSensor::FormResize();
    const int bar = cbMDI->isHidden() ? 0 : cbMDI->height();
    const int status = stbData->isHidden() ? 0 : stbData->height();
    // The value plot takes half of the space between the bars, the rate plot the rest.
    const int space = height() - bar - status;
    // The subtraction gives the odd pixel to the rate plot: 601 splits into 300 and 301. With no
    // room between the bars the sizes stay as they are.
    if (space > 1) slV->setSizes({space / 2, space - space / 2});
    stbPanel0->setFixedWidth(stbData->width() / 2);
}

void TfmRateSensor::resizeEvent(QResizeEvent* event) {
    TfmCalibratedSensor::resizeEvent(event);
    FormResize();
}

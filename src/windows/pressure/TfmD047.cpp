/*
 * Averages the pressure samples, converts them through the sensor's table and plots them relative
 * to the first value, with an amplified deviation curve beside them. Init selects the table mode
 * and the sampling period that AddValues relies on. AddValues extends Line0 and, once enough of it
 * exists, derives the points of Line1 from it. Line1 starts later and has its own numbering, so
 * the readouts and the export pair the two curves by equal X and never by index.
 */
#include "TfmD047.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <optional>

#include "DeviceTypes.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tNearestSample.h"

namespace {
constexpr double kMinY = -30;
constexpr double kMaxY = 180;
constexpr int kPeriodUs = 1000;
}  // namespace

TfmD047::TfmD047(QWidget* owner) : TfmD947(owner) {
    setObjectName(QStringLiteral("fmD047"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("P, мм рт. ст."));
    Plot0->LeftAxis()->SetTicksCount(8);
    edAVG->setText(QStringLiteral("20"));
    cbInterpol->hide();
    HideTools();
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    // Every readout of the markers, set by a click here or by following another window's marker,
    // with the static marker or without, leads with the deviation at the moving marker's sample.
    Markers.ReadoutAt = [this](int j) { return MarkerReadout(j); };
}

int TfmD047::DeviationAt(int j) const {
    if (j < 0 || j >= Line0->Count()) return -1;
    // The deviation curve's points lie on pressure points, at their very X.
    const double x = Line0->X(j);
    // The nearest deviation point may belong to another pressure point, so it counts only when its
    // X agrees. With averages of 20 samples the points are 0.02 s apart, far more than the
    // tolerance.
    const int k = tNearestSample::Find(Line1, x);
    return k >= 0 && std::abs(Line1->X(k) - x) <= 1e-6 ? k : -1;
}

QString TfmD047::DeviationLine(int k) const {
    return u'd' + Plot0->LeftAxis()->ShownCaption() + QStringLiteral(" = ") +
           FormatFloat(FFormatY, Line1->Y(k));
}

// j must be a valid index of Line0: DeviationAt checks the range, but the pressure and the time
// are read without a check.
QString TfmD047::MarkerReadout(int j) const {
    const int k = DeviationAt(j);
    const QString lead = k >= 0 ? DeviationLine(k) + QStringLiteral("\r\n") : QString();
    return lead + Markers.ShownYCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, Line0->Y(j)) +
           QStringLiteral("\r\n") +
           tStreamMarkers::TimeLines(Markers.ShownXCaption(), FFormatX, Line0->X(j), StaticMarker0,
                                     &FormatFloat);
}

void TfmD047::HideTools() {
    acToolsFreq->setVisible(false);
    acToolsFreq->setEnabled(false);
    edAVG->hide();
    HideFit();
}

void TfmD047::Init() {
    TfmD947::Init();
    // The pointer turns null if the window is destroyed while a call below runs; after that no
    // member may be touched, hence the checks.
    QPointer<TfmD047> self(this);
    SendCommand(QStringLiteral("FILTER=0"), CMD_REPLY_NONE);
    if (!self) return;
    // The program converts the raw codes through its copy of the sensor's table.
    cbInterpol->setCurrentIndex(kTableMode);
    cbInterpolChange();
    if (!self) return;
    SetYLimits(kMinY, kMaxY);
    // AddValues derives its time step from FFreq, so it must match the period sent to the sensor:
    // 1000 µs give 0.001 s.
    FFreq = kPeriodUs;
    SendCommand(QStringLiteral("FREQ=") + QString::number(kPeriodUs), CMD_REPLY_NONE);
}

void TfmD047::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    // The reported limit is only displayed, and only while FCalibrate exists; the axis takes the
    // fixed limit instead.
    if (FCalibrate) FCalibrate->lbeMin->setText(TrimReply(reply));
    SetYLimits(kMinY, FMaxY);
    handled = true;
}

void TfmD047::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) FCalibrate->lbeMax->setText(TrimReply(reply));
    SetYLimits(FMinY, kMaxY);
    handled = true;
}

void TfmD047::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    const double dt = FFreq * 0.001 * 0.001;
    for (double sample : *values) {
        FAverageSum += sample;
        // The countdown and the sum are fields, so an average can begin in one block and end in a
        // later one.
        if (--FAverageLeft != 0) continue;
        bool ok = false;
        const int n = edAVG->text().toInt(&ok, 10);
        if (!ok)
            throw EConvertError(QStringLiteral("'") + edAVG->text() +
                                QStringLiteral("' не является допустимым целым числом."));
        FAverageLeft = n;
        const double sum = FAverageSum;
        FAverageSum = 0;
        // A count of 0 or below never completes an average.
        if (n <= 0) continue;
        std::optional<double> v = sum / n;
        if (cbInterpol->currentIndex() == kTableMode) v = TableToValue(*v);
        // An average for which the conversion yields no value adds no point.
        if (!v) continue;
        // The first point becomes the zero of the whole measurement, so the curve starts at 0.
        if (Line0->Count() == 0) FZeroOffset = *v;
        const int k = Line0->Count();
        // The point is placed in the middle of its group of samples: with k = 3 and n = 20 it lies
        // at (60 + 10) * 0.001 = 0.07 s.
        Line0->AddXY((k * n + n / 2) * dt, *v - FZeroOffset);
        // c includes the point just added. With n = 20 the condition first holds at c = 500, where
        // (10000 + 10) * 0.001 = 10.01 s.
        const int c = Line0->Count();
        // The mean needs its 50 points, however large the averaging count.
        if ((c * n + n / 2) * dt >= kDeviationStart && c >= kMeanPoints) {
            double sum50 = 0;
            for (int i = c - kMeanPoints; i < c; ++i) sum50 += Line0->Y(i);
            const double mean = sum50 * (1.0 / kMeanPoints);
            // The point lies inside the averaged stretch, with later points on its other side: at
            // c = 500 the mean covers points 450 to 499 and the deviation is drawn at point 475. A
            // pressure of 92 against a mean of 90 gives 20.
            const int at = c - kDeviationLag;
            Line1->AddXY(Line0->X(at), (Line0->Y(at) - mean) * kDeviationGain);
        }
        stbData->showMessage(Plot0->LeftAxis()->ShownCaption() + QStringLiteral(" = ") +
                             FormatFloat(FFormatY, *v - FZeroOffset));
    }
    const int n = Line0->Count();
    if (n == 0) return;
    // The moving marker's index follows the newest point. Only the X axis is adjusted, as the Y
    // range is fixed.
    LineMarker0->SetTag(n - 1);
    AdjustXAxis(Line0, Line0->X(n - 1));
}

void TfmD047::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с\t") + Plot0->LeftAxis()->Caption() +
                  QStringLiteral("\tdP, мм рт. ст."));
    int next = 0;  // the first deviation point not yet written
    for (int i = 0; i < Line0->Count(); ++i) {
        QString row = FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)) + u'\t';
        // Both curves run in the same order, so one forward pass pairs them, and next advances
        // only on a match. Other rows end with an empty third cell; with averages of 20 samples
        // the first match is row 475.
        if (next < Line1->Count() && std::abs(Line1->X(next) - Line0->X(i)) <= 1e-6)
            row += FormatFloat(FFormatY, Line1->Y(next++));
        lines->append(row);
    }
}

void TfmD047::Plot0MouseUp(TMouseButton button, int x, int y) {
    // The base handler goes first, because the deviation is looked up at the sample the click has
    // marked.
    TfmD947::Plot0MouseUp(button, x, y);
    if (bb0->isHidden() || button != mbLeft || Line1->Count() == 0) return;
    // The base's readout already leads with the deviation at the marked sample; the status bar
    // gives it too, where the marked sample has one.
    const int k = DeviationAt(tStreamMarkers::MarkedSample(Line0, LineMarker0));
    if (k < 0) return;
    PostMarkerMoved(LineMarker0);
    stbData->showMessage(DeviationLine(k));
}

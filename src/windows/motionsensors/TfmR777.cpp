/*
 * Extends the accelerometer window with three rate lines and three angle lines on the right axis.
 * AddValues diverts channels 3 to 5: it appends each rate and at once integrates it into the
 * matching angle, while other channels go to the base class. The noise and threshold values,
 * requested in Init and stored by the reply handlers, decide when an angle moves. A click writes
 * values into the legends, so the export cuts each legend back to its name.
 */
#include "TfmR777.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tContinueCurve.h"
#include "tStreamMarkers.h"

namespace {

// Builds one dotted line without points on the right axis; its activity is set before it joins the
// plot.
Tsp_XYLine* RightLine(QObject* owner, Tsp_XYPlot* plot, const char* name, const char* legend,
                      const QColor& colour, int width, bool active) {
    auto* line = new Tsp_XYLine(owner);
    line->setObjectName(QString::fromLatin1(name));
    line->SetLegend(QString::fromUtf8(legend));
    TLineAttr attr;
    attr.Color = colour;
    attr.Width = width;
    attr.Style = Qt::DotLine;
    line->SetLineAttr(attr);
    TPointAttr points = line->PointAttr();
    points.Visible = false;
    line->SetPointAttr(points);
    line->SetYAxis(Tsp_Axis::akRight);
    line->SetActive(active);
    line->SetPlot(plot);
    return line;
}

}  // namespace

TfmR777::TfmR777(QWidget* owner) : TfmR747(owner) {
    setObjectName(QStringLiteral("fmR777"));
    Plot0->RightAxis()->SetCaption(QStringLiteral("Угл. скорость"));
    Line_0 = RightLine(this, Plot0, "Line_0", "Угл. скорость X", Qt::red, 1, true);
    Line_1 = RightLine(this, Plot0, "Line_1", "Угл. скорость Y", Qt::green, 1, true);
    Line_2 = RightLine(this, Plot0, "Line_2", "Угл. скорость Z", Qt::blue, 1, true);
    // The angles are computed but the form leaves them inactive.
    IntLine0 = RightLine(this, Plot0, "IntLine0", "Угол X", QColor(128, 0, 0), 2, false);
    IntLine1 = RightLine(this, Plot0, "IntLine1", "Угол Y", QColor(0, 128, 0), 2, false);
    IntLine2 = RightLine(this, Plot0, "IntLine2", "Угол Z", QColor(0, 0, 128), 2, false);
    Plot0->RightAxis()->SetMinMax(FRateAxisMin, FRateAxisMax);
    FAutoMinY = true;
    FAutoMaxY = true;
    acFixMinY->setChecked(true);
    acFixMaxY->setChecked(true);
    using W = TfmR777;
    AddRequestHandler(QStringLiteral("GYRO_THRESHOLD=?"), &W::OnGetGyroThreshold);
    AddRequestHandler(QStringLiteral("GYRO_NOISE=?"), &W::OnGetGyroNoise);
    AddCommandHandler(QStringLiteral("GYRO_THRESHOLD"), &W::OnSetGyroThreshold);
    AddCommandHandler(QStringLiteral("GYRO_NOISE"), &W::OnSetGyroNoise);
    // This takes the place of the click handler installed by MotionPlot, so Plot0MouseUp has to
    // forward the click itself.
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
}

TfmR777::~TfmR777() = default;

QString TfmR777::LegendName(const QString& legend) {
    // Gives "wx" for "wx=1.5" and for a bare "wx", so a new value can be written into a legend
    // repeatedly without piling up.
    const qsizetype eq = legend.indexOf(u'=');
    return eq < 0 ? legend : legend.left(eq);
}

bool TfmR777::ParseGyroText(const QString& text, double& field) {
    return TryStrToFloatAnySep(TrimReply(text), &field);
}

void TfmR777::Init() {
    TfmR747::Init();
    SendCommand(QStringLiteral("GYRO_THRESHOLD=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("GYRO_NOISE=?"), CMD_REPLY_TEXT);
}

void TfmR777::OnGetGyroThreshold(const QString& request, const QString& reply, bool& handled) {
    // The inherited handler goes first; only a reply it leaves unhandled is parsed as the number,
    // and unreadable text leaves handled false.
    OnGetParam(request, reply, handled);
    if (handled) return;
    if (ParseGyroText(reply, FGyroThreshold)) handled = true;
}

void TfmR777::OnGetGyroNoise(const QString& request, const QString& reply, bool& handled) {
    OnGetParam(request, reply, handled);
    if (handled) return;
    if (ParseGyroText(reply, FGyroNoise)) handled = true;
}

void TfmR777::OnSetGyroThreshold(const QString& request, const QString&, bool& handled) {
    // The new value is taken from the command that was sent, not from the reply:
    // "GYRO_THRESHOLD=2.5" yields 2.5.
    const qsizetype eq = request.indexOf(u'=');
    if (eq >= 0 && ParseGyroText(request.mid(eq + 1), FGyroThreshold)) handled = true;
}

void TfmR777::OnSetGyroNoise(const QString& request, const QString&, bool& handled) {
    const qsizetype eq = request.indexOf(u'=');
    if (eq >= 0 && ParseGyroText(request.mid(eq + 1), FGyroNoise)) handled = true;
}

void TfmR777::OnMeasureStart() {
    TfmR747::OnMeasureStart();
    // No legend box while the lines grow.
    Plot0->OnDrawEnd = nullptr;
    // The rate and angle lines go on with the acceleration lines when the curves are continued.
    if (!tContinueCurve::IsOn()) {
        for (Tsp_XYLine* line : RateLines()) line->Clear();
        for (Tsp_XYLine* line : AngleLines()) line->Clear();
    }
    Plot0->RightAxis()->SetMinMax(FRateAxisMin, FRateAxisMax);
}

void TfmR777::OnMeasureStop() {
    TfmR747::OnMeasureStop();
    // Restores the drawing hook cleared in OnMeasureStart; the repaint is requested because the
    // plot was last drawn without it.
    Plot0->OnDrawEnd = [this](Tsp_XYPlot*, TCanvas& canvas) { MotionPlot.Plot0DrawEnd(canvas); };
    Plot0->Invalidate();
}

void TfmR777::Integrate(Tsp_XYLine* rate, Tsp_XYLine* angle, double period) {
    const int n = rate->Count();
    // The first rate sample only starts the angle at 0, as a trapezoid needs two. An angle line
    // that is still empty when the rate has several points stays empty.
    if (n == 1 && angle->Count() == 0) {
        angle->AddXY(0, 0);
        return;
    }
    if (n <= 1 || angle->Count() == 0) return;
    const double r1 = rate->Y(n - 1), r0 = rate->Y(n - 2);
    const double last = angle->Y(angle->Count() - 1);
    // The angle moves if the rate changed by more than the noise, exceeds the threshold, or mode
    // index 1 is selected; otherwise it is held. With 0.5 and 1.0, rates 0.2 then 0.4 hold it in
    // another mode, while 2 then 4 at a period of 0.01 add 0.03.
    const bool moving =
        std::abs(r1 - r0) > FGyroNoise || std::abs(r1) > FGyroThreshold || cbMode->currentIndex() == 1;
    // A point is added even when the angle is held, so that angle and rate samples keep the same
    // index and time.
    angle->AddXY(angle->Count() * period, moving ? last + (r1 + r0) * 0.5 * period : last);
}

void TfmR777::AddValues(std::vector<double>* values, unsigned char channel, int zero) {
    if (channel < 3 || channel > 5) {
        TfmR747::AddValues(values, channel, zero);
        return;
    }
    if (!values) return;
    // The two factors scale FFreq down by a million to the seconds of the time axis: 10000 gives
    // 0.01.
    const double period = FFreq * 0.001 * 0.001;
    Tsp_XYLine* rate = RateLines()[channel - 3];
    Tsp_XYLine* angle = AngleLines()[channel - 3];
    for (double v : *values) {
        // The count before the append is the new sample's index, so the times run 0, period, 2 *
        // period.
        rate->AddXY(rate->Count() * period, v);
        LineMarker0->SetTag(rate->Count() - 1);
        Integrate(rate, angle, period);
    }
    if (rate->Count() > 0) {
        AdjustXAxis(rate, rate->X(rate->Count() - 1));
        AdjustYAxis(rate, rate->Y(rate->Count() - 1));
    }
}

void TfmR777::Plot0MouseUp(TMouseButton button, int x, int y) {
    MotionPlot.Plot0MouseUp(button, x, y);
    lbData->hide();
    // Read after the shared handler, which may just have moved the marker and changed its tag.
    const int i = LineMarker0->Tag();
    for (int s = 0; s < Plot0->SeriesCount(); ++s) {
        Tsp_XYDataSeries* line = Plot0->Series(s);
        if (!line || i < 0 || i >= line->Count()) continue;
        // The line's own name, and the value read at the marker as written into it.
        line->SetLegend({Tsp_XYDataSeries::OwnText(LegendName(line->Legend())),
                         Tsp_XYDataSeries::WrittenText(u'=' + FormatFloat(FFormatY, line->Y(i)))});
    }
}

void TfmR777::ExportToList(QStringList* lines) {
    if (!lines) return;
    const std::array<Tsp_XYLine*, 4> axis = {Line0, Line1, Line2, Line3};
    // The angle columns are exported all together or not at all: one inactive angle line drops all
    // three.
    bool anglesShown = true;
    for (Tsp_XYLine* a : AngleLines()) anglesShown = anglesShown && a->Active();
    // Columns are separated by a TAB; a line ends with its last column.
    QString header = QStringLiteral("t, с");
    for (int k = 0; k < 4; ++k)
        if (axis[k]->Active()) header += u'\t' + Texts().Header[k];
    std::vector<Tsp_XYLine*> extra;
    for (Tsp_XYLine* r : RateLines())
        if (r->Active()) extra.push_back(r);
    if (anglesShown)
        for (Tsp_XYLine* a : AngleLines()) extra.push_back(a);
    for (Tsp_XYLine* e : extra) header += u'\t' + LegendName(e->Legend());
    lines->append(header);

    // The rate and angle cells are read below without a bound check, so the rows stop at the
    // shortest of these lines, active or not. Line3 is left out of the minimum, which is why the
    // acceleration cells are checked and may stay empty.
    int rows = std::min(
        {Line0->Count(), Line1->Count(), Line2->Count(), Line_0->Count(), Line_1->Count(), Line_2->Count()});
    if (anglesShown) rows = std::min({rows, IntLine0->Count(), IntLine1->Count(), IntLine2->Count()});
    for (int i = 0; i < rows; ++i) {
        QString text = FormatFloat(FFormatX, Line0->X(i));
        for (Tsp_XYLine* line : axis)
            if (line->Active()) {
                text += u'\t';
                if (i < line->Count()) text += FormatFloat(FFormatY, line->Y(i));
            }
        for (Tsp_XYLine* e : extra) text += u'\t' + FormatFloat(FFormatY, e->Y(i));
        lines->append(text);
    }
}

/*
 * Shows a stream of two-level states as a step line over time and measures intervals on it with
 * two markers. Blocks go from ParseData to the parser, while states handed to AddValues are stored
 * on Line0 and the time axis is adjusted to them. Starting a run hides the markers, the readout
 * and the add button; stopping shows the button again, and its hidden state is what makes
 * Plot0MouseUp ignore clicks during a run. A placed marker keeps its sample index in its tag, from
 * which ExportToList takes the range to write.
 */
#include "TfmG747.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "DeviceTypes.h"
#include "FormatFloat.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tContinueCurve.h"
#include "tDigitalForm.h"
#include "tNearestSample.h"
#include "tReadoutLabel.h"
#include "tSingleStateStream.h"
#include "tStreamMarkers.h"
#include "tZoomHistory.h"

TfmG747::TfmG747(QWidget* owner) : TfmBinMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmG747"));
    FFreq = 100;
    FMinFreq = 100;
    FMaxFreq = 100000;
    FMaxX = 5;

    Plot0 = tDigitalForm::NewPlot(this, QStringLiteral("Plot0"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("Состояние"));
    // The margin of 0.1 beyond the levels 0 and 1 keeps the step line off the edges of the plot.
    Plot0->LeftAxis()->SetMinMax(-0.1, 1.1);
    Plot0->LeftAxis()->SetTicksCount(3);
    Plot0->BottomAxis()->SetMinMax(0, 5);
    Plot0->BottomAxis()->SetTicksCount(11);
    Plot0->SetZoom(zpdHorizontal);
    Plot0->SetPan(zpdHorizontal);
    LockZoomWhileMeasuring({Plot0}, zpdHorizontal);
    tDigitalForm::SetBody(this, Plot0);

    Line0 = new Tsp_XYLine(this);
    Line0->setObjectName(QStringLiteral("Line0"));
    Line0->SetPlot(Plot0);
    LineMarker0 = tDigitalForm::NewMarker(this, Plot0, QStringLiteral("LineMarker0"), QColor(255, 255, 0));
    StaticMarker0 = tDigitalForm::NewMarker(this, Plot0, QStringLiteral("StaticMarker0"), QColor(0, 255, 0));

    auto* label = new tReadoutLabel(cbMDI);
    label->setObjectName(QStringLiteral("lbX0"));
    label->setText(QStringLiteral("0"));
    label->OnDblClick = [this] { lbX0DblClick(); };
    lbX0 = label;
    lbX0->hide();
    // The button enters the bar before the readout, and since AddToBar inserts ahead of the row's
    // last item, it stands to the readout's left.
    sbSignal = tDigitalForm::NewSignalButton(this, [this] { sbSignalClick(); });
    tDigitalForm::AddToBar(this, lbX0);

    // A child of the plot outside any layout, so FormResize has to place it.
    bb0 = new QPushButton(QStringLiteral("+"), Plot0);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setToolTip(QStringLiteral("Добавить точку в таблицу"));
    bb0->setFixedSize(25, 25);
    bb0->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });

    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int) {
        Plot0MouseUp(button, x);
    };
    tZoomHistory::Connect(this, Plot0);

    AddCommandHandler(QStringLiteral("VIEW"), &TfmG747::OnSetView);
    // Installed only once bb0 exists, because a resize of the plot runs FormResize, which moves
    // that button.
    Plot0->installEventFilter(this);
    resize(552, 191);
    LockWhileMeasuring({sbSignal});
    LockActionsWhileMeasuring();
}

TfmG747::~TfmG747() = default;

// A one-letter reply, such as the answer to the VIEW=? sent by Init, ends in TakeViewLetter;
// longer replies go on to the acknowledgement check.
void TfmG747::OnSetView(const QString& request, const QString& reply, bool& handled) {
    if (tDigitalForm::TakeViewLetter(sbSignal, reply, handled)) return;
    // A view set is taken when the sensor acknowledges it.
    if ((request.startsWith(QLatin1String("VIEW=P")) || request.startsWith(QLatin1String("VIEW=N"))) &&
        reply.startsWith(QLatin1String("CONNECT: Ok."))) {
        // VIEW= takes up characters 0 to 4, so character 5 of the request VIEW=P is the letter P.
        sbSignal->setText(request.mid(5, 1));
        handled = true;
    }
}

void TfmG747::ParseData(const std::vector<unsigned char>& bytes) {
    parser_.Parse(bytes, Line0);
}

void TfmG747::Init() {
    TfmBinMeasureMDI::Init();
    LineMarker0->SetVisible(false);
    SendCommand(QStringLiteral("VIEW=?"), CMD_REPLY_BYTE);
}

void TfmG747::SetXLimits(double min, double max) {
    TfmBinMeasureMDI::SetXLimits(min, max);
    // The limits come from FMinX and FMaxX, not from the arguments, and are read after the base
    // call.
    if (Tsp_Axis* a = GetXAxis(Line0)) a->SetMinMax(FMinX, FMaxX);
}

void TfmG747::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    // FFreq is a period in microseconds and is turned into seconds here: the initial 100 becomes
    // 0.0001.
    const double before = tSingleStateStream::Store(Line0, *values, FFreq * 0.001 * 0.001);
    if (!std::isnan(before)) AdjustXAxis(Line0, before);
}

void TfmG747::OnMeasureStart() {
    TfmBinMeasureMDI::OnMeasureStart();
    // A kept step line goes on from its last point's time, a period a sample (tSingleStateStream).
    tContinueCurve::Apply(Line0, GetXAxis(Line0), FMinX, FMaxX);
    LineMarker0->SetVisible(false);
    StaticMarker0->SetVisible(false);
    lbX0->hide();
    bb0->hide();
}

void TfmG747::OnMeasureStop() {
    // Until a right click places the static marker, its position stands at time zero.
    StaticMarker0->SetPosition(0);
    bb0->show();
    FormResize();
    TfmBinMeasureMDI::OnMeasureStop();
}

// Marked points take precedence over the range between the markers; with neither marks nor samples
// only the heading is written.
void TfmG747::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с\t") + Plot0->LeftAxis()->Caption());
    const int count = Line0->Count();
    auto row = [&](int i) {
        lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)));
    };
    if (!FMarkedPoints.empty()) {
        // Sorting a copy writes the rows in sample order and leaves FMarkedPoints as it was.
        std::vector<int> marked = FMarkedPoints;
        std::sort(marked.begin(), marked.end());
        // A mark beyond the line (made before it was cleared) names no point.
        for (int i : marked)
            if (i >= 0 && i < count) row(i);
        return;
    }
    // Past this check count - 1 is at least 0, as std::clamp needs a lower bound no greater than
    // the upper one.
    if (count == 0) return;
    // A hidden marker leaves its end open: sample 0 replaces the static one, the last sample the
    // moving one. The markers may stand in either order, hence the min and max below.
    const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
    const int b = LineMarker0->Visible() ? LineMarker0->Tag() : count - 1;
    const int lo = std::clamp(std::min(a, b), 0, count - 1);
    const int hi = std::clamp(std::max(a, b), 0, count - 1);
    // The ends of the range are written whether or not the state changes there, and between them
    // only samples that differ from the one before. States 0, 0, 1, 1, 1 without markers give the
    // rows of samples 0, 2 and 4.
    row(lo);
    for (int i = lo + 1; i <= hi; ++i)
        if (Line0->Y(i) != Line0->Y(i - 1)) row(i);
    row(hi);
}

void TfmG747::Plot0MouseUp(TMouseButton button, int pixel) {
    if (bb0->isHidden() || !Line0->Active() || Line0->Count() == 0) return;
    Tsp_Axis* axis = Plot0->BottomAxis();
    const double x = axis->ValueFromPixel(pixel);
    const int count = Line0->Count();
    const QString caption = axis->ShownCaption();
    // A right click left of the axis minimum takes the static marker off the plot and measures
    // from time zero, provided the moving marker's index still lies on the line.
    if (x < axis->Min() && button == mbRight && LineMarker0->Tag() < count) {
        StaticMarker0->SetVisible(false);
        StaticMarker0->SetPosition(0);
        StaticMarker0->SetTag(0);
        lbX0->setText(caption + QStringLiteral(" = ") +
                      FormatFloat(FFormatX, tStreamMarkers::Interval(LineMarker0->Position(),
                                                                     StaticMarker0->Position())));
        PostMarkerMoved(StaticMarker0);
        lbX0->show();
        return;
    }
    // A left click in the same place resets both markers and empties the readout.
    if (x < axis->Min() && button == mbLeft) {
        for (Tsp_LineMarker* m : {StaticMarker0, LineMarker0}) {
            m->SetVisible(false);
            m->SetPosition(0);
            m->SetTag(0);
            PostMarkerMoved(m);
        }
        lbX0->clear();
        lbX0->hide();
        return;
    }
    // PlaceMarker treats every button but the left as the right one, so others must stop here.
    if (button != mbLeft && button != mbRight) return;
    tDigitalForm::PlaceMarker(button, Line0, tNearestSample::Find(Line0, x), LineMarker0, StaticMarker0);
    lbX0->setText(tStreamMarkers::ReferenceText(caption, FFormatX, LineMarker0, StaticMarker0, &FormatFloat));
    lbX0->show();
}

void TfmG747::lbX0DblClick() {
    tDigitalForm::CopyText(lbX0);
}

void TfmG747::bb0Click() {
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
}

void TfmG747::sbSignalClick() {
    tDigitalForm::SendSignalView(this, sbSignal);
}

void TfmG747::FormResize() {
    // With the button 25 wide, a plot 500 wide puts it at x = 470, leaving 5 to the right edge.
    bb0->move(Plot0->width() - bb0->width() - 5, 5);
    bb0->raise();
}

bool TfmG747::eventFilter(QObject* watched, QEvent* event) {
    // The event still goes on to the base class, so the plot gets its own resize as well.
    if (watched == Plot0 && event->type() == QEvent::Resize) FormResize();
    return TfmBinMeasureMDI::eventFilter(watched, event);
}

/*
 * Shows two quantities on two time plots, PlotF with LineF and PlotX with LineX, and keeps their
 * views together. A click is turned into a sample index that places the markers and fills the
 * readout for both plots; with sbMarker checked, it moves the horizontal markers of PlotX instead.
 * Horizontal zooming and panning are copied to the other plot, and a double click undoes a zoom on
 * both. A double click on the status bar switches LineC, the first quantity less its block means,
 * on PlotX.
 */
#include "TfmD077.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tStreamMarkers.h"
#include "tPlotStyle.h"
#include "tZoomHistory.h"

namespace {

tTwoQuantityModel D077Model() {
    tTwoQuantityModel m;
    m.XYPage = false;
    m.Channels = {QStringLiteral("Абсолютное давление"), QStringLiteral("Пульсации")};
    m.TimeLeft1 = QStringLiteral("P, мм рт. ст.");
    m.TimeLeft2 = QStringLiteral("Давление");
    m.PostsMarkerMoves = false;
    m.PostsPointAdded = false;
    return m;
}

Tsp_LineMarker* HorizontalMarker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour) {
    Tsp_LineMarker* m = tStreamMarkers::Create(owner, plot, QString::fromLatin1(name), colour);
    m->SetOrientation(Tsp_LineMarker::moHorizontal);
    m->SetAxis(Tsp_Axis::akLeft);
    m->SetTag(-1);
    return m;
}

}  // namespace

TfmD077::TfmD077(QWidget* owner) : TfmTwoQuantity(owner, D077Model()) {
    setObjectName(QStringLiteral("fmD077"));
    LineC = tPlotStyle::CreateLine(this, PlotX, QStringLiteral("LineC"), Qt::darkCyan);
    LineC->SetActive(false);
    hStaticMarkerX = HorizontalMarker(this, PlotX, "hStaticMarkerX", Qt::blue);
    hLineMarkerX = HorizontalMarker(this, PlotX, "hLineMarkerX", Qt::magenta);
    for (Tsp_XYPlot* plot : {PlotF, PlotX}) {
        plot->SetPanCursor(Qt::PointingHandCursor);
        plot->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) { PlotAxisZoom(axis, canZoom); };
        plot->OnDblClick = [this](Tsp_XYPlot* p) { PlotDblClick(p); };
        plot->OnMouseMove = [this](Tsp_XYPlot* p, TShiftState, int, int) { PlotMouseMove(p); };
    }
    sbMarker = new QToolButton(cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setCheckable(true);
    sbMarker->setText(QStringLiteral("↕"));
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    tBarControls::Place(this, sbMarker);
    tbYAxis->hide();
    // The status bar's double clicks reach stbDataDblClick through eventFilter.
    stbData->installEventFilter(this);
    LockWhileMeasuring({sbMarker});
}

void TfmD077::SetYLimits(double min, double max) {
    // Only the current channel's plot: the experiment's limits reach whichever channel is selected.
    (OnFirstChannel() ? PlotF : PlotX)->LeftAxis()->SetMinMax(min, max);
}

void TfmD077::ApplyRange2ToAxes() {
    // Going through SetYLimits, the second range reaches PlotX only while the second channel is
    // selected.
    SetYLimits(FMin2, FMax2);
}

void TfmD077::InitExperiment(const tMySensor& sensor) {
    // The qualified call goes straight to TfmDatMeasureMDI; an override in TfmTwoQuantity does not
    // run.
    TfmDatMeasureMDI::InitExperiment(sensor);
}

void TfmD077::OnMeasureStart() {
    TfmTwoQuantity::OnMeasureStart();
    // Hiding the markers also resets the readout: PlotMouseUp shows a difference only while the
    // other marker is visible, so the first click after a start gives a plain value.
    for (Tsp_LineMarker* m : {hStaticMarkerX, hLineMarkerX}) {
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    }
}

// The label and the status bar can show different times: lastTime goes to the label, statusTime to
// the status bar. lastFromStatic chooses the caption for the label alone.
void TfmD077::VerticalReadout(int index, double lastTime, bool lastFromStatic, double statusTime) {
    // The captions as the plots show them, in the active language.
    const QString p =
        PlotF->LeftAxis()->ShownCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, LineF->Y(index));
    const QString q =
        PlotX->LeftAxis()->ShownCaption() + QStringLiteral(" = ") + FormatFloat(FFormat2, LineX->Y(index));
    // A time from the static marker is named so ("dt, с") only while that marker shows; a pair's own
    // time, and the moving marker's without it, by the time axis's caption.
    const QString time = PlotF->BottomAxis()->ShownCaption() + QStringLiteral(" = ");
    const QString fromStatic = StaticMarkerF->Visible() ? QStringLiteral("d") + time : time;
    lbData->setText(p + QStringLiteral("\r\n") + q + QStringLiteral("\r\n") +
                    (lastFromStatic ? fromStatic : time) + FormatFloat(FFormatX, lastTime));
    lbData->show();
    stbData->showMessage(p + u'\t' + q + u'\t' + fromStatic + FormatFloat(FFormatX, statusTime));
}

void TfmD077::PlotMouseUp(Tsp_XYPlot* plot, TMouseButton button, int x, int y) {
    if (bb1->isHidden() || (plot != PlotF && plot != PlotX)) return;
    const QString caption = PlotX->LeftAxis()->ShownCaption();
    if (sbMarker->isChecked()) {
        if (plot != PlotX) return;
        const double v = PlotX->LeftAxis()->ValueFromPixel(y);
        if (button == mbLeft) {
            hLineMarkerX->SetPosition(v);
            hLineMarkerX->SetVisible(true);
            // The difference is moving minus static here and in the right-button branch. With the
            // moving marker at 740 and the static one at 700, both show 40, whichever was placed
            // last.
            lbData->setText(hStaticMarkerX->Visible()
                                ? QStringLiteral(" d") + caption + QStringLiteral(" = ") +
                                      FormatFloat(FFormatY, v - hStaticMarkerX->Position())
                                : u' ' + caption + QStringLiteral(" = ") + FormatFloat(FFormatY, v));
            lbData->show();
        } else if (button == mbRight) {
            hStaticMarkerX->SetPosition(v);
            hStaticMarkerX->SetVisible(true);
            lbData->setText(hLineMarkerX->Visible()
                                ? QStringLiteral(" d") + caption + QStringLiteral(" = ") +
                                      FormatFloat(FFormatY, hLineMarkerX->Position() - v)
                                : u' ' + caption + QStringLiteral(" = ") + FormatFloat(FFormatY, v));
            lbData->show();
        }
        // The status bar gets the clicked value itself, even when the label shows a difference.
        stbData->showMessage(caption + QStringLiteral(" = ") + FormatFloat(FFormatY, v));
        return;
    }
    Tsp_XYLine* line = plot == PlotF ? LineF : LineX;
    // A click on an empty plot marks nothing.
    if (line->Count() == 0) return;
    // The index found on the clicked line is used for both lines, so their samples must correspond
    // by index.
    const int p = NearestPair(line, GetXAxis(line)->ValueFromPixel(x), 0, false);
    if (button == mbLeft) {
        // The markers are placed before the readout, because the interval is taken from their
        // positions.
        PlaceMarkers(true, p);
        VerticalReadout(p, LineF->X(p), false,
                        tStreamMarkers::Interval(LineMarkerF->Position(), StaticMarkerF->Position()));
    } else if (button == mbRight) {
        PlaceMarkers(false, p);
        // The interval needs both ends, so a moving marker that is still hidden is put on the
        // first sample and shown.
        for (Tsp_LineMarker* m : {LineMarkerF, LineMarkerX}) {
            if (m->Visible()) continue;
            m->SetPosition(LineF->X(0));
            m->SetTag(0);
            m->SetVisible(true);
        }
        const double d = tStreamMarkers::Interval(LineMarkerF->Position(), StaticMarkerF->Position());
        VerticalReadout(p, d, true, d);
    }
}

void TfmD077::PlotAxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (!canZoom || !axis) return;
    PushAxisLimits(axis);
    // A vertical zoom stays on its own plot, since the two left axes carry different quantities.
    if (!axis->IsHorizontal()) return;
    Tsp_Axis* other = Other(axis->Plot())->Axis(axis->Kind());
    // The other axis's limits are pushed while they are still the old ones; the deferred copy
    // below overwrites them.
    PushAxisLimits(other);
    // The plot sets the zoomed axis after this call: the other follows once it has.
    QPointer<Tsp_Axis> from(axis), to(other);
    // Qt drops the call if this window is destroyed first; the guarded pointers cover an axis that
    // is gone by then.
    QTimer::singleShot(0, this, [from, to] {
        if (from && to) to->SetMinMax(from->Min(), from->Max());
    });
}

void TfmD077::PlotDblClick(Tsp_XYPlot* plot) {
    if (plot != PlotF && plot != PlotX) return;
    for (Tsp_XYPlot* p : {plot, Other(plot)}) tZoomHistory::Undo(this, p);
}

void TfmD077::PlotMouseMove(Tsp_XYPlot* plot) {
    if (plot != PlotF && plot != PlotX) return;
    if (plot->Pan() == zpdNone || !plot->IsPanning()) return;
    Tsp_XYPlot* other = Other(plot);
    // Only the time axis follows the pan, and this handler pushes no limits for it.
    other->BottomAxis()->SetMinMax(plot->BottomAxis()->Min(), plot->BottomAxis()->Max());
    other->Repaint();
}

void TfmD077::stbDataDblClick() {
    if (PlotX->Pan() == zpdNone) return;
    // Each switch-on recalculates the curve from the samples LineF holds at that moment; switching
    // off leaves its points in place.
    LineC->SetActive(!LineC->Active());
    if (!LineC->Active()) return;
    LineC->Clear();
    const int count = LineF->Count();
    // If kBlock were 10, 35 samples would give blocks at 0, 10 and 20, and the last five samples
    // no point. With no more than kBlock samples the curve stays empty.
    for (int s = 0; s < count - kBlock; s += kBlock) {
        double sum = 0.0;
        for (int i = s; i < s + kBlock; ++i) sum += LineF->Y(i);
        const double mean = sum / kBlock;
        // Each block gives one point at the time of its middle sample: a middle value of 102 with
        // a mean of 100 is drawn as 2.
        LineC->AddXY(LineF->X(s + kBlock / 2), LineF->Y(s + kBlock / 2) - mean);
    }
}

bool TfmD077::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stbData && event->type() == QEvent::MouseButtonDblClick) {
        stbDataDblClick();
        // Returning true ends the event here, so the status bar does not handle it as well.
        return true;
    }
    return TfmTwoQuantity::eventFilter(watched, event);
}

/*
 * Fits the two-quantity window to volume and temperature sensors through a model and a few
 * overrides. While a run goes on, the base passes the mean volumes through ZeroOffset; before it,
 * IsReadyToStart asks the sensor and leaves the answer in FReady. Marker moves arrive as a time,
 * so both Sync methods look up the nearest pair in this window's own LineF.
 */
#include "TfmS617.h"

#include <QPushButton>
#include <QToolButton>

#include "DeviceTypes.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tStreamMarkers.h"

namespace {

tTwoQuantityModel S617Model() {
    tTwoQuantityModel m;
    m.SetQuantities(QStringLiteral("V(T)"), QStringLiteral("V(t); T(t)"), QStringLiteral("V, мл"),
                    QStringLiteral("T, °C"));
    // The lower time plot's caption is wider by a space.
    m.TimeLeft2 = QStringLiteral("T,  °C");
    m.FirstPage = 1;
    m.Channels = {QStringLiteral("Объем"), QStringLiteral("Температура")};
    m.Format2 = QStringLiteral("0.0#");
    m.LimitsAreRange2 = true;
    m.ReadsFormat2 = true;
    return m;
}

}  // namespace

TfmS617::TfmS617(QWidget* owner) : TfmTwoQuantity(owner, S617Model()) {
    setObjectName(QStringLiteral("fmS617"));
    AddRequestHandler(QStringLiteral("READY=?"), &TfmS617::OnGetReady);
    sbZero = tBarControls::ZeroToggle(this);
    LockWhileMeasuring({sbZero});
}

void TfmS617::Init() {
    TfmTwoQuantity::Init();
    if (GetModelCode() == QStringLiteral("S617")) sbZero->hide();
}

double TfmS617::ZeroOffset(double a1) {
    if (!sbZero->isChecked()) return a1;
    if (LineF->Count() == 0) FZero = a1;
    return a1 - FZero;
}

bool TfmS617::IsReadyToStart() {
    // -1 stands for no answer yet; OnGetReady replaces it with 1 or 0.
    FReady = -1;
    SendCommand(QStringLiteral("READY=?"), CMD_REPLY_BYTE);
    // The answer comes inside the call; none (an error reply, no device) means not ready.
    if (FReady < 0) FReady = 0;
    return TfmTwoQuantity::IsReadyToStart();
}

void TfmS617::OnGetReady(const QString&, const QString& reply, bool& handled) {
    FReady = !reply.isEmpty() && reply.at(0) == u'Y' ? 1 : 0;
    handled = true;
}

void TfmS617::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int p = NearestPair(LineF, source->Position(), 0, false);
    if (p < 0) return;
    PlaceMarkers(false, p);
    // Moving markers already shown keep their place; the others go to the first pair, by
    // temperature on the XY plot and by time elsewhere.
    for (Tsp_LineMarker* m : {LineMarkerF, LineMarkerX, LineMarkerFX}) {
        if (m->Visible()) continue;
        m->SetPosition(m == LineMarkerFX ? LineFX->X(0) : LineF->X(0));
        m->SetTag(0);
        m->SetVisible(true);
    }
    ShowReadout(p, tStreamMarkers::Interval(LineMarkerF->Position(), StaticMarkerF->Position()));
}

void TfmS617::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int p = NearestPair(LineF, source->Position(), 0, false);
    if (p < 0) return;
    PlaceMarkers(true, p);
    ShowReadout(p, tStreamMarkers::Interval(LineF->X(p), StaticMarkerF->Position()));
}

void TfmS617::AddToProcess() {
    // bb0 is hidden during a run, so no point is added then.
    if (bb0->isHidden() || LineFX->Count() == 0) return;
    AddXYPoint(bb0);
}

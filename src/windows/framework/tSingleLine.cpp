/*
 * Builds one plot with its line, markers, readout and add button from a tLook, then carries them
 * through each measurement. Build fills the component pointers while the constructor is still
 * setting up Markers. StartLine hides the markers and the button and continues or clears the line,
 * FollowNewest keeps the last point in view, and StopLine brings the button back. Whether bb0 is
 * hidden is state the handlers share: it decides if clicks may place markers and if AddMarkedPoint
 * writes a point.
 */
#include "tSingleLine.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "PlainStreamPlot.h"
#include "TfmDatMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tContinueCurve.h"
#include "tPlotButtons.h"
#include "tPlotStyle.h"
#include "tPointAddedNotice.h"
#include "tStreamExport.h"
#include "tTextCopy.h"
#include "tZoomHistory.h"

namespace {

Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour, int width,
                       bool horizontal) {
    Tsp_LineMarker* m = tStreamMarkers::Create(owner, plot, QString::fromLatin1(name), colour, width);
    if (horizontal) {
        m->SetOrientation(Tsp_LineMarker::moHorizontal);
        m->SetAxis(Tsp_Axis::akLeft);
    }
    return m;
}

// The readout in bold 16-pixel Tahoma, taking the free width of the bar's first row.
QLabel* LargeReadout(TfmDatMeasureMDI* w) {
    QLabel* label = tBarControls::Readout(w, 1);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return label;
}

// Gives null both for a marker the look left out and for one that is hidden, so WriteMarkedPoint
// passes on a horizontal marker only while it shows.
Tsp_LineMarker* IfShown(Tsp_LineMarker* marker) {
    return marker && marker->Visible() ? marker : nullptr;
}

}  // namespace

// Members are initialised in the order of their declaration, and Build relies on it: window_ is
// already set, and the horizontal markers and sbMarker have had their null defaults, which would
// otherwise wipe out what Build assigns. The three flags come after Markers, so Build reads look
// instead of them.
tSingleLine::tSingleLine(TfmDatMeasureMDI* window, const tLook& look)
    : window_(window),
      Markers(Build(look)),
      tagNewest_(look.tagNewest),
      followsMarkers_(look.followsMarkers),
      addsAndExports_(look.addsAndExports) {
    window_->body_ = this;
}

tSingleLine::~tSingleLine() {
    // The window base outlives its body while the window is taken down.
    window_->body_ = nullptr;
}

tStreamMarkers tSingleLine::Build(const tLook& look) {
    TfmDatMeasureMDI* w = window_;
    if (look.streamPlot) {
        Plot0 = tPlotStyle::CreateTimePlot(w, look.yCaption);
    } else {
        Plot0 = CreatePlainStreamPlot(w);
        Tsp_Axis* left = Plot0->LeftAxis();
        Tsp_Axis* bottom = Plot0->BottomAxis();
        if (!look.yCaption.isEmpty()) left->SetCaption(look.yCaption);
        if (!look.xCaption.isEmpty()) bottom->SetCaption(look.xCaption);
        left->SetTicksCount(look.yTicks);
        bottom->SetTicksCount(11);
        if (look.grid) tPlotStyle::GridAxes({left, bottom}, look.labelFormat);
    }
    // The call goes through the virtual Plot0MouseUp, so a derived window's override receives the
    // click.
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    tZoomHistory::Connect(w, Plot0);
    w->LockActionsWhileMeasuring();
    w->LockZoomWhileMeasuring({Plot0});

    Line0 = tPlotStyle::CreateLine(w, Plot0, QStringLiteral("Line0"), Qt::red);
    if (look.pointSymbols) {
        TPointAttr points = Line0->PointAttr();
        points.Kind = ptDiagCross;
        points.Visible = true;
        Line0->SetPointAttr(points);
    }
    LineMarker0 = look.streamPlot ? tStreamMarkers::CreateMoving(w, Plot0)
                                  : Marker(w, Plot0, "LineMarker0", QColor(255, 255, 0), 2, false);
    if (look.marking)
        StaticMarker0 = Marker(w, Plot0, "StaticMarker0", QColor(0, 255, 0), look.staticPen, false);
    if (look.horizontal) {
        hLineMarker0 = Marker(w, Plot0, "hLineMarker0", QColor(255, 0, 255), look.staticPen, true);
        hStaticMarker0 = Marker(w, Plot0, "hStaticMarker0", QColor(0, 0, 255), look.staticPen, true);
    }

    lbData = look.streamPlot ? LargeReadout(w) : tBarControls::Readout(w);
    tTextCopy::CopyOnDoubleClick(lbData);
    if (look.horizontal) {
        sbMarker = new QToolButton(w->cbMDI);
        sbMarker->setObjectName(QStringLiteral("sbMarker"));
        sbMarker->setCheckable(true);
        sbMarker->setText(QStringLiteral("↕"));
        sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
        sbMarker->hide();
        tBarControls::Place(w, sbMarker);
    }

    if (look.marking) {
        bb0 = new QPushButton(QStringLiteral("+"), w);
        bb0->setObjectName(QStringLiteral("bb0"));
        if (!look.addHint.isEmpty()) bb0->setToolTip(look.addHint);
        bb0->setFixedSize(look.addButton);
        bb0->hide();
        QObject::connect(bb0, &QPushButton::clicked, w, [this] { bb0Click(); });
    }

    tStreamMarkers markers(w, Plot0, Line0, LineMarker0, StaticMarker0, lbData, look.style);
    markers.MarginReset = look.marginReset;
    markers.MarginAtSample = look.marginAtSample;
    // The window's table is its marked samples, or those between the markers (ExportMarked).
    markers.PartTable = look.addsAndExports;
    if (look.horizontal) markers.SetHorizontal(hLineMarker0, hStaticMarker0, sbMarker);
    return markers;
}

// ---- handlers ----

void tSingleLine::Plot0MouseUp(TMouseButton button, int x, int y) {
    // Markers are set between measurements only.
    if (bb0 && bb0->isHidden()) return;
    Markers.MouseUp(button, x, y);
}

// The point is written before the notice is posted. AddMarkedPoint calls WriteMarkedPoint directly
// and posts nothing, so a point added that way does not set off another notice.
void tSingleLine::bb0Click() {
    WriteMarkedPoint();
    tPointAddedNotice::Post(window_->Tag);
}

void tSingleLine::Plot0DblClick() {
    tZoomHistory::Undo(window_, Plot0);
}

void tSingleLine::FormResize() {
    if (bb0) tPlotButtons::PlaceAddButton(window_->cbMDI, Plot0, bb0);
}

QString tSingleLine::XCaption() const {
    return Markers.XCaption();
}

QString tSingleLine::YCaption() const {
    return Markers.YCaption();
}

void tSingleLine::ShowStatus(double y) const {
    Markers.ShowStatus(y);
}

// ---- limits and values ----

bool tSingleLine::LastValue(int channel, double* value) const {
    if (channel != 0 || Line0->Count() == 0) return false;
    // A null value asks only whether there is a point.
    if (value) *value = Line0->Y(Line0->Count() - 1);
    return true;
}

// Reads the limits from the window, so they must be stored there first, as
// tSingleLineWindow::SetXLimits does by calling its base before this.
void tSingleLine::ShowXLimits() {
    Plot0->BottomAxis()->SetMinMax(window_->FMinX, window_->FMaxX);
}

void tSingleLine::ShowYLimits() {
    Plot0->LeftAxis()->SetMinMax(window_->FMinY, window_->FMaxY);
}

void tSingleLine::FollowNewest() {
    const int n = Line0->Count();
    if (n == 0) return;
    // The Tag is a zero-based sample index: with 50 points in the line it becomes 49.
    if (tagNewest_) LineMarker0->SetTag(n - 1);
    window_->AdjustXAxis(Line0, Line0->X(n - 1));
    window_->AdjustYAxis(Line0, Line0->Y(n - 1));
}

// ---- measuring ----

void tSingleLine::StartLine(bool continueCurve) {
    // With bb0 hidden, Plot0MouseUp and AddMarkedPoint do nothing in a marking window until
    // StopLine shows it again.
    HideMarking();
    if (continueCurve)
        ContinueLine();
    else
        ClearLine();
}

void tSingleLine::ContinueLine() {
    // Apply is given the bottom axis and the X limits, so only the left axis is left to set;
    // calling ShowXLimits afterwards would undo the page it chose.
    tContinueCurve::Apply(Line0, Plot0->BottomAxis(), window_->FMinX, window_->FMaxX);
    ShowYLimits();
}

void tSingleLine::ClearLine() {
    Line0->Clear();
    ShowXLimits();
    ShowYLimits();
}

void tSingleLine::HideMarking() {
    Markers.Hide();
    if (bb0) bb0->hide();
}

void tSingleLine::StopLine() {
    // bb0 and StaticMarker0 are both made under look.marking, so this one test covers the marker's
    // use below.
    if (!bb0) return;
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    bb0->show();
    FormResize();
}

// ---- processing table and export ----

void tSingleLine::WriteMarkedPoint() {
    window_->AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, IfShown(hLineMarker0),
                             IfShown(hStaticMarker0));
}

void tSingleLine::AddMarkedPoint() {
    // isHidden tells whether the button itself was hidden, not whether it can be seen, so a point
    // is still added while the window around it is off screen.
    if (bb0 && !bb0->isHidden()) WriteMarkedPoint();
}

void tSingleLine::ExportMarked(QStringList* lines) {
    tStreamExport::MarkedOrBounded(window_, XCaption() + u'\t' + YCaption(), Line0, LineMarker0,
                                   StaticMarker0, lines);
}

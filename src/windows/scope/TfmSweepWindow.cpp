/*
 * Builds the parts of a one-plot sweep window and carries them through a run. CreatePlot has to
 * come before the markers, which attach to Plot0, and Line0 has to exist before limits are set, a
 * run starts or the plot is clicked. The start of a run clears the line and hides the markers and
 * bb0; the stop shows and places bb0 again. The hidden state of that button is also what keeps
 * plot clicks out during a run.
 */
#include "TfmSweepWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tSweepMarkers.h"
#include "tZoomHistory.h"

TfmSweepWindow::TfmSweepWindow(QWidget* owner) : TfmDatMeasureMDI(owner) {}

TfmSweepWindow::~TfmSweepWindow() = default;

int TfmSweepWindow::DirectionIndex(const QString& reply) {
    // An empty reply gives a null character, which matches neither letter and ends as -1.
    // Characters after the first are ignored.
    const QChar c = reply.isEmpty() ? QChar() : reply.at(0);
    return c == u'D' ? 1 : c == u'U' ? 0 : -1;
}

// ---- parts ----

void TfmSweepWindow::CreatePlot(int look) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The first spacer gives its room to the plot. takeAt hands the item over to the caller, hence
    // the delete, and the loop stops there because the later indexes have shifted.
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            delete layout->takeAt(i);
            break;
        }
    Plot0 = new Tsp_XYPlot(this);
    LockActionsWhileMeasuring();
    LockZoomWhileMeasuring({Plot0});
    Plot0->setObjectName(QStringLiteral("Plot0"));
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {Plot0->LeftAxis(), Plot0->BottomAxis()}) {
        axis->SetTicksCount(11);
        // look is a set of bits: 5, for instance, asks for rounded labels (1) and equal divisions
        // (4).
        if (look & plRoundLabels) axis->SetLabelFormat(QStringLiteral("###0.##"));
        axis->SetGridAttr(grid);
        if (look & plNoTickLabels) axis->SetNoTicksLabel(true);
        if (look & plEqualDivisions) axis->SetEqualDivisions(true);
    }
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    tZoomHistory::Connect(this, Plot0);
    layout->insertWidget(1, Plot0, 1);
}

Tsp_LineMarker* TfmSweepWindow::CreateMarker(const char* name, const QColor& colour, bool horizontal,
                                             bool beforeSeries) {
    auto* m = new Tsp_LineMarker(this);
    m->setObjectName(QString::fromLatin1(name));
    m->SetOrientation(horizontal ? Tsp_LineMarker::moHorizontal : Tsp_LineMarker::moVertical);
    // The pen width is read at this moment, so a later change of FMarkerPenWidth does not reach
    // markers already made.
    m->SetPen(QPen(colour, FMarkerPenWidth));
    m->SetVisible(false);
    if (beforeSeries) m->SetWhenDraw(Tsp_PlotMarker::wdBeforeSeries);
    m->SetPlot(Plot0);
    return m;
}

void TfmSweepWindow::CreateSweepMarkers() {
    LineMarker0 = CreateMarker("LineMarker0", QColor(255, 255, 0), false);
    StaticMarker0 = CreateMarker("StaticMarker0", QColor(0, 255, 0), false);
    hLineMarker0 = CreateMarker("hLineMarker0", QColor(255, 0, 255), true);
    hStaticMarker0 = CreateMarker("hStaticMarker0", QColor(0, 0, 255), true);
}

QHBoxLayout* TfmSweepWindow::ControlRow() const {
    // Relies on the control bar having a vertical layout whose first item is a horizontal row. The
    // casts do not check this, so a change to that bar must be followed here.
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    return static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
}

void TfmSweepWindow::AddToControlRow(QWidget* widget) {
    QHBoxLayout* row = ControlRow();
    // Keeps the row's last item last: with four items the widget goes in at index 3 and the old
    // fourth becomes the fifth.
    row->insertWidget(row->count() - 1, widget);
}

void TfmSweepWindow::CreateReadout() {
    lbData = new QLabel(cbMDI);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->hide();
    ControlRow()->insertWidget(0, lbData);
}

void TfmSweepWindow::CreateMarkerToggle() {
    sbMarker = new QToolButton(cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setText(QStringLiteral("|"));
    sbMarker->setCheckable(true);
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    AddToControlRow(sbMarker);
    LockWhileMeasuring({sbMarker});
}

void TfmSweepWindow::CreateLevelToggle() {
    sbLevel = new QToolButton(cbMDI);
    sbLevel->setObjectName(QStringLiteral("sbLevel"));
    sbLevel->setText(QStringLiteral("Интегрирование"));
    sbLevel->setCheckable(true);
    AddToControlRow(sbLevel);
}

QPushButton* TfmSweepWindow::CreateGlyphButton(const char* name, const QString& text, const QString& hint) {
    // The button belongs to the window and to no layout, so its place has to be set by hand, as
    // FormResize does for bb0.
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(24, 24);
    b->setToolTip(hint);
    b->hide();
    return b;
}

void TfmSweepWindow::CreateAddButton() {
    bb0 = CreateGlyphButton("bb0", QStringLiteral("+"), QString());
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(bb0); });
}

void TfmSweepWindow::HideLimitBars() {
    tbXAxis->hide();
    tbYAxis->hide();
    edAVG->hide();
}

// ---- limits ----

void TfmSweepWindow::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    // The axis takes what the base call left in FMinX and FMaxX, not the arguments, so the base
    // call has to come first.
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

void TfmSweepWindow::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
}

// ---- the level view ----

bool TfmSweepWindow::LevelView() const {
    // A window that made no level toggle has a null sbLevel and counts as showing sweeps.
    return sbLevel && sbLevel->isChecked();
}

bool TfmSweepWindow::SendLevelView() {
    // The mode goes out ahead of the questions, so that the periods are asked for after the
    // switch.
    return SendInOrder({{LevelView() ? "LEVEL=1" : "LEVEL=0", CMD_REPLY_NONE},
                        {"MIN_FREQ=?", CMD_REPLY_TEXT},
                        {"MAX_FREQ=?", CMD_REPLY_TEXT},
                        {"FREQ=?", CMD_REPLY_TEXT}});
}

bool TfmSweepWindow::TakeLevelReply(const QString& reply, bool& handled) {
    // Both the raw byte 1 and the digit "1" press the toggle. A reply of another length leaves the
    // toggle as it is and still counts as handled.
    if (reply.size() == 1) {
        const char16_t c = reply.at(0).unicode();
        if (c != 0 && c != 1 && c != u'0' && c != u'1') {
            MessageBox(QStringLiteral("Unknown LEVEL response."), QStringLiteral("Warning"),
                       MB_ICONWARNING | MB_LAB_STYLE);
            return false;
        }
        sbLevel->setChecked(c == 1 || c == u'1');
    }
    handled = true;
    return true;
}

void TfmSweepWindow::ClearReadouts() {
    stbData->clearMessage();
    lbData->clear();
    lbData->hide();
}

// ---- measuring ----

void TfmSweepWindow::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    Line0->Clear();
    // Position and tag go back to zero along with the visibility, so no sample index of the last
    // run is carried into the new one.
    for (Tsp_LineMarker* m : {LineMarker0, hLineMarker0, StaticMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    }
    bb0->hide();
}

void TfmSweepWindow::OnMeasureStop() {
    ShowAddButtons();
    FormResize();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmSweepWindow::MarkTrigger(int samples) {
    // FFreq is used as a sampling period, not a frequency: 50 samples at a period of 20 put the
    // marker at 50 * 20 * 0.001 = 1.0 on the time axis. The tag keeps the sample number itself.
    StaticMarker0->SetPosition(samples * FFreq * 0.001);
    StaticMarker0->SetTag(samples);
}

void TfmSweepWindow::ShowAddButtons() {
    bb0->show();
}

// ---- markers and adding ----

void TfmSweepWindow::Plot0MouseUp(TMouseButton button, int x, int y) {
    // A hidden bb0 stands for a run in progress. isHidden asks whether the button itself was
    // hidden, so a window that is merely not on screen does not count.
    if (bb0->isHidden() || Line0->Count() == 0) return;
    const tSweepMarkers markers{*this, hLineMarker0, hStaticMarker0, stbData, sbMarker};
    markers.MouseUp(button, GetXAxis(Line0)->ValueFromPixel(x), GetYAxis(Line0)->ValueFromPixel(y), FFormatX,
                    FFormatY);
}

void TfmSweepWindow::bb0Click(QObject* sender) {
    AddPointToTable(sender, LineMarker0, StaticMarker0, Line0, true, hLineMarker0, hStaticMarker0);
}

void TfmSweepWindow::AnnounceAddedPoint() {
    // The event is handled later from the event loop, which then deletes it; it must therefore
    // come from new and not be touched after posting.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, Tag, 0));
}

void TfmSweepWindow::FormResize() {
    // A resize can arrive before the window has built its plot and button.
    if (!bb0 || !Plot0) return;
    // A plot at x 10 and 600 wide puts the 24 wide button at 10 + 600 - 24 - 5 = 581. The button
    // lies over the plot, so it is raised to stay in sight.
    bb0->move(Plot0->x() + Plot0->width() - bb0->width() - 5, Plot0->y() + 5);
    bb0->raise();
}

void TfmSweepWindow::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

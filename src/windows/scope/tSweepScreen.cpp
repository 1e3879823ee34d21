/*
 * Builds the parts of a sweep window and carries them through each run. Some parts land in the
 * tMarkedPlot handed in by the window, the rest in the screen's own fields, so window and screen
 * work on the same objects. CreatePlot comes first, because the markers attach to Plot0; the line
 * itself is not made here and must exist before a run starts or limits are shown. Start hides the
 * add button and ShowAddButton brings it back, and that button's state also decides whether
 * MouseUp answers clicks.
 */
#include "tSweepScreen.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "DeviceTypes.h"
#include "Dialogs.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "StringTable.h"
#include "TfmDatMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tMarkedPlot.h"
#include "tSweepMarkers.h"
#include "tZoomHistory.h"

tSweepScreen::tSweepScreen(TfmDatMeasureMDI* window, tMarkedPlot* plot) : window_(window), plot_(plot) {}

// Only the first character counts, and case matters: "DOWN" gives 1, "U" gives 0, while "d" and an
// empty reply give -1.
int tSweepScreen::DirectionIndex(const QString& reply) {
    const QChar c = reply.isEmpty() ? QChar() : reply.at(0);
    return c == u'D' ? 1 : c == u'U' ? 0 : -1;
}

// ---- parts ----

void tSweepScreen::CreatePlot(int look, TMouseUp mouseUp) {
    // The cast is unchecked: the window's layout has to be a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(window_->layout());
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            // takeAt hands the item over, so it is deleted here. The loop must stop afterwards,
            // since the remaining items have moved down by one. Only the first spacer goes.
            delete layout->takeAt(i);
            break;
        }
    plot_->Plot0 = new Tsp_XYPlot(window_);
    Tsp_XYPlot* plot = plot_->Plot0;
    window_->LockActionsWhileMeasuring();
    window_->LockZoomWhileMeasuring({plot});
    plot->setObjectName(QStringLiteral("Plot0"));
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis()}) {
        axis->SetTicksCount(11);
        // look is a sum of TPlotLook bits: 5 means rounded labels (1) with equal divisions (4).
        if (look & plRoundLabels) axis->SetLabelFormat(QStringLiteral("###0.##"));
        axis->SetGridAttr(grid);
        if (look & plNoTickLabels) axis->SetNoTicksLabel(true);
        if (look & plEqualDivisions) axis->SetEqualDivisions(true);
    }
    plot->SetZoomShiftKeys(ssAlt);
    // The default handler keeps a pointer to this screen, so the screen has to live as long as the
    // plot can report clicks.
    if (!mouseUp) mouseUp = [this](TMouseButton button, int x, int y) { MouseUp(button, x, y); };
    plot->OnMouseUp = [mouseUp](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        mouseUp(button, x, y);
    };
    tZoomHistory::Connect(window_, plot);
    // Goes in behind the layout's first item; the stretch of 1 claims the free height the spacer
    // used to take.
    layout->insertWidget(1, plot, 1);
}

Tsp_LineMarker* tSweepScreen::CreateMarker(const char* name, const QColor& colour, bool horizontal,
                                           bool beforeSeries) {
    auto* m = new Tsp_LineMarker(window_);
    m->setObjectName(QString::fromLatin1(name));
    m->SetOrientation(horizontal ? Tsp_LineMarker::moHorizontal : Tsp_LineMarker::moVertical);
    // The width is read once here; changing MarkerPenWidth later leaves existing markers as they
    // are.
    m->SetPen(QPen(colour, MarkerPenWidth));
    m->SetVisible(false);
    if (beforeSeries) m->SetWhenDraw(Tsp_PlotMarker::wdBeforeSeries);
    // Takes Plot0 as it stands at this moment, which is why the plot has to be made before its
    // markers.
    m->SetPlot(plot_->Plot0);
    return m;
}

void tSweepScreen::CreateSweepMarkers() {
    plot_->LineMarker0 = CreateMarker("LineMarker0", QColor(255, 255, 0), false);
    plot_->StaticMarker0 = CreateMarker("StaticMarker0", QColor(0, 255, 0), false);
    hLineMarker0 = CreateMarker("hLineMarker0", QColor(255, 0, 255), true);
    hStaticMarker0 = CreateMarker("hStaticMarker0", QColor(0, 0, 255), true);
}

// Both casts are unchecked: cbMDI must have a vertical layout whose first item is a horizontal
// one.
QHBoxLayout* tSweepScreen::ControlRow() const {
    auto* bar = static_cast<QVBoxLayout*>(window_->cbMDI->layout());
    return static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
}

void tSweepScreen::AddToControlRow(QWidget* widget) {
    QHBoxLayout* row = ControlRow();
    // With four items in the row the widget gets index 3 and the old last item moves to 4, so
    // widgets added one after another keep their order.
    row->insertWidget(row->count() - 1, widget);
}

void tSweepScreen::CreateReadout() {
    plot_->lbData = new QLabel(window_->cbMDI);
    plot_->lbData->setObjectName(QStringLiteral("lbData"));
    plot_->lbData->setProperty(tBarControls::kReadoutProperty, true);
    plot_->lbData->hide();
    // Index 0 is also where CreateLevelToggle inserts, so whichever of the two runs later stands
    // first.
    ControlRow()->insertWidget(0, plot_->lbData);
}

void tSweepScreen::CreateMarkerToggle() {
    sbMarker = new QToolButton(window_->cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setText(QStringLiteral("|"));
    sbMarker->setCheckable(true);
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    AddToControlRow(sbMarker);
    window_->LockWhileMeasuring({sbMarker});
}

void tSweepScreen::CreateLevelToggle() {
    sbLevel = new QToolButton(window_->cbMDI);
    sbLevel->setObjectName(QStringLiteral("sbLevel"));
    sbLevel->setText(QStringLiteral("Интегрирование"));
    sbLevel->setCheckable(true);
    // First on the bar: a click on it shows or hides the limit bars and commands of the view it leaves,
    // and a control after them would move to another place under the pointer.
    ControlRow()->insertWidget(0, sbLevel);
}

QPushButton* tSweepScreen::CreateGlyphButton(const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, window_);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(24, 24);
    b->setToolTip(hint);
    b->hide();
    return b;
}

void tSweepScreen::CreateAddButton(std::function<void()> click) {
    QPushButton* bb0 = CreateGlyphButton("bb0", QStringLiteral("+"), QString());
    plot_->bb0 = bb0;
    // The button is captured because AddMarkedPoint passes it on as the sender.
    if (!click) click = [this, bb0] { AddMarkedPoint(bb0); };
    // With window_ as the context object, Qt drops the connection when the window is destroyed.
    QObject::connect(bb0, &QPushButton::clicked, window_, [click] { click(); });
}

void tSweepScreen::HideLimitBars() {
    window_->tbXAxis->hide();
    window_->tbYAxis->hide();
    window_->edAVG->hide();
}

// ---- limits ----

void tSweepScreen::ShowXLimits() {
    window_->GetXAxis(plot_->Line0)->SetMinMax(window_->FMinX, window_->FMaxX);
}

void tSweepScreen::ShowYLimits() {
    window_->GetYAxis(plot_->Line0)->SetMinMax(window_->FMinY, window_->FMaxY);
}

// ---- the level view ----

bool tSweepScreen::LevelView() const {
    // A window without the toggle has a null sbLevel and counts as showing sweeps.
    return sbLevel && sbLevel->isChecked();
}

bool tSweepScreen::SendLevelView() {
    // LEVEL goes first, so that the period questions after it are asked in the view just chosen.
    return window_->SendInOrder({{LevelView() ? "LEVEL=1" : "LEVEL=0", CMD_REPLY_NONE},
                                 {"MIN_FREQ=?", CMD_REPLY_TEXT},
                                 {"MAX_FREQ=?", CMD_REPLY_TEXT},
                                 {"FREQ=?", CMD_REPLY_TEXT}});
}

// Requires sbLevel. Both the byte 1 and the digit '1' press the toggle. A reply of any other
// length, even an empty one, leaves the toggle alone but still counts as handled.
bool tSweepScreen::TakeLevelReply(const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        const char16_t c = reply.at(0).unicode();
        if (c != 0 && c != 1 && c != u'0' && c != u'1') {
            MessageBox(LoadStr(6388), LoadStr(20001),
                       MB_ICONWARNING | MB_LAB_STYLE);
            return false;
        }
        // setChecked does not emit clicked, so the device's answer is not mistaken for a user's
        // click.
        sbLevel->setChecked(c == 1 || c == u'1');
    }
    handled = true;
    return true;
}

void tSweepScreen::ClearReadouts() {
    window_->stbData->clearMessage();
    plot_->lbData->clear();
    plot_->lbData->hide();
}

// ---- measuring ----

void tSweepScreen::Start() {
    // Needs the line, all four markers and bb0 in place, as none of them is tested for null.
    plot_->Line0->Clear();
    for (Tsp_LineMarker* m : {plot_->LineMarker0, hLineMarker0, plot_->StaticMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    }
    plot_->bb0->hide();
}

void tSweepScreen::ShowAddButton() {
    plot_->bb0->show();
    PlaceAddButton();
}

void tSweepScreen::MarkTrigger(int samples) {
    // FFreq serves as the time per sample: 200 samples at an FFreq of 50 give 200 * 50 * 0.001 =
    // 10 on the axis. The tag keeps the sample number itself, so the two must be set together. The
    // marker's visibility is left unchanged.
    plot_->StaticMarker0->SetPosition(samples * window_->FFreq * 0.001);
    plot_->StaticMarker0->SetTag(samples);
}

// ---- markers and adding ----

void tSweepScreen::MouseUp(TMouseButton button, int x, int y) {
    // A hidden add button means the run has not ended. The empty line is turned away because the
    // marker code needs at least one point.
    if (plot_->bb0->isHidden() || plot_->Line0->Count() == 0) return;
    Tsp_XYLine* line = plot_->Line0;
    const tSweepMarkers markers{*plot_, hLineMarker0, hStaticMarker0, window_->stbData, sbMarker};
    markers.MouseUp(button, window_->GetXAxis(line)->ValueFromPixel(x),
                    window_->GetYAxis(line)->ValueFromPixel(y), window_->FFormatX, window_->FFormatY);
}

void tSweepScreen::AddMarkedPoint(QObject* sender) {
    window_->AddPointToTable(sender, plot_->LineMarker0, plot_->StaticMarker0, plot_->Line0, true,
                             hLineMarker0, hStaticMarker0);
}

void tSweepScreen::AnnounceAddedPoint() {
    // The event is posted, not sent, so it is handled later from the event loop; the queue owns
    // and deletes it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, window_->Tag, 0));
}

void tSweepScreen::PlaceAddButton() {
    QPushButton* bb0 = plot_->bb0;
    Tsp_XYPlot* plot = plot_->Plot0;
    // Tolerates a call that comes before the plot or the button exists.
    if (!bb0 || !plot) return;
    // Button and plot are both placed in the window's coordinates. A plot at x = 10 and 600 wide
    // puts a 24-wide button at 10 + 600 - 24 - 5 = 581.
    bb0->move(plot->x() + plot->width() - bb0->width() - 5, plot->y() + 5);
    // Keeps the button above the plot, which is its sibling and could otherwise cover it.
    bb0->raise();
}

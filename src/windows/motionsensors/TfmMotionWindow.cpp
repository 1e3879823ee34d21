/*
 * Keeps several lines over one time axis and lets the user read, compare and export their samples.
 * The constructor builds the lines and stores their labels in vectors that share one index, so
 * later loops can pair a line with its texts. StartLines and StopLines frame a run, and the add
 * button hidden between them tells the mouse handler to ignore clicks. Clicks and other windows'
 * markers both go through PlaceMarker, which stores the sample index in the marker's tag for the
 * export.
 */
#include "TfmMotionWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "ActionList.h"
#include "FormatFloat.h"
#include "PlainStreamPlot.h"
#include "TfmChooseCoords.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tLegendBox.h"
#include "tNearestSample.h"
#include "tPlotButtons.h"
#include "tPlotStyle.h"
#include "tStreamMarkers.h"
#include "tTextCopy.h"
#include "tZoomHistory.h"

// Needs at least one entry in lines, because front() is taken as Line0 and later as the time line
// without a check.
TfmMotionWindow::TfmMotionWindow(QWidget* owner, const std::vector<tMotionLine>& lines,
                                 const char* actionList)
    : TfmDatMeasureMDI(owner) {
    edAVG->hide();
    Plot0 = CreatePlainStreamPlot(this);
    tPlotStyle::GridAxes({Plot0->LeftAxis(), Plot0->BottomAxis()}, QStringLiteral("###0.##"));
    Plot0->BottomAxis()->SetTicksCount(11);
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    tZoomHistory::Connect(this, Plot0);
    LockActionsWhileMeasuring();
    LockZoomWhileMeasuring({Plot0});
    Plot0->OnDrawEnd = [this](Tsp_XYPlot*, TCanvas& canvas) { Plot0DrawEnd(canvas); };

    for (const tMotionLine& l : lines) {
        Tsp_XYLine* line = tPlotStyle::CreateLine(this, Plot0, QString::fromLatin1(l.Name), l.Colour);
        line->SetLegend(QString::fromUtf8(l.Legend));
        // The style is changed on a copy of the line's attributes and written back, so the others
        // keep what CreateLine gave them.
        TLineAttr attr = line->LineAttr();
        attr.Style = l.Style;
        line->SetLineAttr(attr);
        line->SetYAxis(l.Axis);
        // These pushes and the one to items_ below run once per entry in the same order; index i
        // must mean the same line in all five vectors.
        lines_.push_back(line);
        statuses_.push_back(l.Status);
        readouts_.push_back(l.Readout);
        headers_.push_back(l.Header);
    }
    Line0 = lines_.front();
    LineMarker0 = MakeMarker("LineMarker0", QColor(255, 255, 0), false);
    StaticMarker0 = MakeMarker("StaticMarker0", QColor(0, 255, 0), false);

    lbData = tBarControls::Readout(this);
    tTextCopy::CopyOnDoubleClick(lbData);

    alLines = new TActionList(this);
    alLines->setObjectName(QString::fromLatin1(actionList));
    acChooseCoords = alLines->Add(QStringLiteral("acChooseCoords"), QStringLiteral("В&ыбор координат..."));
    acChooseCoords->setToolTip(QStringLiteral("Выбрать отображаемые координаты"));

    pmZero = new QMenu(this);
    pmZero->setObjectName(QStringLiteral("pmZero"));
    // The heading is a disabled item and is not put in items_, so item i still belongs to line i.
    QAction* title = pmZero->addAction(QStringLiteral("Относительные показания по:"));
    title->setEnabled(false);
    pmZero->addSeparator();
    for (const tMotionLine& l : lines) {
        QAction* a = pmZero->addAction(QString::fromUtf8(l.ItemCaption));
        a->setObjectName(QString::fromLatin1(l.ItemName));
        a->setCheckable(true);
        items_.push_back(a);
    }
    tbToolsChooseCoords = new QToolButton(cbMDI);
    tbToolsChooseCoords->setObjectName(QStringLiteral("tbToolsChooseCoords"));
    tbToolsChooseCoords->setDefaultAction(acChooseCoords);
    tbToolsChooseCoords->setMenu(pmZero);
    // A click on the button itself runs the chooser action, while its arrow opens the menu.
    tbToolsChooseCoords->setPopupMode(QToolButton::MenuButtonPopup);

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setFixedSize(26, 25);
    // Stays hidden until the first StopLines, which also keeps Plot0MouseUp idle before any run.
    bb0->hide();
}

TfmMotionWindow::~TfmMotionWindow() = default;

Tsp_LineMarker* TfmMotionWindow::MakeMarker(const char* name, const QColor& colour, bool horizontal) {
    Tsp_LineMarker* m = tStreamMarkers::Create(this, Plot0, QString::fromLatin1(name), colour);
    if (horizontal) m->SetOrientation(Tsp_LineMarker::moHorizontal);
    return m;
}

// Writes through the given addresses, so the window's own names point at the stored objects. A
// list may be shorter than the stored vector, but at() throws std::out_of_range when it is longer.
void TfmMotionWindow::NameParts(std::initializer_list<Tsp_XYLine**> lines,
                                std::initializer_list<QAction**> items) const {
    size_t i = 0;
    for (Tsp_XYLine** line : lines) *line = lines_.at(i++);
    i = 0;
    for (QAction** item : items) *item = items_.at(i++);
}

void TfmMotionWindow::PlaceChooser() {
    tBarControls::Place(this, tbToolsChooseCoords);
}

// The base call comes first, since the axis is then set from FMinX and FMaxX and not from the
// arguments.
void TfmMotionWindow::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    if (Tsp_Axis* a = GetXAxis(lines_.front())) a->SetMinMax(FMinX, FMaxX);
}

// ---- measuring ----

void TfmMotionWindow::StartLines() {
    for (Tsp_XYLine* line : lines_) line->Clear();
    for (Tsp_LineMarker* m : {LineMarker0, StaticMarker0}) {
        m->SetVisible(false);
        // The tags are sample indices of the previous run, so they are reset along with the
        // cleared lines.
        m->SetTag(0);
    }
    if (Tsp_Axis* a = GetXAxis(lines_.front())) a->SetMinMax(FMinX, FMaxX);
    bb0->hide();
}

// With the static position at 0, the distance shown by the next left click equals the sample's own
// X until a static marker is placed. FormResize runs before show(), so the button appears already
// in its place.
void TfmMotionWindow::StopLines() {
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    FormResize();
    bb0->show();
}

// ---- markers and readouts ----

QString TfmMotionWindow::XCaption() const {
    const Tsp_Axis* a = GetXAxis(lines_.front());
    return a ? a->Caption() : QString();
}

void TfmMotionWindow::ShowStatusLine() {
    QString text;
    // Each line shows its own last sample, at Count() - 1; the count check keeps an empty line
    // from being read at -1.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i]->Active() && lines_[i]->Count() > 0)
            text += statuses_[i] + FormatFloat(FFormatY, lines_[i]->Y(lines_[i]->Count() - 1)) + u'\t';
    stbData->showMessage(text);
}

// Goes by index and not by time, so the lines are taken to be sampled in step. A negative index
// gives an empty string.
QString TfmMotionWindow::Readouts(int index) const {
    QString text;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i]->Active() && index >= 0 && index < lines_[i]->Count())
            text += readouts_[i] + FormatFloat(FFormatY, lines_[i]->Y(index)) + QStringLiteral("\r\n");
    return text;
}

// k must be a valid index of the first line, since X(k) is read without a check. With the static
// marker at 1.5 and X(k) at 4 the last row shows 2.5; a static marker further right gives a
// negative distance.
QString TfmMotionWindow::MovingText(int k) const {
    const double x = lines_.front()->X(k);
    return Readouts(k) + XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, x) +
           QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") +
           FormatFloat(FFormatX, x - StaticMarker0->Position());
}

// The marker snaps to the sample's X, not to the point clicked. The tag keeps k, from which
// ExportToList takes its range.
void TfmMotionWindow::PlaceMarker(Tsp_LineMarker* marker, int k) {
    marker->SetPosition(lines_.front()->X(k));
    marker->SetVisible(true);
    marker->SetTag(k);
}

bool TfmMotionWindow::HorizontalClick(TMouseButton, int) {
    return false;
}

void TfmMotionWindow::AfterStaticPlaced() {
    LineMarker0->SetVisible(true);
}

void TfmMotionWindow::Plot0MouseUp(TMouseButton button, int x, int y) {
    // Markers are set only after a run, never during one.
    if (bb0->isHidden()) return;
    Tsp_XYLine* time = lines_.front();
    const Tsp_Axis* axis = GetXAxis(time);
    if (!axis) return;
    // Horizontal markers get the click first; once they take it, no vertical marker moves.
    if (HorizontalClick(button, y)) return;
    const double xv = axis->ValueFromPixel(x);
    const int marked = LineMarker0->Tag();
    // A right click left of the axis minimum removes the static marker instead of placing it. The
    // moving marker's tag must be a sample of the line, because its readouts are rebuilt here. The
    // branch returns before the search below, which could otherwise place the static marker again.
    if (button == mbRight && xv < axis->Min() && marked >= 0 && marked < time->Count()) {
        StaticMarker0->SetVisible(false);
        StaticMarker0->SetPosition(0);
        StaticMarker0->SetTag(0);
        const double at = LineMarker0->Position();
        // The static position is already 0 here, so with the moving marker at 2.5 both the X row
        // and the distance row show 2.5.
        lbData->setText(Readouts(marked) + XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, at) +
                        QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") +
                        FormatFloat(FFormatX, at - StaticMarker0->Position()));
        PostMarkerMoved(StaticMarker0);
        lbData->show();
        return;
    }
    // A click on an empty line marks nothing.
    const int k = tNearestSample::Find(time, xv);
    if (k < 0) return;
    if (button == mbLeft) {
        PlaceMarker(LineMarker0, k);
        // Posted after the marker has its new position and tag, so a receiver can read them.
        PostMarkerMoved(LineMarker0);
        lbData->setText(MovingText(k));
        lbData->show();
        // Tabs replace the line breaks because the status bar shows a single line.
        stbData->showMessage(Readouts(k).replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
    } else if (button == mbRight) {
        PlaceMarker(StaticMarker0, k);
        PostMarkerMoved(StaticMarker0);
        AfterStaticPlaced();
        lbData->show();
    }
}

// Matches by X position and not by tag, as an index in one window need not be the same sample in
// another. Unlike a click, following posts no move of its own.
void TfmMotionWindow::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = tNearestSample::Find(lines_.front(), source->Position());
    if (k < 0) return;
    PlaceMarker(StaticMarker0, k);
    LineMarker0->SetVisible(true);
    lbData->setText(u' ' + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position()));
    lbData->show();
}

void TfmMotionWindow::SyncLineMarker(Tsp_LineMarker* source) {
    Tsp_XYLine* time = lines_.front();
    if (!source) return;
    const int k = tNearestSample::Find(time, source->Position());
    if (k < 0) return;
    PlaceMarker(LineMarker0, k);
    const Tsp_Axis* y = GetYAxis(time);
    // Only the first line's value is shown, under the Y axis caption, whereas a click lists the
    // active lines. It is kept apart from the time rows because the status bar gets it alone.
    const QString value =
        (y ? y->Caption() : QString()) + QStringLiteral(" = ") + FormatFloat(FFormatY, time->Y(k));
    lbData->setText(value + QStringLiteral("\r\n") + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, time->X(k)) + QStringLiteral("\r\nd") + XCaption() +
                    QStringLiteral(" = ") + FormatFloat(FFormatX, time->X(k) - StaticMarker0->Position()));
    lbData->show();
    stbData->showMessage(value);
}

void TfmMotionWindow::Plot0DrawEnd(TCanvas& canvas) {
    tLegendBox::Draw(Plot0, canvas);
}

// ---- chooser and export ----

void TfmMotionWindow::ChooseLines(const std::vector<Tsp_XYLine*>& lines, bool byLegends) {
    // The dialog has this window as its parent, but the unique_ptr deletes it on return, so
    // dialogs do not pile up while the window lives.
    std::unique_ptr<TfmChooseCoords> dialog(new TfmChooseCoords(this));
    if (byLegends) {
        QStringList legends;
        for (const Tsp_XYLine* line : lines) legends << line->Legend();
        dialog->SetItems(legends);
    }
    // Box i stands for lines[i] both here and when read back, so the dialog's own items must
    // follow the order of lines when byLegends is false. Cancelling leaves the lines as they were.
    for (size_t i = 0; i < lines.size(); ++i) dialog->SetChecked(int(i), lines[i]->Active());
    if (dialog->exec() != QDialog::Accepted) return;
    for (size_t i = 0; i < lines.size(); ++i) lines[i]->SetActive(dialog->Checked(int(i)));
}

// Header and rows test Active() in the same order, so the columns line up. An empty time line
// yields the header alone.
void TfmMotionWindow::ExportToList(QStringList* out) {
    if (!out) return;
    Tsp_XYLine* time = lines_.front();
    QString header = QStringLiteral("t, с\t");
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i]->Active()) header += headers_[i] + u'\t';
    out->append(header);
    auto row = [&](int i) {
        // A marked point or tag beyond the time line adds no row instead of being read past the
        // end.
        if (i < 0 || i >= time->Count()) return;
        QString text = FormatFloat(FFormatX, time->X(i)) + u'\t';
        for (Tsp_XYLine* line : lines_)
            if (line->Active()) {
                // A line shorter than the time line leaves its cell empty.
                if (i < line->Count()) text += FormatFloat(FFormatY, line->Y(i));
                text += u'\t';
            }
        out->append(text);
    };
    if (!FMarkedPoints.empty()) {
        // Sorting reorders FMarkedPoints itself; it puts the rows in time order and duplicates
        // side by side, so 7, 3, 7 exports samples 3 and 7.
        std::sort(FMarkedPoints.begin(), FMarkedPoints.end());
        for (size_t k = 0; k < FMarkedPoints.size(); ++k)
            if (k == 0 || FMarkedPoints[k] != FMarkedPoints[k - 1]) row(FMarkedPoints[k]);
    } else if (time->Count() > 0) {
        // A hidden marker widens the range to the run's start or end. Either marker may be the
        // left one: tags 10 and 4 export samples 4 to 10, both included.
        const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
        const int b = LineMarker0->Visible() ? LineMarker0->Tag() : time->Count() - 1;
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) row(i);
    }
}

// ---- form ----

void TfmMotionWindow::FormResize() {
    tPlotButtons::PlaceAddButton(cbMDI, Plot0, bb0);
}

void TfmMotionWindow::resizeEvent(QResizeEvent* event) {
    // The base class deals with the new size first, and the add button is placed afterwards.
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

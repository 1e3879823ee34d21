/*
 * Builds and runs the plot shared by the motion windows: lines, two markers, readouts, line
 * chooser and export. The constructor fills the tMarkedPlot parts, and the first line serves as
 * the time base for markers and exported rows. StartLines hides the markers and the add button,
 * StopLines shows the button again, and Plot0MouseUp acts only while that button is not hidden. A
 * click finds the nearest sample, places a marker whose tag is the sample index, notifies the
 * window and refreshes the readout.
 */
#include "tMotionPlot.h"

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
#include "StringTable.h"
#include "TfmChooseCoords.h"
#include "TfmDatMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tContinueCurve.h"
#include "tLegendBox.h"
#include "tMarkedPlot.h"
#include "tNearestSample.h"
#include "tPlotButtons.h"
#include "tPlotStyle.h"
#include "tStreamMarkers.h"
#include "tTextCopy.h"
#include "tZoomHistory.h"

tMotionPlot::tMotionPlot(TfmDatMeasureMDI* window, tMarkedPlot* parts, const std::vector<tMotionLine>& lines,
                         const char* actionList)
    : window_(window), parts_(parts) {
    window->edAVG->hide();
    Tsp_XYPlot* plot = parts->Plot0 = CreatePlainStreamPlot(window);
    tPlotStyle::GridAxes({plot->LeftAxis(), plot->BottomAxis()}, QStringLiteral("###0.##"));
    plot->BottomAxis()->SetTicksCount(11);
    plot->SetZoomShiftKeys(ssAlt);
    // The handlers capture this, so the object must stay at its address and live as long as the
    // plot can call them.
    plot->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    tZoomHistory::Connect(window, plot);
    window->LockActionsWhileMeasuring();
    window->LockZoomWhileMeasuring({plot});
    plot->OnDrawEnd = [this](Tsp_XYPlot*, TCanvas& canvas) { Plot0DrawEnd(canvas); };

    for (const tMotionLine& l : lines) {
        Tsp_XYLine* line = tPlotStyle::CreateLine(window, plot, QString::fromLatin1(l.Name), l.Colour);
        line->SetLegend(QString::fromUtf8(l.Legend));
        TLineAttr attr = line->LineAttr();
        attr.Style = l.Style;
        line->SetLineAttr(attr);
        line->SetYAxis(l.Axis);
        // The status, readout and header lists grow in step with lines_, so one index serves them
        // all; items_ is filled in the same order further down.
        lines_.push_back(line);
        statuses_.push_back(l.Status);
        readouts_.push_back(l.Readout);
        headers_.push_back(l.Header);
    }
    // The list must hold at least one line, as front() on an empty vector is undefined.
    parts->Line0 = lines_.front();
    parts->LineMarker0 = MakeMarker("LineMarker0", QColor(255, 255, 0), false);
    parts->StaticMarker0 = MakeMarker("StaticMarker0", QColor(0, 255, 0), false);

    parts->lbData = tBarControls::Readout(window);
    tTextCopy::CopyOnDoubleClick(parts->lbData);

    alLines = new TActionList(window);
    alLines->setObjectName(QString::fromLatin1(actionList));
    acChooseCoords = alLines->Add(QStringLiteral("acChooseCoords"), QStringLiteral("В&ыбор координат..."));
    acChooseCoords->setToolTip(QStringLiteral("Выбрать отображаемые координаты"));

    pmZero = new QMenu(window);
    pmZero->setObjectName(QStringLiteral("pmZero"));
    QAction* title = pmZero->addAction(QStringLiteral("Относительные показания по:"));
    title->setObjectName(QStringLiteral("miZeroTitle"));
    title->setEnabled(false);
    pmZero->addSeparator();
    for (const tMotionLine& l : lines) {
        QAction* a = pmZero->addAction(QString::fromUtf8(l.ItemCaption));
        a->setObjectName(QString::fromLatin1(l.ItemName));
        a->setCheckable(true);
        items_.push_back(a);
    }
    tbToolsChooseCoords = new QToolButton(window->cbMDI);
    tbToolsChooseCoords->setObjectName(QStringLiteral("tbToolsChooseCoords"));
    tbToolsChooseCoords->setDefaultAction(acChooseCoords);
    tbToolsChooseCoords->setMenu(pmZero);
    // In this mode the button itself triggers the chooser, and its arrow opens the menu of
    // checkable items.
    tbToolsChooseCoords->setPopupMode(QToolButton::MenuButtonPopup);

    parts->bb0 = new QPushButton(QStringLiteral("+"), window);
    parts->bb0->setObjectName(QStringLiteral("bb0"));
    parts->bb0->setFixedSize(26, 25);
    // Stays hidden until the first StopLines, which also keeps Plot0MouseUp from reacting before
    // there has been a run.
    parts->bb0->hide();
}

Tsp_LineMarker* tMotionPlot::MakeMarker(const char* name, const QColor& colour, bool horizontal) {
    Tsp_LineMarker* m = tStreamMarkers::Create(window_, parts_->Plot0, QString::fromLatin1(name), colour);
    if (horizontal) m->SetOrientation(Tsp_LineMarker::moHorizontal);
    return m;
}

// Hands out lines and menu items by their position in the constructor's list; asking for more than
// exist throws std::out_of_range, asking for fewer names just the first ones.
void tMotionPlot::NameParts(std::initializer_list<Tsp_XYLine**> lines,
                            std::initializer_list<QAction**> items) const {
    size_t i = 0;
    for (Tsp_XYLine** line : lines) *line = lines_.at(i++);
    i = 0;
    for (QAction** item : items) *item = items_.at(i++);
}

void tMotionPlot::PlaceChooser() {
    tBarControls::Place(window_, tbToolsChooseCoords);
}

void tMotionPlot::ShowXLimits() {
    if (Tsp_Axis* a = window_->GetXAxis(lines_.front())) a->SetMinMax(window_->FMinX, window_->FMaxX);
}

// ---- measuring ----

void tMotionPlot::StartLines() {
    tContinueCurve::Apply(lines_, window_->GetXAxis(lines_.front()), window_->FMinX, window_->FMaxX);
    for (Tsp_LineMarker* m : {parts_->LineMarker0, parts_->StaticMarker0}) {
        m->SetVisible(false);
        // An index left from the previous run might lie beyond the new samples.
        m->SetTag(0);
    }
    parts_->bb0->hide();
}

void tMotionPlot::StopLines() {
    parts_->StaticMarker0->SetPosition(0);
    parts_->StaticMarker0->SetTag(0);
    // The button is put in its place before it is shown.
    FormResize();
    parts_->bb0->show();
}

// ---- markers and readouts ----

QString tMotionPlot::XCaption() const {
    const Tsp_Axis* a = window_->GetXAxis(lines_.front());
    return a ? a->ShownCaption() : QString();
}

void tMotionPlot::UpdateShownLabels() const {
    const unsigned generation = StrGeneration();
    // The shown texts are rebuilt only on the first call or after StrGeneration has changed, so
    // calls during streaming cost one comparison. Callers must come through here before indexing
    // the shown lists, which are empty until then.
    if (shownValid_ && generation == shownGeneration_) return;
    shownStatuses_.clear();
    shownReadouts_.clear();
    for (const QString& s : statuses_) shownStatuses_.push_back(Tsp_Axis::ShownReadoutStart(s));
    for (const QString& r : readouts_) shownReadouts_.push_back(Tsp_Axis::ShownReadoutStart(r));
    shownGeneration_ = generation;
    shownValid_ = true;
}

void tMotionPlot::ShowStatusLine() {
    const QString& format = window_->FFormatY;
    UpdateShownLabels();
    QString text;
    // Each active line reports its own newest sample, so lines of unequal length may show values
    // of different times.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i]->Active() && lines_[i]->Count() > 0)
            text += shownStatuses_[i] + FormatFloat(format, lines_[i]->Y(lines_[i]->Count() - 1)) + u'\t';
    window_->stbData->showMessage(text);
}

// A line without a sample at the index is skipped, so an index of -1 gives an empty text.
QString tMotionPlot::Readouts(int index) const {
    const QString& format = window_->FFormatY;
    UpdateShownLabels();
    QString text;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i]->Active() && index >= 0 && index < lines_[i]->Count())
            text += shownReadouts_[i] + FormatFloat(format, lines_[i]->Y(index)) + QStringLiteral("\r\n");
    return text;
}

// Unlike Readouts, this reads X(k) without a check, so k must be a valid index of the time line;
// ShowMarkerReadout rejects negative ones first.
QString tMotionPlot::MovingText(int k) const {
    return Readouts(k) + tStreamMarkers::TimeLines(XCaption(), window_->FFormatX, lines_.front()->X(k),
                                                   parts_->StaticMarker0, &FormatFloat);
}

// The marker takes the time of the sample and not the clicked value, so its position and the
// readout belong together; the tag keeps the index for later reads.
void tMotionPlot::PlaceMarker(Tsp_LineMarker* marker, int k) {
    marker->SetPosition(lines_.front()->X(k));
    marker->SetVisible(true);
    marker->SetTag(k);
}

void tMotionPlot::ShowMarkerReadout() {
    const int k = tStreamMarkers::MarkedSample(lines_.front(), parts_->LineMarker0);
    if (k < 0) return;
    parts_->lbData->setText(MovingText(k));
    parts_->lbData->show();
    // The status bar gets the values alone, without the time lines, and tabs in place of the line
    // breaks.
    window_->stbData->showMessage(Readouts(k).replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
}

void tMotionPlot::Plot0MouseUp(TMouseButton button, int x, int y) {
    TfmDatMeasureMDI* w = window_;
    Tsp_LineMarker* moving = parts_->LineMarker0;
    Tsp_LineMarker* fixed = parts_->StaticMarker0;
    // Markers are set only after a run, never during one.
    if (parts_->bb0->isHidden()) return;
    Tsp_XYLine* time = lines_.front();
    const Tsp_Axis* axis = w->GetXAxis(time);
    if (!axis) return;
    // An optional hook sees the click first; if it returns true, no vertical marker is touched.
    if (HorizontalClick && HorizontalClick(button, y)) return;
    const double xv = axis->ValueFromPixel(x);
    const int marked = moving->Tag();
    // A right click left of the axis takes the static marker away, provided the moving marker's
    // tag is a valid sample: on an axis starting at 0, a click at -0.5 hides it and resets its
    // position and tag to 0. The readout is then built again without it.
    if (button == mbRight && xv < axis->Min() && marked >= 0 && marked < time->Count()) {
        fixed->SetVisible(false);
        fixed->SetPosition(0);
        fixed->SetTag(0);
        w->PostMarkerMoved(fixed);
        ShowMarkerReadout();
        return;
    }
    // A click on an empty line marks nothing.
    const int k = tNearestSample::Find(time, xv);
    if (k < 0) return;
    if (button == mbLeft) {
        PlaceMarker(moving, k);
        w->PostMarkerMoved(moving);
        ShowMarkerReadout();
    } else if (button == mbRight) {
        PlaceMarker(fixed, k);
        w->PostMarkerMoved(fixed);
        // The readout is taken at the moving marker, so a right click has to bring that one into
        // view before the text is built.
        ShowMovingMarker();
        ShowMarkerReadout();
    }
}

// A window can set AfterStaticPlaced to decide for itself how the moving marker appears; it then
// runs instead of the default, not in addition to it.
void tMotionPlot::ShowMovingMarker() {
    if (AfterStaticPlaced)
        AfterStaticPlaced();
    else
        tStreamMarkers::ShowOnSample(lines_.front(), parts_->LineMarker0);
}

void tMotionPlot::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    // The source is matched by its position, not its tag, since the same time may have a different
    // index in these lines.
    const int k = tNearestSample::Find(lines_.front(), source->Position());
    if (k < 0) return;
    PlaceMarker(parts_->StaticMarker0, k);
    ShowMovingMarker();
    ShowMarkerReadout();
}

// Unlike a click, this does not call PostMarkerMoved, so following another marker does not
// announce a further move.
void tMotionPlot::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = tNearestSample::Find(lines_.front(), source->Position());
    if (k < 0) return;
    PlaceMarker(parts_->LineMarker0, k);
    ShowMarkerReadout();
}

void tMotionPlot::Plot0DrawEnd(TCanvas& canvas) {
    tLegendBox::Draw(parts_->Plot0, canvas);
}

// ---- chooser and export ----

void tMotionPlot::ChooseLines(const std::vector<Tsp_XYLine*>& lines, bool byLegends) {
    std::unique_ptr<TfmChooseCoords> dialog(new TfmChooseCoords(window_));
    // Without byLegends the dialog keeps the items it came with, so the lines passed in must match
    // their order.
    if (byLegends) {
        QStringList legends;
        for (const Tsp_XYLine* line : lines) legends << line->ShownLegend();
        dialog->SetItems(legends);
    }
    for (size_t i = 0; i < lines.size(); ++i) dialog->SetChecked(int(i), lines[i]->Active());
    // Activity changes only after the dialog is accepted; a cancel leaves the lines as they were.
    if (dialog->exec() != QDialog::Accepted) return;
    for (size_t i = 0; i < lines.size(); ++i) lines[i]->SetActive(dialog->Checked(int(i)));
}

void tMotionPlot::ExportToList(QStringList* out) {
    if (!out) return;
    const QString& formatX = window_->FFormatX;
    const QString& formatY = window_->FFormatY;
    Tsp_XYLine* time = lines_.front();
    // Columns are separated by a TAB; a line ends with its last column.
    QString header = QStringLiteral("t, с");
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i]->Active()) header += u'\t' + headers_[i];
    out->append(header);
    auto row = [&](int i) {
        // Marked points and tags that lie outside the time line are dropped here, so the callers
        // below need no check of their own.
        if (i < 0 || i >= time->Count()) return;
        QString text = FormatFloat(formatX, time->X(i));
        for (Tsp_XYLine* line : lines_)
            if (line->Active()) {
                text += u'\t';
                // A line shorter than the time line leaves its cell empty.
                if (i < line->Count()) text += FormatFloat(formatY, line->Y(i));
            }
        out->append(text);
    };
    std::vector<int>& marked = window_->FMarkedPoints;
    if (!marked.empty()) {
        // The sort reorders the window's own list through the reference and puts duplicates side
        // by side, so 5, 2, 5 exports rows 2 and 5 once each.
        std::sort(marked.begin(), marked.end());
        for (size_t k = 0; k < marked.size(); ++k)
            if (k == 0 || marked[k] != marked[k - 1]) row(marked[k]);
    } else if (time->Count() > 0) {
        const Tsp_LineMarker* fixed = parts_->StaticMarker0;
        const Tsp_LineMarker* moving = parts_->LineMarker0;
        // A hidden marker stands for its end of the data, so with both hidden the whole run is
        // exported. The markers may stand in either order: static tag 40 and moving tag 10 give
        // rows 10 to 40, both included.
        const int a = fixed->Visible() ? fixed->Tag() : 0;
        const int b = moving->Visible() ? moving->Tag() : time->Count() - 1;
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) row(i);
    }
}

void tMotionPlot::FormResize() {
    // The button's place is worked out from the plot, so this has to run again whenever the plot's
    // size changes.
    tPlotButtons::PlaceAddButton(window_->cbMDI, parts_->Plot0, parts_->bb0);
}

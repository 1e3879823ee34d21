/*
 * Lets the user place, select, drag and list measured figures over a picture. The layer widget
 * forwards its mouse events to the editor: a placing tool builds FCurrentFigure click by click
 * until it is complete and then hands it to FFigures with a list row, while the selection tool
 * finds FTarget and drags it. FFigures owns its figures and keeps the coordinate frame at the
 * front; a figure still being placed is owned through FCurrentFigure alone. List rows hold plain
 * pointers to figures, so a row has to go before its figure does. Whatever changes the frame must
 * refresh the lists, since their numbers are measured in it.
 */
#include "tFigureEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TCanvas.h"
#include "TextFile.h"
#include "Timer.h"
#include "Utils.h"
#include "tAngle.h"
#include "tAxis.h"
#include "tCircle.h"
#include "tLine.h"
#include "tPoint.h"
#include "tTypedNumber.h"

namespace {

const QColor kLime(0, 255, 0);

// Every action of the editor.
const tActionRow<tFigureEditor> kActions[] = {
    {TARVEL_ACTION(tFigureEditor, acActionsMove), "&Выделение...", "Выделяет и перемещает выделенный объект"},
    {TARVEL_ACTION(tFigureEditor, acActionsPin), "", "Фиксирует текущий инструмент "},
    {TARVEL_ACTION(tFigureEditor, acFiguresPoint), "&Точка", "Добавляет точку к изображению"},
    {TARVEL_ACTION(tFigureEditor, acFiguresLine), "&Отрезок", "Добавляет отрезок к изображению"},
    {TARVEL_ACTION(tFigureEditor, acFiguresAngle), "&Угол", "Добавляет угол к изображению"},
    {TARVEL_ACTION(tFigureEditor, acFiguresCircle), "&Окружность", "Добавляет окружность к изображению"},
    {TARVEL_ACTION(tFigureEditor, acFiguresAxis), "", "Добавляет оси координат к изображению"},
    {TARVEL_ACTION(tFigureEditor, acFiguresRuler), "&Масштабный отрезок",
     "Устанавливает длину масштабного отрезка"},
    {TARVEL_ACTION(tFigureEditor, acActionsDelete), "&Удалить", "Удаляет выделенный объект"},
    {TARVEL_ACTION(tFigureEditor, acActionsHide), "&Объекты",
     "Показать все объекты или только присутствующие на текущем кадре"},
    {TARVEL_ACTION(tFigureEditor, acActionsColor), "&Цвет...", "Задает цвет объектов"},
};

// The tool actions in the order of tFigureEditor::Tool.
QAction* tFigureEditor::*const kTools[] = {&tFigureEditor::acActionsMove,   &tFigureEditor::acFiguresPoint,
                                           &tFigureEditor::acFiguresLine,   &tFigureEditor::acFiguresAngle,
                                           &tFigureEditor::acFiguresCircle, &tFigureEditor::acFiguresAxis};

enum class Glyph { Pin, Axes };

// A 16-pixel picture drawn in place: a drawing pin, or two axes with arrows.
QIcon DrawnIcon(Glyph glyph) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
    if (glyph == Glyph::Pin) {
        p.setBrush(QColor(0xD0, 0x20, 0x20));
        p.drawEllipse(QPointF(9.5, 5.5), 3.5, 3.5);
        p.drawLine(QPointF(7, 8), QPointF(2.5, 13.5));
    } else {
        p.drawLine(QPointF(3, 13), QPointF(3, 2));
        p.drawLine(QPointF(3, 13), QPointF(14, 13));
        p.drawLine(QPointF(3, 2), QPointF(1, 5));
        p.drawLine(QPointF(3, 2), QPointF(5, 5));
        p.drawLine(QPointF(14, 13), QPointF(11, 11));
        p.drawLine(QPointF(14, 13), QPointF(11, 15));
    }
    return QIcon(pm);
}

// One list tab: its title, the list's object name and the column titles. Title and columns are
// looked up in the active language when the list is built.
struct ListDef {
    const char* tab;
    const char* name;
    QStringList captions;
};

// The length the scale segment stands for, in the units the figures are measured in: a hundredth, the
// finest the question shows, up to a hundred thousand (a kilometre in centimetres).
const tTypedNumber kScaleField{QStringLiteral("Масштабный отрезок"), 0.01, 100000, 2};

}  // namespace

// A replaceable function, so the choice of colour can come from somewhere other than the standard
// dialog. The colour passed in is the starting choice and is changed only when the result is true.
std::function<bool(QWidget*, QColor&)> tFigureEditor::ChooseColourDialog = [](QWidget* parent,
                                                                              QColor& colour) {
    const QColor chosen = QColorDialog::getColor(colour, parent);
    // A cancelled dialog returns an invalid colour.
    if (!chosen.isValid()) return false;
    colour = chosen;
    return true;
};

// ---------------------------------------------------------------------------------------------

tFigureLayer::tFigureLayer(QWidget* parent, tFigureEditor* editor, const QString& name)
    : QWidget(parent), editor_(editor) {
    setObjectName(name);
    // Without tracking, moves would arrive only while a button is held. The open point of a figure
    // has to follow the pointer between clicks, and figures light up under it.
    setMouseTracking(true);
}

void tFigureLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    editor_->Paint(painter);
}

void tFigureLayer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    editor_->MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void tFigureLayer::mouseMoveEvent(QMouseEvent* event) {
    editor_->MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void tFigureLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // A click is a press and a release over the layer; the release ends a drag wherever it happens.
    if (pressed_ && rect().contains(at)) editor_->Click(at.x(), at.y());
    pressed_ = false;
    // Comes after Click. With a placing tool no drag is on, so MouseUp returns at once and the
    // half-placed figure lives on to the next click.
    editor_->MouseUp();
}

void tFigureLayer::leaveEvent(QEvent*) {
    editor_->MouseLeave();
}

// ---------------------------------------------------------------------------------------------

tFigureEditor::tFigureEditor(QObject* owner, QWidget* layerParent, const QString& layerName,
                             QWidget* listParent)
    : QObject(owner) {
    Layer = new tFigureLayer(layerParent, this, layerName);
    // The layer takes no room, and so gets no mouse events, until it is given a size.
    Layer->setGeometry(0, 0, 0, 0);
    // The lists are made before the actions, whose handlers and updates reach for the tabs and the
    // lists.
    BuildLists(listParent);
    BuildActions();
    tmUpdate = new TTimer(this, 100, false);
    tmUpdate->setObjectName(QStringLiteral("tmUpdate"));
    // A drag switches the timer on, so the rows are recalculated at its ticks and not at every
    // mouse move. The refresh comes before the check, so the first tick after the release still
    // shows the final position and only then stops the timer.
    connect(tmUpdate, &TTimer::OnTimer, this, [this] {
        RefreshLists();
        if (!FDragging) tmUpdate->SetEnabled(false);
    });
}

tFigureEditor::~tFigureEditor() {
    // FCurrentFigure may be null, a figure still being placed, or the frame held in a drag. The
    // frame is also in FFigures, so it is left to the loop below and not deleted twice.
    if (FCurrentFigure && std::find(FFigures.begin(), FFigures.end(), FCurrentFigure) == FFigures.end())
        delete FCurrentFigure;
    for (tGraphicObject* f : FFigures) delete f;
}

void tFigureEditor::BuildLists(QWidget* listParent) {
    pcFile = new QTabWidget(listParent);
    pcFile->setObjectName(QStringLiteral("pcFile"));
    pcFile->setTabPosition(QTabWidget::South);
    const QString n = QStringLiteral("№"), f = QStringLiteral("Кадр"), t = QStringLiteral("Время, с");
    // The columns have to agree with the order of the texts a figure gives: tCircle::ListTexts
    // appends centre x, centre y and radius after the common ones, as the last three titles here.
    const ListDef lists[] = {
        {"&Точки", "lvPoints", {n, f, t, "X", "Y", "Радиус", "Угол"}},
        {"&Отрезки", "lvLines", {n, f, t, "X1", "Y1", "X2", "Y2", "Длина", "Угол"}},
        {"&Углы", "lvAngles", {n, f, t, "Угол"}},
        {"О&кружности", "lvCircle", {n, f, t, "Xo", "Yo", "Радиус"}},
    };
    // Runs parallel to the table above; a new list needs an entry at the same place in both.
    QTreeWidget** targets[] = {&lvPoints, &lvLines, &lvAngles, &lvCircle};
    for (int i = 0; i < 4; ++i) {
        auto* list = new QTreeWidget;
        list->setObjectName(QString::fromLatin1(lists[i].name));
        list->setRootIsDecorated(false);
        // The tabs' and the columns' titles in the active language.
        QStringList captions;
        for (const QString& c : lists[i].captions) captions << ActiveStrOf(c);
        list->setHeaderLabels(captions);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setUniformRowHeights(true);
        pcFile->addTab(list, ActiveStrOf(QString::fromUtf8(lists[i].tab)));
        *targets[i] = list;
        // Both signals are connected, and RowClickTargets decides which handler acts: the
        // selection one when it is false, the click one when it is true.
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] { ListSelectionChanged(list); });
        connect(list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { RowClicked(row); });
    }
    // Connected only after the tabs are in, since adding the first tab already changes the current
    // index.
    connect(pcFile, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
}

void tFigureEditor::BuildActions() {
    alProcess = new TActionList(this);
    alProcess->setObjectName(QStringLiteral("alProcess"));
    // Sets the action members from the table. ToolAction reads them through kTools, so this has to
    // run before the loop below.
    AddActions(alProcess, this, kActions);
    tools_ = new QActionGroup(this);
    // Checking one tool unchecks the others, which is how ActiveTool finds a single answer.
    tools_->setExclusive(true);
    // The index serves both as the Tool value and as the place in kTools, so ToolAxis must stay
    // the last tool and the two orders must match.
    for (int i = 0; i <= ToolAxis; ++i) {
        QAction* a = ToolAction(Tool(i));
        a->setCheckable(true);
        tools_->addAction(a);
        const Tool tool = Tool(i);
        alProcess->SetExecute(a, [this, tool](QAction*) { ChooseTool(tool); });
    }
    acActionsMove->setChecked(true);
    // The two commands without a caption show a picture on their buttons.
    acActionsPin->setIcon(DrawnIcon(Glyph::Pin));
    acFiguresAxis->setIcon(DrawnIcon(Glyph::Axes));
    acActionsPin->setCheckable(true);
    acActionsHide->setCheckable(true);
    // Triggering the pin needs no work of its own: its check mark is read by Pinned once a figure
    // is finished.
    alProcess->SetExecute(acActionsPin, [](QAction*) {});
    // Only a repaint is needed, because Paint asks Shown anew for the figures it draws.
    alProcess->SetExecute(acActionsHide, [this](QAction*) { Repaint(); });
    alProcess->SetExecute(acFiguresRuler, [this](QAction*) { Ruler(); });
    alProcess->SetExecute(acActionsDelete, [this](QAction*) { DeleteSelected(); });
    alProcess->SetExecute(acActionsColor, [this](QAction*) { ChooseColour(); });
    // All actions share one update, which sets the enabled state of the whole group each time.
    for (QAction* a : alProcess->Actions()) alProcess->SetUpdate(a, [this](QAction*) { UpdateActions(); });
}

QAction* tFigureEditor::Action(const QString& name) const {
    return alProcess->Named(name);
}

QAction* tFigureEditor::ToolAction(Tool tool) const {
    return this->*kTools[tool];
}

tFigureEditor::Tool tFigureEditor::ActiveTool() const {
    for (int i = 0; i <= ToolAxis; ++i)
        if (ToolAction(Tool(i))->isChecked()) return Tool(i);
    return ToolSelect;
}

bool tFigureEditor::Pinned() const {
    return acActionsPin->isChecked();
}

void tFigureEditor::ChooseTool(Tool tool) {
    // Needed for calls from code, such as the return to selection after a finished figure, where
    // no click has checked the button.
    ToolAction(tool)->setChecked(true);
    // A figure still being placed is abandoned; the held frame belongs to the figure list.
    if (FCurrentFigure && std::find(FFigures.begin(), FFigures.end(), FCurrentFigure) == FFigures.end())
        delete FCurrentFigure;
    FCurrentFigure = nullptr;
    FTarget = nullptr;
    // Shows the list the new figure will go into. Selection and axes have no list, so the current
    // tab stays.
    if (QTreeWidget* list = ListFor(tool)) pcFile->setCurrentWidget(list);
    FDragging = false;
    Repaint();
}

tAxis* tFigureEditor::Frame() const {
    // The front figure need not be a frame, since figures can be placed without one; the cast then
    // gives null and measurements fall back to screen pixels.
    return FFigures.empty() ? nullptr : dynamic_cast<tAxis*>(FFigures.front());
}

void tFigureEditor::AddFrameIfNone(int dx, int dy) {
    // Any figure at all, not just a frame, keeps a new frame from being added.
    if (!FFigures.empty()) return;
    auto* frame = new tAxis(0, 0);
    // Move leaves the scale segment behind on purpose of its own rule: with (200, 150) the origin
    // goes to (200, 150), while the scale stays between (10, 30) and (30, 30).
    frame->Move(dx, dy);
    FFigures.insert(FFigures.begin(), frame);
    Repaint();
}

void tFigureEditor::ClearFigures(bool keepFrame) {
    if (FCurrentFigure && std::find(FFigures.begin(), FFigures.end(), FCurrentFigure) == FFigures.end())
        delete FCurrentFigure;
    FCurrentFigure = nullptr;
    FTarget = nullptr;
    FDragging = false;
    // The rows go first, because they point at the figures deleted below.
    for (QTreeWidget* list : {lvPoints, lvLines, lvAngles, lvCircle}) list->clear();
    // Either 0 or 1: the frame, when it is kept, is the front element, so deletion starts just
    // behind it and the resize drops the dead pointers.
    const size_t keep = keepFrame && Frame() ? 1 : 0;
    for (size_t i = keep; i < FFigures.size(); ++i) delete FFigures[i];
    FFigures.resize(keep);
    Repaint();
}

void tFigureEditor::Rescale(const QRect& from, const QRect& to) {
    // An empty rectangle gives no usable ratio between old and new positions, so the figures keep
    // their coordinates.
    if (from.width() == 0 || from.height() == 0 || to.width() == 0 || to.height() == 0) return;
    for (tGraphicObject* f : FFigures) f->Rescale(from, to);
}

void tFigureEditor::Repaint() {
    Layer->update();
}

// --- the mouse --------------------------------------------------------------------------------

void tFigureEditor::MouseDown(int x, int y) {
    if (Busy && Busy()) return;
    if (ActiveTool() != ToolSelect) return;
    FTarget = nullptr;
    tAxis* frame = Frame();
    // The loop does not stop at the first hit, because every figure's Selected mark has to be
    // renewed. Where figures overlap, the last one in the list, which is drawn on top, becomes the
    // target.
    for (tGraphicObject* f : FFigures) {
        f->Selected = f->HitTest(x, y);
        if (!f->Selected) continue;
        // Narrows the hit to the part under the pointer, such as a single end point, so the drag
        // can move that part alone.
        FTarget = f->FindAt(x, y);
        // Holding the frame here is what makes MouseMove call TurnFrame; MouseUp lets go of it
        // again.
        if (f == frame) FCurrentFigure = frame;
    }
    if (FTarget) {
        FLastX = x;
        FLastY = y;
        FDragging = true;
    }
    Repaint();
}

// Keeps the axes square and centred while one end is dragged. The caller has already moved the
// dragged end, so only the other three follow here. Example: X from (-50, 0) to (50, 0), Y from
// (0, -50) to (0, 50), and x2 dragged by (0, 10). Then x1 moves by (0, -10), y1 by (10, 0) and y2
// by (-10, 0), giving directions (100, 20) and (-20, 100), which are still square.
void tFigureEditor::TurnFrame(tAxis* frame, int dx, int dy) {
    // An axis end drags the frame round its origin: the other end of that axis goes the opposite
    // way, the ends of the other axis move square to the drag.
    tPoint& x1 = frame->XAxis.P1;
    tPoint& x2 = frame->XAxis.P2;
    tPoint& y1 = frame->YAxis.P1;
    tPoint& y2 = frame->YAxis.P2;
    // Compares addresses, so when the target is the whole frame, its scale or another figure, no
    // branch applies and nothing is turned.
    if (FTarget == &x1) {
        x2.Move(-dx, -dy);
        y1.Move(-dy, dx);
        y2.Move(dy, -dx);
    } else if (FTarget == &x2) {
        x1.Move(-dx, -dy);
        y1.Move(dy, -dx);
        y2.Move(-dy, dx);
    } else if (FTarget == &y1) {
        y2.Move(-dx, -dy);
        x1.Move(dy, -dx);
        x2.Move(-dy, dx);
    } else if (FTarget == &y2) {
        y1.Move(-dx, -dy);
        x1.Move(-dy, dx);
        x2.Move(dy, -dx);
    }
}

void tFigureEditor::MouseMove(int x, int y) {
    if (Busy && Busy()) return;
    if (ActiveTool() == ToolSelect) {
        if (FDragging && FTarget) {
            // The step is taken from the last position, not from the start of the drag, so the
            // position must be stored again after every move or the steps would add up.
            const int dx = x - FLastX, dy = y - FLastY;
            FTarget->Move(dx, dy);
            if (auto* frame = dynamic_cast<tAxis*>(FCurrentFigure)) TurnFrame(frame, dx, dy);
            tmUpdate->SetEnabled(true);
            FLastX = x;
            FLastY = y;
        } else {
            // Without a drag the pointer only highlights. The target is the whole figure here; a
            // press looks again and may pick a part of it.
            FTarget = nullptr;
            for (tGraphicObject* f : FFigures) {
                f->Selected = f->HitTest(x, y);
                if (f->Selected) FTarget = f;
            }
        }
        Repaint();
    }
    if (FCurrentFigure)
        if (tPoint* free = FCurrentFigure->GetFreePoint()) {
            free->X = x;
            free->Y = y;
            Repaint();
        }
}

void tFigureEditor::MouseUp() {
    // The early return protects a figure being placed: FCurrentFigure is cleared only when a drag
    // ends.
    if (!FDragging) return;
    FDragging = false;
    FCurrentFigure = nullptr;
}

void tFigureEditor::MouseLeave() {
    FTarget = nullptr;
    // Leaving the layer ends a drag but, through MouseUp's check, keeps a figure that is still
    // being placed.
    MouseUp();
    Repaint();
}

void tFigureEditor::Click(int x, int y) {
    const Tool tool = ActiveTool();
    if (tool == ToolSelect || (Busy && Busy())) return;
    // A figure in progress takes this click as its next point. The frame is excluded because, when
    // held, it is a finished figure and not one being placed.
    if (FCurrentFigure && FCurrentFigure != Frame()) {
        tPoint* free = FCurrentFigure->GetFreePoint();
        // An unfinished figure must have an open point; without one it could never be completed,
        // so the click fails loudly.
        if (!free) throw Exception(LoadStr(6338));
        free->X = x;
        free->Y = y;
        // Closes this point, so the next move and click work on the next open one. A circle is
        // done at its second click, its centre having been complete from the start.
        free->SetComplete(true);
    } else {
        switch (tool) {
            case ToolPoint:
                // A point is made complete and so is finished by this same click, like the axes
                // below.
                FCurrentFigure = new tPoint(x, y, true);
                break;
            case ToolLine:
                FCurrentFigure = new tLine(x, y, x, y);
                // The points start on one spot; the open ones then follow the mouse.
                break;
            case ToolAngle:
                FCurrentFigure = new tAngle(x, y, x, y, x, y);
                break;
            case ToolCircle:
                FCurrentFigure = new tCircle(x, y, x, y);
                break;
            case ToolAxis:
                // There is one frame at most, so the old one leaves the list and the target before
                // it is deleted and the new one takes its place.
                if (tAxis* old = Frame()) {
                    FFigures.erase(FFigures.begin());
                    if (FTarget == old) FTarget = nullptr;
                    delete old;
                }
                FCurrentFigure = new tAxis(x, y);
                break;
            case ToolSelect:
                break;
        }
    }
    if (FCurrentFigure && FCurrentFigure->IsComplete()) {
        tGraphicObject* figure = FCurrentFigure;
        // Runs before the row is made, so that what it sets on the figure is there when the row's
        // texts are written.
        if (Stamp) Stamp(figure);
        if (tool == ToolAxis) {
            // The front is where Frame looks for it. All existing rows are then measured again in
            // the new frame.
            FFigures.insert(FFigures.begin(), figure);
            RefreshLists();
        } else {
            FFigures.push_back(figure);
            AddRow(tool, figure);
        }
        // The figure now belongs to FFigures. With the pin on, the tool stays active and the next
        // click has to start a new figure, not continue this one.
        FCurrentFigure = nullptr;
        if (!Pinned()) ChooseTool(ToolSelect);
    }
    Repaint();
}

void tFigureEditor::Paint(QPainter& painter) {
    TCanvas canvas(painter);
    for (size_t i = 0; i < FFigures.size(); ++i) {
        const tGraphicObject* f = FFigures[i];
        // The front place, where the frame sits, is drawn whatever Shown says; without a Shown
        // function nothing is filtered.
        if (i != 0 && Shown && !Shown(f)) continue;
        f->Draw(canvas, i == 0 ? kLime : Colour);
    }
    // Draws the figure being placed, which is not in FFigures yet. A frame held in a drag is drawn
    // a second time in the same colour, so nothing changes to the eye.
    if (FCurrentFigure)
        FCurrentFigure->Draw(canvas,
                             !FFigures.empty() && FCurrentFigure == FFigures.front() ? kLime : Colour);
}

// --- the lists --------------------------------------------------------------------------------

QTreeWidget* tFigureEditor::ListFor(Tool tool) const {
    switch (tool) {
        case ToolPoint:
            return lvPoints;
        case ToolLine:
            return lvLines;
        case ToolAngle:
            return lvAngles;
        case ToolCircle:
            return lvCircle;
        default:
            // Selection and axes have no list; callers take null as nothing to do.
            return nullptr;
    }
}

QTreeWidget* tFigureEditor::ActiveList() const {
    return qobject_cast<QTreeWidget*>(pcFile->currentWidget());
}

tGraphicObject* tFigureEditor::FigureOf(const QTreeWidgetItem* row) {
    // Reads back the pointer AddRow stored as a number in the first column. A row without one
    // gives 0 and so null. The pointer is not checked for life, which is why rows must not outlast
    // their figures.
    return row ? reinterpret_cast<tGraphicObject*>(row->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void tFigureEditor::AddRow(Tool tool, tGraphicObject* figure) {
    QTreeWidget* list = ListFor(tool);
    if (!list) return;
    list->setUpdatesEnabled(false);
    // Creating the item with the list as parent already appends it. Updates are off meanwhile, so
    // the empty row is not painted before its texts are in.
    auto* row = new QTreeWidgetItem(list);
    row->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(figure)));
    figure->ToListItem(row, Frame());
    list->setUpdatesEnabled(true);
}

void tFigureEditor::RefreshList(QTreeWidget* list) {
    list->setUpdatesEnabled(false);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        // Rewrites the texts in place, so the selection and the order of the rows stay as they
        // are.
        if (tGraphicObject* f = FigureOf(row)) f->ToListItem(row, Frame());
    }
    list->setUpdatesEnabled(true);
}

void tFigureEditor::RefreshLists() {
    for (QTreeWidget* list : {lvPoints, lvLines, lvAngles, lvCircle}) RefreshList(list);
}

void tFigureEditor::ListSelectionChanged(QTreeWidget* list) {
    // In the other mode RowClicked does the marking, and changes of selection leave the figures
    // alone.
    if (RowClickTargets) return;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (tGraphicObject* f = FigureOf(list->topLevelItem(i)))
            f->Selected = list->topLevelItem(i)->isSelected();
    Repaint();
}

void tFigureEditor::RowClicked(QTreeWidgetItem* row) {
    if (!RowClickTargets) return;
    if (tGraphicObject* f = FigureOf(row)) {
        f->Selected = true;
        // A clicked row makes its figure the target, as a hover over the picture would.
        FTarget = f;
    }
    Repaint();
}

void tFigureEditor::TabChanged(int index) {
    // The list being left loses its selection.
    if (auto* left = qobject_cast<QTreeWidget*>(pcFile->widget(tab_))) left->clearSelection();
    tab_ = index;
}

// Takes a figure out of the list and deletes it. The caller must have removed its row already and
// clears FTarget itself afterwards.
void tFigureEditor::Remove(tGraphicObject* figure) {
    FFigures.erase(std::remove(FFigures.begin(), FFigures.end(), figure), FFigures.end());
    if (FCurrentFigure == figure) FCurrentFigure = nullptr;
    delete figure;
}

QStringList tFigureEditor::ListLines(const QTreeWidget* list) {
    QStringList lines;
    QString header;
    // A tab follows every cell, the last one too, so the header and each row of a six-column list
    // carry six tabs.
    for (int c = 0; c < list->columnCount(); ++c) header += list->headerItem()->text(c) + u'\t';
    lines << header;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        QString line;
        for (int c = 0; c < list->columnCount(); ++c) line += row->text(c) + u'\t';
        lines << line;
    }
    return lines;
}

void tFigureEditor::ExportList(const QTreeWidget* list, const QString& fileName) {
    // An empty list writes no file, not even one with the header alone.
    if (!list || list->topLevelItemCount() == 0) return;
    // Lines are parted by CR LF and the last one also ends with it. The text goes out in the
    // Windows-1251 code page, not as UTF-8.
    textfile::WriteBytes(
        fileName, cp1251::Encode(ListLines(list).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// --- the actions ------------------------------------------------------------------------------

void tFigureEditor::DeleteSelected() {
    QTreeWidget* list = ActiveList();
    if (!list || list->selectedItems().isEmpty()) return;
    if (MessageBox(LoadStr(6339), LoadStr(20003),
                   MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) != IDYES)
        return;
    // The list allows a single selection, so the front item is the whole of it.
    QTreeWidgetItem* row = list->selectedItems().front();
    // The pointer is read while the row still exists. Deleting the row takes it out of the list,
    // and that may report a new selection, whose handler walks the remaining rows; their figures
    // must all be alive then.
    tGraphicObject* figure = FigureOf(row);
    delete row;
    if (figure) Remove(figure);
    FTarget = nullptr;
    Repaint();
}

void tFigureEditor::ClearActiveList() {
    QTreeWidget* list = ActiveList();
    if (!list) return;
    if (MessageBox(LoadStr(6340),
                   LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) != IDYES)
        return;
    list->setUpdatesEnabled(false);
    // Takes the first row until none is left, with row before figure as in a single deletion.
    // Figures of the other lists and the frame are not touched.
    while (list->topLevelItemCount() > 0) {
        QTreeWidgetItem* row = list->topLevelItem(0);
        tGraphicObject* figure = FigureOf(row);
        delete row;
        if (figure) Remove(figure);
    }
    list->setUpdatesEnabled(true);
    FTarget = nullptr;
    Repaint();
}

void tFigureEditor::Ruler() {
    tAxis* frame = Frame();
    if (!frame) return;
    // Shows at least one decimal and at most two: 1 appears with one, 2.25 with both.
    QString text = FormatFloat(QStringLiteral("0.0#"), frame->ScaleLength);
    double value = 0;
    if (!kScaleField.Ask(LoadStr(20005), LoadStr(6341),
                         text, &value))
        return;
    // Changes the units per pixel for every figure: a 20-pixel segment set to 5 units gives 5 / 20
    // = 0.25, so all rows are written again.
    frame->ScaleLength = value;
    RefreshLists();
}

void tFigureEditor::ChooseColour() {
    // The dialog works on a copy, so a refusal leaves the colour as it was.
    QColor colour = Colour;
    if (!ChooseColourDialog || !ChooseColourDialog(Layer->window(), colour)) return;
    Colour = colour;
    Repaint();
}

void tFigureEditor::UpdateActions() {
    // Without a PictureShown function a picture is taken to be there.
    const bool picture = !PictureShown || PictureShown();
    for (int i = 0; i <= ToolAxis; ++i) ToolAction(Tool(i))->setEnabled(picture);
    QTreeWidget* list = ActiveList();
    const bool selected = list && !list->selectedItems().isEmpty();
    acActionsPin->setEnabled(picture);
    acFiguresRuler->setEnabled(Frame() != nullptr);
    acActionsDelete->setEnabled(selected && picture);
    // The front place is never filtered, so hiding can make a difference only with a second
    // figure.
    acActionsHide->setEnabled(FFigures.size() >= 2);
    acActionsColor->setEnabled(true);
}

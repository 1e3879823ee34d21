// The camera window in measurements and processing: the figure tools of the page "&Файл", the
// playback marker exchanged with the sensor windows, the figure rows written into the processing
// table, the scenario descriptor and the live frames for the processing window's photo.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "ActionList.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "ProcessTable.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TModMediaPlayer.h"
#include "TdxCaptureManager.h"
#include "TfmCamera.h"
#include "TfmProcess.h"
#include "Timer.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "tFigureEditor.h"
#include "tGraphicObject.h"
#include "tMainWindowSite.h"

namespace {

// Links the figures and the playback marker to the rest of the program. BuildFigureTools must run
// before the figure and marker methods, since it creates Figures, PaintBox1 and both markers and
// gives the editor callbacks that read the player's state. AddToProcess hands the active list's
// rows to the processing window, which writes them according to the table's mode. Marker moves go
// out as posted events; SyncLineMarker takes moves in and moves the player without announcing
// back, so windows do not answer each other in a circle. Photo frames pass from the capture
// manager to FPhotoTarget while tmGrabFrame is on.
const tActionRow<TfmCamera> kOwnActions[] = {
    {TARVEL_ACTION(TfmCamera, acActionClear), "&Очистить...", "Удалить все объекты данного типа"},
    {TARVEL_ACTION(TfmCamera, acActionsExport), "&Экспорт...", "Экспорт данных в текстовый файл"},
    {TARVEL_ACTION(TfmCamera, acActionProcess), "&Обработать", "Отправить данные в таблицу обработки"},
};

}  // namespace

void TfmCamera::BuildFigureTools() {
    auto* layout = new QVBoxLayout(pnProcess);
    layout->setContentsMargins(0, 0, 0, 0);
    tbProcess = new QToolBar(pnProcess);
    tbProcess->setObjectName(QStringLiteral("tbProcess"));
    layout->addWidget(tbProcess);
    Figures = new tFigureEditor(this, pnView, QStringLiteral("PaintBox1"), pnProcess);
    PaintBox1 = Figures->Layer;
    layout->addWidget(Figures->pcFile, 1);

    TActionList* list = Figures->alProcess;
    // Registered first, because the update handlers, the execute handlers and the toolbar below
    // all use these three actions.
    AddActions(list, this, kOwnActions);
    for (QAction* a : {acActionClear, acActionsExport, acActionProcess})
        list->SetUpdate(a, [this](QAction*) { acProcessUpdate(); });
    list->SetExecute(acActionClear, [this](QAction*) { Guard([this] { Figures->ClearActiveList(); }); });
    list->SetExecute(acActionsExport, [this](QAction*) { Guard([this] { acActionsExportExecute(); }); });
    list->SetExecute(acActionProcess, [this](QAction*) { Guard([this] { AddToProcess(); }); });
    // A scale length that is no number is reported as the program's error.
    list->SetExecute(Figures->acFiguresRuler, [this](QAction*) { Guard([this] { Figures->Ruler(); }); });

    const tFigureEditor& f = *Figures;
    // A null entry stands for a separator, so an action that does not exist yet when this array is
    // built would show up as one more separator.
    QAction* const bar[] = {f.acActionsMove,   f.acActionsPin,   nullptr,           f.acFiguresPoint,
                            f.acFiguresLine,   f.acFiguresAngle, f.acFiguresCircle, nullptr,
                            f.acFiguresAxis,   nullptr,          f.acFiguresRuler,  nullptr,
                            f.acActionsDelete, acActionClear,    nullptr,           f.acActionsHide,
                            nullptr,           f.acActionsColor, nullptr,           acActionsExport,
                            nullptr,           acActionProcess};
    for (QAction* a : bar) {
        if (a)
            tbProcess->addAction(a);
        else
            tbProcess->addSeparator();
    }

    // The callbacks read the window's state at the moment of each call, so the editor needs no
    // word when the mode, the picture or the frame changes.
    Figures->Stamp = [this](tGraphicObject* figure) { StampFigure(figure); };
    Figures->Busy = [this] { return Mode() == mpPlaying; };
    Figures->PictureShown = [this] { return !Image1->Picture().isNull(); };
    Figures->Shown = [this](const tGraphicObject* figure) {
        // A picture has no frames: its figures count as placed on the shown one.
        const int position = VideoOpen() ? Position() : 0;
        // With the hide action unchecked every figure is shown; checked, a figure stamped with
        // frame 40 disappears as soon as the player stands at 41.
        return !Figures->acActionsHide->isChecked() || figure->Frame == position;
    };

    LineMarker0 = new Tsp_LineMarker(this);
    LineMarker0->setObjectName(QStringLiteral("LineMarker0"));
    LineMarker0->SetPen(QPen(QColor(255, 255, 0)));
    StaticMarker0 = new Tsp_LineMarker(this);
    StaticMarker0->setObjectName(QStringLiteral("StaticMarker0"));
    StaticMarker0->SetPen(QPen(QColor(0, 255, 0)));
}

// Shared by the three own actions. Export needs only a picture, clearing needs rows as well, and
// processing needs rows but no picture; it is off during a recording, when AddToProcess would
// return without writing.
void TfmCamera::acProcessUpdate() {
    const bool picture = !Image1->Picture().isNull();
    QTreeWidget* list = Figures->ActiveList();
    const bool rows = list && list->topLevelItemCount() > 0;
    acActionClear->setEnabled(rows && picture);
    acActionsExport->setEnabled(picture);
    acActionProcess->setEnabled(rows && !Recording());
}

void TfmCamera::acActionsExportExecute() {
    QString name;
    if (!SaveFileDialog(name, QStringLiteral("Экспорт данных"),
                        QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"), QStringLiteral("txt")))
        return;
    tFigureEditor::ExportList(Figures->ActiveList(), name);
}

void TfmCamera::StampFigure(tGraphicObject* figure) {
    if (!VideoOpen()) {
        figure->Frame = 0;
        figure->Time = 0;
        return;
    }
    int ms = 0;
    // The same position is wanted in two units, so the player is switched to milliseconds for one
    // reading. The window reads Position() as a frame number everywhere else, hence the switch
    // back on the error path too.
    FPlayer->SetTimeFormat(tfMilliseconds);
    try {
        ms = FPlayer->GetPosition();
    } catch (...) {
        FPlayer->SetTimeFormat(tfFrames);
        throw;
    }
    // Must precede the Position() call below, which would otherwise store milliseconds as the
    // frame number.
    FPlayer->SetTimeFormat(tfFrames);
    // Time is kept as a fraction of a day, which has 86400000 ms: 43200 ms become 0.0005.
    figure->Time = ms / 86400000.0;
    figure->Frame = Position();
}

// --- markers ----------------------------------------------------------------------------------

void TfmCamera::NotifyMarkerMoved(Tsp_LineMarker* marker) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !marker) return;
    // The event carries the marker itself, not its position, and is delivered later from the event
    // loop, so a receiver reading the position sees the one valid then. It must be on the heap:
    // postEvent takes ownership and deletes it after delivery.
    auto* e = new tLabMessageEvent(WM_LAB_LINE_MARKER_MOVED, Tag, reinterpret_cast<qintptr>(marker));
    e->WParamObject = this;
    e->LParamObject = marker;
    QCoreApplication::postEvent(app, e);
}

void TfmCamera::MoveLineMarker(bool announce) {
    // Frame 50 at 0.04 s per frame puts the marker at 2.0 s; with no video open it goes to zero.
    LineMarker0->SetPosition(VideoOpen() ? Position() * Spf() : 0.0);
    if (announce) NotifyMarkerMoved(LineMarker0);
}

void TfmCamera::SyncStaticMarker(Tsp_LineMarker* source) {
    if (source) StaticMarker0->SetPosition(source->Position());
}

void TfmCamera::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    if (!VideoOpen()) {
        LineMarker0->SetPosition(0);
        return;
    }
    const double spf = Spf();
    // The frame shown at that time: the last one that began before it, within the video.
    const int frame = std::clamp(int(std::trunc(source->Position() / spf)), 0, Length());
    FPlayer->SetPosition(frame);
    // Set from the player's position rather than the source's, so the marker snaps to the start of
    // a frame: 1.2 s for the 1.23 s asked for.
    LineMarker0->SetPosition(Position() * spf);
}

void TfmCamera::WriteDescriptor(TIniFile* ini, const QString& section) {
    if (!ini) return;
    ini->WriteInteger(section, QStringLiteral("ID"), 7);
    ini->WriteString(section, QStringLiteral("Name"), QStringLiteral("CAMERA"));
    ini->WriteInteger(section, QStringLiteral("Freq"), 20000);
}

// --- the processing window's photo ---------------------------------------------------------------

void TfmCamera::StartPhotoGrab(QLabel* target) {
    FPhotoTarget = target;
    tmGrabFrame->SetEnabled(true);
}

void TfmCamera::StopPhotoGrab() {
    if (tmGrabFrame) tmGrabFrame->SetEnabled(false);
    FPhotoTarget = nullptr;
}

void TfmCamera::GrabPhoto() {
    // FPhotoTarget is a QPointer and turns null when its label is destroyed, so a tick that comes
    // after that does nothing.
    if (!tmGrabFrame->Enabled() || !FCaptureManager || !FPhotoTarget) return;
    QImage frame;
    FCaptureManager->GetFrame(&frame);
    // No frame from the camera leaves the last photo standing.
    if (frame.isNull()) return;
    FPhotoTarget->setPixmap(QPixmap::fromImage(frame));
    FPhotoTarget->update();
}

// --- the processing table ---------------------------------------------------------------------

namespace {

// Runs the main window's data-processing command, which creates or shows the processing window.
void RunDataProcess() {
    if (tMainWindowSite* main = tMainWindowSite::Instance()) main->ShowDataProcessing();
}

}  // namespace

void TfmCamera::AddToProcess() {
    // Run before the table is asked for, as the processing window may not exist yet; if there is
    // still no table site afterwards, nothing is written.
    RunDataProcess();
    if (!ProcessTableSite()) return;
    if (Recording()) return;
    RunDataProcess();
    tProcessTableSite* site = ProcessTableSite();
    // AddValueTable is called on the processing window's own class, so a table site of another
    // class ends the method here.
    auto* process = dynamic_cast<TfmProcess*>(site);
    if (!process) return;

    QTreeWidget* list = Figures->ActiveList();
    QString prefix;
    QStringList columns;
    // The prefix and the columns go together with the kind of list. The last branch takes whatever
    // is not matched above, so a new kind of figure list needs its own branch or its rows are
    // written as circles.
    if (list == Figures->lvPoints) {
        prefix = QStringLiteral("_Camera_Point_");
        columns = PointColumns;
    } else if (list == Figures->lvLines) {
        prefix = QStringLiteral("_Camera_Line_");
        columns = LineColumns;
    } else if (list == Figures->lvAngles) {
        prefix = QStringLiteral("_Camera_Angle_");
        columns = AngleColumns;
    } else {
        prefix = QStringLiteral("_Camera_Circle_");
        columns = CircleColumns;
    }
    const int count = int(columns.size());
    TJvMemoryData* table = site->Table();
    switch (site->Mode()) {
        case TABLE_MODE_EDIT:
            LogLine(QStringLiteral("Camera add: 1"));
            // False means no appending: the values are written without a new record being asked
            // for, and the table then moves on to the next one.
            process->AddValueTable(list, prefix, false, count, columns);
            LogLine(QStringLiteral("Camera add: 2"));
            table->Next();
            LogLine(QStringLiteral("Camera add: 3"));
            break;
        case TABLE_MODE_APPEND: {
            QList<TField*> fields;
            FindTableFields(&fields, QStringLiteral("_Camera"), 0);
            // Rows go into the current record while one of its camera cells is still empty.
            bool empty = false;
            for (const TField* f : fields) empty = empty || f->IsNull();
            // With three camera cells, two filled and one empty, the current record is used; with
            // all three filled, or with no records or no camera fields at all, a record is
            // appended.
            const bool append = !(table->RecordCount() > 0 && empty);
            process->AddValueTable(list, prefix, append, count, columns);
            break;
        }
        case TABLE_MODE_REWRITE:
        case TABLE_MODE_REWRITE_APPEND: {
            // Both modes append the rows inside one batch write. Rewriting clears the table first,
            // within the same batch; the other mode keeps the old records and steps on afterwards.
            const bool rewrite = site->Mode() == TABLE_MODE_REWRITE;
            ProcessBatchWrite(table, site, [&] {
                if (rewrite) site->ClearTable();
                process->AddValueTable(list, prefix, true, count, columns);
                if (!rewrite) table->Next();
            });
            break;
        }
        default:
            // Several ranges a column each have no meaning for figure rows: nothing is written.
            break;
    }
}

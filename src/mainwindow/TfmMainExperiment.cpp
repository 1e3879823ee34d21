// The main window's experiments: choosing a scenario, binding the open sensor windows to its sensors,
// the set-up check before a start, the processing and dependency windows, and the window layout.
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "ActionList.h"
#include "DataModule.h"
#include "Device.h"
#include "Dialogs.h"
#include "FloatingWindow.h"
#include "IsClosingWindow.h"
#include "LogFile.h"
#include "ProcessTable.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmCamera.h"
#include "TfmExperiment.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmProcess.h"
#include "TfmReport.h"
#include "tDependencyWindow.h"
#include "tMultiSensorWindow.h"

namespace {

// The open measurement window of a channel, or null.
TfmMeasureMDI* WindowOfChannel(const TfmMain& main, int channel) {
    for (TfmMeasureMDI* w : main.MeasureWindows())
        if (w->Tag == channel && !IsClosingWindow(w)) return w;
    return nullptr;
}

bool IsTrue(const QStringList& options, const QString& name) {
    return strlist::Value(options, name).toUpper() == QLatin1String("TRUE");
}

// One window may stand for several scenario sensors only when it is a multi-sensor window.
bool CanTakeAnother(const std::vector<QWidget*>& taken, QWidget* w) {
    return std::find(taken.begin(), taken.end(), w) == taken.end() || dynamic_cast<tMultiSensorWindow*>(w);
}

const QString kFakeSensor = QStringLiteral("_FAKE_");

// The smallest frame an arrangement gives a window: one that shows its form's client area whole.
QSize LeastFrame(QMdiSubWindow* sub) {
    if (auto* mdi = qobject_cast<TfmMDI*>(sub->widget())) return mdi->FrameSizeFor(mdi->ClientSize());
    return QSize(0, 0);
}

// A new choice, or none, discards the previous experiment's processing and dependency windows and
// the measurement windows' table cells.
void DiscardExperimentWindows(TfmMain& main) {
    if (main.ProcessWindow) {
        main.ProcessWindow->close();
        delete main.ProcessWindow.data();
        main.ProcessWindow = nullptr;
    }
    const std::vector<TfmMeasureMDI*> windows = main.MeasureWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->ClearTableChooser();
    delete main.PreProcessWindow.data();
    main.PreProcessWindow = nullptr;
}

// The scenario's sensors that need a measurement window (not the placeholder, not the camera).
std::vector<tMySensor> WindowSensors(const tMyExperiment& experiment) {
    std::vector<tMySensor> out;
    for (const tMySensor& s : experiment.Sensors)
        if (s.Name != kFakeSensor && s.Name != QLatin1String("CAMERA")) out.push_back(s);
    return out;
}

// Whether an open measurement window can stand for one of the sensors; without sensors, whether a
// measurement window is open at all.
bool AnyWindowFor(const TfmMain& main, const std::vector<tMySensor>& sensors) {
    for (TfmMeasureMDI* w : main.MeasureWindows()) {
        if (IsClosingWindow(w)) continue;
        if (sensors.empty()) return true;
        for (const tMySensor& s : sensors)
            if (w->MatchesExperimentSensor(s)) return true;
    }
    return false;
}

// The note on an experiment none of whose sensors has a window: the sensors by their models, and that
// the windows stay.
QString NoSensorNote(const tMyExperiment& experiment, const std::vector<tMySensor>& sensors) {
    QStringList names;
    for (const tMySensor& s : sensors) names << u'"' + s.Name + u'"';
    const QString what = names.size() == 1 ? LoadStr(6029) : LoadStr(6030);
    return LoadStr(6031).arg(experiment.ID) + what.arg(names.join(QStringLiteral(", "))) + LoadStr(6032);
}

}  // namespace

void TfmMain::CreateExperimentActions() {
    auto execute = [this](QAction* a, std::function<void()> run) {
        alMain->SetExecute(a, [run](QAction*) { run(); });
    };
    QAction* choose = acMeasureChooseExperiment;
    alMain->SetExecute(choose, [this](QAction* a) { acMeasureChooseExperimentExecute(a); });
    alMain->SetUpdate(choose, [this](QAction* a) { acMeasureChooseExperimentUpdate(a); });
    execute(acDataProcess, [this] { acDataProcessExecute(); });
    alMain->SetUpdate(acDataProcess, [this](QAction* a) { acDataProcessUpdate(a); });
    execute(acDataPreProcess, [this] { acDataPreProcessExecute(); });
    alMain->SetUpdate(acDataPreProcess, [this](QAction* a) { acDataPreProcessUpdate(a); });
    execute(acDataReport, [this] { acDataReportExecute(); });
    alMain->SetUpdate(acDataReport, [this](QAction* a) { acDataReportUpdate(a); });
    // The camera window: one at most, found by its tag -1; the command brings it to the front.
    execute(acMeasureCamera, [this] {
        if (TfmMDI* camera = SeenWindows().camera) {
            if (QMdiSubWindow* sub = camera->SubWindow()) {
                sub->showNormal();
                mdiArea->setActiveSubWindow(sub);
            }
            camera->show();
            camera->raise();
            return;
        }
        auto* camera = new TfmCamera(this);
        camera->Tag = -1;
        BindCameraWindow();
    });
    alMain->SetUpdate(acMeasureCamera,
                      [this](QAction* a) { a->setEnabled(SeenWindows().camera == nullptr); });
    execute(acWindowCascade, [this] { acWindowCascadeExecute(); });
    execute(acWindowTileHorizontal, [this] { acWindowTileHorizontalExecute(); });
    execute(acWindowTileVertical, [this] { acWindowTileVerticalExecute(); });
    execute(acWindowCloseAll, [this] { acWindowCloseAllExecute(); });
    for (QAction* window : {acWindowCascade, acWindowTileHorizontal, acWindowTileVertical, acWindowCloseAll})
        alMain->SetUpdate(window, [this](QAction* a) { acWindowUpdate(a); });
}

tMyExperiment TfmMain::CurrentExperiment() const {
    if (ExperimentID == -1 || !dmMain) return tMyExperiment();
    return dmMain->Experiments[ExperimentID];
}

void TfmMain::acMeasureChooseExperimentUpdate(QAction* sender) {
    const bool measuring = !acMeasureStart->isEnabled() && acMeasureStop->isEnabled();
    sender->setEnabled(!ExperimentsListFile.isEmpty() && !measuring);
}

void TfmMain::acMeasureChooseExperimentExecute(QObject*) {
    if (ExperimentID != -1 && MessageBox(LoadStr(6033), LoadStr(20003), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The report of the experiment goes with it: its changes are saved or given up first.
    if (!ReportCanClose()) return;
    TfmExperiment chooser(this, ExperimentsListFile);
    DiscardExperimentWindows(*this);
    const bool chosen = chooser.exec() == QDialog::Accepted && chooser.SelectedID() != -1;
    ChooseExperiment(chosen ? chooser.SelectedID() : -1);
}

void TfmMain::ChooseExperiment(int id) {
    DiscardExperimentWindows(*this);
    if (id == -1 || !dmMain) {
        ExperimentID = -1;
        setWindowTitle(GetTitle());
        delete ReportWindow.data();
        ReportWindow = nullptr;
        return;
    }

    ExperimentID = id;
    const tMyExperiment experiment = dmMain->Experiments[ExperimentID];
    setWindowTitle(GetTitle() + QStringLiteral(" - [") + experiment.Name + u']');
    QString hint = strlist::Value(experiment.Process, QStringLiteral("ExternalAppHint"));
    if (hint.isEmpty()) hint = QStringLiteral("Запустить внешнюю программу");
    acServiceRunExt->setStatusTip(hint);
    if (IsTrue(experiment.Measure, QStringLiteral("Sensor_CAMERA_AutoOpen")))
        alMain->Execute(acMeasureCamera);
    if (IsTrue(experiment.Process, QStringLiteral("UseAutoAdd"))) ProcessWindow = GetProcessWindow();
    delete ReportWindow.data();
    ReportWindow = nullptr;
    PreProcessWindow = GetPreProcessWindow();
    if (ApplicationID == 1) {
        cbMode->setCurrentIndex(0);
        cbModeChange(cbMode);
    }
    if (PreProcessWindow) PreProcessWindow->show();
    ProcessWindow = GetProcessWindow();
    // A new choice binds every window anew: none keeps a sensor of the experiment before.
    for (TfmMeasureMDI* w : MeasureWindows()) w->ClearExperimentSensor();
    ApplyExperimentLayout();
    // An experiment none of whose sensors is connected (a model not plugged in, or none there is) has
    // left the windows open: it says so.
    const std::vector<tMySensor> wanted = WindowSensors(experiment);
    if (!wanted.empty() && !AnyWindowFor(*this, wanted) && AnyWindowFor(*this, {})) {
        const QString note = NoSensorNote(experiment, wanted);
        LogLine(note);
        MessageBox(note, LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
    }

    const QString arrange = strlist::Value(experiment.Process, QStringLiteral("WindowArrange")).toUpper();
    if (arrange == QLatin1String("TILE_VERTICAL"))
        alMain->Execute(acWindowTileVertical);
    else if (arrange == QLatin1String("TILE_HORIZONTAL"))
        alMain->Execute(acWindowTileHorizontal);
    else if (arrange == QLatin1String("CASCADE"))
        alMain->Execute(acWindowCascade);
    else
        // Tiled again now that the windows the experiment does not use have gone: the kept ones share
        // the whole area.
        alMain->Execute(acWindowTileHorizontal);
}

void TfmMain::ApplyExperimentLayout() {
    if (ExperimentID == -1 || !dmMain) return;
    const tMyExperiment experiment = dmMain->Experiments[ExperimentID];
    const int rows = lvSensors->topLevelItemCount();
    {
        // The windows the ticks below open are bound with the others once they are all open.
        const tLayingOut laying(*this);
        // The ports of a device whose link is gone (kept with its windows until it returns) get no new
        // window; their windows keep their sensors until the binding below (see BindExperimentWindows).
        for (int i = 0; i < rows; ++i) {
            tDevice* d = GetDeviceByChannel(i);
            const bool gone = d && !d->IsRunning() && !d->IsLinkAlive();
            if (TfmMeasureMDI* w = WindowOfChannel(*this, i); w && !gone) w->ClearExperimentSensor();
            if (!gone) lvSensors->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
        alMain->Execute(acWindowTileHorizontal);
    }

    const std::vector<QWidget*> bound = BindExperimentWindows(nullptr);

    bool ok = false;
    int hide = strlist::Value(experiment.Process, QStringLiteral("HideUnusedSensors")).trimmed().toInt(&ok);
    if (!ok) hide = 1;
    if (hide == 0) return;
    // No window stands for any of the experiment's sensors: the windows stay until one is plugged in,
    // rather than the screen emptying and the start going grey.
    if (bound.empty() && !WindowSensors(experiment).empty()) return;
    for (int j = 0; j < rows; ++j) {
        TfmMeasureMDI* w = WindowOfChannel(*this, j);
        if (w && std::find(bound.begin(), bound.end(), w) != bound.end()) continue;
        lvSensors->topLevelItem(j)->setCheckState(0, Qt::Unchecked);
    }
}

std::vector<QWidget*> TfmMain::BindExperimentWindows(TfmMeasureMDI* opened) {
    std::vector<QWidget*> bound;
    if (ExperimentID == -1 || !dmMain) return bound;
    const tMyExperiment experiment = dmMain->Experiments[ExperimentID];
    const int rows = lvSensors->topLevelItemCount();
    // A window of a device whose link is gone is bound without a word to its sensor: none could reach
    // it.
    auto gone = [this](int channel) {
        tDevice* d = GetDeviceByChannel(channel);
        return d && !d->IsRunning() && !d->IsLinkAlive();
    };
    if (opened) opened->ClearExperimentSensor();

    // The scenario's sensors in their order, each to the first open window (by channel) that can stand
    // for it. A window kept for a device whose link is gone stands for no sensor a window that measures
    // can take: it comes after the others, unless it stands for one already (bound before its device
    // went, it keeps its sensor for the data the user kept). A window opened alone takes what this order
    // gives it, as if the experiment had found it open: the other windows keep their binding.
    auto last = [&](int channel) {
        const TfmMeasureMDI* w = WindowOfChannel(*this, channel);
        return w && w->FExperimentSensor.isEmpty() && gone(channel);
    };
    std::vector<int> order;
    for (const bool late : {false, true})
        for (int j = 0; j < rows; ++j)
            if (last(j) == late) order.push_back(j);
    for (const tMySensor& s : experiment.Sensors) {
        if (s.Name == kFakeSensor) continue;
        for (const int j : order) {
            TfmMeasureMDI* w = WindowOfChannel(*this, j);
            if (!w || !w->MatchesExperimentSensor(s)) continue;
            if (!opened) {
                QTreeWidgetItem* row = lvSensors->topLevelItem(j);
                if (row->checkState(0) != Qt::Checked) row->setCheckState(0, Qt::Checked);
            }
            // A window bound already lets the search go on to the next rows.
            if (!CanTakeAnother(bound, w)) continue;
            bound.push_back(w);
            if (opened && w != opened) break;
            const tMySensor sensor = w->BindExperimentSensor(s);
            if (!gone(j)) w->InitExperiment(sensor);
            w->UpdateTableChooser();
            const QString key = QStringLiteral("Sensor_") + w->GetModelCode() + QStringLiteral("_Window");
            if (strlist::Value(experiment.Measure, key).toUpper() == QLatin1String("MINIMIZE"))
                if (QMdiSubWindow* sub = w->SubWindow()) sub->showMinimized();
            break;
        }
    }
    for (int j = 0; j < rows; ++j) {
        TfmMeasureMDI* w = WindowOfChannel(*this, j);
        if (!w) continue;
        if (!opened || w == opened) {
            // A window of a gone device that the order passed by stands for its sensor no more.
            if (!opened && gone(j) && std::find(bound.begin(), bound.end(), w) == bound.end())
                w->ClearExperimentSensor();
            w->ApplyExperimentBindings();
        } else if (std::find(bound.begin(), bound.end(), w) == bound.end()) {
            // A window that the order now leaves without a sensor (the opened one, earlier in the
            // list, took it) writes no more into that sensor's columns.
            w->ClearExperimentSensor();
        }
    }
    BindCameraWindow();
    return bound;
}

void TfmMain::BindCameraWindow() {
    if (ExperimentID == -1 || !dmMain) return;
    const tMyExperiment experiment = dmMain->Experiments[ExperimentID];
    const bool named = std::any_of(experiment.Sensors.begin(), experiment.Sensors.end(),
                                   [](const tMySensor& s) { return s.Name == QLatin1String("CAMERA"); });
    auto* process = qobject_cast<TfmProcess*>(ProcessWindow.data());
    if (!named || !process) return;
    // The processing window's photo shows the open camera's live picture, whichever camera window
    // opened last.
    for (QWidget* child : MdiChildren())
        if (auto* camera = qobject_cast<TfmCamera*>(child); camera && !IsClosingWindow(child)) {
            camera->StartPhotoGrab(process->imPhoto);
            return;
        }
}

bool TfmMain::CheckSetupComplete() {
    if (ExperimentID == -1 || !dmMain) return true;
    const tMyExperiment experiment = dmMain->Experiments[ExperimentID];
    std::vector<QWidget*> found;
    size_t wanted = 0;
    for (const tMySensor& s : experiment.Sensors) {
        // A placeholder sensor needs no window: the binding skips it too.
        if (s.Name == kFakeSensor) continue;
        ++wanted;
        if (s.Name == QLatin1String("CAMERA")) {
            for (QWidget* child : MdiChildren()) {
                auto* mdi = qobject_cast<TfmMDI*>(child);
                if (mdi && mdi->Tag == -1 && !IsClosingWindow(child)) {
                    found.push_back(child);
                    break;
                }
            }
            continue;
        }
        for (int j = 0; j < lvSensors->topLevelItemCount(); ++j) {
            TfmMeasureMDI* w = WindowOfChannel(*this, j);
            if (!w || !w->MatchesExperimentSensor(s) || !CanTakeAnother(found, w)) continue;
            found.push_back(w);
            break;
        }
    }
    if (found.size() == wanted) return true;
    return MessageBox(LoadStr(6034), LoadStr(20003), MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE) == IDYES;
}

QWidget* TfmMain::GetProcessWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmProcess*>(w)) return w;
    if (!NewProcessWindow) return nullptr;
    QWidget* w = NewProcessWindow(this, CurrentExperiment());
    if (w) {
        w->resize(rect().width() * 2 / 3, rect().height() * 2 / 3);
        processWanted_ = w->size();
        PlaceFloatingWindow(w);
    }
    return w;
}

namespace {

// The largest room of at least least for a frame of the size wanted within area, clear of the
// obstacles: the best of the rectangles that the obstacles' edges and the area's cut out. Its frame
// stands at the room's top right corner, as large as the room lets, at most as wanted. Empty when
// no room is large enough.
QRect RoomFor(const QRect& area, const std::vector<QRect>& obstacles, QSize wanted, QSize least) {
    std::vector<int> xs{area.left(), area.right() + 1};
    std::vector<int> ys{area.top(), area.bottom() + 1};
    for (const QRect& o : obstacles) {
        for (int x : {o.left(), o.right() + 1})
            if (x > area.left() && x <= area.right()) xs.push_back(x);
        for (int y : {o.top(), o.bottom() + 1})
            if (y > area.top() && y <= area.bottom()) ys.push_back(y);
    }
    QRect best;
    long long bestScore = 0;
    for (int x1 : xs)
        for (int x2 : xs)
            for (int y1 : ys)
                for (int y2 : ys) {
                    if (x2 - x1 < least.width() || y2 - y1 < least.height()) continue;
                    const QRect room(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
                    bool clear = true;
                    for (const QRect& o : obstacles) clear = clear && !room.intersects(o);
                    if (!clear) continue;
                    const QSize size = room.size().boundedTo(wanted);
                    const long long score = static_cast<long long>(size.width()) * size.height();
                    if (score <= bestScore) continue;
                    bestScore = score;
                    best = QRect(QPoint(room.right() + 1 - size.width(), room.top()), size);
                }
    return best;
}

// The frame the window manager last gave a floating window: its frames are alike, and the window
// system may not tell a newly framed window's frame until the window next moves.
QMargins g_floatingFrame;

// Whether the window system has told the window's frame (while a window manager frames it, the frame
// it tells for a moment may not even hold the client area).
bool FrameKnown(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    return frame != window->geometry() && frame.contains(window->geometry());
}

// The frame a window has or will have: its own, else the last floating window's; before a window
// manager has framed any window that shows but the maximized main window, a frame of the main window's
// title bar and thin borders stands in.
QMargins GuessedFrame(const QWidget* window) {
    if (FrameKnown(window)) return WindowFrame(window);
    if (!g_floatingFrame.isNull()) return g_floatingFrame;
    // (the window's own frame, which it does not hold, is no guess)
    const QMargins known = window->frameGeometry() == window->geometry() ? WindowFrame(window) : QMargins();
    if (known.left() >= 0 && known.top() >= 0 && known.right() >= 0 && known.bottom() >= 0 && !known.isNull())
        return known;
    const QWidget* main = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const int title = main ? main->geometry().top() - main->frameGeometry().top() : 0;
    return title > 0 ? QMargins(4, title, 4, 4) : QMargins();
}

// The smallest frame a window's layout lets it take.
QSize SmallestFrame(const QWidget* window) {
    return window->minimumSize().expandedTo(window->minimumSizeHint()).grownBy(GuessedFrame(window));
}

// The available area of the screen that shows the middle of a place (the first screen's when none does).
QRect ScreenArea(const QRect& place) {
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// How many frames the program is putting at the moment (a resize meanwhile is its own).
int g_puttingFrame = 0;

// Puts a window's frame at a place, the frame as large as the window's least size lets (a larger one
// keeps the place's right and bottom edges). A window that the window system has made but not yet
// framed stands at its client area's place until the window manager frames it around that, so it is
// put where its frame's guess leaves its client.
void PutFrame(QWidget* window, const QRect& place, const QMargins& frame) {
    ++g_puttingFrame;
    const auto done = qScopeGuard([] { --g_puttingFrame; });
    const QSize client = place.size().shrunkBy(frame).expandedTo(window->minimumSize());
    window->resize(client);
    const QSize outer = client.grownBy(frame);
    QPoint at = place.topLeft() - QPoint(std::max(0, outer.width() - place.width()),
                                         std::max(0, outer.height() - place.height()));
    // Never past the screen's left or top edge.
    const QRect screen = ScreenArea(place);
    if (!screen.isEmpty()) at = QPoint(std::max(at.x(), screen.left()), std::max(at.y(), screen.top()));
    const bool clientPlaced = window->testAttribute(Qt::WA_WState_Created) && !FrameKnown(window);
    window->move(clientPlaced ? at + QPoint(frame.left(), frame.top()) : at);
}

// A frame of that place moved (and made smaller, no smaller than least) so that it lies within area;
// one that least makes larger than the area lies within the screen that shows the area.
QRect WithinArea(QRect place, const QRect& area, QSize least) {
    place.setSize(place.size().boundedTo(area.size()).expandedTo(least));
    auto clamp = [&place](const QRect& within) {
        place.moveLeft(std::max(within.left(), std::min(place.left(), within.right() + 1 - place.width())));
        place.moveTop(std::max(within.top(), std::min(place.top(), within.bottom() + 1 - place.height())));
    };
    clamp(area);
    const QRect screen = ScreenArea(area);
    if (!screen.isEmpty() && !screen.contains(place)) clamp(screen);
    return place;
}

}  // namespace

QRect TfmMain::FloatingFrame(const QWidget* window) const {
    if (FrameKnown(window)) {
        g_floatingFrame = WindowFrame(window);
        return window->frameGeometry();
    }
    return window->geometry().marginsAdded(GuessedFrame(window));
}

QRect TfmMain::WindowsArea() const {
    // The part of it that its screen shows (a main window larger than its screen reaches past it).
    const QRect area(mdiArea->mapToGlobal(QPoint(0, 0)), mdiArea->size());
    const QScreen* screen = mdiArea->screen();
    return screen ? area.intersected(screen->availableGeometry()) : area;
}

QRect TfmMain::FirstProcessPlace(QSize wanted, QSize smallest) const {
    const QRect area = WindowsArea();
    if (area.isEmpty()) return QRect();
    const QSize least = QSize(360, 200).expandedTo(smallest);
    wanted = wanted.expandedTo(least);
    std::vector<QRect> windows;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            windows.push_back(QRect(mdiArea->viewport()->mapToGlobal(sub->pos()), sub->size()) & area);
    std::vector<QRect> dependency;
    if (PreProcessWindow && PreProcessWindow->isVisible())
        dependency.push_back(PreProcessWindow->frameGeometry());
    std::vector<QRect> all = windows;
    all.insert(all.end(), dependency.begin(), dependency.end());
    // Beside or below the sensor windows and the dependency window where the area leaves room; else in
    // the lower half of the area, clear of the dependency window when it can be.
    QRect lower = area;
    lower.setTop(area.top() + area.height() / 2);
    for (const QRect& place : {RoomFor(area, all, wanted, least),
                               RoomFor(lower, dependency, wanted, least.boundedTo(lower.size()))})
        if (!place.isEmpty()) return place;
    return QRect(QPoint(lower.right() + 1 - std::min(wanted.width(), lower.width()), lower.top()),
                 wanted.boundedTo(lower.size()));
}

void TfmMain::PlaceProcessWindow(QWidget* window) {
    const QMargins frame = GuessedFrame(window);
    QRect place;
    if (!processPlace_.isEmpty()) {
        // Where the user put it last, within the windows' area.
        const QRect area = WindowsArea();
        place = area.isEmpty() ? processPlace_ : WithinArea(processPlace_, area, SmallestFrame(window));
    } else {
        const QSize wanted = processWanted_.isValid() ? processWanted_ : window->size();
        place = FirstProcessPlace(wanted.grownBy(frame), SmallestFrame(window));
    }
    if (place.isEmpty()) return;
    // Until the window system tells the frames, their sizes are a guess: the frame is put again once
    // they are known, at the remembered place or at a first place found again with them.
    SettleProcessWindow(processPlace_.isEmpty() ? tSettle::FirstPlace : tSettle::Remembered, place);
    PutFrame(window, place, frame);
}

void TfmMain::SettleProcessWindow(tSettle kind, const QRect& target) {
    processTarget_ = target.isEmpty() ? FloatingFrame(ProcessWindow) : target;
    settleTries_ = 0;
    const int run = ++settleRun_;
    QTimer::singleShot(0, this, [this, run, kind] { SettleStep(run, kind, 0, QRect()); });
}

void TfmMain::SettleStep(int run, tSettle kind, int tick, const QRect& last) {
    if (run != settleRun_ || processTarget_.isEmpty()) return;
    QWidget* w = ProcessWindow.data();
    // A window hidden (or gone) meanwhile has no place to wait for.
    if (!w || !w->isVisible()) {
        processTarget_ = QRect();
        return;
    }
    if (kind != tSettle::Kept) {
        // A window manager frames a window once it maps it; without one no frame ever comes, and
        // after two seconds the guess stands.
        auto framed = [](const QWidget* x) { return !x || !x->isVisible() || FrameKnown(x); };
        if ((!framed(w) || !framed(PreProcessWindow.data())) && tick < 40) {
            QTimer::singleShot(50, this,
                               [this, run, kind, tick] { SettleStep(run, kind, tick + 1, QRect()); });
            return;
        }
        const QMargins frame = GuessedFrame(w);
        QRect place = processTarget_;
        if (kind == tSettle::FirstPlace) {
            if (PreProcessWindow && PreProcessWindow->isVisible())
                LeaveRoomForProcessWindow(PreProcessWindow);
            place = FirstProcessPlace((processWanted_.isValid() ? processWanted_ : w->size()).grownBy(frame),
                                      SmallestFrame(w));
        }
        if (!place.isEmpty() && place != FloatingFrame(w)) PutFrame(w, place, frame);
        if (!place.isEmpty()) processTarget_ = place;
        kind = tSettle::Kept;
        tick = 0;
    }
    // Placed once the frame stands still: the same at two reads a tenth of a second apart (three
    // seconds at most, when a window manager keeps moving it).
    const QRect frame = FloatingFrame(w);
    // A frame that stands still elsewhere than it was put (a move the window manager took for the
    // client's) is put there once more, twice at most.
    auto near = [](const QRect& a, const QRect& b) {
        return std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2 &&
               std::abs(a.right() - b.right()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
    };
    if (frame == last && !near(frame, processTarget_) && settleTries_ < 2 && tick < 30) {
        ++settleTries_;
        PutFrame(w, processTarget_, GuessedFrame(w));
        QTimer::singleShot(100, this,
                           [this, run, tick] { SettleStep(run, tSettle::Kept, tick + 1, QRect()); });
        return;
    }
    if ((frame != last || last.isEmpty()) && tick < 30) {
        QTimer::singleShot(100, this,
                           [this, run, tick, frame] { SettleStep(run, tSettle::Kept, tick + 1, frame); });
        return;
    }
    processTarget_ = QRect();
    processPlaced_ = frame;
}

void TfmMain::NoteProcessPlace(QWidget* window) {
    // Placed by the program and not moved since: the next show finds its place again among the
    // windows that show then. While the program still places it, every move is the program's or
    // the window manager's, and the wait for its place ends there.
    if (!processTarget_.isEmpty()) {
        processTarget_ = QRect();
        ++settleRun_;
        return;
    }
    const QRect frame = FloatingFrame(window);
    auto near = [](const QRect& a, const QRect& b) {
        return std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2 &&
               std::abs(a.right() - b.right()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
    };
    if (processPlaced_.isEmpty() || near(frame, processPlaced_)) return;
    // Moved or resized by the user: it comes back to that frame.
    processPlace_ = frame;
    processPlaced_ = frame;
}

void TfmMain::ShowProcessWindow(bool activate) {
    ProcessWindow = GetProcessWindow();
    QWidget* w = ProcessWindow.data();
    if (!w) return;
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (w->isVisible()) return;
    // Shown by a measurement, it leaves the keyboard where it is: the window the user works in stays
    // the active one.
    w->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    w->show();
}

void TfmMain::PlaceFloatingWindow(QWidget* window) const {
    const QRect area = WindowsArea();
    if (area.isEmpty()) return;
    // At the area's top right corner, its frame within the area.
    window->move(area.right() + 1 - window->width(), area.top());
    KeepWithinArea(window, area);
}

void TfmMain::LeaveRoomForProcessWindow(QWidget* dependency) const {
    const QRect area = WindowsArea();
    QWidget* process = ProcessWindow.data();
    if (area.isEmpty() || !process) return;
    // Where the area is too low for both, the dependency window leaves the processing window the
    // lower part of the area, as much as the processing window takes at least.
    const QMargins frame = GuessedFrame(dependency);
    const int room = area.height() - QSize(360, 200).expandedTo(SmallestFrame(process)).height();
    const int height = room - frame.top() - frame.bottom();
    if (dependency->height() <= height || height < dependency->minimumSizeHint().height()) return;
    dependency->resize(dependency->width(), height);
    PutFrame(dependency,
             QRect(QPoint(area.right() + 1 - dependency->width() - frame.left() - frame.right(), area.top()),
                   dependency->size().grownBy(frame)),
             frame);
}

void TfmMain::KeepFloatingWindowsOverArea() {
    const QRect area = WindowsArea();
    if (area.isEmpty()) return;
    if (PreProcessWindow && PreProcessWindow->isVisible()) KeepWithinArea(PreProcessWindow, area);
    QWidget* process = ProcessWindow.data();
    if (!process || !process->isVisible()) return;
    const QRect before = FloatingFrame(process);
    const QRect place = WithinArea(before, area, SmallestFrame(process));
    if (place == before) return;
    // Moved by the program, not by the user: the place the user gave it stays what it comes back to.
    if (processTarget_.isEmpty())
        SettleProcessWindow(tSettle::Kept, place);
    else
        processTarget_ = place;
    PutFrame(process, place, GuessedFrame(process));
}

void TfmMain::KeepGrownWindowOverArea(QWidget* window) {
    if (g_puttingFrame > 0) return;
    if (window == ProcessWindow.data() && processTarget_.isEmpty())
        SettleProcessWindow(tSettle::Kept, QRect());
    KeepFloatingWindowsOverArea();
}

void TfmMain::acDataProcessExecute() {
    ShowProcessWindow(!processQuietly_);
}

void TfmMain::acDataProcessUpdate(QAction* sender) {
    tProcessTableSite* site = ProcessWindow ? ProcessTableSite() : nullptr;
    sender->setEnabled(ExperimentID != -1 && site && site->VisibleTabCount() != 0);
}

void TfmMain::acDataPreProcessExecute() {
    PreProcessWindow = GetPreProcessWindow();
    if (PreProcessWindow) PreProcessWindow->show();
}

void TfmMain::acDataPreProcessUpdate(QAction* sender) {
    if (ApplicationID == 1) {
        sender->setEnabled(PreProcessWindow && cbMode->currentIndex() >= 3 && PreProcessWindow->isHidden());
        return;
    }
    sender->setEnabled(acMeasureStart->isEnabled() && ExperimentID != -1 &&
                       IsTrue(CurrentExperiment().Measure, QStringLiteral("UsePreProcess")));
}

void TfmMain::acDataReportExecute() {
    QWidget* report = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmReport*>(w)) report = w;
    if (!report) {
        QString name = strlist::Value(CurrentExperiment().Process, QStringLiteral("ReportTemplate"));
        if (name.isEmpty()) name = QStringLiteral("Template.rtf");
        report = new TfmReport(this, name);
    }
    ReportWindow = report;
    report->showMaximized();
    report->raise();
    report->activateWindow();
}

void TfmMain::acDataReportUpdate(QAction* sender) {
    sender->setEnabled(GetExperimentID() != -1);
}

// ---- window layout ----

void TfmMain::TileWindows(bool sideBySide) {
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !sub->isMinimized()) subs.push_back(sub);
    const int n = static_cast<int>(subs.size());
    if (n == 0) return;
    ScrollAreaHome();
    // Up to three windows share one row (or column); more make a grid whose last lines take the
    // windows that do not divide evenly. A cell is never smaller than its window's form: where the
    // area cannot hold them all, the grid runs past the area's edges and the area scrolls.
    const int lines = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    auto acrossOf = [sideBySide](QSize s) { return sideBySide ? s.width() : s.height(); };
    auto alongOf = [sideBySide](QSize s) { return sideBySide ? s.height() : s.width(); };
    auto lay = [&](const QSize area, std::vector<QRect>* cells) {
        const int across = acrossOf(area);
        const int along = alongOf(area);
        int index = 0;
        int a = 0;
        for (int line = 0; line < lines; ++line) {
            const int inLine = n / lines + (line >= lines - n % lines ? 1 : 0);
            int thickness = across * (line + 1) / lines - across * line / lines;
            for (int k = 0; k < inLine; ++k)
                thickness = std::max(thickness, acrossOf(LeastFrame(subs[index + k])));
            int b = 0;
            for (int k = 0; k < inLine; ++k, ++index) {
                const int length =
                    std::max(along * (k + 1) / inLine - along * k / inLine, alongOf(LeastFrame(subs[index])));
                cells->push_back(sideBySide ? QRect(a, b, thickness, length)
                                            : QRect(b, a, length, thickness));
                b += length;
            }
            a += thickness;
        }
    };
    // The cells fill the area the scroll bars leave: a grid that runs past one edge brings the scroll
    // bar along the other, and is laid out again in the room that bar leaves.
    const QSize whole = mdiArea->maximumViewportSize();
    const int barWidth =
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mdiArea->verticalScrollBar());
    const int barHeight =
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mdiArea->horizontalScrollBar());
    std::vector<QRect> cells;
    QSize area = whole;
    for (int attempt = 0; attempt < 3; ++attempt) {
        cells.clear();
        lay(area, &cells);
        QRect extent;
        for (const QRect& c : cells) extent |= c;
        const QSize next(whole.width() - (extent.height() > area.height() ? barWidth : 0),
                         whole.height() - (extent.width() > area.width() ? barHeight : 0));
        if (next == area) break;
        area = next;
    }
    for (int i = 0; i < n; ++i) {
        if (subs[i]->isMaximized()) subs[i]->showNormal();
        subs[i]->setGeometry(cells[i]);
    }
}

void TfmMain::ScrollAreaHome() {
    // Scrolled back to where the windows' places start, so that an arrangement starts at the top left.
    mdiArea->horizontalScrollBar()->setValue(0);
    mdiArea->verticalScrollBar()->setValue(0);
}

void TfmMain::ScrollIntoView(QMdiSubWindow* sub) {
    const QRect view = mdiArea->viewport()->rect();
    const QRect frame = sub->geometry();
    // Moves the view as little as shows the frame whole, its top left first when it is larger.
    auto shift = [](int low, int high, int viewLow, int viewHigh) {
        int d = 0;
        if (high > viewHigh) d = high - viewHigh;
        if (low - d < viewLow) d = low - viewLow;
        return d;
    };
    const int dx = shift(frame.left(), frame.right(), view.left(), view.right());
    const int dy = shift(frame.top(), frame.bottom(), view.top(), view.bottom());
    if (dx) mdiArea->horizontalScrollBar()->setValue(mdiArea->horizontalScrollBar()->value() + dx);
    if (dy) mdiArea->verticalScrollBar()->setValue(mdiArea->verticalScrollBar()->value() + dy);
}

void TfmMain::ArrangeAgain() {
    switch (arrangement_) {
        case tArrangement::TileHorizontal:
            acWindowTileHorizontalExecute();
            break;
        case tArrangement::TileVertical:
            acWindowTileVerticalExecute();
            break;
        case tArrangement::Cascade:
            acWindowCascadeExecute();
            break;
        case tArrangement::None:
            break;
    }
}

void TfmMain::acWindowTileHorizontalExecute() {
    arrangement_ = tArrangement::TileHorizontal;
    TileWindows(false);
}

void TfmMain::acWindowTileVerticalExecute() {
    arrangement_ = tArrangement::TileVertical;
    TileWindows(true);
}

void TfmMain::acWindowCascadeExecute() {
    arrangement_ = tArrangement::Cascade;
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !sub->isMinimized()) subs.push_back(sub);
    if (subs.empty()) return;
    ScrollAreaHome();
    const QRect area = mdiArea->viewport()->rect();
    const int step = std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subs.front()) + 4);
    const int n = static_cast<int>(subs.size());
    // Each window one title bar lower and further right than the one before, the last on top; none
    // smaller than its form.
    const int w = std::max(area.width() * 2 / 3, area.width() - step * (n - 1));
    const int h = std::max(area.height() * 2 / 3, area.height() - step * (n - 1));
    const int fit = std::max(1, std::min((area.width() - w) / step, (area.height() - h) / step) + 1);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = subs[i];
        if (sub->isMaximized()) sub->showNormal();
        const int offset = (i % fit) * step;
        sub->setGeometry(QRect(QPoint(area.left() + offset, area.top() + offset),
                               QSize(w, h).expandedTo(LeastFrame(sub))));
        sub->raise();
    }
}

void TfmMain::acWindowCloseAllExecute() {
    const std::vector<QWidget*> children = MdiChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* mdi = qobject_cast<TfmMDI*>(*it))
            mdi->Close();
        else if (QWidget* frame = (*it)->parentWidget())
            frame->close();
    }
}

const TfmMain::tSeenWindows& TfmMain::SeenWindows() {
    // Several update handlers of a pass of the main list ask it: the windows are gone through once a
    // pass, and anew for every question outside one.
    const quint64 pass = alMain->PassUnderWay();
    if (pass != 0 && pass == seenWindows_.pass) return seenWindows_;
    seenWindows_ = tSeenWindows{pass, false, nullptr};
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* w = sub->widget();
        if (!w) continue;
        if (!seenWindows_.open && !IsClosingWindow(w)) seenWindows_.open = true;
        if (!seenWindows_.camera)
            if (auto* mdi = qobject_cast<TfmMDI*>(w); mdi && mdi->Tag == -1) seenWindows_.camera = mdi;
        if (seenWindows_.open && seenWindows_.camera) break;
    }
    return seenWindows_;
}

void TfmMain::acWindowUpdate(QAction* sender) {
    // Updated with every idle pass: a window not closing enables the window commands.
    sender->setEnabled(SeenWindows().open);
}

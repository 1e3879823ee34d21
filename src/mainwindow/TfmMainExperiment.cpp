// The main window's experiments: choosing a scenario, binding the open sensor windows to its sensors,
// the set-up check before a start, the processing and dependency windows, and the window layout.
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "ActionList.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "IsClosingWindow.h"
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

}  // namespace

void TfmMain::CreateExperimentActions() {
    auto execute = [this](QAction* a, std::function<void()> run) {
        alMain->SetExecute(a, [run](QAction*) { run(); });
    };
    QAction* choose = acMeasureChooseExperiment;
    alMain->SetExecute(choose, [this](QAction* a) { acMeasureChooseExperimentExecute(a); });
    alMain->SetUpdate(choose, [this](QAction* a) { acMeasureChooseExperimentUpdate(a); });
    execute(acDataProcess, [this] { acDataProcessExecute(); });
    alMain->SetUpdate(acDataProcess,
                      [this](QAction* a) { acDataProcessUpdate(a); });
    execute(acDataPreProcess, [this] { acDataPreProcessExecute(); });
    alMain->SetUpdate(acDataPreProcess,
                      [this](QAction* a) { acDataPreProcessUpdate(a); });
    execute(acDataReport, [this] { acDataReportExecute(); });
    alMain->SetUpdate(acDataReport, [this](QAction* a) { acDataReportUpdate(a); });
    // The camera window: one at most, found by its tag -1; the command brings it to the front.
    auto cameraWindow = [this]() -> TfmMDI* {
        for (QWidget* w : MdiChildren())
            if (auto* mdi = qobject_cast<TfmMDI*>(w); mdi && mdi->Tag == -1) return mdi;
        return nullptr;
    };
    execute(acMeasureCamera, [this, cameraWindow] {
        if (TfmMDI* camera = cameraWindow()) {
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
    });
    alMain->SetUpdate(acMeasureCamera,
                      [cameraWindow](QAction* a) { a->setEnabled(cameraWindow() == nullptr); });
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
    const bool measuring = !acMeasureStart->isEnabled() &&
                           acMeasureStop->isEnabled();
    sender->setEnabled(!ExperimentsListFile.isEmpty() && !measuring);
}

void TfmMain::acMeasureChooseExperimentExecute(QObject*) {
    if (ExperimentID != -1 &&
        MessageBox(
            QStringLiteral("ВНИМАНИЕ! ВСе несохраненные данны буду утеряны.\r\nВы действительно хотите "
                           "выбрать новый сценарий проведения эксперимента?"),
            LoadStr(20003), MB_YESNO | MB_ICONQUESTION) != IDYES)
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
    ApplyExperimentLayout();

    const QString arrange = strlist::Value(experiment.Process, QStringLiteral("WindowArrange")).toUpper();
    if (arrange == QLatin1String("TILE_VERTICAL"))
        alMain->Execute(acWindowTileVertical);
    else if (arrange == QLatin1String("TILE_HORIZONTAL"))
        alMain->Execute(acWindowTileHorizontal);
    else if (arrange == QLatin1String("CASCADE"))
        alMain->Execute(acWindowCascade);
}

void TfmMain::ApplyExperimentLayout() {
    if (ExperimentID == -1 || !dmMain) return;
    const tMyExperiment experiment = dmMain->Experiments[ExperimentID];
    const std::vector<tMySensor> sensors = experiment.Sensors;
    const int rows = lvSensors->topLevelItemCount();
    for (int i = 0; i < rows; ++i) {
        if (TfmMeasureMDI* w = WindowOfChannel(*this, i)) w->ClearExperimentSensor();
        lvSensors->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    alMain->Execute(acWindowTileHorizontal);

    std::vector<QWidget*> bound;
    for (const tMySensor& s : sensors) {
        if (s.Name == kFakeSensor) continue;
        for (int j = 0; j < rows; ++j) {
            TfmMeasureMDI* w = WindowOfChannel(*this, j);
            if (!w || !w->MatchesExperimentSensor(s)) continue;
            QTreeWidgetItem* row = lvSensors->topLevelItem(j);
            if (row->checkState(0) != Qt::Checked) row->setCheckState(0, Qt::Checked);
            // A window bound already lets the search go on to the next rows.
            if (!CanTakeAnother(bound, w)) continue;
            bound.push_back(w);
            w->InitExperiment(w->BindExperimentSensor(s));
            w->UpdateTableChooser();
            const QString key = QStringLiteral("Sensor_") + w->GetModelCode() + QStringLiteral("_Window");
            if (strlist::Value(experiment.Measure, key).toUpper() == QLatin1String("MINIMIZE"))
                if (QMdiSubWindow* sub = w->SubWindow()) sub->showMinimized();
            break;
        }
    }
    for (int j = 0; j < rows; ++j)
        if (TfmMeasureMDI* w = WindowOfChannel(*this, j)) w->ApplyExperimentBindings();

    bool ok = false;
    int hide = strlist::Value(experiment.Process, QStringLiteral("HideUnusedSensors")).trimmed().toInt(&ok);
    if (!ok) hide = 1;
    if (hide == 0) return;
    for (int j = 0; j < rows; ++j) {
        TfmMeasureMDI* w = WindowOfChannel(*this, j);
        if (w && std::find(bound.begin(), bound.end(), w) != bound.end()) continue;
        lvSensors->topLevelItem(j)->setCheckState(0, Qt::Unchecked);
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
    return MessageBox(QStringLiteral("Внимание! Установка собрана не полностью.\r\nЗапустить измерения?"),
                      LoadStr(20003), MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE) == IDYES;
}

QWidget* TfmMain::GetProcessWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmProcess*>(w)) return w;
    if (!NewProcessWindow) return nullptr;
    QWidget* w = NewProcessWindow(this, CurrentExperiment());
    if (w) {
        w->resize(rect().width() * 2 / 3, rect().height() * 2 / 3);
        PlaceFloatingWindow(w);
    }
    return w;
}

void TfmMain::PlaceFloatingWindow(QWidget* window) const {
    const QRect area(mdiArea->mapToGlobal(QPoint(0, 0)), mdiArea->size());
    if (area.isEmpty()) return;
    // At the area's top right corner, its frame within the area.
    window->move(area.right() + 1 - window->width(), area.top());
    KeepWithinArea(window, area);
}

void TfmMain::KeepFloatingWindowsOverArea() const {
    const QRect area(mdiArea->mapToGlobal(QPoint(0, 0)), mdiArea->size());
    if (area.isEmpty()) return;
    for (QWidget* w : {ProcessWindow.data(), PreProcessWindow.data()})
        if (w && w->isVisible()) KeepWithinArea(w, area);
}

void TfmMain::acDataProcessExecute() {
    ProcessWindow = GetProcessWindow();
    if (!ProcessWindow) return;
    ProcessWindow->setWindowState(ProcessWindow->windowState() &
                                  ~(Qt::WindowMinimized | Qt::WindowMaximized));
    ProcessWindow->show();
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
                cells->push_back(sideBySide ? QRect(a, b, thickness, length) : QRect(b, a, length, thickness));
                b += length;
            }
            a += thickness;
        }
    };
    // The cells fill the area the scroll bars leave: a grid that runs past one edge brings the scroll
    // bar along the other, and is laid out again in the room that bar leaves.
    const QSize whole = mdiArea->maximumViewportSize();
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mdiArea->verticalScrollBar());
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

void TfmMain::acWindowUpdate(QAction* sender) {
    // Updated with every idle pass: the first window not closing settles it.
    bool any = false;
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        QWidget* w = sub->widget();
        if (w && !IsClosingWindow(w)) {
            any = true;
            break;
        }
    }
    sender->setEnabled(any);
}

#include "tScriptRunner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ActionList.h"
#include "ProcessTable.h"
#include "TbcButton.h"
#include "Cp1251.h"
#include "DataModule.h"
#include "Device.h"
#include "BoxOwners.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "IsClosingWindow.h"
#include "LogFile.h"
#include "TDBGridEh.h"
#include "TfmExperiment.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmProcessSetup.h"
#include "TfmReport.h"
#include "TfmTarvel.h"
#include "TfrReport.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tStreamExport.h"
#include "TextFile.h"

namespace {

const QStringList kVerbs = {
    QStringLiteral("action"),   QStringLiteral("check"),      QStringLiteral("uncheck"),
    QStringLiteral("grab"),     QStringLiteral("export"),     QStringLiteral("state"),
    QStringLiteral("quit"),     QStringLiteral("experiment"), QStringLiteral("mode"),
    QStringLiteral("plug"),     QStringLiteral("unplug"),     QStringLiteral("silence"),
    QStringLiteral("revive"),   QStringLiteral("usb"),        QStringLiteral("file"),
    QStringLiteral("scenario"), QStringLiteral("wait"),       QStringLiteral("press"),
    QStringLiteral("chapter"),  QStringLiteral("fault"),      QStringLiteral("close")};
// The steps that wait for a condition and are asked again until it holds or the time-out.
const QStringList kWaitingVerbs = {QStringLiteral("wait"), QStringLiteral("press"), QStringLiteral("chapter")};
tScriptRunner* g_instance = nullptr;
// The verbs that reach into the sensor windows.
const QStringList kWindowVerbs = {QStringLiteral("click"), QStringLiteral("answer"), QStringLiteral("type")};

void Log(const QString& text) {
    LogLine(QStringLiteral("Script: ") + text);
}

// The experiment chooser that is open, if any (the start-up opens one once the sensors are found).
TfmExperiment* OpenChooser() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* chooser = dynamic_cast<TfmExperiment*>(w); chooser && chooser->isVisible()) return chooser;
    return nullptr;
}

// A step's time as the script wrote it.
QString TimeText(const tScriptRunner::Step& step) {
    return (step.afterPrevious ? QStringLiteral("+") : QString()) + QString::number(step.ms);
}

}  // namespace

namespace {

// The modal box or dialog on top: the active modal widget, else the newest visible modal dialog.
QWidget* BoxOnTop() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && qobject_cast<QDialog*>(modal))
        return modal;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) found = d;
    return found;
}

// The file box on top takes the name as typed into its name field, and its accept button (Save, Open)
// is pressed.
QString AnswerFileBox(const QString& name) {
    auto* box = qobject_cast<QFileDialog*>(BoxOnTop());
    auto* field = box ? box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    auto* buttons = box ? box->findChild<QDialogButtonBox*>() : nullptr;
    if (!field || !buttons) return QStringLiteral("no file box");
    field->setText(name);
    QPushButton* accept = buttons->button(box->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                      : QDialogButtonBox::Open);
    if (!accept || !accept->isEnabled()) return QStringLiteral("not accepted");
    const QString title = box->windowTitle();
    accept->click();
    return QStringLiteral("answered \"%1\"").arg(title);
}

QString BoxText(const QWidget* box) {
    if (auto* message = qobject_cast<const QMessageBox*>(box)) return message->text();
    return box->windowTitle();
}

// The point count of a window as the state counts it: every series of every plot.
int PointCount(const QWidget* window) {
    int n = 0;
    for (const Tsp_XYPlot* plot : window->findChildren<Tsp_XYPlot*>())
        for (int s = 0; s < plot->SeriesCount(); ++s)
            if (const Tsp_XYDataSeries* ds = plot->Series(s)) n += ds->Count();
    return n;
}

bool Named(const QObject* o, const QString& name) {
    return o && (QLatin1String(o->metaObject()->className()) == name || o->objectName() == name);
}

}  // namespace

std::vector<const QWidget*> tScriptRunner::FloatingWindows(const TfmMain& main) {
    std::vector<const QWidget*> shown;
    for (const QWidget* w : {main.ProcessWindow.data(), main.PreProcessWindow.data()})
        if (w && w->isVisible()) shown.push_back(w);
    return shown;
}

bool tScriptRunner::WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

tScriptRunner::tScriptRunner(TfmMain* main, const QString& fileName)
    : QObject(main ? static_cast<QObject*>(main) : qApp) {
    g_instance = this;
    clock_.start();
    qApp->installEventFilter(this);
    Attach(main);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Log(QStringLiteral("cannot read \"%1\": %2").arg(fileName, f.errorString()));
        return;
    }
    QStringList errors;
    steps_ = Parse(QString::fromUtf8(f.readAll()), &errors);
    Log(QStringLiteral("\"%1\", %2 steps").arg(fileName).arg(steps_.size()));
    for (const QString& e : errors) Log(e);
    ScheduleNext();
}

tScriptRunner::~tScriptRunner() {
    if (g_instance == this) g_instance = nullptr;
}

tScriptRunner* tScriptRunner::Instance() {
    return g_instance;
}

void tScriptRunner::Attach(TfmMain* main) {
    if (!main || main == main_) return;
    main_ = main;
    connect(main, &TfmMain::ListingEnded, this, [this] {
        if (!std::exchange(waitingForList_, false)) return;
        ScheduleNext();
    });
    // A window that closes before its start-up's connection never makes the list a step waits for.
    connect(main, &TfmMain::Closed, this, [this] {
        if (!std::exchange(waitingForList_, false)) return;
        listNeverMade_ = true;
        ScheduleNext();
    });
}

bool tScriptRunner::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || w->windowModality() == Qt::NonModal) return false;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        const QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        Log(QStringLiteral("box \"%1\" \"%2\", owner %3, %4")
                .arg(box->windowTitle(), box->text(),
                     owner ? QString::fromLatin1(owner->metaObject()->className()) : QStringLiteral("none"),
                     (box->windowFlags() & Qt::WindowStaysOnTopHint) ? QStringLiteral("on top")
                                                                     : QStringLiteral("not on top")));
    }
    // A step that opened this box waits in it until it closes: the steps after it run meanwhile, as a
    // person answers the box. Boxes the script answers itself (the answers of the tests, the chooser
    // of an experiment step) need no steps.
    if (running_ > 0 && !CurrentAnswerer() && !TfmExperiment::ScriptChoicePending()) ScheduleNext();
    return false;
}

std::vector<tScriptRunner::Step> tScriptRunner::Parse(const QString& text, QStringList* errors) {
    std::vector<Step> steps;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        auto fail = [&](const QString& why) {
            if (errors) errors->append(QStringLiteral("line %1: %2: %3").arg(i + 1).arg(why, line));
        };
        // The argument is the rest of the line: row captions and file names may hold blanks.
        static const QRegularExpression form(QStringLiteral("^(\\S+)\\s*(\\S*)\\s*(.*)$"));
        const QRegularExpressionMatch m = form.match(line);
        bool ok = false;
        Step s;
        s.line = i + 1;
        QString time = m.captured(1);
        s.afterPrevious = time.startsWith(u'+');
        if (s.afterPrevious) time.remove(0, 1);
        s.ms = time.toLongLong(&ok);
        if (!ok || s.ms < 0 || !time.front().isDigit()) {
            fail(QStringLiteral("the time is no number of milliseconds"));
            continue;
        }
        s.verb = m.captured(2);
        if (!kVerbs.contains(s.verb) && !kWindowVerbs.contains(s.verb)) {
            fail(QStringLiteral("no known verb"));
            continue;
        }
        s.argument = m.captured(3);
        if (s.verb == QLatin1String("quit") ? !s.argument.isEmpty() : s.argument.isEmpty()) {
            fail(s.verb == QLatin1String("quit") ? QStringLiteral("quit takes no argument")
                                                 : QStringLiteral("the argument is missing"));
            continue;
        }
        steps.push_back(s);
    }
    return steps;
}

void tScriptRunner::ScheduleNext() {
    if (pending_ || next_ >= steps_.size() || quitting_) return;
    const Step& step = steps_[next_];
    qint64 wait = step.afterPrevious ? step.ms : std::max<qint64>(0, step.ms - clock_.elapsed());
    // A waiting step asks again soon.
    if (waiting_) wait = 20;
    pending_ = true;
    QTimer::singleShot(static_cast<int>(std::min<qint64>(wait, INT_MAX)), this, [this] {
        pending_ = false;
        RunDue();
    });
}

void tScriptRunner::RunDue() {
    if (next_ >= steps_.size() || quitting_) return;
    // Inside a step that is still running, the next steps run only while a box it opened waits for its
    // answer; otherwise they wait for that step to end.
    if (running_ > 0 && !BoxOnTop()) return;
    const Step& due = steps_[next_];
    const bool waits = kWaitingVerbs.contains(due.verb);
    // A step that falls due while the sensor list is being made waits for the list, so a script
    // sees the same list however long the devices take to answer; so does one that falls due before
    // the start-up's connection has begun. A waiting step only looks, or answers a box the listing
    // may raise; quitting before the start-up needs no list.
    const bool quits = due.verb == QLatin1String("quit");
    if (main_ && (main_->IsListing() || (main_->IsStartupDue() && !quits)) && !waits) {
        waitingForList_ = true;
        return;
    }
    // Quitting needs no list.
    if (std::exchange(listNeverMade_, false) && !waits && !quits) {
        const Step step = steps_[next_++];
        const QString argument = step.argument.isEmpty() ? QString() : u' ' + step.argument;
        Log(QStringLiteral("%1 %2%3: refused, the window closed before its sensor list was made")
                .arg(TimeText(step))
                .arg(step.verb, argument));
        ScheduleNext();
        return;
    }
    if (waits) {
        if (!waiting_) {
            waiting_ = true;
            waitClock_.start();
        }
        QString result;
        ++running_;
        bool done = false;
        try {
            done = TryWaitingStep(due, result);
        } catch (...) {
            --running_;
            throw;
        }
        --running_;
        if (!done && waitClock_.elapsed() < kWaitLimitMs) {
            ScheduleNext();
            return;
        }
        if (!done) result = QStringLiteral("timed out after %1 ms%2").arg(waitClock_.elapsed()).arg(result);
        waiting_ = false;
        const Step step = steps_[next_++];
        Log(QStringLiteral("%1 %2 %3: %4").arg(TimeText(step)).arg(step.verb, step.argument, result));
        if (QPointer<QAbstractButton> button = std::exchange(pressed_, nullptr)) {
            ++running_;
            try {
                button->click();
            } catch (...) {
                --running_;
                ScheduleNext();
                throw;
            }
            --running_;
        }
        ScheduleNext();
        return;
    }
    const Step step = steps_[next_++];
    // The step acts on what a user would see by now: the actions' state after the last event.
    TActionList::UpdateEveryList();
    QString result;
    ++running_;
    try {
        result = Run(step);
    } catch (const Exception& e) {
        --running_;
        // The error display shows it as for the user's own click; the script goes on.
        Log(QStringLiteral("%1 %2 %3: raised \"%4\"")
                .arg(TimeText(step))
                .arg(step.verb, step.argument, e.Message()));
        ScheduleNext();
        throw;
    }
    --running_;
    const QString argument = step.argument.isEmpty() ? QString() : u' ' + step.argument;
    Log(QStringLiteral("%1 %2%3: %4").arg(TimeText(step)).arg(step.verb, argument, result));
    // The next step waits for this one to end, also when it pumped events meanwhile.
    ScheduleNext();
}

QString tScriptRunner::Run(const Step& step) {
    if (!main_ && step.verb != QLatin1String("quit") && step.verb != QLatin1String("state"))
        return QStringLiteral("no main window");
    if (step.verb == QLatin1String("action")) return DoAction(step.argument);
    if (step.verb == QLatin1String("check")) return DoCheck(step.argument, true);
    if (step.verb == QLatin1String("uncheck")) return DoCheck(step.argument, false);
    if (step.verb == QLatin1String("experiment")) return DoExperiment(step.argument);
    if (step.verb == QLatin1String("mode")) return DoMode(step.argument);
    if (step.verb == QLatin1String("file")) {
        // The next file box is answered with this name; a box really shown is the one on top.
        const QString name = QFileInfo(step.argument).absoluteFilePath();
        if (ScriptedAnswerer* answerer = CurrentAnswerer()) {
            answerer->AnswerText(name);
            return QStringLiteral("queued");
        }
        return AnswerFileBox(name);
    }
    if (step.verb == QLatin1String("grab")) return DoGrab(step.argument);
    if (step.verb == QLatin1String("export")) return DoExport(step.argument);
    if (step.verb == QLatin1String("state")) return DoState(step.argument);
    if (step.verb == QLatin1String("quit")) return DoQuit();
    if (step.verb == QLatin1String("plug")) return DoPlug(step.argument);
    if (step.verb == QLatin1String("unplug")) return DoUnplug(step.argument);
    if (step.verb == QLatin1String("silence")) return DoSilence(step.argument);
    if (step.verb == QLatin1String("fault")) return DoFault(step.argument);
    if (step.verb == QLatin1String("revive")) return DoRevive(step.argument);
    if (step.verb == QLatin1String("usb")) return DoUsb(step.argument);
    if (step.verb == QLatin1String("scenario")) return DoScenario(step.argument);
    if (step.verb == QLatin1String("click")) return DoClick(step.argument);
    if (step.verb == QLatin1String("close")) return DoClose(step.argument.trimmed());
    if (step.verb == QLatin1String("type")) return DoType(step.argument);
    if (step.verb == QLatin1String("answer")) {
        if (ScriptedAnswerer* answerer = CurrentAnswerer()) {
            answerer->AnswerText(step.argument);
            return QStringLiteral("queued");
        }
        return QStringLiteral("no answerer");
    }
    return QStringLiteral("unknown verb");
}


bool tScriptRunner::TryWaitingStep(const Step& step, QString& result) {
    if (step.verb == QLatin1String("press")) return DoPress(step.argument.trimmed(), result);
    if (step.verb == QLatin1String("chapter")) return DoChapter(step.argument.trimmed(), result);
    QString seen;
    if (!Condition(step.argument.trimmed(), seen)) {
        result = seen.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(seen);
        return false;
    }
    result = QStringLiteral("met after %1 ms").arg(waitClock_.elapsed());
    return true;
}

bool tScriptRunner::Condition(const QString& text, QString& seen) const {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    const QString what = parts.value(0);
    const TfmMain* main = main_.data();
    auto running = [main] {
        if (!main) return false;
        bool any = false;
        for (const auto& d : main->Devices) any = any || d->IsRunning();
        return any;
    };
    if (what == QLatin1String("chooser")) return OpenChooser() != nullptr;
    if (what == QLatin1String("chapter")) return main && main->isVisible();
    // The start screen as a person sees it: laid out, its buttons shown.
    if (what == QLatin1String("start"))
        return !main && fmTarvel && fmTarvel->isVisible() && fmTarvel->ButtonByTag(0) &&
               fmTarvel->ButtonByTag(0)->isVisible();
    if (what == QLatin1String("listed"))
        return main && !main->IsListing() &&
               main->lvSensors->topLevelItemCount() >= std::max(1, parts.value(1).toInt());
    if (what == QLatin1String("measuring")) return running();
    if (what == QLatin1String("stopped")) return main && !main->Run->Stopping() && !running();
    // No exchange with a device holds the program: its commands run again.
    if (what == QLatin1String("idle")) return main && !main->IsBusy();
    if (what == QLatin1String("placed")) return main && main->FloatingWindowsPlaced();
    if (what == QLatin1String("unfolded") || what == QLatin1String("folded"))
        return main && main->RollOutCollapsed == (what == QLatin1String("folded"));
    if (what == QLatin1String("linked")) {
        // Every device answers: its link is there and it answered its last identification. A running
        // device's link belongs to its measuring thread and counts as answering.
        if (!main || main->IsListing() || main->lvSensors->topLevelItemCount() == 0) return false;
        for (const auto& d : main->Devices)
            if (!d->IsRunning() && !d->IsLinkAlive()) {
                seen = d->GetDisplayName();
                return false;
            }
        return true;
    }
    if (what == QLatin1String("points") || what == QLatin1String("rows")) {
        bool ok = false;
        const int wanted = parts.value(what == QLatin1String("points") ? 2 : 1).toInt(&ok);
        if (!ok || !main) return false;
        int have = -1;
        if (what == QLatin1String("rows")) {
            if (tProcessTableSite* site = ProcessTableSite()) have = site->Table()->RecordCount();
        } else {
            // Every open window of that name: windows of one class share their object name.
            for (QWidget* w : main->MdiChildren()) {
                // A window that is closing is no longer open.
                const QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
                if (Named(w, parts.value(1)) && !(frame && frame->isHidden()))
                    have = have < 0 ? PointCount(w) : std::min(have, PointCount(w));
            }
            for (const QWidget* w : FloatingWindows(*main))
                if (Named(w, parts.value(1))) have = have < 0 ? PointCount(w) : std::min(have, PointCount(w));
        }
        seen = QStringLiteral("%1 so far").arg(have);
        return have >= wanted;
    }
    // A plot of that object name shows, and every one that shows is drawn as it stands.
    if (what == QLatin1String("drawn")) {
        int shown = 0, drawn = 0;
        for (const QWidget* top : QApplication::topLevelWidgets())
            for (const Tsp_XYPlot* plot : top->findChildren<Tsp_XYPlot*>(parts.value(1)))
                if (plot->isVisible()) {
                    ++shown;
                    drawn += plot->Drawn();
                }
        seen = QStringLiteral("%1 of %2 drawn").arg(drawn).arg(shown);
        return shown > 0 && drawn == shown;
    }
    // A top-level window of that class or object name shows, or none does.
    if (what == QLatin1String("shown") || what == QLatin1String("hidden")) {
        bool shown = false;
        for (const QWidget* w : QApplication::topLevelWidgets()) shown = shown || (Named(w, parts.value(1)) && w->isVisible());
        return shown == (what == QLatin1String("shown"));
    }
    // A window of that class or object name inside the main window stands maximised.
    if (what == QLatin1String("maximized")) {
        if (!main) return false;
        for (QWidget* w : main->MdiChildren())
            if (const auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
                frame && Named(w, parts.value(1)) && frame->isMaximized())
                return true;
        return false;
    }
    if (what == QLatin1String("active")) {
        const QWidget* active = QApplication::activeWindow();
        seen = active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("none");
        if (Named(active, parts.value(1))) return true;
        // A window inside the main window counts when the main window is the active one.
        if (main && active == main)
            if (const QMdiSubWindow* sub = main->mdiArea->activeSubWindow()) return Named(sub->widget(), parts.value(1));
        return false;
    }
    if (what == QLatin1String("box")) {
        const QString wanted = text.section(u' ', 1).trimmed();
        // Boxes the test hook answers never show: one answered so far counts.
        if (const ScriptedAnswerer* answerer = CurrentAnswerer())
            for (const DialogCall& call : answerer->Calls())
                if (call.text.contains(wanted)) return true;
        const QWidget* box = BoxOnTop();
        if (!box) return false;
        seen = BoxText(box);
        // On the screen as a person sees it: the window system (and its window manager) has shown it.
        return BoxText(box).contains(wanted) && box->windowHandle() && box->windowHandle()->isExposed();
    }
    seen = QStringLiteral("no such condition");
    return false;
}

bool tScriptRunner::DoPress(const QString& text, QString& result) {
    QWidget* box = BoxOnTop();
    if (!box) return false;
    if (text == QLatin1String("Escape")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
        result = QStringLiteral("escaped \"%1\"").arg(BoxText(box));
        return true;
    }
    // The title bar's close button: the window system asks the box to close.
    if (text == QStringLiteral("×")) {
        result = QStringLiteral("closed \"%1\"").arg(BoxText(box));
        box->close();
        return true;
    }
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || b->text().remove(u'&') != text) continue;
        result = QStringLiteral("pressed in \"%1\"").arg(BoxText(box));
        pressed_ = b;
        return true;
    }
    return false;
}

bool tScriptRunner::DoChapter(const QString& name, QString& result) {
    static const QStringList kChapters = {QStringLiteral("close"),          QStringLiteral("Химия"),
                                          QStringLiteral("Физика"),         QStringLiteral("Биология"),
                                          QStringLiteral("Естествознание"), QStringLiteral("Экология"),
                                          QStringLiteral("Физиология")};
    const int tag = kChapters.indexOf(name);
    if (tag < 0) {
        result = QStringLiteral("no such chapter");
        return true;
    }
    // The button is pressed once the start screen shows it, as a person would.
    if (!fmTarvel || !fmTarvel->isVisible() || main_) return false;
    TbcButton* button = fmTarvel->ButtonByTag(tag);
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    // Pressed once this step has ended: a chapter runs in a loop of its own until it closes.
    QPointer<TbcButton> target(button);
    QTimer::singleShot(0, this, [target] {
        if (!target) return;
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        const QPointF global = target->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    });
    result = QStringLiteral("pressed");
    return true;
}

QString tScriptRunner::DoClick(const QString& text) {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    bool ok = false;
    const int tag = parts.isEmpty() ? 0 : parts.front().toInt(&ok);
    const bool process = !parts.isEmpty() && parts.front() == QLatin1String("process");
    if ((!ok && !process) || parts.size() < 2) return QStringLiteral("no window tag or control");
    QWidget* window = process ? main_->ProcessWindow.data() : nullptr;
    for (QWidget* w : main_->MdiChildren())
        if (auto* mdi = qobject_cast<TfmMDI*>(w); !process && mdi && mdi->Tag == tag) window = mdi;
    if (!window) return QStringLiteral("no such window");
    if (parts[1] == QStringLiteral("×")) return ClickCloseButton(qobject_cast<TfmMDI*>(window));
    QWidget* control = window->findChild<QWidget*>(parts[1]);
    if (!control) return QStringLiteral("no such control");
    if (!control->isEnabled()) return QStringLiteral("disabled, not clicked");
    // As with the user's press, a box the click opens belongs to the window clicked in.
    const tAskingWindow asking(control);
    if (auto* pages = qobject_cast<QTabWidget*>(control)) {
        // The page's tab pressed, as the user changes pages.
        const QString caption = text.section(u' ', 2);
        int index = -1;
        for (int i = 0; i < pages->count() && index < 0; ++i)
            if (pages->isTabVisible(i) && pages->tabText(i) == caption) index = i;
        if (index < 0) return QStringLiteral("no such page");
        QTabBar* tabs = pages->tabBar();
        const QPointF at = tabs->tabRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(tabs, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tabs, &release);
        // A window never shown has laid out no tabs to press.
        if (pages->currentIndex() != index) pages->setCurrentIndex(index);
        return pages->currentIndex() == index ? QStringLiteral("chosen") : QStringLiteral("not chosen");
    }
    if (auto* grid = qobject_cast<TDBGridEh*>(control)) {
        // A row (from 0) made the current one.
        bool isRow = false;
        const int row = parts.size() > 2 ? parts[2].toInt(&isRow) : -1;
        if (!isRow || row < 0 || row >= grid->RowCount()) return QStringLiteral("no such row");
        grid->ChooseRow(row);
        return QStringLiteral("chosen");
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
        return QStringLiteral("clicked");
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        // The item's text as it stands after the name, leading blanks included.
        const int index = list->findText(text.section(u' ', 2));
        if (index < 0) return QStringLiteral("no such item");
        list->setCurrentIndex(index);
        emit list->activated(index);
        return QStringLiteral("chosen");
    }
    // Any other control: a press and a release of the mouse at "x,y" (the right button with "right"),
    // as on a plot or a picture.
    const QStringList at = parts.size() > 2 ? parts[2].split(u',') : QStringList();
    bool okX = false, okY = false;
    const int x = at.size() == 2 ? at[0].toInt(&okX) : 0;
    const int y = at.size() == 2 ? at[1].toInt(&okY) : 0;
    if (!okX || !okY) return QStringLiteral("not a button or list");
    const Qt::MouseButton button =
        parts.size() > 3 && parts[3] == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
    const QPointF local(x, y);
    const QPointF global = control->mapToGlobal(local);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
    return QStringLiteral("clicked at %1,%2").arg(x).arg(y);
}

QString tScriptRunner::DoClose(const QString& caption) {
    // A window of its own that shows, not the main window and no modal box (those are answered by
    // "press"): its close button asks it to close, and its close handler runs as for the click.
    QPointer<QWidget> window;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main_ && w->isVisible() && w->windowModality() == Qt::NonModal && w->windowTitle() == caption)
            window = w;
    if (!window) return QStringLiteral("no such window");
    // A modal box or dialog open over it holds its close button, as it holds the mouse: one of another
    // window's, or one of the whole program that is not its owner (a chapter's main window shown
    // modally owns the windows beside it).
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        bool owned = false;
        for (QWidget* owner = window->parentWidget(); owner && !owned; owner = owner->parentWidget())
            owned = owner == modal;
        const QWidget* held = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        if (!owned && (modal->windowModality() == Qt::ApplicationModal || held == window))
            return QStringLiteral("refused, a modal box is open");
    }
    window->close();
    return window && window->isVisible() ? QStringLiteral("not closed") : QStringLiteral("closed");
}

QString tScriptRunner::ClickCloseButton(TfmMDI* window) {
    QMdiSubWindow* sub = window ? window->SubWindow() : nullptr;
    if (!sub || !sub->isVisible()) return QStringLiteral("no frame");
    // The title bar as the frame lays it out: inside the frame's border, as high as the style's title
    // bar and the border's part beside it.
    QStyle* style = sub->style();
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    const bool bordered = !(bar.titleBarFlags & Qt::FramelessWindowHint) &&
                          !style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, sub);
    const int border = bordered ? 4 : 0;
    const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub) + (bordered ? 4 : 0);
    bar.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    const QRect button =
        style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub);
    if (!button.isValid()) return QStringLiteral("no close button");
    const QPointF at = button.center();
    const QPointF global = sub->mapToGlobal(at);
    QPointer<QMdiSubWindow> frame(sub);
    QPointer<TfmMDI> shown(window);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &press);
    if (frame) {
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(sub, &release);
    }
    const bool closed = !frame || !shown || !frame->isVisible() || IsClosingWindow(shown);
    return closed ? QStringLiteral("closed") : QStringLiteral("not closed");
}

QString tScriptRunner::DoScenario(const QString& text) {
    const QString command = text.section(u' ', 0, 0);
    const QString rest = text.section(u' ', 1).trimmed();
    TfmProcessSetup* setup = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TfmProcessSetup*>(w); s && s->isVisible()) setup = s;
    if (command == QLatin1String("add") || command == QLatin1String("edit")) {
        if (setup) return QStringLiteral("the set-up is open already");
        const bool add = command == QLatin1String("add");
        bool ok = add;
        const int id = add ? -1 : rest.toInt(&ok);
        if (!ok || (add && rest.isEmpty())) return QStringLiteral("no name or id");
        QPointer<TfmExperiment> chooser;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<TfmExperiment*>(w); open && open->isVisible()) chooser = open;
        if (!chooser && main_->ExperimentsListFile.isEmpty()) return QStringLiteral("no experiment list");
        // Run once this step has ended, so the steps that follow reach the dialogs it opens.
        QPointer<TfmMain> main = main_;
        QTimer::singleShot(0, this, [main, chooser, add, id, rest] {
            std::unique_ptr<TfmExperiment> own;
            TfmExperiment* target = chooser;
            try {
                if (!target) {
                    if (!main) return;
                    own = std::make_unique<TfmExperiment>(main, main->ExperimentsListFile);
                    target = own.get();
                }
                ScriptedAnswerer* answerer = CurrentAnswerer();
                if (add) {
                    if (answerer) answerer->AnswerText(rest);
                    target->sbAddClick();
                } else if (target->SelectID(id)) {
                    // The name stays as it is.
                    if (answerer) answerer->AnswerText(target->tvExperiments->currentItem()->text(0));
                    target->sbEditClick();
                }
            } catch (const Exception& e) {
                Log(QStringLiteral("scenario: ") + e.Message());
            }
        });
        return QStringLiteral("started");
    }
    if (!setup) return QStringLiteral("no set-up open");
    if (command == QLatin1String("ok") || command == QLatin1String("cancel")) {
        if (command == QLatin1String("ok"))
            setup->accept();
        else
            setup->reject();
        return QStringLiteral("closed");
    }
    if (command == QLatin1String("column")) {
        bool ok = false;
        const int kind = rest.section(u' ', 0, 0).toInt(&ok);
        if (!ok) return QStringLiteral("no column kind");
        return setup->ScriptColumn(kind, rest.section(u' ', 1, 1), rest.section(u' ', 2).trimmed());
    }
    return QStringLiteral("no such scenario step");
}

QString tScriptRunner::DoAction(const QString& name) {
    // The main window's actions first, then those of the windows open beside it (the report's).
    // Shown windows before hidden ones (a dialog kept for later, as the photo sheet, has actions of the
    // same names as the window the user sees).
    std::vector<TActionList*> lists{main_->alMain};
    for (QWidget* w : QApplication::topLevelWidgets())
        for (TActionList* list : w->findChildren<TActionList*>())
            if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    auto shown = [](const TActionList* list) {
        QObject* o = list->parent();
        while (o && !o->isWidgetType()) o = o->parent();
        return o && static_cast<QWidget*>(o)->window()->isVisible();
    };
    std::stable_partition(lists.begin() + 1, lists.end(), shown);
    // Pressed as a click or its short-cut does: a checkable action changes its mark before it runs.
    for (TActionList* list : lists)
        if (QAction* a = list->Find(name))
            return list->Trigger(a) ? QStringLiteral("done") : QStringLiteral("disabled, not run");
    // A menu item of its own (the language items), clicked.
    if (QAction* item = main_->findChild<QAction*>(name)) {
        if (!item->isEnabled()) return QStringLiteral("disabled, not run");
        item->trigger();
        return QStringLiteral("done");
    }
    return QStringLiteral("no such action");
}

QString tScriptRunner::DoCheck(const QString& caption, bool checked) {
    auto find = [this, &caption]() -> QTreeWidgetItem* {
        QTreeWidget* list = main_ ? main_->lvSensors : nullptr;
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == caption) return list->topLevelItem(i);
        return nullptr;
    };
    QTreeWidgetItem* row = find();
    if (!row) return QStringLiteral("no such row");
    // As a click: the list takes none while it is locked (during a run, while its rows are made), nor
    // does a row without a check box of its own; the mark stays as it is.
    if (!main_->lvSensors->isEnabled()) return QStringLiteral("refused, the list is locked");
    if (!(row->flags() & Qt::ItemIsEnabled) || !(row->flags() & Qt::ItemIsUserCheckable))
        return QStringLiteral("refused");
    const Qt::CheckState wanted = checked ? Qt::Checked : Qt::Unchecked;
    row->setCheckState(0, wanted);
    // Opening or closing the window pumps events meanwhile: the row is looked up again. A row that
    // does not take the change (an empty port's) puts its mark back at once.
    row = find();
    if (!row) return QStringLiteral("no such row");
    if (row->checkState(0) != wanted) return QStringLiteral("refused");
    return checked ? QStringLiteral("checked") : QStringLiteral("unchecked");
}

QString tScriptRunner::DoExperiment(const QString& text) {
    if (text.trimmed() == QLatin1String("cancel")) return CancelChooser();
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok) return QStringLiteral("no experiment id");
    // A chooser already open (the start-up opens one) takes the choice itself; its own caller then
    // binds the experiment once the dialog has closed.
    if (TfmExperiment* open = OpenChooser())
        return open->AcceptID(id) ? QStringLiteral("chosen in the open chooser")
                                  : QStringLiteral("not in the open chooser");
    // The choice goes the user's way: the chooser opens from its action, selects the id and accepts.
    TfmExperiment::ScriptChoice(id);
    const bool ran = main_->alMain->Execute(main_->acMeasureChooseExperiment);
    const bool opened = !TfmExperiment::ScriptChoicePending();
    TfmExperiment::ClearScriptChoice();
    if (!ran) {
        // Without the action's own handler the chooser is opened here, under the action's rule: a list
        // file is named and no measurement runs.
        QAction* stop = main_->acMeasureStop;
        if (main_->ExperimentsListFile.isEmpty() || (stop && stop->isEnabled()))
            return QStringLiteral("disabled, not run");
        try {
            TfmExperiment chooser(main_, main_->ExperimentsListFile);
            TfmExperiment::ScriptChoice(id);
            if (chooser.exec() == QDialog::Accepted) {
                main_->ExperimentID = chooser.SelectedID();
                main_->setWindowTitle(main_->GetTitle() + QStringLiteral(" - [") +
                                      dmMain->Experiments[main_->ExperimentID].Name + u']');
            }
        } catch (const Exception& e) {
            return e.Message();
        }
    } else if (!opened) {
        return QStringLiteral("not chosen");
    }
    return main_->ExperimentID == id ? QStringLiteral("chosen") : QStringLiteral("not chosen");
}

QString tScriptRunner::CancelChooser() {
    if (TfmExperiment* chooser = OpenChooser()) {
        chooser->reject();
        return QStringLiteral("cancelled");
    }
    // The start-up opens its chooser once the sensors are found, which takes a while with many devices.
    // The chooser runs a loop of its own above this one, so it is cancelled from the poll itself.
    constexpr int kLongestWaitMs = 180000;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    bool cancelled = false;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelled) return;
        if (TfmExperiment* chooser = OpenChooser()) {
            chooser->reject();
            cancelled = true;
        }
        if (cancelled || waited.elapsed() >= kLongestWaitMs) loop.quit();
    });
    poll.start(50);
    loop.exec();
    return cancelled ? QStringLiteral("cancelled") : QStringLiteral("no chooser opened");
}

QString tScriptRunner::DoMode(const QString& text) {
    bool ok = false;
    const int index = text.trimmed().toInt(&ok);
    QComboBox* box = main_->cbMode;
    if (!ok || index < 0 || index >= box->count()) return QStringLiteral("no such mode");
    // Chosen as the user chooses: only from the box in the tool bar, while it is enabled.
    if (!main_->ModeBoxShown() || !box->isEnabled()) return QStringLiteral("disabled, not run");
    box->setCurrentIndex(index);
    main_->cbModeChange(box);
    return QStringLiteral("mode %1").arg(main_->DataEntryMode());
}

QString tScriptRunner::DoGrab(const QString& fileName) {
    return main_->grab().save(fileName, "PNG") ? QStringLiteral("saved") : QStringLiteral("cannot save");
}

QString tScriptRunner::DoExport(const QString& fileName) {
    // The report window, when it is the active one, saves its report as rich text.
    if (auto* report = qobject_cast<TfmReport*>(QApplication::activeWindow())) {
        try {
            report->frReport1->SaveToFile(fileName);
        } catch (const Exception&) {
            return QStringLiteral("cannot write");
        }
        return QStringLiteral("report saved");
    }
    QMdiSubWindow* sub = main_->mdiArea->activeSubWindow();
    if (!sub) sub = main_->mdiArea->currentSubWindow();
    if (!sub) return QStringLiteral("no active window");
    auto* window = qobject_cast<TfmMeasureMDI*>(sub->widget());
    if (!window) return QStringLiteral("no export");
    qsizetype count = 0;
    bool written = false;
    {
        QStringList lines;
        window->ExportToList(&lines);
        count = lines.size();
        // Saved as the window's own export saves: one line per entry, CR LF, Windows-1251.
        if (count > 0) written = WriteFile(fileName, textfile::Cp1251Lines(lines));
    }
    tStreamExport::GiveBackFreedMemory();
    if (count == 0) return QStringLiteral("no data");
    return written ? QStringLiteral("%1 lines").arg(count) : QStringLiteral("cannot write");
}

void tScriptRunner::CancelModalDialogs() {
    // A modal dialog left open (such as the chooser the start-up shows) would keep the program
    // waiting in its own loop.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
}

QString tScriptRunner::DoQuit() {
    quitting_ = true;
    CancelModalDialogs();
    if (main_) main_->CloseWithoutQuestion();
    // Also from the start screen: the program ends.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    return QStringLiteral("closing");
}

QString tScriptRunner::DoType(const QString& text) {
    const QString windowName = text.section(u' ', 0, 0);
    const QString path = text.section(u' ', 1, 1);
    QString typed = text.section(u' ', 2);
    QWidget* window = nullptr;
    if (windowName == QLatin1String("process")) {
        window = main_->ProcessWindow.data();
    } else {
        bool ok = false;
        const int tag = windowName.toInt(&ok);
        for (QWidget* w : main_->MdiChildren())
            if (auto* mdi = qobject_cast<TfmMDI*>(w); ok && mdi && mdi->Tag == tag) window = mdi;
    }
    if (!window) return QStringLiteral("no such window");
    QObject* found = window;
    for (const QString& name : path.split(u'/')) found = found ? found->findChild<QObject*>(name) : nullptr;
    auto* control = qobject_cast<QWidget*>(found);
    if (!control || path.isEmpty()) return QStringLiteral("no such control");
    if (!control->isEnabled()) return QStringLiteral("disabled, not typed");
    QWidget* target = control;
    auto* view = qobject_cast<QAbstractItemView*>(control);
    if (!view && !qobject_cast<QLineEdit*>(control)) view = control->findChild<QAbstractItemView*>();
    if (view) {
        // A list or grid: the cell "<row>,<column>" is made current and its editor opened, as a double
        // click does.
        const QStringList cell = typed.section(u' ', 0, 0).split(u',');
        typed = typed.section(u' ', 1);
        bool okRow = false, okColumn = false;
        const int row = cell.value(0).toInt(&okRow);
        const int column = cell.value(1).toInt(&okColumn);
        const QModelIndex index = cell.size() == 2 && okRow && okColumn && view->model()
                                      ? view->model()->index(row, column)
                                      : QModelIndex();
        if (!index.isValid()) return QStringLiteral("no such cell");
        view->setCurrentIndex(index);
        view->edit(index);
        target = nullptr;
        // Editors closed before are hidden until they go.
        for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
            if (!editor->isHidden()) target = editor;
        if (!target) return QStringLiteral("not editable");
    }
    if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
    // Key by key as typed, then Enter, so the controls' own key handling runs.
    auto key = [target](int code, const QString& keyText) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, keyText);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, keyText);
        QCoreApplication::sendEvent(target, &release);
    };
    for (const QChar ch : typed)
        key(ch.unicode() < 0x80 ? ch.toUpper().unicode() : int(Qt::Key_unknown), QString(ch));
    key(Qt::Key_Return, QStringLiteral("\r"));
    return QStringLiteral("typed");
}

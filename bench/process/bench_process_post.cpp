// One write into a processing table of 1 000 to 1 000 000 records (a record appended at the end with its
// computed column, the last record edited, the last record deleted and one appended), then the after-post
// work (three footer columns, four answer checks, two charts). Each case reports, side by side, the write
// alone (`write_us`) and the write with the event-loop pass that shows it (`shown_us`): the loop runs
// until it has nothing left to do and the page's chart no longer waits for its next frame (a chart
// paints at most once a screen frame; the wait is no processor time), with the paints of the page's
// grid or chart per write beside (`paints`). Beside them: a plain append and post with no handlers, the
// grid bound but not shown, and the same with the grid on the screen.
//
// Two roads as a person meets them, each timed in wall time (`wall_us`) and process CPU time (`cpu_us`)
// per write with its pass: `SpacedPost`, one record appended every 20 ms as measuring posts them (the
// loop left waiting in between, so every post finds the caches and the display as a person's post
// does), on the table page of the window maximised on the screen; run it on a real X server (Xvfb,
// 1600x1000) for the display's share. The grid shows the records that come together, about once
// every TDBGridEh::kShowInterval ms: beside the post with its own pass, `SpacedPost` counts all the
// process's CPU time from the first timed post until the last one is shown, the showings included,
// over the posts (`amortised_us`), the grid's paints a post (`draws`), on X11 the X server's CPU time
// over the posts (`xserver_us`), the times the main thread waited and was woken a post (`waits`: for
// the next post, a timer, a reply of the display server), the CPU time and the waits a post of the
// raster engine's pooled helper threads (`pool_us`, `pool_waits`) and of the X connection's reader thread
// (`xreader_us`, `xreader_waits`), and the share of one core the process and the X server take together
// while the posts come (`core_pct`); `SpacedWake`, the same window's loop woken
// every 20 ms with no post, what the wakes alone cost; `SpacedPostBesideWake`, the two in one run, one
// after the other in one window, then the records written as a run writes them (a batch each, the
// after-post work once a second), with the program's and the X server's share of a core in each, the
// posts' and the run's share against the wakes' (`ratio`, `run_ratio`), a post's CPU time with its
// pass apart where the pass showed what came and where it did not (`post_showing_us`, `post_plain_us`)
// and the once-a-second work's share (`recompute_pct`). `EditBesideCheck`, a cell of a stored record edited in
// an editable table of five numbers with one answer check naming a record (":F1_2*2"), 10^3 to 10^6 records:
// the check reads what it names, not every record. Goals: spaced posts into 10^6 records within 2 % of one
// core, the program and the X server together, median over a run, or, where the machine's own wake is
// the floor, within 2x the bare wakes measured in the same run (`SpacedPostBesideWake`'s `ratio`); a
// spaced post with its pass <= 0.5 ms at every size; an edit beside a check <= 10 ms at 10^6.
//
// Every case fills its table (controls disabled), shows the window at the page it names, writes a
// warm-up round (the first writes of a process run cold, several times slower), then times a fixed
// number of writes. Times are the process's CPU time per write, in microseconds. Run once by the
// tests, the rounds are of a write or two.
//
// Figures, with their dates, loads and commands: bench/README.md.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "BenchOnce.h"
#include "Experiment.h"
#include "TDBGridEh.h"
#include "ProcessTable.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"
#include "TfmProcess.h"
#include "Tsp_XYPlot.h"

namespace {

const int kWarmUp = BenchOnce() ? 1 : 20;
const int kPosts = BenchOnce() ? 2 : 100;
const int kSpacedRounds = BenchOnce() ? 2 : 250;

tMyExperiment Experiment() {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {
        "tsTable.TabVisible=TRUE", "tsTable.Mode=APPEND", "tsChart.TabVisible=TRUE", "ChartCount=2",
        "Chart0_Points_X=_T_V",    "Chart0_Points_Y=_V",  "Chart1_Points_X=_V",      "Chart1_Points_Y=:_V*2"};
    e.Table = {"FieldCount=4",        "Field0_Name=_T_V",    "Field0_Type=FLOAT",   "Field0_Visible=TRUE",
               "Field1_Name=_V",      "Field1_Type=FLOAT",   "Field1_Visible=TRUE", "Field2_Name=:_V*2",
               "Field2_Type=FLOAT",   "Field2_Visible=TRUE", "Field3_Name=_W",      "Field3_Type=FLOAT",
               "Field3_Visible=TRUE", "FooterRowCount=2",    "CheckValuesCount=4"};
    for (int i = 0; i < 3; ++i)
        e.Table << QStringLiteral("Field%1_FooterCount=2").arg(i)
                << QStringLiteral("Field%1_Footer0_Type=AVG").arg(i)
                << QStringLiteral("Field%1_Footer0_DisplayFormat=0.000").arg(i)
                << QStringLiteral("Field%1_Footer1_Type=ERR_SQR").arg(i)
                << QStringLiteral("Field%1_Footer1_DisplayFormat=0.0000").arg(i);
    for (int i = 0; i < 4; ++i)
        e.Table << QStringLiteral("CheckValues%1_Caption=C%1 =").arg(i)
                << QStringLiteral("CheckValues%1_Func=:Table_Field%2_Footer0*%1").arg(i).arg(i % 3);
    return e;
}

void Fill(TJvMemoryData* t, int records) {
    const TDataSetNotifyEvent handler = t->AfterPost;
    t->AfterPost = t->AfterDelete = nullptr;
    t->DisableControls();
    for (int r = 0; r < records; ++r) {
        t->Append();
        t->SetFieldValue(0, r * 0.01);
        t->SetFieldValue(1, (r % 100) * 0.05);
        t->Post();
    }
    t->EnableControls();
    t->AfterPost = t->AfterDelete = handler;
}

void AppendAndPost(TJvMemoryData* t, int i) {
    t->Append();
    t->SetFieldValue(0, t->RecordCount() * 0.01);
    t->SetFieldValue(1, (i % 100) * 0.05);
    t->Post();
}

enum class Write { Append, EditLast, DeleteLast };

// Where the window stands while the writes go: not shown, or shown at its table page or its first chart
// page.
enum class Page { Hidden, Table, Chart };

void EditLast(TJvMemoryData* t, int i) {
    t->Last();
    t->Edit();
    t->SetFieldValue(1, (i % 100) * 0.05);
    t->Post();
}

void DeleteLast(TJvMemoryData* t, int i) {
    t->Last();
    t->Delete();
    AppendAndPost(t, i);
}

double CpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Counts the paints of the widgets a page shows the writes in.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const std::vector<QWidget*>& widgets) {
        for (QWidget* w : widgets) w->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The event loop let run until it has nothing left to do and no chart of the page waits for its next
// frame (the wait for a frame is no processor time). False when a chart still waited after a second.
bool ShowPass(const std::vector<QTimer*>& frames) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        for (int i = 0; i < 64 && dispatcher->processEvents(QEventLoop::AllEvents); ++i) {
        }
        if (std::none_of(frames.begin(), frames.end(), [](QTimer* f) { return f->isActive(); })) return true;
        if (waited.elapsed() > 1000) return false;
        QTimer::singleShot(20, [] {});
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void Run(benchmark::State& state, bool handlers, Page page, Write write = Write::Append) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    w.LoadExperiment(Experiment());
    TJvMemoryData* t = w.jvmdTable;
    if (!handlers) t->BeforePost = t->BeforeInsert = t->AfterInsert = t->AfterPost = t->AfterDelete = nullptr;
    // The records go in before the window shows: a grid on the screen lays out every row it gets.
    Fill(t, records);
    if (page != Page::Hidden) {
        w.pcProcess->setCurrentWidget(page == Page::Table ? static_cast<QWidget*>(w.tsTable) : w.tsChart);
        w.show();
    }
    QCoreApplication::processEvents();
    std::vector<QWidget*> watched;
    if (page == Page::Table) watched.push_back(w.Grid()->View()->viewport());
    if (page == Page::Chart)
        for (Tsp_XYPlot* plot : w.tsChart->findChildren<Tsp_XYPlot*>())
            if (plot->isVisible()) watched.push_back(plot);
    if (page != Page::Hidden && watched.empty()) {
        state.SkipWithError("the page shows no view to watch");
        return;
    }
    PaintWatch watch(watched);
    // The charts' timers of their next frame.
    std::vector<QTimer*> frames;
    if (page == Page::Chart)
        for (QWidget* plot : watched)
            frames.push_back(plot->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly));
    auto post = [&](int i) {
        switch (write) {
            case Write::Append:
                AppendAndPost(t, i);
                break;
            case Write::EditLast:
                EditLast(t, i);
                break;
            case Write::DeleteLast:
                DeleteLast(t, i);
                break;
        }
    };
    int i = 0, unshown = 0;
    double writeUs = 0, shownUs = 0;
    auto round = [&](bool timed) {
        const double t0 = CpuMicros();
        post(i++);
        const double t1 = CpuMicros();
        if (!ShowPass(frames)) ++unshown;
        const double t2 = CpuMicros();
        if (timed) writeUs += t1 - t0, shownUs += t2 - t0;
    };
    while (i < kWarmUp) round(false);
    unshown = 0;
    watch.paints = 0;
    for (auto _ : state) round(true);
    state.counters["write_us"] = benchmark::Counter(writeUs, benchmark::Counter::kAvgIterations);
    state.counters["shown_us"] = benchmark::Counter(shownUs, benchmark::Counter::kAvgIterations);
    if (page != Page::Hidden)
        state.counters["paints"] = benchmark::Counter(watch.paints, benchmark::Counter::kAvgIterations);
    if (unshown) state.counters["unshown"] = unshown;
    state.SetLabel(QStringLiteral("%1 records%2")
                       .arg(records)
                       .arg(handlers ? QStringLiteral(", 3 footer columns, 4 checks, 2 charts") : QString())
                       .toStdString());
}

double WallMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// The X server the program draws through (the Xvfb or Xorg process that serves $DISPLAY), 0 on
// another platform or when none is found.
qint64 XServerPid() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    const QString display = qEnvironmentVariable("DISPLAY").section(u'.', 0, 0);
    if (!display.startsWith(u':')) return 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name != "Xvfb" && name != "Xorg") continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(display.toLatin1()))
            return pid;
    }
    return 0;
}

// The CPU time a process or thread has taken, in microseconds (the scheduler's count, to the nanosecond),
// from its /proc folder.
double SchedMicros(const QString& folder) {
    QFile stat(folder + QStringLiteral("/schedstat"));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e3;
}

double ProcessCpuMicros(qint64 pid) {
    return SchedMicros(QStringLiteral("/proc/%1").arg(pid));
}

// How often a thread has waited (slept until woken: for an event, a timer or a reply of the display
// server), from the kernel's count of its voluntary context switches in its /proc folder.
double Waits(const QString& folder) {
    QFile status(folder + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toDouble();
    return 0;
}

// The calling thread's waits.
double ThreadWaits() {
    return Waits(QStringLiteral("/proc/thread-self"));
}

// The CPU time (microseconds) and the waits of the process's threads other than the main one, summed by
// their kind: the raster engine's helpers (Qt's pooled threads, which fill where a paint covers many
// pixel rows while the main thread waits for them) and the X connection's reader (woken by each event
// or reply the X server sends). A thread that ends meanwhile takes its counts with it.
struct HelperThreads {
    double poolUs = 0, poolWaits = 0, readerUs = 0, readerWaits = 0;

    static HelperThreads Now() {
        HelperThreads h;
        const QString self = QString::number(QCoreApplication::applicationPid());
        const QString tasks = QStringLiteral("/proc/self/task/");
        for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (tid == self) continue;
            QFile comm(tasks + tid + QStringLiteral("/comm"));
            if (!comm.open(QIODevice::ReadOnly)) continue;
            const QByteArray name = comm.readAll().trimmed();
            const bool pool = name == "Thread (pooled)", reader = name == "QXcbEventQueue";
            if (!pool && !reader) continue;
            (pool ? h.poolUs : h.readerUs) += SchedMicros(tasks + tid);
            (pool ? h.poolWaits : h.readerWaits) += Waits(tasks + tid);
        }
        return h;
    }
};

// The event loop let run until `until` (wall, microseconds) or, with `grid`, until it has shown what
// came: timers due meanwhile run in their time, as in the program. The loop wakes once at `until` (the
// wait rounded up to the millisecond), as the program's loop wakes once for a record measured: a wait
// rounded down wakes it a millisecond early and once more, and a wake after 20 ms idle costs the
// process about as much as the post itself.
void RunLoopUntil(double until, const TDBGridEh* grid = nullptr) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (;;) {
        const double left = until - WallMicros();
        if (left <= 0 || (grid && !grid->ShowingDue())) return;
        QTimer::singleShot(std::max(1, int(std::ceil(left / 1000))), Qt::PreciseTimer, [] {});
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The window with the experiment and `records` records, maximised on its table page and shown.
void ShowTablePage(TfmProcess& w, int records) {
    w.LoadExperiment(Experiment());
    Fill(w.jvmdTable, records);
    w.pcProcess->setCurrentWidget(w.tsTable);
    if (QScreen* screen = QGuiApplication::primaryScreen()) w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    ShowPass({});
}

// One record appended every 20 ms on the table page of the maximised window, each with the pass that
// shows it: wall and CPU time from the post to the loop's having nothing left to do; and all the
// process's and the X server's CPU time while the posts come, until the last post is shown. Without
// `post`, the same window's loop woken every 20 ms with nothing posted: what the wakes alone cost.
void Spaced(benchmark::State& state, bool post) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    ShowTablePage(w, records);
    TJvMemoryData* t = w.jvmdTable;
    TDBGridEh* grid = w.Grid();
    PaintWatch watch({grid->View()->viewport()});
    const qint64 server = XServerPid();
    int i = 0;
    double wall = 0, cpu = 0;
    double next = WallMicros();
    auto round = [&](bool timed) {
        const double w0 = WallMicros(), c0 = CpuMicros();
        if (post) AppendAndPost(t, i);
        ++i;
        ShowPass({});
        const double w1 = WallMicros(), c1 = CpuMicros();
        if (timed) wall += w1 - w0, cpu += c1 - c0;
        // The rest of the 20 ms with the loop waiting, as between two records measured.
        next = std::max(next + 20000, w1);
        RunLoopUntil(next);
    };
    while (i < kWarmUp) round(false);
    RunLoopUntil(WallMicros() + 2 * TDBGridEh::kShowInterval * 1000, grid);
    watch.paints = 0;
    next = WallMicros();
    const double start = next, cpuStart = CpuMicros(), serverStart = server ? ProcessCpuMicros(server) : 0,
                 waitsStart = ThreadWaits();
    const HelperThreads helpersStart = HelperThreads::Now();
    for (auto _ : state) round(true);
    // The last posts shown.
    RunLoopUntil(WallMicros() + 2 * TDBGridEh::kShowInterval * 1000, grid);
    ShowPass({});
    const double span = WallMicros() - start, all = CpuMicros() - cpuStart;
    const double serverCpu = server ? ProcessCpuMicros(server) - serverStart : 0;
    const double posts = double(state.iterations());
    state.counters["wall_us"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.counters["cpu_us"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["amortised_us"] = all / posts;
    state.counters["draws"] = watch.paints / posts;
    state.counters["waits"] = (ThreadWaits() - waitsStart) / posts;
    const HelperThreads helpers = HelperThreads::Now();
    state.counters["pool_us"] = (helpers.poolUs - helpersStart.poolUs) / posts;
    state.counters["pool_waits"] = (helpers.poolWaits - helpersStart.poolWaits) / posts;
    state.counters["xreader_us"] = (helpers.readerUs - helpersStart.readerUs) / posts;
    state.counters["xreader_waits"] = (helpers.readerWaits - helpersStart.readerWaits) / posts;
    if (server) state.counters["xserver_us"] = serverCpu / posts;
    state.counters["core_pct"] = 100 * (all + serverCpu) / span;
    if (grid->ShowingDue()) state.SkipWithError("the last posts were never shown");
    state.SetLabel(QStringLiteral("%1 records, %2 every 20 ms%3")
                       .arg(records)
                       .arg(post ? QStringLiteral("one post") : QStringLiteral("a wake"))
                       .arg(server ? QStringLiteral(", X server %1").arg(server) : QString())
                       .toStdString());
}

// The same window's loop woken every 20 ms with nothing posted, then a record posted every 20 ms, then
// a record written every 20 ms as a run writes it (a batch write, the footers, checks and charts
// recomputed once a second, PacedAfterPost), in one run: the share of one core of the program and of the
// X server in each (`wake_pct`, `wake_xserver_pct`, `post_pct`, `post_xserver_pct`, `run_pct`,
// `run_xserver_pct`, each phase's own rounds alone, the showings of the last posts included), the
// posts' and the run's share against the bare wakes' (`ratio`, `run_ratio`), which the machine's state
// moves far less than either share, the CPU time of a post with its own pass where the pass showed what
// came (`post_showing_us`: the post, the grid's showing and its paint) and where it did not
// (`post_plain_us`: the post and the after-post work alone), and of the run's share the paced
// recomputes' (`recompute_pct`, a recompute's CPU time `recompute_ms`).
void BM_SpacedPostBesideWake(benchmark::State& state) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    ShowTablePage(w, records);
    TJvMemoryData* t = w.jvmdTable;
    TDBGridEh* grid = w.Grid();
    const qint64 server = XServerPid();
    int i = 0;
    double next = WallMicros();
    // A run writes a record as a batch, the table's after-post work paced to once a second: its CPU
    // time counted apart.
    const TDataSetNotifyEvent handler = t->AfterPost;
    double recomputeUs = 0;
    int recomputes = 0;
    const TDataSetNotifyEvent paced = PacedAfterPost(t, [&](TJvMemoryData* d) {
        const double c0 = CpuMicros();
        handler(d);
        recomputeUs += CpuMicros() - c0;
        ++recomputes;
    });
    enum class Kind { Wake, Post, Run };
    // Of the posts' rounds, the CPU time of the post with its own pass, apart for the rounds whose pass
    // showed what came (the grid painted) and the others.
    PaintWatch watch({grid->View()->viewport()});
    double showingUs = 0, plainUs = 0;
    int showings = 0, plains = 0;
    bool counting = false;
    auto round = [&](Kind kind) {
        const int paints = watch.paints;
        const double c0 = CpuMicros();
        if (kind == Kind::Post) AppendAndPost(t, i);
        if (kind == Kind::Run) ProcessBatchWrite(t, &w, [&] { AppendAndPost(t, i); });
        ++i;
        ShowPass({});
        if (counting && kind == Kind::Post) {
            const double us = CpuMicros() - c0;
            if (watch.paints != paints)
                showingUs += us, ++showings;
            else
                plainUs += us, ++plains;
        }
        next = std::max(next + 20000, WallMicros());
        RunLoopUntil(next);
    };
    // One phase of rounds: the process's and the X server's share of one core over it, in percent.
    struct Share {
        double program = 0, xserver = 0;
    };
    double runSpan = 0;
    auto phase = [&](Kind kind, int rounds) {
        if (kind == Kind::Run) t->AfterPost = t->AfterDelete = paced;
        RunLoopUntil(WallMicros() + 2 * TDBGridEh::kShowInterval * 1000, grid);
        next = WallMicros();
        const double start = next, cpu = CpuMicros(), serverCpu = server ? ProcessCpuMicros(server) : 0;
        for (int k = 0; k < rounds; ++k) round(kind);
        // The run's stop: the work held back runs.
        if (kind == Kind::Run) RunHeldBackAfterPost(t);
        RunLoopUntil(WallMicros() + 2 * TDBGridEh::kShowInterval * 1000, grid);
        ShowPass({});
        const double span = WallMicros() - start;
        if (kind == Kind::Run) {
            t->AfterPost = t->AfterDelete = handler;
            runSpan += span;
        }
        return Share{100 * (CpuMicros() - cpu) / span,
                     server ? 100 * (ProcessCpuMicros(server) - serverCpu) / span : 0};
    };
    for (int k = 0; k < kWarmUp; ++k) round(Kind::Post);
    counting = true;
    Share wake, post, run;
    int phases = 0;
    for (auto _ : state) {
        const Share a = phase(Kind::Wake, kSpacedRounds), b = phase(Kind::Post, kSpacedRounds),
                    c = phase(Kind::Run, kSpacedRounds);
        wake.program += a.program, wake.xserver += a.xserver;
        post.program += b.program, post.xserver += b.xserver;
        run.program += c.program, run.xserver += c.xserver;
        ++phases;
    }
    const double wakes = std::max(1e-9, wake.program + wake.xserver);
    state.counters["wake_pct"] = wake.program / phases;
    state.counters["wake_xserver_pct"] = wake.xserver / phases;
    state.counters["post_pct"] = post.program / phases;
    state.counters["post_xserver_pct"] = post.xserver / phases;
    state.counters["ratio"] = (post.program + post.xserver) / wakes;
    state.counters["post_plain_us"] = plains ? plainUs / plains : 0;
    state.counters["post_showing_us"] = showings ? showingUs / showings : 0;
    state.counters["run_pct"] = run.program / phases;
    state.counters["run_xserver_pct"] = run.xserver / phases;
    state.counters["run_ratio"] = (run.program + run.xserver) / wakes;
    state.counters["recompute_pct"] = 100 * recomputeUs / std::max(1.0, runSpan);
    state.counters["recompute_ms"] = recomputes ? recomputeUs / recomputes / 1000 : 0;
    if (grid->ShowingDue()) state.SkipWithError("the last posts were never shown");
    state.SetLabel(QStringLiteral("%1 records, %2 rounds of each%3")
                       .arg(records)
                       .arg(kSpacedRounds)
                       .arg(server ? QStringLiteral(", X server %1").arg(server) : QString())
                       .toStdString());
}

void BM_SpacedPost(benchmark::State& state) {
    Spaced(state, true);
}
void BM_SpacedWake(benchmark::State& state) {
    Spaced(state, false);
}

// An editable table of five numbers and `records` rows, filled with the window's handlers off, with
// one answer check naming a record.
tMyExperiment CheckedExperiment(int records) {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsTable.TabVisible=TRUE", "tsTable.Mode=EDIT"};
    e.Table = {QStringLiteral("FieldCount=5"), QStringLiteral("RecordCount=%1").arg(records),
               "CheckValuesCount=1", "CheckValues0_Caption=Y =", "CheckValues0_Func=:F1_2*2"};
    for (int i = 0; i < 5; ++i)
        e.Table << QStringLiteral("Field%1_Name=F%1").arg(i) << QStringLiteral("Field%1_Type=FLOAT").arg(i)
                << QStringLiteral("Field%1_Visible=TRUE").arg(i);
    return e;
}

void BM_EditBesideCheck(benchmark::State& state) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    w.LoadExperiment(CheckedExperiment(records));
    TJvMemoryData* t = w.jvmdTable;
    {
        const TDataSetNotifyEvent handler = t->AfterPost;
        t->AfterPost = t->AfterDelete = nullptr;
        t->DisableControls();
        int r = 0;
        for (t->First(); !t->Eof(); t->Next(), ++r) {
            t->Edit();
            for (int i = 0; i < 5; ++i) t->SetFieldValue(i, (r * 7 + i * 13) % 1000 * 0.25);
            t->Post();
        }
        t->EnableControls();
        t->AfterPost = t->AfterDelete = handler;
    }
    w.pcProcess->setCurrentWidget(w.tsTable);
    w.show();
    ShowPass({});
    int i = 0;
    double wall = 0, cpu = 0;
    auto round = [&](bool timed) {
        const double w0 = WallMicros(), c0 = CpuMicros();
        t->SetRecNo(records / 2 + 1 + i % 7);
        t->Edit();
        t->SetFieldValue(1, (i % 100) * 0.5);
        t->Post();
        ++i;
        ShowPass({});
        const double w1 = WallMicros(), c1 = CpuMicros();
        if (timed) wall += w1 - w0, cpu += c1 - c0;
    };
    while (i < kWarmUp) round(false);
    for (auto _ : state) round(true);
    state.counters["wall_us"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.counters["cpu_us"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.SetLabel(QStringLiteral("%1 records of 5 numbers, one answer check").arg(records).toStdString());
}

// The tables a case writes into, a fixed number of writes each, timed in microseconds: every size, or
// the smallest and the largest.
void EverySize(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(kPosts)->Unit(benchmark::kMicrosecond);
}
void BothEnds(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(1000000)->Iterations(kPosts)->Unit(benchmark::kMicrosecond);
}

void BM_PostIntoProcessTable(benchmark::State& state, Page page) {
    Run(state, true, page);
}
BENCHMARK_CAPTURE(BM_PostIntoProcessTable, table, Page::Table)->Apply(EverySize);
BENCHMARK_CAPTURE(BM_PostIntoProcessTable, chart, Page::Chart)->Apply(BothEnds);

// The last record edited, and deleted with one appended in its place.
void BM_EditLastProcessRecord(benchmark::State& state, Page page) {
    Run(state, true, page, Write::EditLast);
}
BENCHMARK_CAPTURE(BM_EditLastProcessRecord, table, Page::Table)->Apply(BothEnds);
BENCHMARK_CAPTURE(BM_EditLastProcessRecord, chart, Page::Chart)->Apply(BothEnds);

void BM_DeleteLastProcessRecord(benchmark::State& state, Page page) {
    Run(state, true, page, Write::DeleteLast);
}
BENCHMARK_CAPTURE(BM_DeleteLastProcessRecord, table, Page::Table)->Apply(BothEnds);
BENCHMARK_CAPTURE(BM_DeleteLastProcessRecord, chart, Page::Chart)->Apply(BothEnds);

// A plain append and post, no handlers: the grid bound but not shown, and the grid on the screen (the
// grid's own cost of a single record).
void BM_PostIntoPlainTable(benchmark::State& state) {
    Run(state, false, Page::Hidden);
}
BENCHMARK(BM_PostIntoPlainTable)->Apply(EverySize);

void BM_PostWithGridShown(benchmark::State& state) {
    Run(state, false, Page::Table);
}
BENCHMARK(BM_PostWithGridShown)->Apply(EverySize);

// What a run that adds its values a batch at a time costs once a second (the table's after-post work at
// a person's pace, PacedAfterPost): 10 records appended in one batch write, then the after-post work
// over every record (three footer columns, four answer checks, two charts) with the event-loop pass
// that shows it, the window at its table page. The process's CPU time a batch (`cpu_us`); once a second
// it is that share of one core. Goal: <= 10 ms at 10^6 records (1 % of a core).
void BM_RecomputeAfterBatch(benchmark::State& state) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    w.LoadExperiment(Experiment());
    TJvMemoryData* t = w.jvmdTable;
    Fill(t, records);
    w.pcProcess->setCurrentWidget(w.tsTable);
    w.show();
    QCoreApplication::processEvents();
    int i = 0;
    double cpu = 0;
    auto round = [&](bool timed) {
        const double c0 = CpuMicros();
        ProcessBatchWrite(t, &w, [&] {
            for (int k = 0; k < 10; ++k) AppendAndPost(t, i++);
        });
        ShowPass({});
        if (timed) cpu += CpuMicros() - c0;
    };
    for (int k = 0; k < (BenchOnce() ? 1 : 3); ++k) round(false);
    for (auto _ : state) round(true);
    state.counters["cpu_us"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.SetLabel(QStringLiteral("%1 records, 10 appended a batch").arg(records).toStdString());
}
BENCHMARK(BM_RecomputeAfterBatch)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(BenchOnce() ? 1 : 10)
    ->Unit(benchmark::kMillisecond);

// Spaced posts and wakes: 250 rounds (5 s) each, enough for the showings, the X server's and the
// machine's share to settle; edits beside a check: a few rounds, timed as above.
BENCHMARK(BM_SpacedPost)->Apply(EverySize)->Iterations(kSpacedRounds);
BENCHMARK(BM_SpacedWake)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(kSpacedRounds);
BENCHMARK(BM_SpacedPostBesideWake)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditBesideCheck)->Apply(EverySize)->Iterations(BenchOnce() ? 2 : 20);

}  // namespace

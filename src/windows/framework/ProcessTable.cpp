#include "ProcessTable.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"

namespace {
tProcessTableProvider& Provider() {
    static tProcessTableProvider provider;
    return provider;
}
}  // namespace

namespace {

// The state a paced after-post handler shares between its copies.
struct tPacedWork : std::enable_shared_from_this<tPacedWork> {
    TJvMemoryData* table = nullptr;
    TDataSetNotifyEvent handler;
    int interval = kPacedRecomputeMs;
    QElapsedTimer since;  // since the work last ran; invalid before it first runs
    qint64 wait = 0;      // the least time between two runs: the interval, or longer after a long run
    QTimer timer;
    bool running = false;

    ~tPacedWork();
    void Written() {
        if (running || timer.isActive()) return;
        const qint64 passed = since.isValid() ? since.elapsed() : wait;
        if (passed >= wait && table->State() == dsBrowse)
            Run();
        else
            timer.start(int(std::clamp<qint64>(wait - passed, 1, wait)));
    }
    void Run() {
        timer.stop();
        // A record open for editing is posted first; its post then asks again.
        if (table->State() != dsBrowse) {
            timer.start(interval);
            return;
        }
        // The handler may drop the last copies of the paced handler (the run stopped meanwhile).
        const std::shared_ptr<tPacedWork> keep = shared_from_this();
        running = true;
        struct Done {
            tPacedWork* w;
            QElapsedTimer took;
            ~Done() {
                w->running = false;
                // The work takes at most a tenth of the time: the measuring goes on beside it.
                w->wait = std::max<qint64>(w->interval, took.elapsed() * kPacedShare);
                w->since.restart();
            }
        } done{this, {}};
        done.took.start();
        handler(table);
    }
};

std::map<TJvMemoryData*, std::weak_ptr<tPacedWork>>& PacedWorks() {
    static std::map<TJvMemoryData*, std::weak_ptr<tPacedWork>> works;
    return works;
}

tPacedWork::~tPacedWork() {
    auto& works = PacedWorks();
    if (auto it = works.find(table); it != works.end() && it->second.expired()) works.erase(it);
}

}  // namespace

TDataSetNotifyEvent PacedAfterPost(TJvMemoryData* table, TDataSetNotifyEvent handler, int intervalMs) {
    if (!handler) return handler;
    auto work = std::make_shared<tPacedWork>();
    work->table = table;
    work->handler = std::move(handler);
    work->interval = std::max(1, intervalMs);
    work->wait = work->interval;
    work->timer.setSingleShot(true);
    tPacedWork* raw = work.get();
    QObject::connect(&work->timer, &QTimer::timeout, &work->timer, [raw] { raw->Run(); });
    PacedWorks()[table] = work;
    return [work](TJvMemoryData*) { work->Written(); };
}

void RunHeldBackAfterPost(TJvMemoryData* table) {
    auto& works = PacedWorks();
    const auto it = works.find(table);
    if (it == works.end()) return;
    if (const std::shared_ptr<tPacedWork> work = it->second.lock(); work && work->timer.isActive()) work->Run();
}

void SetProcessTableProvider(tProcessTableProvider provider) {
    Provider() = std::move(provider);
}

bool tProcessTableSite::RecordHoldsValues() {
    TJvMemoryData* table = Table();
    if (table->IsEmpty()) return false;
    for (int i = 0; i < table->FieldCount(); ++i)
        if (const TField* f = table->Fields(i);
            f->DataType() != ftAutoInc && !f->IsNull() && !IsComputedField(f->FieldName()))
            return true;
    return false;
}

bool AskClearTable() {
    auto ask = [](const QString& text) {
        return MessageBox(text, LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) == IDYES;
    };
    return ask(LoadStr(6240)) && ask(LoadStr(6241));
}

tProcessTableSite* ProcessTableSite() {
    return Provider() ? Provider()() : nullptr;
}

TJvMemoryData* ProcessTable() {
    tProcessTableSite* site = ProcessTableSite();
    return site ? site->Table() : nullptr;
}

void ProcessBatchWrite(TJvMemoryData* table, tProcessTableSite* site, const std::function<void()>& write) {
    table->DisableControls();
    const TBookmark mark = table->GetBookmark();
    const TDataSetNotifyEvent saved = table->AfterPost;
    table->AfterPost = nullptr;
    table->AfterDelete = nullptr;
    if (site) site->SetRecalcEnabled(false);
    auto restore = [table, site, &saved, mark] {
        struct Enable {
            TJvMemoryData* t;
            ~Enable() { t->EnableControls(); }
        } enable{table};
        try {
            if (table->State() == dsBrowse) table->GotoBookmark(mark);
        } catch (const Exception&) {
            // The record went in the batch (a cleared table): the position stays where the batch left it.
        }
        table->FreeBookmark(mark);
        table->AfterPost = saved;
        table->AfterDelete = saved;
        if (site) site->SetRecalcEnabled(true);
        // A table without a handler of its own has nothing to recompute.
        if (saved) saved(table);
    };
    try {
        write();
    } catch (...) {
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
}

QString TimeFormatFor(const QString& format, double step) {
    constexpr int kMostDecimals = 6;  // those of kFinestTimeStep
    if (format.isEmpty() || !std::isfinite(step) || !(step >= kFinestTimeStep)) return format;
    int needed = 0;
    // (a step a rounding below a power of ten still takes that power's decimals)
    while (needed < kMostDecimals && std::pow(10.0, -needed) > step * (1 + 1e-9)) ++needed;
    qsizetype point = -1;
    int decimals = 0, digits = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'.') {
            if (point >= 0) return format;
            point = i;
        } else if (c == u'0' || c == u'#') {
            ++digits;
            if (point >= 0) ++decimals;
        } else if (c != u',' || point >= 0) {
            return format;
        }
    }
    if (digits == 0 || decimals >= needed) return format;
    return format + (point < 0 ? QStringLiteral(".") : QString()) + QString(needed - decimals, u'0');
}

void KeepTimeSteps(const QList<TField*>& fields, double step) {
    for (TField* f : fields)
        if (f && f->IsNumeric()) {
            const QString format = TimeFormatFor(f->DisplayFormat(), step);
            if (format != f->DisplayFormat()) f->SetDisplayFormat(format);
        }
}

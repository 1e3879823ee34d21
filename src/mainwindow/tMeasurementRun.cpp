#include "tMeasurementRun.h"

#include <QEventLoop>
#include <QPointer>
#include <chrono>
#include <utility>

#include "ConcurrentStop.h"
#include "Device.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "ProcessTable.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tChannelRuns.h"
#include "tDevicePresence.h"
#include "tDependencyWindow.h"
#include "tPassReport.h"

namespace {

// The performance counter: nanoseconds of the monotonic clock.
int64_t PerformanceCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t kCounterFrequency = 1000000000;

}  // namespace

tMeasurementRun::tMeasurementRun(tRunSite& site, QObject* parent) : QObject(parent), site_(site) {
    timer_ = new TTimer(this, 50, false);
    timer_->setObjectName(QStringLiteral("tmStartTime"));
    connect(timer_, &TTimer::OnTimer, this, [this] { Tick(); });
    presence_ = new tDevicePresence(site_, this);
}

tMeasurementRun::~tMeasurementRun() {
    FinishStops();
}

void tMeasurementRun::FinishStops() {
    if (stopUnderWay_) stopUnderWay_->Finish();
    FinishLoneStops(true);
}

void tMeasurementRun::ShowElapsedTime() {
    elapsedTenths_ = static_cast<uint32_t>((PerformanceCounter() - startCounter_) * 10 / kCounterFrequency);
    site_.ShowElapsed(elapsedTenths_);
}

void tMeasurementRun::PaceTable(TJvMemoryData* table) {
    savedTableAfterPost_ = table->AfterPost;
    table->AfterPost = table->AfterDelete = PacedAfterPost(table, savedTableAfterPost_);
}

bool tMeasurementRun::WindowFailed(const TfmMeasureMDI* window) const {
    for (const QPointer<TfmMeasureMDI>& w : failedWindows_)
        if (w == window) return true;
    return false;
}

tDevice* tMeasurementRun::Start(const std::map<tDevice*, uint8_t>& masks, uint8_t* failedMask) {
    failedWindows_.clear();
    failedAlone_.clear();
    for (QPointer<TfmMeasureMDI> w : site_.RunWindows())
        if (w) w->OnMeasureStart();
    elapsedTenths_ = 0;
    startCounter_ = PerformanceCounter();
    for (const auto& [device, mask] : masks) {
        if (device->Start(mask)) continue;
        if (failedMask) *failedMask = mask;
        return device;
    }
    return nullptr;
}

bool tMeasurementRun::StoppingAlone(const tDevice* device) const {
    for (const std::unique_ptr<tConcurrentStop>& stop : loneStops_)
        for (const std::shared_ptr<tDevice>& d : stop->Devices())
            if (d.get() == device) return true;
    return false;
}

bool tMeasurementRun::ChannelRoutes(int channel) const {
    int base = 0;
    for (const std::shared_ptr<tDevice>& d : site_.RunDevices()) {
        const int ports = d->GetPortCount(false);
        if (channel >= base && channel < base + ports) return d->IsRunning() && !StoppingAlone(d.get());
        base += ports;
    }
    return false;
}

bool tMeasurementRun::StopDeviceAlone(const tDevice* device) {
    std::shared_ptr<tDevice> held;
    bool othersRun = false;
    for (const std::shared_ptr<tDevice>& d : site_.RunDevices()) {
        if (d.get() == device)
            held = d;
        else if (d->IsRunning() && !StoppingAlone(d.get()))
            othersRun = true;
    }
    if (!held || !othersRun) return false;
    LogLine(held->GetDisplayName() + QStringLiteral(": stopped alone, the other devices measure on"));
    // The stop's exchange ends on its own thread; its end is finished on this one.
    loneStops_.push_back(
        std::make_unique<tConcurrentStop>(std::vector<std::shared_ptr<tDevice>>{held}, [this] {
            QMetaObject::invokeMethod(
                this, [this] { FinishLoneStops(false); }, Qt::QueuedConnection);
        }));
    return true;
}

void tMeasurementRun::FinishLoneStops(bool wait) {
    for (auto it = loneStops_.begin(); it != loneStops_.end();) {
        if (!wait && !(*it)->Done()) {
            ++it;
            continue;
        }
        // Taken out of the list first: what the finish does cannot meet it half finished.
        const std::unique_ptr<tConcurrentStop> stop = std::move(*it);
        it = loneStops_.erase(it);
        stop->Finish();
    }
}

void tMeasurementRun::DeviceFailed(bool receiving, bool overrun) {
    if (stopUnderWay_) return;
    if (receiving && !overrun && StopFailedAlone()) return;
    // A device whose queue overran is named before the stop takes its measurement down.
    QStringList overran;
    if (overrun)
        for (const std::shared_ptr<tDevice>& d : site_.RunDevices())
            if (d->Overran())
                overran << (d->IsHubMode() ? LoadStr(6036) : LoadStr(6037)) + d->GetDisplayName();
    const QString failed = FailedDevicesLines() + OthersStoppedLine();
    site_.StopRun();
    if (!receiving)
        site_.WarnAfterPass(LoadStr(10003) + failed);
    else if (overran.isEmpty())
        site_.WarnAfterPass(LoadStr(10002) + failed);
    else
        site_.WarnAfterPass(LoadStr(6038) + overran.join(QStringLiteral(", ")) +
                            (overran.size() > 1 ? LoadStr(6039) : LoadStr(6040)) + LoadStr(6041));
}

bool tMeasurementRun::StopFailedAlone() {
    std::vector<const tDevice*> failed;
    bool others = false, told = false;
    for (const std::shared_ptr<tDevice>& d : site_.RunDevices()) {
        if (failedAlone_.count(d.get()) != 0) {
            told = true;
        } else if (d->IsRunning() && !StoppingAlone(d.get())) {
            if (d->Failed())
                failed.push_back(d.get());
            else
                others = true;
        }
    }
    // The error of a device already taken down alone was told when it went.
    if (failed.empty()) return told;
    if (!others) return false;
    // What the failed devices sent before their links failed is theirs: it is routed before they go.
    if (!routing_) RouteQueuedPackets(false);
    // A malformed packet met there stopped the run, and its box said so.
    if (!site_.RunStopAvailable()) return true;
    QString lines;
    for (const tDevice* d : failed) {
        lines += site_.RunDeviceLine(*d);
        failedAlone_.insert(d);
        StopDeviceAlone(d);
    }
    site_.WarnAfterPass(LoadStr(10002) + lines + LoadStr(6043));
    return true;
}

QString tMeasurementRun::FailedDevicesLines() const {
    QString lines;
    for (const std::shared_ptr<tDevice>& d : site_.RunDevices())
        if (d->Failed()) lines += site_.RunDeviceLine(*d);
    return lines;
}

QString tMeasurementRun::OthersStoppedLine() const {
    // The devices that measure on beside the failed ones stop with them: their windows stand still
    // too, and the box says that the whole run is over.
    for (const std::shared_ptr<tDevice>& d : site_.RunDevices())
        if (d->IsRunning() && !d->Failed() && !StoppingAlone(d.get())) return LoadStr(6042);
    return QString();
}

void tMeasurementRun::StopDevices() {
    if (stopUnderWay_) return;
    {
        // Every device is asked to stop at once, each exchange on a thread of its own, while the event
        // loop goes on: the clock keeps running and the windows stay live. The stop holds the devices
        // until their exchanges have ended, whatever a pumped event does to the list.
        QEventLoop wait;
        // A device already taken down alone is left to its own stop, finished below.
        std::vector<std::shared_ptr<tDevice>> running;
        for (const std::shared_ptr<tDevice>& d : site_.RunDevices())
            if (!StoppingAlone(d.get())) running.push_back(d);
        tConcurrentStop devices(running, [&wait] {
            QMetaObject::invokeMethod(
                &wait, [&wait] { wait.quit(); }, Qt::QueuedConnection);
        });
        stopUnderWay_ = &devices;
        struct Reset {
            tConcurrentStop*& stop;
            ~Reset() { stop = nullptr; }
        } reset{stopUnderWay_};
        // What the devices measured before the stop is shown, not dropped with their queues: they are
        // routed now, and once more when the measurement threads have ended. A stop from inside the
        // routing (a malformed packet) leaves the rest of that tick's packets unrouted.
        if (!routing_) RouteQueuedPackets(true);
        // The wait ends early when the program quits; the exchanges are then waited for here.
        if (!devices.Done()) wait.exec();
        devices.Wait();
        if (!routing_) RouteQueuedPackets(true);
        devices.Finish();
        FinishLoneStops(true);
    }
    timer_->SetEnabled(false);
}

void tMeasurementRun::EndRun() {
    for (QPointer<TfmMeasureMDI> w : site_.RunWindows())
        if (w) w->OnMeasureStop();
    presence_->RunStopped();

    tProcessTableSite* site = site_.RunTable();
    if (!site) return;
    TJvMemoryData* table = site->Table();
    // Only a handler saved at the start goes back: one never taken off stays as it is.
    if (site_.RunOption(QStringLiteral("UseAutoAdd")) && savedTableAfterPost_) {
        // The run's paced recomputation ends here: nothing recomputes until the one below.
        table->AfterPost = table->AfterDelete = nullptr;
        // The table's last record is where the next values were to go: the empty record that
        // "Сохранить точку" appends goes when no value reached it; one that holds a value stays.
        if (table->RecordCount() > 0) {
            table->Last();
            if (!site->RecordHoldsValues()) table->Delete();
        }
        // Then the table recomputes once for everything the run wrote.
        const TDataSetNotifyEvent handler = std::exchange(savedTableAfterPost_, nullptr);
        table->AfterPost = handler;
        table->AfterDelete = handler;
        handler(table);
    }
    if (site_.RunOption(QStringLiteral("AutoNext")) && table->FieldCount() > 1 && !table->IsEmpty() &&
        !table->Fields(1)->IsNull()) {
        table->Next();
        if (TDBGridEh* grid = site->Grid()) grid->SetSelectedField(table->Fields(1));
    }
}

void tMeasurementRun::Tick() {
    // While the devices stop the clock goes on; the stop routes their queues itself.
    if (stopUnderWay_) {
        ShowElapsedTime();
        return;
    }
    RouteQueuedPackets(false);
}

void tMeasurementRun::RouteQueuedPackets(bool lastDrain) {
    // The stop's last drain runs while the stop takes the measurement down: it routes what the
    // devices queued before the stop and never stops or warns itself.
    auto measuring = [&] { return lastDrain || (site_.RunStopAvailable() && timer_->Enabled()); };
    const bool outer = !routing_;
    routing_ = true;
    struct Reset {
        bool& flag;
        bool outer;
        ~Reset() {
            if (outer) flag = false;
        }
    } reset{routing_, outer};
    // The tick's own runs.
    tChannelRuns runs;
    // A device whose packet is malformed is stopped, alone while others measure on, and its box says
    // so once the pass is over: the packets the pass took are routed first, and the box, shown from
    // the event loop, holds up no device that measures on.
    QStringList faults;
    bool stopAll = false;
    struct Told {
        tRunSite& site;
        const QStringList& texts;
        ~Told() {
            for (const QString& text : texts) site.WarnAfterPass(text);
        }
    } told{site_, faults};
    int base = 0;
    const std::vector<std::shared_ptr<tDevice>> devices = site_.RunDevices();
    for (const std::shared_ptr<tDevice>& d : devices) {
        if (!measuring()) return;
        ShowElapsedTime();
        // A device taken down alone routes nothing more: what it queued came after its fault.
        if (StoppingAlone(d.get())) {
            base += d->GetPortCount(false);
            continue;
        }
        // A tick routes what was queued when it came: a device that queues faster than the packets
        // are taken cannot hold it in this loop.
        for (int left = d->GetPacketCount(); left > 0 && d->IsRunning(); --left) {
            if (!measuring()) return;
            const tPacket p = d->PopPacket();
            const std::unique_ptr<uint8_t[]> bytes(p.Data);
            if (!p.Data || p.Size <= 0) {
                LogLine(QStringLiteral("NULL"));
                continue;
            }
            if (!tChannelRuns::IsFramed(p.Data, p.Size)) {
                LogLine(QStringLiteral("size = %1").arg(p.Size));
                QString dump;
                for (int i = 0; i < p.Size; ++i) dump += QString::asprintf("0x%02X ", p.Data[i]);
                LogLine(dump);
                if (lastDrain) break;
                // The device that sent it is named; when others measure beside it, it alone stops.
                const QString named = LoadStr(10004) + site_.RunDeviceLine(*d);
                if (StopDeviceAlone(d.get())) {
                    faults << named + LoadStr(6043);
                } else {
                    faults << named + LoadStr(6042);
                    stopAll = true;
                }
                break;
            }
            runs.Add(p.Data, p.Size, base);
        }
        base += d->GetPortCount(false);
    }
    if (!measuring()) return;

    // The dependency window of the one-against-another modes is made here when the chapter makes one.
    site_.RunDependencyWindow(true);
    std::vector<QPointer<TfmMeasureMDI>> windows;
    for (TfmMeasureMDI* w : site_.RunWindows()) windows.emplace_back(w);
    // A window whose parse fails costs that window alone: the other windows get their runs, and the
    // failure is logged and told once the pass is over, once a run for each window.
    std::vector<std::pair<QPointer<TfmMeasureMDI>, QString>> windowFaults;
    // The abscissa's point of the one-against-another curves is made once every window has parsed its
    // run of the pass, so that each curve's value is of the same packets as the abscissa's, whichever
    // channel comes first.
    QPointer<TfmMeasureMDI> abscissaParsed;
    runs.ForEach([&](uint8_t channel, const std::vector<unsigned char>& run) {
        for (const QPointer<TfmMeasureMDI>& w : windows) {
            if (!w || w->Tag != channel) continue;
            try {
                w->ParseData(run);
                if (w && IsPairsAbscissa(w))
                    abscissaParsed = w;
                else if (w)
                    FeedDependencyWindow(w);
            } catch (const std::exception& e) {
                const auto* own = dynamic_cast<const Exception*>(&e);
                const QString text = own ? own->Message() : QString::fromLocal8Bit(e.what());
                LogLine(QStringLiteral("channel %1: the window's data failed: %2").arg(channel).arg(text));
                // An abort says nothing, as everywhere in the program.
                if (dynamic_cast<const EAbort*>(&e) || !w || WindowFailed(w)) continue;
                failedWindows_.emplace_back(w);
                windowFaults.emplace_back(w, text);
            }
        }
    });
    if (abscissaParsed) {
        try {
            FeedDependencyWindow(abscissaParsed);
        } catch (const std::exception& e) {
            LogLine(QStringLiteral("the dependency window's points failed: ") +
                    QString::fromLocal8Bit(e.what()));
        }
    }
    for (const auto& [w, text] : windowFaults) ReportAfterPass(w, text);
    // The run stops once the packets taken before the fault are shown: the stop is put off to the
    // pass's end, and what the device queued after its fault is not routed.
    if (stopAll && measuring()) site_.StopRun();
}

bool tMeasurementRun::IsPairsAbscissa(const TfmMeasureMDI* parsed) {
    const int mode = site_.RunEntryMode();
    const int abscissa = site_.RunAbscissa();
    if ((mode != 4 && mode != 5) || abscissa < 0 || parsed->Tag != (abscissa & 0xFF)) return false;
    const tDependencyWindow* pairs = site_.RunDependencyWindow(false);
    return pairs && pairs->TakesPairs();
}

void tMeasurementRun::FeedDependencyWindow(TfmMeasureMDI* parsed) {
    if (!parsed) return;
    // A dependency window of its own kind (two temperatures, induction against distance) takes what
    // the windows plot.
    if (tDependencyWindow* own = site_.RunDependencyWindow(false); own && !own->TakesPairs()) {
        own->TakeValuesOf(parsed);
        return;
    }
    // The one-against-another window: a point of every curve each time the abscissa window took values.
    const int mode = site_.RunEntryMode();
    const int abscissa = site_.RunAbscissa();
    if ((mode != 4 && mode != 5) || abscissa < 0 || parsed->Tag != (abscissa & 0xFF)) return;
    tDependencyWindow* pairs = site_.RunDependencyWindow(true);
    if (!pairs || !pairs->TakesPairs()) return;
    AddDependencyPoints(pairs, parsed, mode == 5);
    pairs->ShowLastValues();
}

void tMeasurementRun::AddDependencyPoints(tDependencyWindow* window, TfmMeasureMDI* abscissa,
                                          bool replaceLast) {
    double x = 0;
    if (!abscissa || !abscissa->DependencyValue((site_.RunAbscissa() >> 8) & 0xFF, &x)) return;
    const std::vector<TfmMeasureMDI*> windows = site_.RunWindows();
    // The curves' n-th points are one abscissa's values: the export writes them in one row and the
    // markers read every curve at one index. So a point comes to every curve only once each source
    // whose device measures has a value (a window whose first value is still being averaged holds the
    // others back); a curve whose window is gone, or whose device went down with none, takes none.
    std::vector<std::pair<Tsp_XYLine*, double>> points;
    for (Tsp_XYLine* line : window->PlottedLines()) {
        if (!line) continue;
        const int tag = line->Tag();
        // The first window of the series' channel.
        TfmMeasureMDI* source = nullptr;
        for (TfmMeasureMDI* w : windows)
            if (w->Tag == static_cast<uint8_t>(tag & 0xFF)) {
                source = w;
                break;
            }
        if (!source) continue;
        double y = 0;
        if (!source->DependencyValue((tag >> 8) & 0xFF, &y)) {
            if (ChannelRoutes(source->Tag)) return;
            continue;
        }
        points.emplace_back(line, window->PercentOfRange(tag, y));
    }
    for (const auto& [line, y] : points) {
        if (!replaceLast || line->Count() == 0)
            line->AddXY(x, y);
        else
            line->ReplaceXY(line->Count() - 1, x, y);
    }
}

#pragma once
// The measurement run of a chapter, beside its main window: the devices' start and stop, the packet
// timer whose every tick drains each running device's queue and hands each channel's bytes to the
// windows of that channel, a device taken down alone after a malformed packet, the run's clock and the
// processing table's paced recomputation while a run adds to it, and the devices that go and come
// back (tDevicePresence: hot-plug and the Bluetooth presence poll). It reaches the chapter through
// tRunSite alone, so that it runs without a main window.
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QWidget;
class TJvMemoryData;
class TTimer;
class TfmMeasureMDI;
class tConcurrentStop;
class tDevice;
class tDependencyWindow;
class tDevicePresence;
class tProcessTableSite;
class tSettings;
struct tDeviceCandidate;
struct tDeviceInfo;

// What the run asks of the chapter it measures for.
class tRunSite {
public:
    virtual ~tRunSite() = default;
    // The chapter's devices, in channel order: each takes as many channels as it has hub ports.
    virtual const std::vector<std::shared_ptr<tDevice>>& RunDevices() const = 0;
    // The open measurement windows, in creation order; a window's channel is its Tag.
    virtual std::vector<TfmMeasureMDI*> RunWindows() const = 0;
    // Whether the run's stop may still be asked for: while it may not, a pass routes nothing.
    virtual bool RunStopAvailable() const = 0;
    // The whole run stopped as the stop command stops it.
    virtual void StopRun() = 0;
    // A device as its box names it, after the box's first sentence ("\r\nИзмерительный блок 4097: ...").
    virtual QString RunDeviceLine(const tDevice& device) const = 0;
    // A warning the pass raises, shown from the event loop once the pass is over.
    virtual void WarnAfterPass(const QString& text) = 0;
    // The run's clock, in tenths of a second since the start, asked for with every device's packets.
    virtual void ShowElapsed(uint32_t tenths) = 0;
    // The chapter's dependency window, or null; with make, one is made where the chapter makes one
    // when none is open (a pass asks so before it hands its runs to the windows).
    virtual tDependencyWindow* RunDependencyWindow(bool make) = 0;
    // The data-entry mode (the index of the mode box).
    virtual int RunEntryMode() const = 0;
    // The encoded source of the one-against-another window's abscissa (the channel in the low byte,
    // the window's value channel in the next), or -1 while that window has none.
    virtual int RunAbscissa() const = 0;
    // The processing table the run writes to, or null.
    virtual tProcessTableSite* RunTable() const = 0;
    // An option of the chosen experiment that is on ("UseAutoAdd", "AutoNext").
    virtual bool RunOption(const QString& name) const = 0;

    // What the devices that go and come back (tDevicePresence) ask of the chapter.
    // The program settings that devices are opened with; null once the chapter has freed its devices.
    virtual tSettings* RunSettings() const = 0;
    // Whether a measurement holds the devices: the stop command is available, or a single reading is due.
    virtual bool RunMeasuring() const = 0;
    // Whether a wait that pumps events holds a device (a window's exchange, a sensor's tuning).
    virtual bool RunBusy() const = 0;
    // Whether the sensor list is being made.
    virtual bool RunListing() const = 0;
    // The ports of a transport (COM, HID) to look for arrivals on; raises what their listing raises.
    virtual std::vector<tDeviceCandidate> RunCandidates(uint8_t type) = 0;
    // The removal's question ("Продолжить работу с данными?"): true when the user goes on with the data.
    virtual bool RunKeepData() = 0;
    // The window a pass's boxes belong to.
    virtual QWidget* RunBoxOwner() = 0;
    // The device that came back takes the place of the gone one, its channels, rows and windows; false,
    // with nothing changed, when it cannot (another number of channels, the gone one no longer listed).
    virtual bool RunTakeOver(const tDevice* gone, const std::shared_ptr<tDevice>& device,
                             const tDeviceInfo& info) = 0;
    // A device attached behind the others, with its rows (and the windows they open).
    virtual void RunAttach(const std::shared_ptr<tDevice>& device, const tDeviceInfo& info) = 0;
    // The device at index goes with its rows and windows, the channels behind it closing up; base is
    // its first channel.
    virtual void RunDrop(size_t index, int base) = 0;
    // Whether a window of the channels base .. base + count - 1 is open (one that is closing holds none).
    virtual bool RunChannelsShown(int base, int count) const = 0;
    // The sensor list held from repainting while a pass drops rows (hold), and shown again.
    virtual void RunHoldList(bool hold) = 0;
    // An arrival pass begins: the windows' arrangement in force is the one they come back in.
    virtual void RunHotPlugBegins() = 0;
    // What a pass left is shown: the windows laid out again as they were arranged (after an arrival,
    // only when a device is left), the devices' names, and the data-entry mode applied again over the
    // windows that are left.
    virtual void RunHotPlugShown(bool arrival) = 0;
    // A pass has ended: a close of the chapter put off meanwhile comes now.
    virtual void RunHotPlugEnded() = 0;
    // The Bluetooth presence poll's. Whether the channel has its row in the sensor list.
    virtual bool RunChannelListed(int channel) const = 0;
    // Whether the channel's measurement window is open (one whose frame is hidden holds it no more).
    virtual bool RunChannelWindowOpen(int channel) const = 0;
    // The place of the channel's open window kept for the device, where its window opens again; false
    // when no window is open.
    virtual bool RunKeepWindowPlace(tDevice* device, int channel) = 0;
    // The channel's sensor is lost or changed: its row is unchecked (its window closing).
    virtual void RunSensorLost(int channel) = 0;
    // Another sensor answers on the device's link: the channel's row takes its identification and is
    // checked again, at most attempts times, and its window goes to the place kept for the device.
    virtual void RunSensorChanged(tDevice* device, int channel, const tDeviceInfo& info, int attempts) = 0;
};

class tMeasurementRun : public QObject {
    Q_OBJECT
public:
    // The packet timer ("tmStartTime", 50 ms) is the run's own, enabled by the first packet's notice.
    tMeasurementRun(tRunSite& site, QObject* parent = nullptr);
    ~tMeasurementRun() override;

    TTimer* PacketTimer() const { return timer_; }
    // The devices that go and come back: hot-plug's notices and passes.
    tDevicePresence& Presence() const { return *presence_; }

    // The processing table recomputes at a person's pace while the run's windows add to it, a batch at
    // a time, and once more at the stop (EndRun).
    void PaceTable(TJvMemoryData* table);
    // The run's start once the chapter has agreed to it: every window is told of the start, the clock
    // starts, then each device starts with its mask (bit p: hub port p). Gives the first device that
    // did not start, its mask in failedMask (the run is then to be stopped), or null when every one
    // started.
    tDevice* Start(const std::map<tDevice*, uint8_t>& masks, uint8_t* failedMask);
    // Whether a stop is under way (its devices still going down).
    bool Stopping() const { return stopUnderWay_ != nullptr; }
    // Takes every device down at once, each exchange on a thread of its own, while the event loop goes
    // on; what they queued before is routed first, and once more when their threads have ended. The
    // packet timer stops. Nothing is done while a stop is under way.
    void StopDevices();
    // After the devices are down: every window is told of the stop; the processing table that paced
    // its recomputation (with "UseAutoAdd") gets its own handler back, loses the empty record the run
    // left at its end and recomputes once; with "AutoNext" it goes on to the next record.
    void EndRun();

    // A tick of the packet timer: the clock goes on while a stop is under way, else the queues are
    // routed.
    void Tick();
    // Drains every running device's packet queue into the windows of their channels. A malformed
    // packet takes its device down, alone when another measures on, else the whole run once the
    // packets the pass took are shown; a window whose parse fails costs that window alone. Each
    // failure is told once the pass is over. lastDrain: the stop's own drain, which never stops or warns.
    void RouteQueuedPackets(bool lastDrain);
    bool Routing() const { return routing_; }

    // A device's send error (receiving false) or receive error (overrun: a device's queue overran)
    // stops the run and says why once: what the stop already under way meets while the devices go down
    // is the same fault, told by the box that started it. The box names the devices whose error it
    // was, taken before the stop ends their measurement, and shows once the handler has returned.
    // A receive error of devices whose links failed while another device measures on (a hub pulled
    // out of several) takes those devices down alone, after routing what they queued before it; the
    // others measure on, and the box says so. A later error of a device already down is its own.
    void DeviceFailed(bool receiving, bool overrun);
    // The device line of every device whose measurement reported a send or receive error.
    QString FailedDevicesLines() const;
    // "\r\nИзмерения остановлены." when devices beside the failed ones measure, which a device's error
    // stops with them; else empty.
    QString OthersStoppedLine() const;

    // The devices taken down alone while the others measure on: each stop runs on a thread of its own
    // and is finished once it has ended, or at the latest when the run stops or starts again.
    bool StoppingAlone(const tDevice* device) const;
    // Whether the device of that channel measures and routes its packets (not taken down alone).
    bool ChannelRoutes(int channel) const;
    // Takes the device down alone when another device of the run measures on; false, and nothing
    // done, when none does.
    bool StopDeviceAlone(const tDevice* device);
    // Finishes the lone stops that have ended; with wait, every one, waiting for those still running.
    void FinishLoneStops(bool wait);
    // The stop under way ends at once and the lone stops with it: the devices are about to go.
    void FinishStops();

    // The one road into the dependency windows, after a measurement window parsed a run of values: a
    // dependency window of its own kind takes what the window plots; in the one-against-another modes
    // the abscissa window's run adds a point to every curve (mode 5: moves the last one).
    void FeedDependencyWindow(TfmMeasureMDI* parsed);
    // Whether the window is the abscissa of the one-against-another window in its mode.
    bool IsPairsAbscissa(const TfmMeasureMDI* parsed);
    // A point of every curve of the one-against-another window from the windows' last values, the
    // abscissa on the channel chosen for it; replaceLast moves a curve's last point instead.
    void AddDependencyPoints(tDependencyWindow* window, TfmMeasureMDI* abscissa, bool replaceLast);

    // Tenths of a second since the start, as the clock last read them.
    uint32_t ElapsedTenths() const { return elapsedTenths_; }

    // Whether the window's parse has failed in this run (its failure told).
    bool WindowFailed(const TfmMeasureMDI* window) const;

private:
    void ShowElapsedTime();
    // The receive error's devices taken down alone while others measure on, and the box that says so;
    // true when the error is thus told (or was, by the device's own going), false when the run stops.
    bool StopFailedAlone();

    tRunSite& site_;
    TTimer* timer_ = nullptr;
    tDevicePresence* presence_ = nullptr;
    bool routing_ = false;
    // The devices of this run taken down alone for a receive error.
    std::set<const tDevice*> failedAlone_;
    tConcurrentStop* stopUnderWay_ = nullptr;
    std::vector<std::unique_ptr<tConcurrentStop>> loneStops_;
    // The processing table's after-post handler, kept off the table while the run adds to it.
    std::function<void(TJvMemoryData*)> savedTableAfterPost_;
    int64_t startCounter_ = 0;
    uint32_t elapsedTenths_ = 0;
    std::vector<QPointer<TfmMeasureMDI>> failedWindows_;
};

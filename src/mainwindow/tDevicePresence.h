#pragma once
// Devices that go and come back, on the measurement run's side: the USB notices, followed once they
// have settled, the removal pass that takes the devices which no longer answer out of the run, the
// arrival pass that attaches what was plugged in, a device that came back taking its place again, and
// the Bluetooth presence poll. It decides what becomes of each device (left, dropped, taken back at its
// place, attached behind the others; a sensor lost, kept, back or changed) and leaves the rows, the
// windows and the boxes to the chapter, which it reaches through tRunSite.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>

class tDevice;
class tRunSite;

class tDevicePresence : public QObject {
public:
    tDevicePresence(tRunSite& site, QObject* parent);

    // A notice of plugging (arrival) or pulling. It is followed once the devices have settled (the
    // settings' "Timeout"): every notice puts the pass off, so a burst of them, however long, is one
    // pass over what is plugged in at its end. A notice that comes during a measurement is followed
    // once the run has stopped, never while it measures (no question holds up the devices that measure
    // on): a device pulled out meanwhile is asked about and goes with its rows and windows then, as
    // outside a run, and a device plugged in is listed then; one pulled out and plugged back in
    // meanwhile comes back at its place.
    void Notice(bool arrival);
    // The run has stopped: the notices that came during it are followed now.
    void RunStopped();
    // A pass of a burst runs: the answer given in the burst holds, and a device that came back as
    // another one keeps its windows unless the user gave them up.
    bool InBurst() const { return running_; }
    // An arrival pass runs.
    bool Arriving() const { return arriving_; }
    // A pass (an arrival or a removal) runs, its question possibly open.
    bool UnderWay() const { return arriving_ || running_; }

    // The removal pass: unless the user goes on with the data, the devices that no longer answer go
    // with their rows and windows, the channels behind them closing up. Nothing while a measurement, an
    // exchange or an arrival holds the devices.
    void Removal();
    // The arrival passes of the transports given (bit 1 << transport code), then the replaced devices
    // dropped and what the pass left shown. One arrival at a time.
    void AttachArrivals(unsigned transports = ~0u);
    // Asked when a device whose link is gone comes back during an arrival: the removal's question,
    // asked once per arrival (never under Wine, where the data is given up). True when the user goes on
    // with the data.
    bool KeepReplacedDevicesData();
    // After an arrival: a device whose link is gone and that came back as a new device goes with its
    // rows and windows, unless the user goes on with their data.
    void DropReplacedDevices();
    // The answer of the question in the arrival under way: 0 while not asked, else IDYES or IDNO.
    int ReplugAnswer() const { return replugAnswer_; }

    // The Bluetooth presence poll, once per period: every idle device on a Bluetooth link is asked for
    // its identification. A sensor that stops answering has its row unchecked (its window closing) and
    // its window's place kept once the user gives up the window's data; kept, the window stays as it is
    // until the same sensor answers again. A sensor that answers with another serial number has its row
    // take the new identification and checked again, the reopened window going where the old one stood.
    void PollBluetooth();
    // The device is gone or was replaced: it keeps no lost sensor (null: every device).
    void ForgetSensor(const tDevice* device);
    // How many times a returning sensor's row is checked before the poll gives up on it.
    static constexpr int kRecheckAttempts = 5;

private:
    static constexpr unsigned kRemoval = 1, kArrival = 2;
    int SettleMs() const;
    // The notices' pass once the devices have settled.
    void RunNotices();
    void AttachFTDIArrivals();
    // The arrivals on the ports the site lists for a transport (COM, HID): a failed candidate is logged
    // after `failed`, a failed listing after `listing`.
    void AttachListedArrivals(uint8_t type, const QString& failed, const QString& listing);
    // Attaches one candidate unless a connected device has its DevID and transport already (see the
    // definition). created: the device object was made.
    void AttachCandidate(const QString& devId, uint8_t type, bool& created);
    // Drops the device with its rows and windows, the channels behind it closing up.
    void DropGone(const tDevice* gone);

    tRunSite& site_;
    QTimer settle_;
    unsigned pending_ = 0;
    bool running_ = false;
    bool arriving_ = false;
    int replugAnswer_ = 0;
    // The sensors lost with their windows kept, by device, with the serial number each last had.
    std::map<const tDevice*, QString> keptSensors_;
};

/*
 * Turns USB events into callbacks. The notifier wakes ReadEvents, which passes everything waiting
 * in the source to Handle; arrivals and removals are reported at once, while node changes go
 * through a timer that merges a burst into one call.
 */
#include "ComponentUSB.h"

#include <QSocketNotifier>

TComponentUSB::TComponentUSB(QObject* owner, std::unique_ptr<UsbEventSource> source)
    : QObject(owner), source_(source ? std::move(source) : MakeUdevEventSource()) {
    setObjectName(QStringLiteral("ComponentUSB"));
    nodesChanged_.setSingleShot(true);
    nodesChanged_.setInterval(kBurstMs);
    connect(&nodesChanged_, &QTimer::timeout, this, [this] {
        if (OnDevNodeChanged) OnDevNodeChanged(this);
    });
    USBRegister();
}

TComponentUSB::~TComponentUSB() = default;

bool TComponentUSB::USBRegister() {
    if (notifier_) return true;
    if (!source_ || source_->Descriptor() < 0) return false;
    notifier_ = new QSocketNotifier(source_->Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TComponentUSB::ReadEvents);
    return true;
}

void TComponentUSB::ReadEvents() {
    while (auto e = source_->Receive()) Handle(*e);
}

void TComponentUSB::Handle(const UsbEvent& e) {
    const bool add = e.action == QLatin1String("add");
    const bool remove = e.action == QLatin1String("remove");
    if (e.subsystem == QLatin1String("usb") || e.subsystem == QLatin1String("tty") ||
        e.subsystem == QLatin1String("hidraw")) {
        // Starting a running timer restarts it: events at 0, 100 and 200 ms give one
        // OnDevNodeChanged at about 350 ms.
        if (add || remove) nodesChanged_.start();
    }
    // Arrival and removal are reported for whole USB devices only, once each: the interfaces of a
    // device and repeated notices for one plug do not count again.
    if (e.subsystem != QLatin1String("usb") || e.devtype != QLatin1String("usb_device")) return;
    if (add && !present_.contains(e.devpath)) {
        present_.insert(e.devpath);
        if (OnUSBArrival) OnUSBArrival(this);
    } else if (remove) {
        // A removal is reported even for a path not in present_, such as a device plugged in
        // before events were read. Forgetting the path lets the next plug count as an arrival.
        present_.remove(e.devpath);
        if (OnUSBRemove) OnUSBRemove(this);
    }
}

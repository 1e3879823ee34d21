#pragma once
// Tells the main window when a USB device arrives or goes away and when the device tree changes, so
// it can look for sensors that were plugged in or lost. Events come from the udev monitor (or a source
// a test gives) through a socket notifier on the GUI thread.
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

#include "UsbEventSource.h"

class QSocketNotifier;

class TComponentUSB : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // Without a source the udev monitor is used; when udev cannot be reached no event ever comes.
    explicit TComponentUSB(QObject* owner = nullptr, std::unique_ptr<UsbEventSource> source = nullptr);
    ~TComponentUSB() override;

    // True when events can arrive.
    bool USBRegister();

    TNotifyEvent OnUSBArrival;
    TNotifyEvent OnUSBRemove;
    TNotifyEvent OnDevNodeChanged;

    // The device-tree change of a burst is reported this long after its last event.
    static constexpr int kBurstMs = 150;

private:
    void ReadEvents();
    void Handle(const UsbEvent& e);

    std::unique_ptr<UsbEventSource> source_;
    QSocketNotifier* notifier_ = nullptr;
    QSet<QString> present_;  // USB devices reported as arrived and not yet removed
    QTimer nodesChanged_;
};

#pragma once
// Where device-change events come from: the udev monitor on a running system, or a socket a test
// writes into. Either way the component waits on one descriptor and reads whole events from it.
#include <QString>
#include <memory>
#include <optional>

struct UsbEvent {
    QString action;     // "add", "remove", "change", "bind", ...
    QString subsystem;  // "usb", "tty", "hidraw", ...
    QString devtype;    // "usb_device" for a whole USB device, "usb_interface" for one of its interfaces
    QString devpath;    // the device's path in the device tree
};

class UsbEventSource {
public:
    virtual ~UsbEventSource() = default;
    // A descriptor that becomes readable when events wait; -1 when no events can come.
    virtual int Descriptor() const = 0;
    // The next waiting event, or nothing when none waits.
    virtual std::optional<UsbEvent> Receive() = 0;
};

// The udev monitor for the usb, tty and hidraw subsystems; nullptr when udev cannot be reached.
std::unique_ptr<UsbEventSource> MakeUdevEventSource();

// A source fed through a socket pair: each event is one datagram "action\tsubsystem\tdevtype\tdevpath".
class SocketEventSource : public UsbEventSource {
public:
    SocketEventSource();
    ~SocketEventSource() override;
    int Descriptor() const override { return fds_[0]; }
    std::optional<UsbEvent> Receive() override;
    // Writes one event into the socket (tests).
    void Inject(const UsbEvent& event);

private:
    int fds_[2] = {-1, -1};
};

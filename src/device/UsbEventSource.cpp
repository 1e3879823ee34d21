/*
 * Supplies device-change events through one descriptor, from udev or from a socket pair. The udev
 * source sets up its monitor in the constructor, and the factory returns it only if that worked.
 * In the socket source, Inject() writes to one end and Receive() reads from the other.
 */
#include "UsbEventSource.h"

#include <libudev.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QStringList>

namespace {

class UdevEventSource : public UsbEventSource {
public:
    UdevEventSource() {
        udev_ = udev_new();
        if (!udev_) return;
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_) return;
        // An event passes if it matches one of these filters; the devtype keeps USB interfaces
        // out. They are added before receiving starts, so no unfiltered event is queued.
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device");
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr);
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
        if (udev_monitor_enable_receiving(monitor_) < 0) {
            // Clearing the pointer makes Ok() report the failure and keeps the destructor from
            // releasing the monitor twice.
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    }
    ~UdevEventSource() override {
        if (monitor_) udev_monitor_unref(monitor_);
        if (udev_) udev_unref(udev_);
    }
    bool Ok() const { return monitor_ != nullptr; }
    int Descriptor() const override { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }
    std::optional<UsbEvent> Receive() override {
        if (!monitor_) return std::nullopt;
        udev_device* dev = udev_monitor_receive_device(monitor_);
        if (!dev) return std::nullopt;
        // libudev gives null for a missing property, which becomes an empty string here.
        auto text = [](const char* s) { return QString::fromUtf8(s ? s : ""); };
        UsbEvent e{text(udev_device_get_action(dev)), text(udev_device_get_subsystem(dev)),
                   text(udev_device_get_devtype(dev)), text(udev_device_get_devpath(dev))};
        // The texts belong to the device, so they are copied into the event before this release.
        udev_device_unref(dev);
        return e;
    }

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace

std::unique_ptr<UsbEventSource> MakeUdevEventSource() {
    auto source = std::make_unique<UdevEventSource>();
    if (!source->Ok()) return nullptr;
    return source;
}

SocketEventSource::SocketEventSource() {
    ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_);
}

SocketEventSource::~SocketEventSource() {
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

std::optional<UsbEvent> SocketEventSource::Receive() {
    char buf[1024];
    ssize_t n = ::recv(fds_[0], buf, sizeof buf, 0);
    if (n <= 0) return std::nullopt;
    const QStringList f = QString::fromUtf8(buf, n).split(u'\t');
    // A malformed datagram gives an event with empty fields, since nullopt would mean that none
    // was waiting.
    if (f.size() != 4) return UsbEvent{};
    return UsbEvent{f[0], f[1], f[2], f[3]};
}

void SocketEventSource::Inject(const UsbEvent& e) {
    const QByteArray d = (e.action + u'\t' + e.subsystem + u'\t' + e.devtype + u'\t' + e.devpath).toUtf8();
    ::send(fds_[1], d.constData(), size_t(d.size()), MSG_NOSIGNAL);
}

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include "ComponentUSB.h"

namespace {

// Runs the event loop until the condition holds or two seconds pass.
template <typename F>
bool WaitFor(F condition) {
    QDeadlineTimer deadline(2000);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

struct Counts {
    int arrival = 0, remove = 0, nodes = 0;
};

struct Fixture {
    SocketEventSource* source;
    TComponentUSB usb;
    Counts n;
    Fixture() : source(new SocketEventSource), usb(nullptr, std::unique_ptr<UsbEventSource>(source)) {
        usb.OnUSBArrival = [this](QObject* sender) {
            EXPECT_EQ(sender, &usb);
            ++n.arrival;
        };
        usb.OnUSBRemove = [this](QObject*) { ++n.remove; };
        usb.OnDevNodeChanged = [this](QObject*) { ++n.nodes; };
    }
    // Events of plugging one USB serial converter in, as udev sends them.
    void Plug(const QString& path, const QString& action = "add") {
        source->Inject({action, "usb", "usb_device", path});
        source->Inject({action, "usb", "usb_interface", path + "/1-1:1.0"});
        source->Inject({action, "tty", "", path + "/1-1:1.0/ttyUSB0/tty/ttyUSB0"});
        source->Inject({action, "usb", "usb_device", path});  // repeated notice for the same plug
    }
};

}  // namespace

TEST(ComponentUSB, ArrivalFiresOncePerDeviceAndNodesChangeOncePerBurst) {
    Fixture f;
    ASSERT_TRUE(f.usb.USBRegister());
    f.Plug("/devices/pci0000:00/usb1/1-1");
    ASSERT_TRUE(WaitFor([&] { return f.n.nodes == 1; }));
    EXPECT_EQ(f.n.arrival, 1);
    EXPECT_EQ(f.n.remove, 0);

    f.Plug("/devices/pci0000:00/usb1/1-2");
    ASSERT_TRUE(WaitFor([&] { return f.n.nodes == 2; }));
    EXPECT_EQ(f.n.arrival, 2);

    f.source->Inject({"remove", "usb", "usb_device", "/devices/pci0000:00/usb1/1-1"});
    ASSERT_TRUE(WaitFor([&] { return f.n.nodes == 3; }));
    EXPECT_EQ(f.n.remove, 1);
    // Plugged again after its removal: a new arrival.
    f.Plug("/devices/pci0000:00/usb1/1-1");
    ASSERT_TRUE(WaitFor([&] { return f.n.nodes == 4; }));
    EXPECT_EQ(f.n.arrival, 3);
}

TEST(ComponentUSB, OtherSubsystemsAndUnassignedEventsAreIgnored) {
    Fixture f;
    f.source->Inject({"add", "block", "disk", "/devices/virtual/block/loop0"});
    f.source->Inject({"add", "net", "", "/devices/virtual/net/veth0"});
    f.source->Inject({"change", "usb", "usb_device", "/devices/usb1/1-1"});
    f.source->Inject({"add", "hidraw", "", "/devices/usb1/1-3/hidraw/hidraw0"});
    ASSERT_TRUE(WaitFor([&] { return f.n.nodes == 1; }));  // only the hidraw node counts
    EXPECT_EQ(f.n.arrival, 0);
    EXPECT_EQ(f.n.remove, 0);

    f.usb.OnUSBArrival = nullptr;
    f.usb.OnDevNodeChanged = nullptr;
    f.Plug("/devices/usb1/1-4");
    f.source->Inject({"remove", "usb", "usb_device", "/devices/usb1/1-4"});
    ASSERT_TRUE(WaitFor([&] { return f.n.remove == 1; }));
    EXPECT_EQ(f.n.arrival, 0);
}

TEST(ComponentUSB, WithoutUdevTheComponentStillConstructs) {
    // On a machine without udev (as in CI) no events come, and nothing fails.
    TComponentUSB usb;
    (void)usb.USBRegister();
    SUCCEED();
}

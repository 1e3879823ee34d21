// FTDI converters through the kernel's ftdi_sio driver when the driver library is absent: listed from
// a sysfs tree the simulator lays out, opened and used through the FTDI transport's own functions,
// and nodes the user may not open named with the access they need.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "Device.h"
#include "DeviceAccess.h"
#include "DeviceTestSupport.h"
#include "FTDIKernel.h"
#include "FTDILibrary.h"
#include "HidRaw.h"
#include "Settings.h"
#include "SimKernelFTDI.h"
#include "Sleeper.h"

namespace {

class NoSleep : public tSleeper {
public:
    NoSleep() { SetDeviceSleeper(this); }
    ~NoSleep() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

// A sysfs tree of the test's own for the test's life; the FTDI singleton is made afresh inside it.
struct KernelTree {
    QTemporaryDir dir;
    sim::SimKernelFTDI tree{dir.path().toStdString()};
    QByteArray previous = qgetenv("TARVEL_TEST_SYSFS");
    KernelTree() {
        tFTDILibrary::FreeInstance();
        qputenv("TARVEL_TEST_SYSFS", dir.path().toLocal8Bit());
    }
    ~KernelTree() {
        tFTDILibrary::FreeInstance();
        qputenv("TARVEL_TEST_SYSFS", previous);
    }
};

sim::DeviceConfig Hub() {
    sim::DeviceConfig d;
    d.name = "HUB4";
    sim::SensorConfig t;
    t.port = 0;
    t.model = "T045";
    t.caption = "Temperature";
    sim::SensorConfig empty;
    empty.port = 1;
    empty.state = "NULL";
    d.sensors = {t, empty};
    return d;
}

// A node whose read-write open the system refuses with EACCES also to this test: a file of mode 000
// for an ordinary user; for root, whom file modes do not stop, a read-only sysfs attribute, which the
// kernel refuses to open for writing to anyone.
QString RefusedNode(const TestFolder& folder) {
    if (geteuid() != 0) {
        folder.Write(QStringLiteral("locked"), "");
        QFile::setPermissions(folder.Path(QStringLiteral("locked")), QFileDevice::Permissions());
        return folder.Path(QStringLiteral("locked"));
    }
    return QStringLiteral("/sys/devices/system/cpu/online");
}

}  // namespace

TEST(FTDIKernel, LocationIdsFromBusAndPortPath) {
    struct Case {
        unsigned bus;
        const char* path;
        unsigned interfaceNumber;
        uint32_t id;
    };
    const Case cases[] = {
        {1, "2", 0, 0x01000020},
        {1, "1.4", 0, 0x01000140},
        {3, "2", 1, 0x03000021},
        {2, "1.2.3.4.5", 0, 0x02123450},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tFTDIKernel::LocationId(c.bus, QString::fromLatin1(c.path), c.interfaceNumber), c.id)
            << c.path;
    // Paths that do not fit the digits are hashed: apart, stable, and never taken for a packed id.
    const uint32_t deep = tFTDIKernel::LocationId(1, QStringLiteral("1.2.3.4.5.6"), 0);
    const uint32_t wide = tFTDIKernel::LocationId(1, QStringLiteral("16"), 0);
    EXPECT_NE(deep, wide);
    EXPECT_EQ(deep, tFTDIKernel::LocationId(1, QStringLiteral("1.2.3.4.5.6"), 0));
    EXPECT_TRUE(deep & 0x80000000u);
    EXPECT_TRUE(wide & 0x80000000u);
}

TEST(FTDIKernel, HubThroughTheKernelDriverWithoutTheLibrary) {
    NoSleep sleeper;
    TestFolder folder;
    TestLog log(folder);
    KernelTree kernel;
    sim::SimPtyHost& host = kernel.tree.Add(Hub(), "2");
    // Not a converter the library would list: another product id of the vendor.
    kernel.tree.AddNode("/dev/null", "3", 0x1234);

    tFTDILibrary* lib = tFTDILibrary::GetInstance();
    ASSERT_TRUE(lib->IsLoaded());
    EXPECT_TRUE(lib->ThroughKernel());
    EXPECT_TRUE(lib->DriverPresent());
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Невозможно загрузить библиотеку libftd2xx.so.")));
    EXPECT_TRUE(text.contains(QStringLiteral("FTDI: converters through the kernel's ftdi_sio driver")));
    EXPECT_FALSE(text.contains(QStringLiteral("Использование интерфейса FTDI невозможно!")));

    const std::vector<ftdi::FT_DEVICE_LIST_INFO_NODE> nodes = lib->DeviceList();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].LocId, 0x01000020u);
    EXPECT_EQ(nodes[0].ID, 0x04036001u);

    tSettings settings;
    settings.SetSettingByName(QStringLiteral("Latency"), QStringLiteral("2"));
    {
        tDevice hub(QString::number(nodes[0].LocId), DEVICE_TYPE_FTDI, &settings, false);
        QString error;
        ASSERT_TRUE(hub.Init(error)) << error.toStdString();
        EXPECT_TRUE(hub.IsHubMode());  // a pseudo-terminal has no carrier detect
        QFile latency(QString::fromStdString(kernel.tree.LatencyFile(0)));
        ASSERT_TRUE(latency.open(QIODevice::ReadOnly));
        EXPECT_EQ(latency.readAll(), QByteArray("2\n"));

        tDeviceInfo info;
        ASSERT_TRUE(hub.GetInfo(info, true));
        EXPECT_EQ(info.Name.toStdString(), "HUB4");
        std::map<unsigned char, tInfo> ports;
        ASSERT_TRUE(hub.GetList(info, ports));
        EXPECT_EQ(ports[0].Name.toStdString(), "T045");
        EXPECT_EQ(ports[1].Name.toStdString(), "NULL");
        QString reply;
        ASSERT_TRUE(hub.SendSensorCommand(0, QStringLiteral("CAPTION=?"), reply, CMD_REPLY_TEXT));
        EXPECT_EQ(reply.toStdString(), "Temperature");
        tPacket packet;
        ASSERT_TRUE(hub.MeasureOnce(0, packet));
        ASSERT_EQ(packet.Size, 256);
        EXPECT_EQ(packet.Data[0], 0xFE);
        EXPECT_EQ(packet.Data[255], 0xFF);
        delete[] packet.Data;
        hub.Stop();

        // Held open: a second opener is turned away with the library's status.
        tDevice second(QString::number(nodes[0].LocId), DEVICE_TYPE_FTDI, &settings, false);
        EXPECT_FALSE(second.Init(error));
        EXPECT_EQ(error, OpenRefused(QString::number(nodes[0].LocId),
                                     QStringLiteral("FT_DEVICE_NOT_OPENED: device not opened (in use or not "
                                                    "accessible)")));
    }
    const std::vector<std::string> requests = host.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.find("CAPTION=?") != std::string::npos; }));

    tDevice missing(QStringLiteral("9999"), DEVICE_TYPE_FTDI, &settings, false);
    QString error;
    EXPECT_FALSE(missing.Init(error));
    EXPECT_EQ(error,
              OpenRefused(QStringLiteral("9999"), QStringLiteral("FT_DEVICE_NOT_FOUND: device not found")));
}

TEST(FTDIKernel, WhatServesTheConvertersAndWhetherADriverIsThere) {
    struct Case {
        const char* tree;  // "none": no sysfs at all; "usb": a USB bus without ftdi_sio; "ftdi": with it
        bool loaded;
        bool driver;
    };
    const Case cases[] = {{"none", false, false}, {"usb", true, false}, {"ftdi", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        QTemporaryDir dir;
        const QByteArray previous = qgetenv("TARVEL_TEST_SYSFS");
        if (QByteArray(c.tree) != "none") {
            sim::SimKernelFTDI tree(dir.path().toStdString());
            if (QByteArray(c.tree) == "usb")
                QDir(dir.path()).rmdir(QStringLiteral("bus/usb-serial/drivers/ftdi_sio"));
        }
        qputenv(
            "TARVEL_TEST_SYSFS",
            (QByteArray(c.tree) == "none" ? dir.path() + QStringLiteral("/none") : dir.path()).toLocal8Bit());
        tFTDILibrary::FreeInstance();
        EXPECT_EQ(tFTDILibrary::GetInstance()->IsLoaded(), c.loaded);
        EXPECT_EQ(tFTDILibrary::GetInstance()->DriverPresent(), c.driver);
        tFTDILibrary::FreeInstance();
        qputenv("TARVEL_TEST_SYSFS", previous);
    }
}

// Each transport notes a node it may not open, and the text names it with the access it needs.
TEST(DeviceAccess, RefusedNodesAreNamedWithTheAccessTheyNeed) {
    NoSleep sleeper;
    TestFolder folder;
    const QString refused = RefusedNode(folder);
    if (!QFile::exists(refused)) GTEST_SKIP() << "no node here that refuses a read-write open";
    KernelTree kernel;
    kernel.tree.AddNode(refused.toStdString(), "4");
    const QString location = QString::number(tFTDIKernel::LocationId(1, QStringLiteral("4"), 0));

    struct Case {
        const char* transport;
        const char* hint;
    };
    const Case cases[] = {{"FTDI", "dialout"}, {"COM", "dialout"}, {"HID", "70-tarvel.rules"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transport);
        tDeviceAccess::Clear();
        const QByteArray transport(c.transport);
        QString error;
        if (transport == "HID") {
            EXPECT_EQ(tHidRaw::Open(refused, error), nullptr);
        } else {
            // A COM port's id is its path under /dev.
            tDevice d(transport == "FTDI" ? location : QStringLiteral("..") + refused,
                      transport == "FTDI" ? DEVICE_TYPE_FTDI : DEVICE_TYPE_COM, nullptr, false);
            EXPECT_FALSE(d.Init(error));
        }
        const QStringList nodes = tDeviceAccess::Nodes();
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_EQ(QDir::cleanPath(nodes[0]), refused);
        const QString message = tDeviceAccess::Message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Нет прав доступа к измерительным устройствам: ")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.hint))) << message.toStdString();
    }
    tDeviceAccess::Clear();
    EXPECT_TRUE(tDeviceAccess::Message().isEmpty());
}

// FTDI converters through the kernel's ftdi_sio driver when the driver library is absent: listed from
// a sysfs tree the simulator lays out, opened and used through the FTDI transport's own functions,
// and nodes the user may not open named with the access they need.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <vector>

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

// A character device under /dev that only its owner, root, may open: a read-write open by anyone else
// is refused with EACCES before any driver sees it.
QString RootOnlyDevice() {
    for (const QFileInfo& f : QDir(QStringLiteral("/dev")).entryInfoList(QDir::System | QDir::Files)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(f.filePath()).constData(), &st) == 0 && S_ISCHR(st.st_mode) &&
            st.st_uid == 0 && (st.st_mode & 0066) == 0)
            return f.filePath();
    }
    return QString();
}

// An ordinary user's rights while it lives: root takes those of nobody (and with them no
// capabilities), anyone else keeps their own.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : lowered_(geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0) {}
    ~AsOrdinaryUser() {
        if (geteuid() != 0 && lowered_) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool lowered_;
};

// Makes path a pipe, a link to /dev/zero, a sparse file of 300 MB or the given text.
enum class Spoil { Pipe, LinkToZero, Huge, Text };
void SpoilFile(const QString& path, Spoil how, const char* text = "") {
    QFile::remove(path);
    switch (how) {
        case Spoil::Pipe:
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Spoil::LinkToZero:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
            break;
        case Spoil::Huge: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(qint64(300) << 20));
            break;
        }
        case Spoil::Text:
            ASSERT_TRUE(WriteFile(path, QByteArray(text) + "\n"));
            break;
    }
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
        EXPECT_EQ(error,
                  OpenRefused(
                      QString::number(nodes[0].LocId),
                      QStringLiteral("FT_DEVICE_NOT_OPENED: устройство не открыто (занято или недоступно)")));
    }
    const std::vector<std::string> requests = host.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.find("CAPTION=?") != std::string::npos; }));

    tDevice missing(QStringLiteral("9999"), DEVICE_TYPE_FTDI, &settings, false);
    QString error;
    EXPECT_FALSE(missing.Init(error));
    EXPECT_EQ(error, OpenRefused(QStringLiteral("9999"),
                                 QStringLiteral("FT_DEVICE_NOT_FOUND: устройство не найдено")));
}

// Whether the kernel has ftdi_sio decides the driver hint of an empty search: loaded (registered, or a
// module in memory), built in, or a module file the kernel loads at the first plug all count; a module
// list naming a file that is not there, or another module, does not.
TEST(FTDIKernel, WhatServesTheConvertersAndWhetherADriverIsThere) {
    struct Case {
        const char* what;
        const char* tree;  // "none": no sysfs at all; "usb": a USB bus without ftdi_sio; "ftdi": with it
        // Files of the kernel's module folder, "path=content" (content "" for an empty file).
        std::vector<const char*> modules;
        bool loaded;
        bool driver;
    };
    const char* dep =
        "modules.dep=kernel/drivers/usb/serial/usbserial.ko.xz:\n"
        "kernel/drivers/usb/serial/ftdi_sio.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n";
    const Case cases[] = {
        {"no USB bus", "none", {}, false, false},
        {"no USB bus, though the kernel has the module",
         "none",
         {"modules.builtin=kernel/drivers/usb/serial/ftdi_sio.ko\n"},
         false,
         false},
        {"registered", "ftdi", {}, true, true},
        {"nothing anywhere", "usb", {}, true, false},
        {"a module in memory", "usb", {"@sysfs/module/ftdi_sio/refcnt=0"}, true, true},
        {"built in",
         "usb",
         {"modules.builtin=kernel/drivers/usb/core/usbcore.ko\nkernel/drivers/usb/serial/ftdi_sio.ko\n"},
         true,
         true},
        {"a module file", "usb", {dep, "kernel/drivers/usb/serial/ftdi_sio.ko.xz="}, true, true},
        {"a module list naming a file that is not there", "usb", {dep}, true, false},
        {"a module file without a module list",
         "usb",
         {"kernel/drivers/usb/serial/ftdi_sio.ko.zst="},
         true,
         true},
        {"other modules only",
         "usb",
         {"modules.builtin=kernel/drivers/usb/serial/usbserial.ko\n",
          "modules.dep=kernel/drivers/usb/serial/ftdi_sio_extra.ko: kernel/drivers/usb/serial/ftdi_sio.ko\n",
          "kernel/drivers/usb/serial/ftdi_sio_extra.ko="},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString sysfs = dir.path() + QStringLiteral("/sys"),
                      modules = dir.path() + QStringLiteral("/modules");
        if (QByteArray(c.tree) != "none") {
            sim::SimKernelFTDI tree(sysfs.toStdString());
            if (QByteArray(c.tree) == "usb")
                QDir(sysfs).rmdir(QStringLiteral("bus/usb-serial/drivers/ftdi_sio"));
        }
        for (const char* file : c.modules) {
            QString path = QString::fromUtf8(file).section(u'=', 0, 0);
            const QByteArray content = QByteArray(file).mid(path.toUtf8().size() + 1);
            path = path.startsWith(QLatin1String("@sysfs/")) ? sysfs + path.mid(6) : modules + u'/' + path;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        const QByteArray previousSysfs = qgetenv("TARVEL_TEST_SYSFS"),
                         previousModules = qgetenv("TARVEL_TEST_MODULES");
        qputenv("TARVEL_TEST_SYSFS", sysfs.toLocal8Bit());
        qputenv("TARVEL_TEST_MODULES", modules.toLocal8Bit());
        tFTDILibrary::FreeInstance();
        EXPECT_EQ(tFTDILibrary::GetInstance()->IsLoaded(), c.loaded);
        EXPECT_EQ(tFTDILibrary::GetInstance()->DriverPresent(), c.driver);
        tFTDILibrary::FreeInstance();
        qputenv("TARVEL_TEST_SYSFS", previousSysfs);
        qputenv("TARVEL_TEST_MODULES", previousModules);
    }
}

// A sysfs tree is read as data that may be hostile: an attribute that is a pipe, a device or a huge
// file is refused unread, an id must be four hexadecimal digits, the device node must lie inside /dev
// and be a character device, and latency_timer is written only as a file of the port's own directory.
// The listing returns (a pipe read would never end) and no file outside the tree is touched.
TEST(FTDIKernel, AHostileSysfsTreeIsRefusedPieceByPiece) {
    NoSleep sleeper;
    TestFolder folder;
    KernelTree kernel;
    folder.Write(QStringLiteral("victim"), "untouched");
    const QString victim = folder.Path(QStringLiteral("victim"));
    const QString devices = kernel.dir.path() + QStringLiteral("/bus/usb/devices/1-");

    // A converter behind a simulated hub whose latency_timer leads out of its directory.
    kernel.tree.Add(Hub(), "2");
    const QString latency = QString::fromStdString(kernel.tree.LatencyFile(0));
    QFile::remove(latency);
    ASSERT_TRUE(QFile::link(victim, latency));

    struct Case {
        const char* port;
        const char* attribute;
        Spoil how;
        const char* text;
        bool listed;
    };
    const Case cases[] = {
        {"3", "idVendor", Spoil::Pipe, "", false},       {"4", "idVendor", Spoil::LinkToZero, "", false},
        {"5", "idProduct", Spoil::Text, "16001", false}, {"6", "idProduct", Spoil::Text, "601", false},
        {"7", "serial", Spoil::Huge, "", true},          {"8", "serial", Spoil::LinkToZero, "", true},
        {"9", "product", Spoil::Pipe, "", true},
    };
    std::map<uint32_t, const Case*> expected;
    for (const Case& c : cases) {
        kernel.tree.AddNode("/dev/null", c.port);
        ASSERT_NO_FATAL_FAILURE(SpoilFile(devices + c.port + u'/' + c.attribute, c.how, c.text));
        if (c.listed) expected[tFTDIKernel::LocationId(1, QString::fromLatin1(c.port), 0)] = &c;
    }
    // Device nodes: one through ".." out of /dev, one inside /dev that is no character device.
    kernel.tree.AddNode(victim.toStdString(), "10");
    const QString plainInDev = QStringLiteral("/dev/shm/tarvel-test-%1").arg(::getpid());
    const bool shm = WriteFile(plainInDev, "untouched");
    if (shm) kernel.tree.AddNode(plainInDev.toStdString(), "11");

    const std::vector<tFTDIKernel::tConverter> list = tFTDIKernel::Converters();
    std::vector<uint32_t> listed;
    for (const tFTDIKernel::tConverter& c : list) {
        listed.push_back(c.LocId);
        const auto it = expected.find(c.LocId);
        if (it == expected.end()) continue;
        SCOPED_TRACE(it->second->port);
        EXPECT_EQ(c.Node, QStringLiteral("/dev/null"));
        EXPECT_EQ(c.Serial.isEmpty(), QByteArray(it->second->attribute) == "serial");
        EXPECT_EQ(c.Description.isEmpty(), QByteArray(it->second->attribute) == "product");
    }
    std::vector<uint32_t> wanted{tFTDIKernel::LocationId(1, QStringLiteral("2"), 0)};
    for (const auto& e : expected) wanted.push_back(e.first);
    if (shm) wanted.push_back(tFTDIKernel::LocationId(1, QStringLiteral("11"), 0));
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(listed, wanted);

    auto open = [](const QString& port) {
        const uintptr_t location = tFTDIKernel::LocationId(1, port, 0);
        return tFTDIKernel::CreateFile(reinterpret_cast<void*>(location), 0, 0, nullptr, 0,
                                       ftdi::FT_OPEN_BY_LOCATION, nullptr);
    };
    if (shm) {
        EXPECT_EQ(open(QStringLiteral("11")), ftdi::InvalidHandle());
        QFile plain(plainInDev);
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_EQ(plain.readAll(), QByteArray("untouched"));
        plain.remove();
    }
    ftdi::FT_HANDLE hub = open(QStringLiteral("2"));
    ASSERT_NE(hub, ftdi::InvalidHandle());
    EXPECT_EQ(tFTDIKernel::SetLatencyTimer(hub, 2), ftdi::FT_IO_ERROR);
    tFTDIKernel::CloseHandle(hub);
    EXPECT_EQ(folder.Read(QStringLiteral("victim")), QByteArray("untouched"));
}

// Each transport notes a node it may not open, and the text names it with the access it needs.
TEST(DeviceAccess, RefusedNodesAreNamedWithTheAccessTheyNeed) {
    NoSleep sleeper;
    TestFolder folder;
    const QString refused = RefusedNode(folder);
    if (!QFile::exists(refused)) GTEST_SKIP() << "no node here that refuses a read-write open";
    // The kernel backend opens only character devices under /dev: its node is one of root's own, which
    // it opens with an ordinary user's rights.
    const QString device = RootOnlyDevice();
    if (device.isEmpty()) GTEST_SKIP() << "no character device here that only root may open";
    KernelTree kernel;
    QFile::setPermissions(kernel.dir.path(), QFile::permissions(kernel.dir.path()) | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther);
    kernel.tree.AddNode(device.toStdString(), "4");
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
            if (transport == "FTDI") {
                AsOrdinaryUser user;
                EXPECT_FALSE(d.Init(error));
            } else {
                EXPECT_FALSE(d.Init(error));
            }
        }
        const QStringList nodes = tDeviceAccess::Nodes();
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_EQ(QDir::cleanPath(nodes[0]), transport == "FTDI" ? device : refused);
        const QString message = tDeviceAccess::Message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Нет прав доступа к измерительным устройствам: ")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.hint))) << message.toStdString();
    }
    tDeviceAccess::Clear();
    EXPECT_TRUE(tDeviceAccess::Message().isEmpty());
}

/*
 * Carries out the vendor library's calls on the tty devices of the kernel's ftdi_sio driver.
 * Converters() scans sysfs afresh on each call and feeds both listing and opening:
 * CreateDeviceInfoList stores its result in a mutex-guarded list, GetDeviceInfoList copies from
 * that list, and CreateFile scans again and matches by location id. A successful open hands out a
 * heap-allocated tKernelHandle as the opaque FT_HANDLE, which the other calls turn back with
 * Port() and which lives until CloseHandle. Outcomes are kept in the handle for GetLastError; a
 * failed open has no handle, so its status is kept per thread.
 */
#include "FTDIKernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "DeviceAccess.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "SerialPort.h"
#include "TextFile.h"

namespace {

constexpr uint16_t FTDI_VENDOR = 0x0403;

// The product ids the vendor's library lists without being told others, with its device type codes.
struct tProduct {
    uint16_t Id;
    ftdi::DWORD Type;
};
// Both the filter and the source of the type code: Converters() drops a product that is not listed
// here, and GetDeviceInfoList relies on that when it looks up the type. A converter with id 0x6014
// is reported as type 8.
constexpr tProduct PRODUCTS[] = {
    {0x6001, 5},  // FT232R / FT245R
    {0x6010, 6},  // FT2232H
    {0x6011, 7},  // FT4232H
    {0x6014, 8},  // FT232H
    {0x6015, 9},  // FT-X series
};

const tProduct* FindProduct(uint16_t id) {
    for (const tProduct& p : PRODUCTS)
        if (p.Id == id) return &p;
    return nullptr;
}

// Reported when the node exists but cannot be opened, for example for lack of permission.
constexpr ftdi::DWORD FT_DEVICE_NOT_OPENED = 3;

// One open converter.
struct tKernelHandle {
    tSerialPort Port;
    QString SysfsPath;  // the port's usb-serial directory
    // A later success sets this back to FT_OK, so a failure has to be read before the next call on
    // the handle.
    ftdi::DWORD LastStatus = ftdi::FT_OK;
};

// Per thread, so that two threads opening at the same time do not overwrite each other's reason.
thread_local ftdi::DWORD t_openStatus = ftdi::FT_OK;

QMutex g_listLock;
// A snapshot: it changes only when CreateDeviceInfoList runs, so a converter unplugged since then
// is still in it.
std::vector<tFTDIKernel::tConverter> g_list;

// Null and the invalid handle both become nullptr, which the callers test. Any other value is cast
// unchecked, so it must come from CreateFile and not have been closed yet.
tKernelHandle* Port(ftdi::FT_HANDLE h) {
    if (h == nullptr || h == ftdi::InvalidHandle()) return nullptr;
    return static_cast<tKernelHandle*>(h);
}

// Callers pass the result of a "k && ..." chain, so a null k arrives with ok false and just yields
// 0. Whatever the cause, a failure is recorded as FT_IO_ERROR.
ftdi::BOOL Done(tKernelHandle* k, bool ok) {
    if (k) k->LastStatus = ok ? ftdi::FT_OK : ftdi::FT_IO_ERROR;
    return ok ? 1 : 0;
}

// A sysfs attribute is a page at most; a file larger than this, or no regular file, is no attribute.
constexpr qint64 kMaxAttributeBytes = 64 * 1024;

// An attribute's text, trimmed; empty when it is missing or refused.
QString ReadText(const QString& path) {
    try {
        return QString::fromUtf8(textfile::ReadBounded(path, kMaxAttributeBytes)).trimmed();
    } catch (const Exception& e) {
        // Some attributes are optional, such as a serial number, so only a file that exists but
        // could not be read is worth a log line.
        if (QFileInfo::exists(path)) LogLine(QStringLiteral("FTDI: %1").arg(e.Message()));
        return QString();
    }
}

// The kernel's module lists run to a few megabytes at most.
constexpr qint64 kMaxModuleListBytes = 32 << 20;

// A module file as the kernel tree installs it: plain or compressed.
bool ModuleFileExists(const QString& path) {
    for (const char* suffix : {"", ".xz", ".zst", ".gz"})
        if (QFileInfo(path + QLatin1String(suffix)).isFile()) return true;
    return false;
}

// Whether a module list of the kernel's module folder (modules.builtin, modules.dep) names ftdi_sio: a
// line whose module path (in modules.dep the part before ':') ends in ftdi_sio.ko, with or without a
// compression suffix. A module of modules.dep counts only when its file is there.
bool ListsDriver(const QString& folder, const QString& list, bool file) {
    QByteArray text;
    try {
        text = textfile::ReadBounded(folder + u'/' + list, kMaxModuleListBytes);
    } catch (const Exception&) {
        // An unreadable list counts as one that does not name the driver, so DriverPresent goes on
        // to its next check.
        return false;
    }
    for (const QByteArray& line : text.split('\n')) {
        // In modules.dep the modules after the colon are dependencies and must not match:
        // "kernel/a/ftdi_sio.ko.xz: kernel/a/usbserial.ko.xz" is cut to its first path. A line
        // without a colon is taken whole.
        const qsizetype colon = line.indexOf(':');
        const QByteArray path = (colon >= 0 ? line.left(colon) : line).trimmed();
        // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text.
        QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        for (const char* suffix : {".xz", ".zst", ".gz"})
            if (name.endsWith(suffix)) {
                // "ftdi_sio.ko.xz" loses three characters and becomes "ftdi_sio.ko".
                name.chop(qsizetype(std::strlen(suffix)));
                break;
            }
        if (name != "ftdi_sio.ko") continue;
        // A built-in driver has no module file of its own to look for.
        if (!file) return true;
        // Older module tools wrote whole paths.
        const QString named = QString::fromUtf8(path);
        // When the file is absent the search goes on, as a later line may name one that exists.
        if (QFileInfo(named.startsWith(u'/') ? named : folder + u'/' + named).isFile()) return true;
    }
    return false;
}

// A USB id as sysfs writes it: exactly four hexadecimal digits.
bool ParseId(const QString& text, uint16_t& id) {
    if (text.size() != 4) return false;
    // With four checked digits the conversion cannot fail and the value fits 16 bits, so toUInt
    // needs no ok flag. On false, id is left untouched.
    for (QChar c : text)
        if (!QLatin1String("0123456789abcdefABCDEF").contains(c)) return false;
    id = static_cast<uint16_t>(text.toUInt(nullptr, 16));
    return true;
}

// The device node a tty class directory names in its uevent (DEVNAME, relative to /dev): a path
// inside /dev with no ".." in it, else empty.
QString NodeOf(const QString& ttyDir, const QString& name) {
    // The port's own name stands in when uevent is missing or has no DEVNAME: ttyUSB0 then gives
    // /dev/ttyUSB0.
    QString devName = name;
    const QString uevent = ReadText(ttyDir + QStringLiteral("/tty/") + name + QStringLiteral("/uevent"));
    for (const QString& line : uevent.split(u'\n'))
        if (line.startsWith(QLatin1String("DEVNAME="))) {
            devName = line.mid(8).trimmed();
            break;
        }
    // Has to come before cleanPath, which would resolve a ".." and hide it.
    if (devName.isEmpty() || devName.startsWith(u'/') || devName.split(u'/').contains(QLatin1String("..")))
        return QString();
    const QString node = QDir::cleanPath(QStringLiteral("/dev/") + devName);
    // Catches what cleaning reduces to the folder itself: a DEVNAME of "." becomes "/dev", which
    // lacks the trailing slash and is refused.
    return node.startsWith(QLatin1String("/dev/")) ? node : QString();
}

// Only a character device is opened as a converter's port: a link there must lead to one.
bool IsCharacterDevice(const QString& node) {
    struct stat st {};
    return ::stat(QFile::encodeName(node).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Writes an attribute of the port's own sysfs directory: a regular file right in it, never one a link
// leads to.
bool WriteAttribute(const QString& dir, const char* name, const QByteArray& value, QString& error) {
    // The attribute is opened relative to this descriptor, so its name is looked up in exactly the
    // directory opened here.
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // O_NOFOLLOW makes the open fail on a link, O_NONBLOCK keeps it from waiting on a FIFO, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::openat(dirFd, name, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Saved at once, because close() may overwrite errno.
    const int openError = errno;
    ::close(dirFd);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(openError));
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor rather than by path, so the file tested is the file written.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = QStringLiteral("not a regular file");
    if (ok) {
        const ssize_t n = ::write(fd, value.constData(), size_t(value.size()));
        ok = n == value.size();
        // A short write sets no errno, so it is reported as EIO.
        if (!ok) error = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
    }
    ::close(fd);
    return ok;
}

}  // namespace

QString tFTDIKernel::SysfsRoot() {
    const QString test = qEnvironmentVariable("TARVEL_TEST_SYSFS");
    return test.isEmpty() ? QStringLiteral("/sys") : test;
}

// Asks only for the USB bus, not for ftdi_sio, whose driver may load only when the first converter
// is plugged in.
bool tFTDIKernel::Usable() {
    return QFileInfo(SysfsRoot() + QStringLiteral("/bus/usb")).isDir();
}

QString tFTDIKernel::ModulesFolder() {
    const QString test = qEnvironmentVariable("TARVEL_TEST_MODULES");
    if (!test.isEmpty()) return test;
    struct utsname system {};
    // The empty result makes DriverPresent answer false, unless it has already found the driver
    // loaded.
    if (::uname(&system) != 0) return QString();
    return QStringLiteral("/lib/modules/") + QString::fromLocal8Bit(system.release);
}

bool tFTDIKernel::DriverPresent() {
    // Loaded: registered with the USB serial core (at the first converter plugged, or at boot when
    // built in), or a module in memory.
    const QString sysfs = SysfsRoot();
    if (QFileInfo(sysfs + QStringLiteral("/bus/usb-serial/drivers/ftdi_sio")).isDir() ||
        QFileInfo(sysfs + QStringLiteral("/module/ftdi_sio")).isDir())
        return true;
    // Not loaded yet: the running kernel has it built in, or as a module file it loads when a converter
    // is plugged in.
    const QString modules = ModulesFolder();
    if (modules.isEmpty()) return false;
    if (ListsDriver(modules, QStringLiteral("modules.builtin"), false)) return true;
    // The last argument asks for the module file on disk as well; for modules.builtin it is false.
    if (ListsDriver(modules, QStringLiteral("modules.dep"), true)) return true;
    // Covers a module folder whose modules.dep is missing or does not list the driver.
    return ModuleFileExists(modules + QStringLiteral("/kernel/drivers/usb/serial/ftdi_sio.ko"));
}

uint32_t tFTDIKernel::LocationId(unsigned bus, const QString& portPath, unsigned interfaceNumber) {
    const QStringList ports = portPath.split(u'.', Qt::SkipEmptyParts);
    // The limits follow from the layout: the interface takes bits 0 to 3, five port digits fill
    // bits 4 to 23, and the bus takes bits 24 to 31. Bus 3, path 1.4, interface 1 packs the ports
    // to 0x14 and gives 0x03000141.
    bool fits = bus >= 1 && bus <= 0xFF && ports.size() <= 5 && interfaceNumber <= 15;
    uint32_t packed = 0;
    for (const QString& p : ports) {
        bool ok = false;
        const uint n = p.toUInt(&ok);
        // Port 0 is refused because a leading zero digit would vanish: 0.2 would pack to the same
        // value as 2.
        fits = fits && ok && n >= 1 && n <= 15;
        packed = packed << 4 | (n & 0xF);
    }
    if (fits) return bus << 24 | packed << 4 | interfaceNumber;
    // FNV-1a over "bus-path:interface".
    uint32_t hash = 2166136261u;
    // Six ports are too many to pack, so bus 1, path 1.2.3.4.1.2, interface 0 is hashed as the
    // text "1-1.2.3.4.1.2:0".
    for (char c : QStringLiteral("%1-%2:%3").arg(bus).arg(portPath).arg(interfaceNumber).toLatin1()) {
        hash ^= static_cast<uint8_t>(c);
        // The product wraps modulo 2^32, as 32-bit FNV-1a requires.
        hash *= 16777619u;
    }
    return hash | 0x80000000u;
}

std::vector<tFTDIKernel::tConverter> tFTDIKernel::Converters() {
    std::vector<tConverter> list;
    const QString root = SysfsRoot();
    const QDir devices(root + QStringLiteral("/bus/usb-serial/devices"));
    for (const QString& name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        // The entries are links into the device tree. Resolving them first is what lets the parent
        // folders below be the USB interface and device; a dangling link gives an empty path and
        // is skipped.
        const QString dir = QFileInfo(devices.filePath(name)).canonicalFilePath();
        if (dir.isEmpty()) continue;
        // The driver link's target is named after the driver, so a port bound to another driver,
        // or to none, drops out here.
        if (QFileInfo(QFileInfo(dir + QStringLiteral("/driver")).canonicalFilePath()).fileName() !=
            QLatin1String("ftdi_sio"))
            continue;
        // The usb-serial port sits in the USB interface, which sits in the USB device.
        const QString interfaceDir = QFileInfo(dir).path();
        // For .../1-2/1-2:1.0/ttyUSB0 the interface is 1-2:1.0 and the device is 1-2, where the
        // ids, bus number and serial are read.
        const QString usbDir = QFileInfo(interfaceDir).path();
        uint16_t vendor = 0, product = 0;
        if (!ParseId(ReadText(usbDir + QStringLiteral("/idVendor")), vendor) || vendor != FTDI_VENDOR)
            continue;
        if (!ParseId(ReadText(usbDir + QStringLiteral("/idProduct")), product) || !FindProduct(product))
            continue;
        const QString node = NodeOf(dir, name);
        if (node.isEmpty()) {
            LogLine(QStringLiteral("FTDI: %1 names no device node inside /dev").arg(dir));
            continue;
        }
        bool ok = false;
        const uint bus = ReadText(usbDir + QStringLiteral("/busnum")).toUInt(&ok);
        // Without a bus number no location id can be formed, and CreateFile finds converters by
        // nothing else.
        if (!ok) continue;
        const QString portPath = ReadText(usbDir + QStringLiteral("/devpath"));
        const uint interfaceNumber =
            ReadText(interfaceDir + QStringLiteral("/bInterfaceNumber")).toUInt(&ok, 16);
        tConverter c;
        // Here ok tells of the interface number, not the bus: one that cannot be read counts as 0
        // and the converter stays listed.
        c.LocId = LocationId(bus, portPath, ok ? interfaceNumber : 0);
        c.Product = product;
        c.Node = node;
        c.SysfsPath = dir;
        c.Serial = ReadText(usbDir + QStringLiteral("/serial"));
        c.Description = ReadText(usbDir + QStringLiteral("/product"));
        list.push_back(c);
    }
    // Makes the order independent of the directory listing. The interface is the lowest digit of a
    // packed id, so the ports of one chip stay together: 0x03000140, then 0x03000141.
    std::sort(list.begin(), list.end(),
              [](const tConverter& a, const tConverter& b) { return a.LocId < b.LocId; });
    return list;
}

ftdi::FT_STATUS tFTDIKernel::CreateDeviceInfoList(ftdi::DWORD* count) {
    if (!count) return ftdi::FT_INVALID_PARAMETER;
    std::vector<tConverter> list = Converters();
    // Taken only after the sysfs scan, so a slow scan does not hold up a thread that is reading
    // the list.
    QMutexLocker lock(&g_listLock);
    g_list = std::move(list);
    *count = static_cast<ftdi::DWORD>(g_list.size());
    return ftdi::FT_OK;
}

// On entry count is the room in nodes, on return the number filled. It does not scan, so
// CreateDeviceInfoList has to run first; before that the list is empty and count comes back as 0.
ftdi::FT_STATUS tFTDIKernel::GetDeviceInfoList(ftdi::FT_DEVICE_LIST_INFO_NODE* nodes, ftdi::DWORD* count) {
    if (!nodes || !count) return ftdi::FT_INVALID_PARAMETER;
    QMutexLocker lock(&g_listLock);
    const ftdi::DWORD n = std::min(*count, static_cast<ftdi::DWORD>(g_list.size()));
    for (ftdi::DWORD i = 0; i < n; ++i) {
        const tConverter& c = g_list[i];
        ftdi::FT_DEVICE_LIST_INFO_NODE& node = nodes[i];
        node = {};
        // Cannot be null: Converters() lets only listed products into g_list.
        node.Type = FindProduct(c.Product)->Type;
        // Vendor in the upper half, product in the lower: an FT232R gives 0x04036001.
        node.ID = uint32_t{FTDI_VENDOR} << 16 | c.Product;
        node.LocId = c.LocId;
        // qstrncpy cuts a longer text to the field and still ends it with a zero byte.
        qstrncpy(node.SerialNumber, c.Serial.toLatin1().constData(), sizeof node.SerialNumber);
        qstrncpy(node.Description, c.Description.toLatin1().constData(), sizeof node.Description);
        node.ftHandle = nullptr;
    }
    *count = n;
    return ftdi::FT_OK;
}

ftdi::FT_HANDLE tFTDIKernel::CreateFile(const void* name, ftdi::DWORD /*access*/, ftdi::DWORD /*share*/,
                                        void* /*security*/, ftdi::DWORD /*create*/, ftdi::DWORD attributes,
                                        void* /*templateFile*/) {
    // Set before anything can fail, so that a location with no match, or a node that is no
    // character device, returns with this status.
    t_openStatus = ftdi::FT_DEVICE_NOT_FOUND;
    if (!(attributes & ftdi::FT_OPEN_BY_LOCATION)) {
        t_openStatus = ftdi::FT_INVALID_PARAMETER;
        return ftdi::InvalidHandle();
    }
    // With FT_OPEN_BY_LOCATION the name argument carries the location id as its value; it is no
    // pointer and must not be dereferenced.
    const auto location = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
    // Scans anew instead of using g_list, because a converter plugged in again keeps its location
    // but may have got another tty number.
    for (const tConverter& c : Converters()) {
        if (c.LocId != location) continue;
        if (!IsCharacterDevice(c.Node)) {
            LogLine(QStringLiteral("FTDI %1: %2 is no character device").arg(location).arg(c.Node));
            return ftdi::InvalidHandle();
        }
        // Held by a unique_ptr so that a failed open frees it; release() below passes ownership to
        // the caller until CloseHandle.
        auto handle = std::make_unique<tKernelHandle>();
        if (!handle->Port.Open(c.Node)) {
            const int error = handle->Port.LastErrno();
            // These three errors mean that the node or the device behind it is gone; others, such
            // as EACCES, mean it is there but could not be opened.
            t_openStatus = error == ENOENT || error == ENODEV || error == ENXIO ? ftdi::FT_DEVICE_NOT_FOUND
                                                                                : FT_DEVICE_NOT_OPENED;
            LogLine(QStringLiteral("FTDI %1: %2: %3").arg(location).arg(c.Node, handle->Port.LastError()));
            tDeviceAccess::Refused(c.Node, tDeviceAccess::tKind::Serial, error);
            return ftdi::InvalidHandle();
        }
        handle->SysfsPath = c.SysfsPath;
        LogLine(QStringLiteral("FTDI %1: %2 (ftdi_sio)").arg(location).arg(c.Node));
        t_openStatus = ftdi::FT_OK;
        return handle.release();
    }
    return ftdi::InvalidHandle();
}

// Ends the handle's life together with its stored status, so the handle must not be passed on
// afterwards, not even to GetLastError.
ftdi::BOOL tFTDIKernel::CloseHandle(ftdi::FT_HANDLE h) {
    tKernelHandle* k = Port(h);
    if (!k) return 0;
    delete k;
    return 1;
}

ftdi::BOOL tFTDIKernel::ReadFile(ftdi::FT_HANDLE h, void* buffer, ftdi::DWORD count, ftdi::DWORD* read,
                                 void* /*overlapped*/) {
    tKernelHandle* k = Port(h);
    uint32_t n = 0;
    const bool ok = k && k->Port.Read(static_cast<uint8_t*>(buffer), count, n);
    // Written on failure too, and 0 for an invalid handle, so the caller does not read a stale
    // count.
    if (read) *read = n;
    return Done(k, ok);
}

ftdi::BOOL tFTDIKernel::WriteFile(ftdi::FT_HANDLE h, const void* buffer, ftdi::DWORD count,
                                  ftdi::DWORD* written, void* /*overlapped*/) {
    tKernelHandle* k = Port(h);
    uint32_t n = 0;
    const bool ok = k && k->Port.Write(static_cast<const uint8_t*>(buffer), count, n);
    if (written) *written = n;
    return Done(k, ok);
}

ftdi::BOOL tFTDIKernel::GetCommState(ftdi::FT_HANDLE h, ftdi::FTDCB* dcb) {
    tKernelHandle* k = Port(h);
    tCommState s;
    // On failure the caller's record is left as it was, since it is cleared only after the port
    // has answered.
    if (!k || !dcb || !k->Port.GetCommState(s)) return Done(k, false);
    *dcb = {};
    dcb->DCBlength = sizeof *dcb;
    dcb->BaudRate = s.BaudRate;
    dcb->fBinary = 1;
    dcb->fDtrControl = s.DtrEnable ? ftdi::DTR_CONTROL_ENABLE : 0;
    dcb->fRtsControl = s.RtsEnable ? ftdi::RTS_CONTROL_ENABLE : 0;
    dcb->ByteSize = s.ByteSize;
    dcb->Parity = s.Parity;
    dcb->StopBits = s.StopBits;
    return Done(k, true);
}

ftdi::BOOL tFTDIKernel::SetCommState(ftdi::FT_HANDLE h, ftdi::FTDCB* dcb) {
    tKernelHandle* k = Port(h);
    if (!k || !dcb) return Done(k, false);
    // Only the six fields copied here reach the port; other settings in the record, such as
    // fBinary, are ignored.
    tCommState s;
    s.BaudRate = dcb->BaudRate;
    s.ByteSize = dcb->ByteSize;
    s.Parity = dcb->Parity;
    s.StopBits = dcb->StopBits;
    // Any control mode other than plain enable, a handshake mode included, is taken as off.
    s.DtrEnable = dcb->fDtrControl == ftdi::DTR_CONTROL_ENABLE;
    s.RtsEnable = dcb->fRtsControl == ftdi::RTS_CONTROL_ENABLE;
    return Done(k, k->Port.SetCommState(s));
}

ftdi::BOOL tFTDIKernel::PurgeComm(ftdi::FT_HANDLE h, ftdi::DWORD flags) {
    tKernelHandle* k = Port(h);
    return Done(k, k && k->Port.Purge(flags));
}

ftdi::BOOL tFTDIKernel::SetCommTimeouts(ftdi::FT_HANDLE h, ftdi::FTTIMEOUTS* timeouts) {
    tKernelHandle* k = Port(h);
    return Done(k, k && timeouts && k->Port.SetTimeouts(*timeouts));
}

ftdi::BOOL tFTDIKernel::GetCommTimeouts(ftdi::FT_HANDLE h, ftdi::FTTIMEOUTS* timeouts) {
    tKernelHandle* k = Port(h);
    return Done(k, k && timeouts && k->Port.GetTimeouts(*timeouts));
}

ftdi::BOOL tFTDIKernel::EscapeCommFunction(ftdi::FT_HANDLE h, ftdi::DWORD function) {
    tKernelHandle* k = Port(h);
    if (!k) return 0;
    switch (function) {
        case ftdi::SETRTS:
        case ftdi::CLRRTS:
            // Each set and clear pair shares a branch, and the comparison supplies the level:
            // SETRTS passes true, CLRRTS false.
            return Done(k, k->Port.SetRTS(function == ftdi::SETRTS));
        case ftdi::SETDTR:
        case ftdi::CLRDTR:
            return Done(k, k->Port.SetDTR(function == ftdi::SETDTR));
        default:
            // Set directly because Done would record FT_IO_ERROR, though the port was not touched.
            k->LastStatus = ftdi::FT_INVALID_PARAMETER;
            return 0;
    }
}

// Nothing here times the break; its end is up to the caller, through ClearCommBreak.
ftdi::BOOL tFTDIKernel::SetCommBreak(ftdi::FT_HANDLE h) {
    tKernelHandle* k = Port(h);
    return Done(k, k && k->Port.SetBreak(true));
}

ftdi::BOOL tFTDIKernel::ClearCommBreak(ftdi::FT_HANDLE h) {
    tKernelHandle* k = Port(h);
    return Done(k, k && k->Port.SetBreak(false));
}

ftdi::FT_STATUS tFTDIKernel::SetLatencyTimer(ftdi::FT_HANDLE h, uint8_t latency) {
    tKernelHandle* k = Port(h);
    if (!k) return ftdi::FT_INVALID_PARAMETER;
    QString error;
    // The value is written as decimal text with a newline: 16 becomes "16\n".
    if (!WriteAttribute(k->SysfsPath, "latency_timer", QByteArray::number(latency) + '\n', error)) {
        // Left at the kernel's setting: the attribute belongs to root unless a udev rule hands it on.
        LogLine(QStringLiteral("FTDI: latency timer left as it is (%1/latency_timer: %2)")
                    .arg(k->SysfsPath, error));
        // Stores the status and returns it in one step. The port stays open and usable after this
        // failure.
        return k->LastStatus = ftdi::FT_IO_ERROR;
    }
    return k->LastStatus = ftdi::FT_OK;
}

ftdi::FT_STATUS tFTDIKernel::SetUSBParameters(ftdi::FT_HANDLE h, ftdi::DWORD /*inSize*/,
                                              ftdi::DWORD /*outSize*/) {
    tKernelHandle* k = Port(h);
    // The handle is still checked, so a failed open shows here as in the other calls.
    if (!k) return ftdi::FT_INVALID_PARAMETER;
    return k->LastStatus = ftdi::FT_OK;
}

ftdi::BOOL tFTDIKernel::GetCommModemStatus(ftdi::FT_HANDLE h, ftdi::DWORD* status) {
    tKernelHandle* k = Port(h);
    uint32_t s = 0;
    const bool ok = k && status && k->Port.GetModemStatus(s);
    // The caller's variable is written only on success.
    if (ok) *status = s;
    return Done(k, ok);
}

ftdi::DWORD tFTDIKernel::GetLastError(ftdi::FT_HANDLE h) {
    tKernelHandle* k = Port(h);
    // Reading the status does not clear it. Null and the invalid handle both give the thread's
    // last open status, which is FT_OK after a successful open.
    return k ? k->LastStatus : t_openStatus;
}

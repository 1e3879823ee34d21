// The scripted run's device verbs: simulated devices plugged in and pulled out through the stand-in
// driver libraries' hooks, and the USB notices raised through the main window's notice source.
#include <dlfcn.h>

#include <QFile>

#include "BLELibrary.h"
#include "FTDILibrary.h"
#include "Library.h"
#include "TfmMain.h"
#include "UsbEventSource.h"
#include "tScriptRunner.h"

namespace {

// A hook of a stand-in library the program has loaded already; null otherwise.
void* Hook(const char* library, const char* name) {
    // RTLD_NOLOAD makes dlopen find only a library already in the process, so asking for a hook
    // never brings a driver in as a side effect.
    void* handle = dlopen(tLibrary::ResolvePath(QString::fromLatin1(library)).toLocal8Bit().constData(),
                          RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    void* f = dlsym(handle, name);
    // Gives back only the reference dlopen added above. The address stays valid as long as the
    // program keeps its own load of the library.
    dlclose(handle);
    return f;
}

}  // namespace

QString tScriptRunner::DoUsb(const QString& notice) {
    if (!main_->ScriptUsbEvents) return QStringLiteral("no notice source");
    const bool arrival = notice.trimmed() == QLatin1String("arrival");
    if (!arrival && notice.trimmed() != QLatin1String("removal")) return QStringLiteral("arrival or removal");
    // Every arrival names a device of its own, so none counts as a repeated notice.
    const QString path = QStringLiteral("/devices/script/usb%1").arg(arrival ? ++usbNotices_ : usbNotices_);
    // A removal reuses the number of the latest arrival: arrival, removal, arrival give usb1,
    // usb1, usb2.
    main_->ScriptUsbEvents->Inject({arrival ? QStringLiteral("add") : QStringLiteral("remove"),
                                    QStringLiteral("usb"), QStringLiteral("usb_device"), path});
    return QStringLiteral("raised");
}

QString tScriptRunner::DoPlug(const QString& fileName) {
    QFile f(fileName.trimmed());
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read");
    auto plug = reinterpret_cast<int (*)(const char*)>(Hook(FTDI_LIBRARY_FILE, "SimPlug"));
    if (!plug) return QStringLiteral("no stand-in driver");
    // The temporary byte array lives until the call returns, so the hook gets a valid pointer, but
    // only for the length of the call.
    const int added = plug(f.readAll().constData());
    // The devices are in place before the notice goes out, so whoever reacts to it can already
    // find them. The notice is raised even when the count is 0.
    return QStringLiteral("%1 plugged, ").arg(added) + DoUsb(QStringLiteral("arrival"));
}

QString tScriptRunner::DoUnplug(const QString& location) {
    bool ok = false;
    // Base 0 takes the base from the prefix: "0x21" and "33" both give 33, and a leading 0 means
    // octal. Empty text fails the conversion.
    const uint32_t id = location.trimmed().toUInt(&ok, 0);
    if (!ok) return QStringLiteral("no location id");
    auto unplug = reinterpret_cast<int (*)(uint32_t)>(Hook(FTDI_LIBRARY_FILE, "SimUnplug"));
    if (!unplug) return QStringLiteral("no stand-in driver");
    // A zero result ends the step here, so no removal notice is raised for a device that was not
    // there.
    if (!unplug(id)) return QStringLiteral("no such device");
    return QStringLiteral("unplugged, ") + DoUsb(QStringLiteral("removal"));
}

QString tScriptRunner::DoFault(const QString& text) {
    // Runs of spaces count as one separator; a third word makes the step fail.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2) return QStringLiteral("location id and fault wanted");
    bool ok = false;
    const uint32_t id = parts[0].toUInt(&ok, 0);
    if (!ok) return QStringLiteral("no location id");
    auto fault = reinterpret_cast<int (*)(uint32_t, const char*)>(Hook(FTDI_LIBRARY_FILE, "SimSetFault"));
    if (!fault) return QStringLiteral("no stand-in driver");
    return fault(id, parts[1].toLatin1().constData()) ? QStringLiteral("set")
                                                      : QStringLiteral("no such device");
}

QString tScriptRunner::DoSilence(const QString& name) {
    // Same hook name as in DoFault, but this library's takes a device name instead of a numeric
    // id, so the cast must match the library asked.
    auto fault = reinterpret_cast<int (*)(const char*, const char*)>(Hook(BLE_LIBRARY_FILE, "SimSetFault"));
    if (!fault) return QStringLiteral("no stand-in library");
    // The whole trimmed argument is the name, so it may contain spaces, while DoRevive splits at
    // them.
    return fault(name.trimmed().toUtf8().constData(), "silent") ? QStringLiteral("silent")
                                                                : QStringLiteral("no such device");
}

QString tScriptRunner::DoRevive(const QString& text) {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2) return QStringLiteral("name and serial wanted");
    auto serial = reinterpret_cast<int (*)(const char*, const char*)>(Hook(BLE_LIBRARY_FILE, "SimSetSerial"));
    if (!serial) return QStringLiteral("no stand-in library");
    return serial(parts[0].toUtf8().constData(), parts[1].toUtf8().constData())
               ? QStringLiteral("answers")
               : QStringLiteral("no such device");
}

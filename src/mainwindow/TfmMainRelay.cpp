// The main window's command relay: the map from a channel to a device and its hub port, and the
// synchronous road of a measurement window's command to its device and back to the window.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "Application.h"
#include "Device.h"
#include "Exceptions.h"
#include "RunShown.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"

namespace {

constexpr int REPLY_TEXT = 39;

}  // namespace

tDevice* TfmMain::GetDeviceByChannel(int channel) const {
    int port = -1;
    return GetDeviceByChannel(channel, port);
}

tDevice* TfmMain::GetDeviceByChannel(int channel, int& port) const {
    port = -1;
    // Closing windows carry negative tags; they belong to no device.
    if (channel < 0) return nullptr;
    int c = channel;
    for (const std::shared_ptr<tDevice>& d : Devices) {
        const int n = d->GetPortCount(false);
        if (c < n) {
            port = c;
            return d.get();
        }
        c -= n;
    }
    return nullptr;
}

void TfmMain::AddDevice(std::shared_ptr<tDevice> device) {
    if (device) Devices.push_back(std::move(device));
}

std::vector<QWidget*> TfmMain::MdiChildren() const {
    std::vector<QWidget*> children;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (QWidget* w = sub->widget()) children.push_back(w);
    return children;
}

std::vector<TfmMeasureMDI*> TfmMain::MeasureWindows() const {
    std::vector<TfmMeasureMDI*> windows;
    for (QWidget* w : MdiChildren())
        if (auto* m = qobject_cast<TfmMeasureMDI*>(w)) windows.push_back(m);
    return windows;
}

int TfmMain::RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) {
    return WMCopyData(sender, command, replyLen);
}

int TfmMain::WMCopyData(TfmMeasureMDI* sender, const QString& command, int replyLen) {
    const std::vector<TfmMeasureMDI*> windows = MeasureWindows();
    if (!sender || std::find(windows.begin(), windows.end(), sender) == windows.end() || Devices.empty())
        return 0;
    int port = -1;
    tDevice* device = GetDeviceByChannel(sender->Tag, port);
    if (!device) return 0;

    QString reply;
    bool ok = false;
    if (!RunShown([&] { ok = device->SendSensorCommand(port, command, reply, replyLen); })) return 0;
    // A hub-mode exchange that failed before any reply leaves the reply empty, and one whose data
    // never came after the sensor's acknowledgement leaves "CONNECT: Ok."; the window must not take
    // either for an accepted command, so it hears the failure as the direct dialect reports it.
    if (!ok) {
        const QString text = reply.trimmed();
        if (text.isEmpty() || text == QLatin1String("CONNECT: Ok."))
            reply = QStringLiteral("CONNECT: Error #14").leftJustified(REPLY_TEXT, u' ');
    }
    RunShown([&] { sender->OnReply(command, reply, true); });
    return ok ? 1 : 0;
}

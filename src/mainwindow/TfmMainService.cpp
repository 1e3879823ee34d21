// The main window's device service actions: reset, device information, the channel test, the device
// parameter, the identification poll, the command console and the firmware update; and the language
// menu, whose choice takes effect at the next start.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolBar>
#include <climits>

#include "ActionList.h"
#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FirmwareImage.h"
#include "Paths.h"
#include "Settings.h"
#include "StringTable.h"
#include "TfmCommand.h"
#include "TfmFirmwareUpdate.h"
#include "TfmID.h"
#include "TfmInfo.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmProgress.h"
#include "Utils.h"
#include "tBusyGuard.h"
#include "tChannelTest.h"
#include "tFirmwareTransfer.h"
#include "tLanguageManager.h"
#include "tTypedNumber.h"

namespace {

const char* const kCheckedLanguage = "checkedLanguage";

// Shows the dialog (the identification poll, the command console) of the first device; it holds the
// device, so hot-plug and the presence poll leave it alone meanwhile. Without devices it says so.
template <class Dialog>
void ExecOnFirstDevice(TfmMain& main) {
    if (main.Devices.empty()) {
        MessageBox(LoadStr(6000), LoadStr(20002), MB_ICONINFORMATION | MB_LAB_STYLE);
        return;
    }
    const std::shared_ptr<tDevice> device = main.Devices.front();
    const tBusyGuard busy(main);
    Dialog dialog(&main, device.get());
    dialog.exec();
}

}  // namespace

void TfmMain::CreateServiceActions() {
    auto wire = [this](QAction* a, void (TfmMain::*run)(), bool always) {
        alMain->SetExecute(a, [this, run](QAction*) { (this->*run)(); });
        if (always)
            alMain->SetUpdate(a, [](QAction* action) { action->setEnabled(true); });
        else
            alMain->SetUpdate(a, [this](QAction* action) { acMeasureUpdate(action); });
    };
    wire(acMeasureReset, &TfmMain::acMeasureResetExecute, false);
    wire(acMeasureInfo, &TfmMain::acMeasureInfoExecute, false);
    wire(acMeasureTest, &TfmMain::acMeasureTestExecute, false);
    wire(acMeasureParams, &TfmMain::acMeasureParamsExecute, false);
    wire(acMeasureFlash, &TfmMain::acMeasureFlashExecute, false);
    wire(acMeasureID, &TfmMain::acMeasureIDExecute, true);
    wire(acMeasureCmd, &TfmMain::acMeasureCmdExecute, true);
    // The devices' tool buttons stand beside the connect button.
    QAction* before = tbSeparators.front();
    for (QAction* a : {acMeasureInfo, acMeasureReset, acMeasureTest}) {
        tbMain->insertAction(before, a);
        if (QWidget* w = tbMain->widgetForAction(a))
            w->setObjectName(QStringLiteral("tb") + a->objectName().mid(2));
    }
}

void TfmMain::acMeasureUpdate(QAction* sender) {
    sender->setEnabled(!Devices.empty() && !acMeasureStop->isEnabled());
}

void TfmMain::acMeasureResetExecute() {
    if (MessageBox(LoadStr(15001), LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) != IDYES)
        return;
    ClearSensorList();
    bool reset = true;
    for (const auto& device : Devices) {
        if (!device->Reset()) {
            reset = false;
            break;
        }
    }
    if (!reset) {
        MessageBox(LoadStr(15003), LoadStr(20002), MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    MessageBox(LoadStr(15002), LoadStr(20002), MB_ICONINFORMATION | MB_LAB_STYLE);
    alMain->Execute(acMeasureList);
}

void TfmMain::acMeasureInfoExecute() {
    TfmInfo info(this);
    for (const auto& device : Devices) {
        tDeviceInfo reply;
        if (!device->GetInfo(reply, true)) continue;
        const QString kind = device->IsHubMode() ? LoadStr(6001) : LoadStr(6002);
        info.AddDeviceTab(kind + device->GetDisplayName() + u']', reply);
    }
    // The hidden template page is always there.
    if (info.pcDevice->count() > 1) info.exec();
}

void TfmMain::acMeasureTestExecute() {
    QString text = QStringLiteral("10");
    // Each pass is an exchange with every device: a thousand take minutes already.
    static const tTypedNumber count{QStringLiteral("Количество проходов"), 1, 1000, 0};
    double n = 0;
    if (!count.Ask(LoadStr(20005), LoadStr(6003), text, &n)) return;
    const int passes = static_cast<int>(n);
    QStringList names;
    for (const auto& device : Devices) names.append(device->GetDisplayName());
    const std::vector<std::shared_ptr<tDevice>> devices = Devices;
    const tChannelTestReport report = tChannelTest::Run(
        names, passes, [&devices](int d, int) { return devices[static_cast<size_t>(d)]->Test(); });
    MessageBox(report.Text, report.Caption, report.Flags);
}

void TfmMain::acMeasureParamsExecute() {
    const std::vector<std::shared_ptr<tDevice>> devices = Devices;
    for (const auto& device : devices) {
        QString reply;
        if (!device->SendTextRequest(QStringLiteral("FREQ=?"), 39, 1500, reply))
            throw Exception(LoadStr(6004));
        const QString current = TrimReply(reply);
        ParamFreq = StrToInt(current);
        // A whole number above zero that the device's parameter holds.
        static const tTypedNumber frequency{QStringLiteral("Частота"), 1, INT_MAX, 0};
        QString text = current;
        double typed = 0;
        if (!frequency.Ask(LoadStr(20005), LoadStr(6005), text, &typed)) continue;
        const int value = static_cast<int>(typed);
        QString none;
        if (!device->SendTextRequest(QStringLiteral("FREQ=%1").arg(value), 0, 1500, none))
            throw Exception(LoadStr(6006));
        ParamFreq = value;
        // Only the windows of this device take its period.
        for (TfmMeasureMDI* w : MeasureWindows())
            if (GetDeviceByChannel(w->Tag) == device.get()) w->FFreq = value;
    }
}

void TfmMain::acMeasureIDExecute() {
    ExecOnFirstDevice<TfmID>(*this);
}

void TfmMain::acMeasureCmdExecute() {
    ExecOnFirstDevice<TfmCommand>(*this);
}

void TfmMain::acMeasureFlashExecute() {
    TfmFirmwareUpdate dialog(this);
    for (const auto& device : Devices)
        dialog.cbDevices->addItem(LoadStrFmt(15016, {device->GetDisplayName()}), device->GetDevID());
    dialog.cbDevices->setCurrentIndex(0);
    if (dialog.exec() != QDialog::Accepted) return;
    // The device chosen, by its id: the list may have changed while the dialog was open.
    const QString devId = dialog.cbDevices->currentData().toString();
    const QString chosen = dialog.cbDevices->currentText();

    FirmwareImage& image = TheFirmwareImage();
    ReadSRecordFile(dialog.FileName(), image);

    std::shared_ptr<tDevice> target;
    for (const auto& device : Devices)
        if (!devId.isEmpty() && device->GetDevID() == devId) target = device;
    if (!target) throw Exception(chosen + LoadStr(6007));
    // Hot-plug and the presence poll must not free the device in the middle of the transfer.
    const tBusyGuard busy(*this);

    TfmProgress progress(this);
    progress.lbText->setText(LoadStr(15017));
    progress.pb->setMaximum(image.ByteCount);
    progress.show();
    WriteFirmwareDump(image, QDir::current().filePath(QStringLiteral("firmware.inc")));
    tFirmwareTransfer(target.get(), progress.lbText, progress.pb).WriteImage(image);
}

void TfmMain::FormCreate() {
    tLanguageManager& languages = tLanguageManager::Instance();
    languages.SetDefaultLanguageID(1049);
    languages.ScanForLangFiles(ProgramFolder(), QStringLiteral("*.lng"));
    const int index =
        std::max(0, languages.IndexOfLanguageID(SettingInt(*Settings, QStringLiteral("LanguageID"), 1049)));

    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < languages.LanguageCount(); ++i) {
        auto* item = new QAction(languages.LanguageNames(i), this);
        item->setObjectName(QStringLiteral("miFileLanguage%1").arg(i));
        item->setCheckable(true);
        item->setChecked(i == index);
        group->addAction(item);
        miFileLanguage->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { miChangeLanguage(item); });
    }
    miFileLanguage->setProperty(kCheckedLanguage, index);

    const int mode = cbMode->currentIndex();
    languages.SetLanguageID(languages.LanguageIDs(index));
    cbMode->setCurrentIndex(mode);
    const QStringList refused = languages.TakeRefusals();
    if (!refused.isEmpty()) WarningBox(refused.join(QStringLiteral("\r\n")));
}

void TfmMain::miChangeLanguage(QAction* item) {
    tLanguageManager& languages = tLanguageManager::Instance();
    const QList<QAction*> items = miFileLanguage->actions();
    int index = static_cast<int>(items.indexOf(item));
    if (index < 0 || index >= languages.LanguageCount()) index = 0;
    // The radio group has already moved the check mark: it goes back until the choice is stored.
    const int checked = miFileLanguage->property(kCheckedLanguage).toInt();
    if (checked >= 0 && checked < items.size()) items[checked]->setChecked(true);
    if (index == checked) return;

    Settings->SetSettingByName(QStringLiteral("LanguageID"), QString::number(languages.LanguageIDs(index)));
    Settings->Save();
    items[index]->setChecked(true);
    miFileLanguage->setProperty(kCheckedLanguage, index);
    MessageBox(LoadStr(5010), LoadStr(20001), MB_ICONINFORMATION | MB_LAB_STYLE);
}

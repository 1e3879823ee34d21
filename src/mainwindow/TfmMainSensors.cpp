// The sensor list: its rows (one per channel, built from the devices' INFO and LIST replies), and the
// measurement window that checking a row opens, chosen by the sensor's model code.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <optional>

#include "ActionList.h"
#include "Application.h"
#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "IsClosingWindow.h"
#include "LogFile.h"
#include "RunShown.h"
#include "StringTable.h"
#include "TfmMain.h"
#include "tDevicePresence.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tSensorWindowTable.h"

namespace {

// Columns of a row: the caption (channel), then sub-items 0 to 3: model code, version, date and the
// serial number, which no column shows.
constexpr int COL_NAME = 1;
constexpr int COL_DATE = 3;
constexpr int COL_SERIAL = 4;
// The check state a row had when its last change was handled: tells a change of the check state from
// any other change of the row.
constexpr int CHECK_ROLE = Qt::UserRole + 1;

bool Unusable(const QString& name) {
    return name == QLatin1String("NULL") || name == QLatin1String("ERROR");
}

bool HasSubItems(const QTreeWidgetItem* row) {
    return row && row->columnCount() > COL_NAME;
}

void SetListColour(QTreeWidget* list, bool usable) {
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, usable ? QApplication::palette().color(QPalette::Base)
                                        : QApplication::palette().color(QPalette::Button));
    list->setPalette(pal);
    list->setEnabled(usable);
}

}  // namespace

void TfmMain::CreateSensorActions() {
    // Every column is as wide as its caption and its widest entry: the check box with a channel number
    // of up to three digits, the model code, the version and the whole date. The last column is not
    // stretched over the rest of the list, which could squeeze it below its entries; a panel too
    // narrow for all columns scrolls sideways.
    lvSensors->header()->setStretchLastSection(false);
    lvSensors->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The panel is as wide as the columns need (and no narrower than its form's 260 pixels), so that
    // the last column, the date, shows whole without scrolling.
    auto fit = [this] {
        QWidget* panel = lvSensors->parentWidget();
        const QMargins margins = panel->layout() ? panel->layout()->contentsMargins() : QMargins();
        const int needed = lvSensors->header()->length() + 2 * lvSensors->frameWidth() +
                           lvSensors->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
        const int wide = std::max(260, needed);
        if (panel->minimumWidth() != wide) panel->setFixedWidth(wide);
    };
    connect(lvSensors->header(), &QHeaderView::sectionResized, this, fit);
    connect(lvSensors->header(), &QHeaderView::geometriesChanged, this, fit);

    alMain->SetExecute(acMeasureConnect,
                       [this](QAction* a) { acMeasureConnectExecute(a); });
    alMain->SetUpdate(acMeasureConnect, [this](QAction* a) {
        a->setEnabled(Devices.empty() || !acMeasureStop->isEnabled());
    });
    alMain->SetExecute(acMeasureList,
                       [this](QAction* a) { acMeasureListExecute(a); });
    alMain->SetUpdate(acMeasureList, [this](QAction* a) {
        a->setEnabled(!Devices.empty() && !acMeasureStop->isEnabled());
    });

    connect(lvSensors, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int) {
        const QVariant was = row->data(0, CHECK_ROLE);
        const Qt::CheckState before =
            was.isValid() ? static_cast<Qt::CheckState>(was.toInt()) : Qt::Unchecked;
        const Qt::CheckState now = row->checkState(0);
        if (now == before) return;
        if (!lvSensorsChanging(row)) {
            const QSignalBlocker quiet(lvSensors);
            row->setCheckState(0, before);
            return;
        }
        {
            // Bookkeeping only: no change of the row for anyone else to hear of.
            const QSignalBlocker quiet(lvSensors);
            row->setData(0, CHECK_ROLE, static_cast<int>(now));
        }
        // A window that cannot be made leaves the row as it is; the error is shown, and unchecking and
        // checking the row again retries.
        RunShown([&] { lvSensorsChange(row); });
    });
}

bool TfmMain::lvSensorsChanging(QTreeWidgetItem* row) const {
    if (Devices.empty() || !HasSubItems(row)) return true;
    return !Unusable(row->text(COL_NAME));
}

void TfmMain::acMeasureListExecute(QObject* sender) {
    auto* action = qobject_cast<QAction*>(sender);
    if (!action) return;
    action->setEnabled(false);
    struct Enable {
        QPointer<QAction> a;
        ~Enable() {
            if (a) a->setEnabled(true);
        }
    } enable{action};
    const tListing listing(*this);

    ClearSensorList();
    int base = 0;
    QStringList refusals;
    // A device that stops answering between its detection and the list would own channels without
    // rows; it is dropped so that row and channel stay one number.
    for (size_t i = 0; i < Devices.size();) {
        tDevice* device = Devices[i].get();
        tDeviceInfo info;
        if (!device->GetInfo(info, true)) {
            LogLine(
                QStringLiteral("LIST: %1 does not answer INFO and is dropped").arg(device->GetDisplayName()));
            if (device->IsInfoUnrecognised()) refusals.append(device->UnexpectedInfoText());
            WindowConfigs.erase(device);
            Devices.erase(Devices.begin() + static_cast<std::ptrdiff_t>(i));
            ShowDeviceNames();
            continue;
        }
        AppendDeviceRows(device, info, base);
        base += device->GetPortCount(false);
        ++i;
    }
    alMain->Execute(acWindowTileHorizontal);
    if (!refusals.isEmpty()) WarningBox(refusals.join(QStringLiteral("\r\n")));
}

void TfmMain::AppendDeviceRows(tDevice* device, const tDeviceInfo& info, int base) {
    const int n = device->IsHubMode() ? info.PortCount : 1;
    tDeviceInfo hubInfo = info;
    std::map<unsigned char, tInfo> ports;
    const bool listed = device->GetList(hubInfo, ports);
    SetListColour(lvSensors, listed);
    // The rows' windows are bound by the experiment's layout below, once they are all open.
    std::optional<tLayingOut> laying(std::in_place, *this);
    for (int i = 0; i < n; ++i) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::number(base + i));
        QString name = QStringLiteral("<Неизвестно>");
        if (listed) {
            // A port the hub did not list (it reports more than it has) has no usable sensor.
            const auto it = ports.find(static_cast<unsigned char>(i));
            const tInfo port =
                it != ports.end() ? it->second : tInfo{QStringLiteral("ERROR"), {}, {}, 0, {}, {}};
            name = port.Name;
            row->setText(2, port.Version);
            row->setText(COL_DATE, port.Date);
            row->setText(COL_SERIAL, port.Serial);
        }
        row->setText(COL_NAME, name);
        row->setData(0, CHECK_ROLE, static_cast<int>(Qt::Unchecked));
        row->setCheckState(0, Qt::Unchecked);
        const bool usable = listed && !Unusable(name);
        if (!usable) row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        lvSensors->addTopLevelItem(row);
        // Checking opens the channel's window.
        if (usable) row->setCheckState(0, Qt::Checked);
    }
    laying.reset();
    // The chosen experiment takes the new rows' windows into its set-up.
    if (listed) ApplyExperimentLayout();
}

bool TfmMain::TakeOverDevice(const tDevice* gone, const std::shared_ptr<tDevice>& device,
                             const tDeviceInfo& info) {
    const auto at =
        std::find_if(Devices.begin(), Devices.end(), [gone](const auto& d) { return d.get() == gone; });
    if (at == Devices.end()) return false;
    const size_t index = static_cast<size_t>(at - Devices.begin());
    const std::shared_ptr<tDevice> old = *at;
    const int n = device->IsHubMode() ? info.PortCount : 1;
    if (device->IsHubMode() != old->IsHubMode() || n != old->GetPortCount(false)) return false;
    int base = 0;
    for (size_t i = 0; i < index; ++i) base += Devices[i]->GetPortCount(false);
    if (base + n > lvSensors->topLevelItemCount()) return false;

    tDeviceInfo hubInfo = info;
    std::map<unsigned char, tInfo> ports;
    const bool listed = device->GetList(hubInfo, ports);
    // The channels are the device's from here on: its windows' commands reach the returned device.
    Devices[index] = device;
    if (const auto config = WindowConfigs.find(old.get()); config != WindowConfigs.end()) {
        WindowConfigs[device.get()] = config->second;
        WindowConfigs.erase(old.get());
    }
    Run->Presence().ForgetSensor(old.get());
    SetListColour(lvSensors, listed);
    // A port whose sensor changed opens its new window unbound: the layout below binds it.
    std::optional<tLayingOut> laying(std::in_place, *this);
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* row = lvSensors->topLevelItem(base + i);
        QString name = QStringLiteral("<Неизвестно>");
        tInfo port{QStringLiteral("ERROR"), {}, {}, 0, {}, {}};
        if (listed) {
            const auto it = ports.find(static_cast<unsigned char>(i));
            if (it != ports.end()) port = it->second;
            name = port.Name;
        }
        const bool usable = listed && !Unusable(name);
        const bool same = usable && row->text(COL_NAME) == name;
        if (!same) {
            // A port whose sensor changed loses the old sensor's window.
            CloseChannelWindow(base + i);
            const QSignalBlocker quiet(lvSensors);
            row->setCheckState(0, Qt::Unchecked);
            row->setData(0, CHECK_ROLE, static_cast<int>(Qt::Unchecked));
        }
        row->setText(COL_NAME, name);
        row->setText(2, listed ? port.Version : QString());
        row->setText(COL_DATE, listed ? port.Date : QString());
        row->setText(COL_SERIAL, listed ? port.Serial : QString());
        if (same) {
            // The sensor was reset by the re-plug: its window's period goes to it again.
            for (TfmMeasureMDI* w : MeasureWindows())
                if (w->Tag == base + i && !IsClosingWindow(w)) {
                    w->SetSerialNumber(port.Serial);
                    w->SetDevicePeriod(w->FFreq);
                }
            continue;
        }
        changed = true;
        row->setFlags(usable ? row->flags() | Qt::ItemIsUserCheckable
                             : row->flags() & ~Qt::ItemIsUserCheckable);
        if (usable) row->setCheckState(0, Qt::Checked);
    }
    LogLine(old->GetDisplayName() + QStringLiteral(": the device is back and takes its channels again"));
    laying.reset();
    if (changed && listed) ApplyExperimentLayout();
    return true;
}

TfmMeasureMDI* TfmMain::CreateSensorWindow(QTreeWidgetItem* row, const QString& code) {
    const QString model = code.isEmpty() ? row->text(COL_NAME) : code;
    const int channel = lvSensors->indexOfTopLevelItem(row);
    const tDevice* device = GetDeviceByChannel(channel);
    const tSensorWindowRow& choice =
        tSensorWindowTable::Choose(model, row->text(COL_DATE), device ? device->GetInfoName() : QString());
    TfmMeasureMDI* w = choice.Create(this);
    if (model == QLatin1String("S040"))
        if (Tsp_XYPlot* plot = w->ChannelPlot(0))
            plot->LeftAxis()->SetCaption(QStringLiteral("B, мкТл"));
    w->Tag = channel;
    w->ShowRowCaption(channel, model);
    w->SetSerialNumber(row->text(COL_SERIAL));
    w->FDateHasDots = row->text(COL_DATE).contains(u'.');
    w->SetDeviceDate(row->text(COL_DATE));
    w->Init();
    return w;
}

void TfmMain::BindOpenedWindow(TfmMeasureMDI* w) {
    // A window opened while an experiment is chosen (its row ticked again, the window closed and
    // opened, a sensor back) is the experiment's as the layout makes it; rows the layout ticks
    // itself wait for it.
    if (!w || IsClosingWindow(w) || layingOut_ > 0) return;
    BindExperimentWindows(w);
}

bool TfmMain::HasChannelWindow(int channel) const {
    for (QWidget* c : MdiChildren()) {
        const auto* mdi = qobject_cast<const TfmMDI*>(c);
        if (mdi && mdi->Tag == channel && !IsClosingWindow(c)) return true;
    }
    return false;
}

void TfmMain::lvSensorsChange(QTreeWidgetItem* row) {
    if (Devices.empty() || !HasSubItems(row)) return;
    const int index = lvSensors->indexOfTopLevelItem(row);
    if (index < 0) return;

    if (row->checkState(0) == Qt::Checked) {
        for (TfmMeasureMDI* w : MeasureWindows())
            if (w->Tag == index && !IsClosingWindow(w)) return;
        QPointer<TfmMeasureMDI> w = CreateSensorWindow(row, QString());
        // A multi-sensor device: its window shows the active hardware sensor, whose own window
        // takes its place.
        if (w && w->GetModelCode().startsWith(QLatin1String("UU")) && !w->cbMultiSensor->isHidden()) {
            const QString code = w->cbMultiSensor->currentText();
            w->FNotifyClose = false;
            w->Close();
            w = CreateSensorWindow(row, code);
        }
        BindOpenedWindow(w);
        ApplyModeToOpenedWindow(w);
        return;
    }

    QWidget* child = nullptr;
    for (QWidget* c : MdiChildren()) {
        auto* mdi = qobject_cast<TfmMDI*>(c);
        if (mdi && mdi->Tag == index && !IsClosingWindow(c)) {
            child = c;
            break;
        }
    }
    if (!child) return;
    auto* w = qobject_cast<TfmMeasureMDI*>(child);
    if (w && w->GetModelCode().startsWith(QLatin1String("UU")) && w->NeedsReopen()) {
        // The user switched the active hardware sensor: the window of the new one takes the old one's
        // place, and the row stays checked.
        const QString code = w->cbMultiSensor->currentText();
        w->FNotifyClose = false;
        QMdiSubWindow* sub = w->SubWindow();
        const QRect place = sub ? sub->geometry() : w->geometry();
        w->Close();
        w->FNotifyClose = true;
        QPointer<TfmMeasureMDI> replacement = CreateSensorWindow(row, code);
        if (QMdiSubWindow* s = replacement->SubWindow())
            s->setGeometry(place);
        else
            replacement->setGeometry(place);
        row->setCheckState(0, Qt::Checked);
        BindOpenedWindow(replacement);
        return;
    }
    if (auto* mdi = qobject_cast<TfmMDI*>(child))
        mdi->Close();
    else
        child->close();
}

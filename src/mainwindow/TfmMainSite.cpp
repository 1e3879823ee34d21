// The main window as the windows' site: the questions they ask of it and the commands they give it.
#include <QAction>
#include <QTreeWidget>
#include <utility>

#include "ActionList.h"
#include "ProcessTable.h"
#include "TfmMain.h"
#include "Timer.h"
#include "tDependencyWindow.h"

QString TfmMain::SensorModelCode(int row) const {
    const QTreeWidgetItem* item = lvSensors ? lvSensors->topLevelItem(row) : nullptr;
    return item ? item->text(1) : QString();
}

QString TfmMain::ChannelSensorName(const QString& model, int channel) const {
    return GetDeviceByChannel(channel) ? SensorOfChannel(model, channel) : QString();
}

bool TfmMain::PacketClockRunning() const {
    return tmStartTime && tmStartTime->Enabled();
}

bool TfmMain::MeasurementRunning() const {
    const QAction* stop = alMain ? acMeasureStop : nullptr;
    return stop && stop->isEnabled();
}

bool TfmMain::CurveContinued() const {
    const QAction* next = alMain ? acServiceContinue : nullptr;
    return next && next->isChecked();
}

void TfmMain::StopMeasurement() {
    if (alMain) alMain->Execute(acMeasureStop);
}

void TfmMain::ShowDataProcessing() {
    // As "Обработка" does, without taking the keyboard from the window the user works in.
    if (!alMain) return;
    const bool before = std::exchange(processQuietly_, true);
    alMain->Execute(acDataProcess);
    processQuietly_ = before;
}

// The main window as the measurement run's site.

bool TfmMain::RunStopAvailable() const {
    return acMeasureStop->isEnabled();
}

void TfmMain::StopRun() {
    alMain->Execute(acMeasureStop);
}

void TfmMain::ShowElapsed(uint32_t tenths) {
    // Asked for with every device's packets; the panel changes with each tenth of a second.
    if (tenths == shownTenths_) return;
    SetPanelText(3, ElapsedText(tenths));
    shownTenths_ = tenths;
}

tDependencyWindow* TfmMain::RunDependencyWindow(bool make) {
    // In chapter 1 the dependency window of the one-against-another modes is made when missing.
    return dynamic_cast<tDependencyWindow*>(make ? GetPreProcessWindow() : PreProcessWindow.data());
}

tProcessTableSite* TfmMain::RunTable() const {
    return ProcessWindow ? ProcessTableSite() : nullptr;
}

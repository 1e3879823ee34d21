// The measurement window classes the program has: every class of the dispatch table, with the
// constructor its row names, and the hooks through which those windows reach the main window.
#include "Device.h"
#include "StringList.h"
#include "TfmBX.h"
#include "TfmL947.h"
#include "TfmMain.h"
#include "TfmMultiSensor.h"
#include "tAutoAdd.h"
#include "tSensorWindowFactory.h"
#include "tSensorWindowTable.h"

void RegisterSensorWindowClasses(tSensorWindowFactory& factory) {
    for (const tSensorWindowRow& row : tSensorWindowTable::Rows())
        factory.Register(row.ClassName, row.Create);
    // The window of devices that stream several quantities at once asks after the device behind it.
    TfmMultiSensor::FindLink = [](QWidget* owner, int tag, TfmMultiSensor::tLink& link) {
        auto* main = qobject_cast<TfmMain*>(owner);
        const tDevice* device = main ? main->GetDeviceByChannel(tag) : nullptr;
        if (!device) return false;
        link.name = device->GetInfoName();
        link.ports = device->GetPortCount(true);
        link.running = device->IsRunning();
        return true;
    };
    // Automatic adding is offered while the experiment's processing asks for it ("UseAutoAdd").
    tAutoAdd::Option = [](QWidget* owner) {
        auto* main = qobject_cast<TfmMain*>(owner);
        return main && main->ProcessWindow &&
               strlist::Value(main->CurrentExperiment().Process, QStringLiteral("UseAutoAdd")).toUpper() ==
                   QLatin1String("TRUE");
    };
    // The position window's averages go to the induction-versus-distance window when that is the
    // dependency window.
    TfmL947::DistanceWindow = [](QWidget* owner) -> TfmBX* {
        auto* main = qobject_cast<TfmMain*>(owner);
        return main ? qobject_cast<TfmBX*>(main->PreProcessWindow.data()) : nullptr;
    };
}

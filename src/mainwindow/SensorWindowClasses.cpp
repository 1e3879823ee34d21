// The measurement window classes the program has, by the class names of the dispatch table (every
// class the table names), and the plain window of each stream family for a class name without a
// window of its own. A new window class adds its line here.
#include "Device.h"
#include "StringList.h"
#include "TfmCalibratedSensor.h"
#include "TfmD077.h"
#include "TfmD047.h"
#include "TfmD147.h"
#include "TfmD149.h"
#include "TfmD941.h"
#include "TfmD947.h"
#include "TfmF647.h"
#include "TfmL647.h"
#include "TfmDatAMeasureMDI.h"
#include "TfmDatSensor.h"
#include "TfmF147.h"
#include "TfmF547.h"
#include "TfmF549.h"
#include "TfmF749.h"
#include "TfmG047.h"
#include "TfmG072.h"
#include "TfmG079.h"
#include "TfmG647.h"
#include "TfmG547.h"
#include "TfmG577.h"
#include "TfmG746.h"
#include "TfmG747.h"
#include "TfmG749.h"
#include "TfmKF47.h"
#include "TfmL247.h"
#include "TfmL147V2.h"
#include "TfmL149.h"
#include "TfmL199.h"
#include "TfmL947.h"
#include "TfmKF49.h"
#include "TfmL547.h"
#include "TfmMagnetSensor.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmMultiSensor.h"
#include "TfmW747.h"
#include "TfmW749.h"
#include "TfmN747.h"
#include "TfmN749.h"
#include "TfmO747.h"
#include "TfmPlainBinStream.h"
#include "TfmPlainDatStream.h"
#include "TfmR746.h"
#include "TfmR747.h"
#include "TfmR140.h"
#include "TfmR273.h"
#include "TfmR564.h"
#include "TfmR447.h"
#include "TfmR773.h"
#include "TfmR777.h"
#include "TfmQ646.h"
#include "TfmS042.h"
#include "TfmS047.h"
#include "TfmS617.h"
#include "TfmS747.h"
#include "TfmT747.h"
#include "TfmU076.h"
#include "TfmU747.h"
#include "TfmU940.h"
#include "TfmU947.h"
#include "TfmU949.h"
#include "TfmUnknown.h"
#include "TfmV007.h"
#include "TfmV047.h"
#include "TfmV0U9.h"
#include "TfmV610.h"
#include "TfmV647.h"
#include "TfmV843.h"
#include "TfmV649.h"
#include "TfmV664.h"
#include "TfmV6UU.h"
#include "TfmV999.h"
#include "TfmF727.h"
#include "TfmF729.h"
#include "TfmJ449.h"
#include "TfmR611.h"
#include "TfmR613.h"
#include "TfmR61U.h"
#include "TfmS647.h"
#include "TfmU079.h"
#include "TfmG947.h"
#include "TfmL747.h"
#include "TfmS947.h"
#include "TfmBX.h"
#include "TfmX744.h"
#include "TfmV949.h"
#include "TfmY747.h"
#include "tAutoAdd.h"
#include "tSensorWindowFactory.h"

void RegisterSensorWindowClasses(tSensorWindowFactory& factory) {
    factory.Register(QStringLiteral("TfmMeasureMDI"),
                     [](QWidget* owner) { return new TfmMeasureMDI(owner); });
    factory.SetFamilyFallback(tWindowFamily::Measure,
                              [](QWidget* owner) { return new TfmMeasureMDI(owner); });
    // The stream families: one plot, a line per channel against time (the calibrated families too).
    factory.SetFamilyFallback(tWindowFamily::Bin,
                              [](QWidget* owner) { return new TfmPlainBinStream(owner); });
    factory.SetFamilyFallback(tWindowFamily::Dat,
                              [](QWidget* owner) { return new TfmPlainDatStream(owner); });
    // The calibrated sensor base, also the calibrated family's plain window.
    factory.Register(QStringLiteral("TfmCalibratedSensor"),
                     [](QWidget* owner) { return new TfmCalibratedSensor(owner); });
    factory.SetFamilyFallback(tWindowFamily::Calibrated,
                              [](QWidget* owner) { return new TfmCalibratedSensor(owner); });
    // The calibrated sensor models' own windows; a numeric model code that no window takes opens the
    // plain value window.
    factory.Register(QStringLiteral("TfmF549"), [](QWidget* owner) { return new TfmF549(owner); });
    factory.Register(QStringLiteral("TfmG047"), [](QWidget* owner) { return new TfmG047(owner); });
    factory.Register(QStringLiteral("TfmMagnetSensor"),
                     [](QWidget* owner) { return new TfmMagnetSensor(owner); });
    factory.Register(QStringLiteral("TfmN747"), [](QWidget* owner) { return new TfmN747(owner); });
    factory.Register(QStringLiteral("TfmN749"), [](QWidget* owner) { return new TfmN749(owner); });
    factory.Register(QStringLiteral("TfmO747"), [](QWidget* owner) { return new TfmO747(owner); });
    factory.Register(QStringLiteral("TfmQ646"), [](QWidget* owner) { return new TfmQ646(owner); });
    factory.Register(QStringLiteral("TfmS042"), [](QWidget* owner) { return new TfmS042(owner); });
    factory.Register(QStringLiteral("TfmS047"), [](QWidget* owner) { return new TfmS047(owner); });
    factory.Register(QStringLiteral("TfmS747"), [](QWidget* owner) { return new TfmS747(owner); });
    factory.Register(QStringLiteral("TfmU940"), [](QWidget* owner) { return new TfmU940(owner); });
    factory.Register(QStringLiteral("TfmU947"), [](QWidget* owner) { return new TfmU947(owner); });
    factory.Register(QStringLiteral("TfmU949"), [](QWidget* owner) { return new TfmU949(owner); });
    factory.Register(QStringLiteral("TfmUnknown"), [](QWidget* owner) { return new TfmUnknown(owner); });
    factory.Register(QStringLiteral("TfmV647"), [](QWidget* owner) { return new TfmV647(owner); });
    factory.Register(QStringLiteral("TfmV649"), [](QWidget* owner) { return new TfmV649(owner); });
    factory.Register(QStringLiteral("TfmV664"), [](QWidget* owner) { return new TfmV664(owner); });
    factory.Register(QStringLiteral("TfmV6UU"), [](QWidget* owner) { return new TfmV6UU(owner); });
    // The hub window of devices that stream several quantities at once.
    factory.Register(QStringLiteral("TfmMultiSensor"), [](QWidget* owner) { return new TfmMultiSensor(owner); });
    TfmMultiSensor::FindLink = [](QWidget* owner, int tag, TfmMultiSensor::tLink& link) {
        auto* main = qobject_cast<TfmMain*>(owner);
        const tDevice* device = main ? main->GetDeviceByChannel(tag) : nullptr;
        if (!device) return false;
        link.name = device->GetInfoName();
        link.ports = device->GetPortCount(true);
        link.running = device->IsRunning();
        return true;
    };
    // The combined sensors' windows on the same percent plot.
    factory.Register(QStringLiteral("TfmW747"), [](QWidget* owner) { return new TfmW747(owner); });
    factory.Register(QStringLiteral("TfmW749"), [](QWidget* owner) { return new TfmW749(owner); });
    factory.Register(QStringLiteral("TfmD947"), [](QWidget* owner) { return new TfmD947(owner); });
    factory.Register(QStringLiteral("TfmD047"), [](QWidget* owner) { return new TfmD047(owner); });
    factory.Register(QStringLiteral("TfmD147"), [](QWidget* owner) { return new TfmD147(owner); });
    factory.Register(QStringLiteral("TfmD149"), [](QWidget* owner) { return new TfmD149(owner); });
    factory.Register(QStringLiteral("TfmD941"), [](QWidget* owner) { return new TfmD941(owner); });
    factory.Register(QStringLiteral("TfmF647"), [](QWidget* owner) { return new TfmF647(owner); });
    factory.Register(QStringLiteral("TfmL647"), [](QWidget* owner) { return new TfmL647(owner); });
    // The windows that take a setting the user enters.
    factory.Register(QStringLiteral("TfmF547"), [](QWidget* owner) { return new TfmF547(owner); });
    factory.Register(QStringLiteral("TfmU747"), [](QWidget* owner) { return new TfmU747(owner); });
    factory.Register(QStringLiteral("TfmL247"), [](QWidget* owner) { return new TfmL247(owner); });
    factory.Register(QStringLiteral("TfmF147"), [](QWidget* owner) { return new TfmF147(owner); });
    factory.Register(QStringLiteral("TfmG647"), [](QWidget* owner) { return new TfmG647(owner); });
    factory.Register(QStringLiteral("TfmV843"), [](QWidget* owner) { return new TfmV843(owner); });
    tAutoAdd::Option = [](QWidget* owner) {
        auto* main = qobject_cast<TfmMain*>(owner);
        return main && main->ProcessWindow &&
               strlist::Value(main->CurrentExperiment().Process, QStringLiteral("UseAutoAdd")).toUpper() ==
                   QLatin1String("TRUE");
    };
    // The two-state sensors.
    factory.Register(QStringLiteral("TfmG746"), [](QWidget* owner) { return new TfmG746(owner); });
    factory.Register(QStringLiteral("TfmG749"), [](QWidget* owner) { return new TfmG749(owner); });
    factory.Register(QStringLiteral("TfmG747"), [](QWidget* owner) { return new TfmG747(owner); });
    factory.Register(QStringLiteral("TfmG547"), [](QWidget* owner) { return new TfmG547(owner); });
    factory.Register(QStringLiteral("TfmG577"), [](QWidget* owner) { return new TfmG577(owner); });
    // The two-quantity sensors.
    factory.Register(QStringLiteral("TfmS617"), [](QWidget* owner) { return new TfmS617(owner); });
    factory.Register(QStringLiteral("TfmKF47"), [](QWidget* owner) { return new TfmKF47(owner); });
    factory.Register(QStringLiteral("TfmT747"), [](QWidget* owner) { return new TfmT747(owner); });
    factory.Register(QStringLiteral("TfmD077"), [](QWidget* owner) { return new TfmD077(owner); });
    factory.Register(QStringLiteral("TfmV999"), [](QWidget* owner) { return new TfmV999(owner); });
    // The oscilloscopes.
    factory.Register(QStringLiteral("TfmY747"), [](QWidget* owner) { return new TfmY747(owner); });
    factory.Register(QStringLiteral("TfmL149"), [](QWidget* owner) { return new TfmL149(owner); });
    factory.Register(QStringLiteral("TfmL199"), [](QWidget* owner) { return new TfmL199(owner); });
    factory.Register(QStringLiteral("TfmL147V2"), [](QWidget* owner) { return new TfmL147V2(owner); });
    factory.Register(QStringLiteral("TfmV949"), [](QWidget* owner) { return new TfmV949(owner); });
    // The single-line windows, the two sub-channel meters and the force and displacement rig.
    factory.Register(QStringLiteral("TfmDatSensor"), [](QWidget* owner) { return new TfmDatSensor(owner); });
    factory.Register(QStringLiteral("TfmG079"), [](QWidget* owner) { return new TfmG079(owner); });
    factory.Register(QStringLiteral("TfmG072"), [](QWidget* owner) { return new TfmG072(owner); });
    factory.Register(QStringLiteral("TfmF749"), [](QWidget* owner) { return new TfmF749(owner); });
    factory.Register(QStringLiteral("TfmV610"), [](QWidget* owner) { return new TfmV610(owner); });
    factory.Register(QStringLiteral("TfmKF49"), [](QWidget* owner) { return new TfmKF49(owner); });
    // The hub's analog inputs, the weather station and the sixteen-channel force sensor.
    factory.Register(QStringLiteral("TfmDatAMeasureMDI"),
                     [](QWidget* owner) { return new TfmDatAMeasureMDI(owner); });
    factory.Register(QStringLiteral("TfmL547"), [](QWidget* owner) { return new TfmL547(owner); });
    factory.Register(QStringLiteral("TfmX744"), [](QWidget* owner) { return new TfmX744(owner); });
    // The ion meters.
    factory.Register(QStringLiteral("TfmV047"), [](QWidget* owner) { return new TfmV047(owner); });
    factory.Register(QStringLiteral("TfmV007"), [](QWidget* owner) { return new TfmV007(owner); });
    factory.Register(QStringLiteral("TfmV0U9"), [](QWidget* owner) { return new TfmV0U9(owner); });
    // The sensors asked whether they are ready (with the optical sensors' tuning), the CO2 sensor and
    // the heating and power unit.
    factory.Register(QStringLiteral("TfmR61U"), [](QWidget* owner) { return new TfmR61U(owner); });
    factory.Register(QStringLiteral("TfmR611"), [](QWidget* owner) { return new TfmR611(owner); });
    factory.Register(QStringLiteral("TfmR613"), [](QWidget* owner) { return new TfmR613(owner); });
    factory.Register(QStringLiteral("TfmS647"), [](QWidget* owner) { return new TfmS647(owner); });
    factory.Register(QStringLiteral("TfmU079"), [](QWidget* owner) { return new TfmU079(owner); });
    factory.Register(QStringLiteral("TfmJ449"), [](QWidget* owner) { return new TfmJ449(owner); });
    // The motion sensors.
    factory.Register(QStringLiteral("TfmR747"), [](QWidget* owner) { return new TfmR747(owner); });
    factory.Register(QStringLiteral("TfmR746"), [](QWidget* owner) { return new TfmR746(owner); });
    factory.Register(QStringLiteral("TfmR777"), [](QWidget* owner) { return new TfmR777(owner); });
    factory.Register(QStringLiteral("TfmR773"), [](QWidget* owner) { return new TfmR773(owner); });
    factory.Register(QStringLiteral("TfmR447"), [](QWidget* owner) { return new TfmR447(owner); });
    factory.Register(QStringLiteral("TfmR273"), [](QWidget* owner) { return new TfmR273(owner); });
    // The stream windows of temperature, mass, syringe volume, rotation and humidity.
    factory.Register(QStringLiteral("TfmF727"), [](QWidget* owner) { return new TfmF727(owner); });
    factory.Register(QStringLiteral("TfmF729"), [](QWidget* owner) { return new TfmF729(owner); });
    factory.Register(QStringLiteral("TfmQ947"), [](QWidget* owner) { return new TfmQ947(owner); });
    factory.Register(QStringLiteral("TfmL747"), [](QWidget* owner) { return new TfmL747(owner); });
    factory.Register(QStringLiteral("TfmG947"), [](QWidget* owner) { return new TfmG947(owner); });
    factory.Register(QStringLiteral("TfmS947"), [](QWidget* owner) { return new TfmS947(owner); });
    // The position window with its drive, the photometer, the turbidity and the air-quality windows.
    factory.Register(QStringLiteral("TfmL947"), [](QWidget* owner) { return new TfmL947(owner); });
    factory.Register(QStringLiteral("TfmR140"), [](QWidget* owner) { return new TfmR140(owner); });
    factory.Register(QStringLiteral("TfmR564"), [](QWidget* owner) { return new TfmR564(owner); });
    factory.Register(QStringLiteral("TfmU076"), [](QWidget* owner) { return new TfmU076(owner); });
    // The position window's averages go to the induction-versus-distance window when that is the
    // dependency window.
    TfmL947::DistanceWindow = [](QWidget* owner) -> TfmBX* {
        auto* main = qobject_cast<TfmMain*>(owner);
        return main ? qobject_cast<TfmBX*>(main->PreProcessWindow.data()) : nullptr;
    };
}

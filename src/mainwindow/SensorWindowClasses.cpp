// The measurement window classes the program has, by the class names of the dispatch table, and the
// plain window of each stream family for the classes still missing. A new window class adds its line
// here.
#include "StringList.h"
#include "TfmCalibratedSensor.h"
#include "TfmDatAMeasureMDI.h"
#include "TfmG547.h"
#include "TfmG577.h"
#include "TfmG746.h"
#include "TfmG747.h"
#include "TfmG749.h"
#include "TfmL547.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmPlainBinStream.h"
#include "TfmPlainDatStream.h"
#include "TfmX744.h"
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
    // The calibrated sensor base stands in for its model windows and for the two last-resort rows.
    factory.Register(QStringLiteral("TfmCalibratedSensor"),
                     [](QWidget* owner) { return new TfmCalibratedSensor(owner); });
    factory.SetFamilyFallback(tWindowFamily::Calibrated,
                              [](QWidget* owner) { return new TfmCalibratedSensor(owner); });
    TfmCalibratedSensor::AutoAddOption = [](QWidget* owner) {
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
    // The hub's analog inputs, the weather station and the sixteen-channel force sensor.
    factory.Register(QStringLiteral("TfmDatAMeasureMDI"),
                     [](QWidget* owner) { return new TfmDatAMeasureMDI(owner); });
    factory.Register(QStringLiteral("TfmL547"), [](QWidget* owner) { return new TfmL547(owner); });
    factory.Register(QStringLiteral("TfmX744"), [](QWidget* owner) { return new TfmX744(owner); });
}

// The measurement window classes the program has, by the class names of the dispatch table, and the
// plain window of each stream family for the classes still missing. A new window class adds its line
// here.
#include "TfmMeasureMDI.h"
#include "tSensorWindowFactory.h"

void RegisterSensorWindowClasses(tSensorWindowFactory& factory) {
    factory.Register(QStringLiteral("TfmMeasureMDI"),
                     [](QWidget* owner) { return new TfmMeasureMDI(owner); });
    factory.SetFamilyFallback(tWindowFamily::Measure,
                              [](QWidget* owner) { return new TfmMeasureMDI(owner); });
}

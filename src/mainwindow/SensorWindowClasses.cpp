// The measurement window classes the program has, by the class names of the dispatch table, and the
// plain window of each stream family for the classes still missing. A new window class adds its line
// here.
#include "TfmMeasureMDI.h"
#include "TfmPlainBinStream.h"
#include "TfmPlainDatStream.h"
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
}

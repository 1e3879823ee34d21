#pragma once
// Constructs the measurement window of a dispatch row. Window classes register their constructors by
// class name (the program's factory takes each row's own); a class that has none opens as the window
// set for its family, and a family without one as that of the family it is built on, down to
// TfmMeasureMDI. Every window is constructed with the main window as owner.
#include <QString>
#include <functional>
#include <map>

#include "tSensorWindowTable.h"

class QWidget;
class TfmMeasureMDI;

class tSensorWindowFactory {
public:
    using Constructor = std::function<TfmMeasureMDI*(QWidget* owner)>;

    // The program's factory, with the classes of RegisterSensorWindowClasses: those of the dispatch table.
    static tSensorWindowFactory& Instance();

    void Register(const QString& className, Constructor constructor);
    // The window a class of this family opens while the class itself has no constructor.
    void SetFamilyFallback(tWindowFamily family, Constructor constructor);

    // The window for a class of the family (never null; a constructor may raise).
    TfmMeasureMDI* Create(const QString& className, tWindowFamily family, QWidget* owner) const;
    // The class whose window Create makes: className itself, or the family base that stands in for it.
    QString OpenedClass(const QString& className, tWindowFamily family) const;

private:
    const Constructor* Find(const QString& className, tWindowFamily family, QString* opened) const;

    std::map<QString, Constructor> classes_;
    std::map<tWindowFamily, Constructor> fallbacks_;
};

// Registers the window classes the program has, each dispatch row's with the row's constructor, and
// sets those windows' hooks (SensorWindowClasses.cpp).
void RegisterSensorWindowClasses(tSensorWindowFactory& factory);

#pragma once
// Constructs the measurement window of a dispatch row. Window classes register their constructors by
// class name (the program's factory takes each row's own); a class that has none opens as the plain
// TfmMeasureMDI. Every window is constructed with the main window as owner.
#include <QString>
#include <functional>
#include <map>

class QWidget;
class TfmMeasureMDI;

class tSensorWindowFactory {
public:
    using Constructor = std::function<TfmMeasureMDI*(QWidget* owner)>;

    // The program's factory, with the classes of RegisterSensorWindowClasses: those of the dispatch table.
    static tSensorWindowFactory& Instance();

    void Register(const QString& className, Constructor constructor);

    // The window of the class (never null; a constructor may raise).
    TfmMeasureMDI* Create(const QString& className, QWidget* owner) const;
    // The class whose window Create makes: className itself, or TfmMeasureMDI when it has no constructor.
    QString OpenedClass(const QString& className) const;

private:
    const Constructor* Find(const QString& className) const;

    std::map<QString, Constructor> classes_;
};

// Registers the window classes the program has, each dispatch row's with the row's constructor, and
// sets those windows' hooks (SensorWindowClasses.cpp).
void RegisterSensorWindowClasses(tSensorWindowFactory& factory);

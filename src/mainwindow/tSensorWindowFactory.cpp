/*
 * Keeps constructors in a map by class name; Create and OpenedClass both ask Find, so an
 * unregistered class and an empty constructor fall back alike.
 */
#include "tSensorWindowFactory.h"

#include "TfmMeasureMDI.h"

tSensorWindowFactory& tSensorWindowFactory::Instance() {
    // The static is set only after registration has finished, so callers get the factory already
    // filled; it is never deleted.
    static tSensorWindowFactory* factory = [] {
        auto* f = new tSensorWindowFactory;
        RegisterSensorWindowClasses(*f);
        return f;
    }();
    return *factory;
}

void tSensorWindowFactory::Register(const QString& className, Constructor constructor) {
    classes_[className] = std::move(constructor);
}

const tSensorWindowFactory::Constructor* tSensorWindowFactory::Find(const QString& className) const {
    auto it = classes_.find(className);
    return it != classes_.end() && it->second ? &it->second : nullptr;
}

QString tSensorWindowFactory::OpenedClass(const QString& className) const {
    return Find(className) ? className : QStringLiteral("TfmMeasureMDI");
}

TfmMeasureMDI* tSensorWindowFactory::Create(const QString& className, QWidget* owner) const {
    if (const Constructor* c = Find(className))
        if (TfmMeasureMDI* w = (*c)(owner)) return w;
    // Reached also when a registered constructor returns null.
    return new TfmMeasureMDI(owner);
}

#include "tSensorWindowFactory.h"

#include "TfmMeasureMDI.h"

namespace {

// The family a family's base class is built on; Measure is the root.
tWindowFamily Parent(tWindowFamily family) {
    switch (family) {
        case tWindowFamily::Calibrated:
            return tWindowFamily::DatC;
        case tWindowFamily::DatC:
            return tWindowFamily::Dat;
        default:
            return tWindowFamily::Measure;
    }
}

}  // namespace

tSensorWindowFactory& tSensorWindowFactory::Instance() {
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

void tSensorWindowFactory::SetFamilyFallback(tWindowFamily family, Constructor constructor) {
    fallbacks_[family] = std::move(constructor);
}

const tSensorWindowFactory::Constructor* tSensorWindowFactory::Find(const QString& className,
                                                                    tWindowFamily family,
                                                                    QString* opened) const {
    if (auto it = classes_.find(className); it != classes_.end() && it->second) {
        *opened = className;
        return &it->second;
    }
    for (tWindowFamily f = family;; f = Parent(f)) {
        if (auto it = fallbacks_.find(f); it != fallbacks_.end() && it->second) {
            *opened = tSensorWindowTable::FamilyClass(f);
            return &it->second;
        }
        if (f == tWindowFamily::Measure) break;
    }
    *opened = tSensorWindowTable::FamilyClass(tWindowFamily::Measure);
    return nullptr;
}

QString tSensorWindowFactory::OpenedClass(const QString& className, tWindowFamily family) const {
    QString opened;
    Find(className, family, &opened);
    return opened;
}

TfmMeasureMDI* tSensorWindowFactory::Create(const QString& className, tWindowFamily family,
                                            QWidget* owner) const {
    QString opened;
    if (const Constructor* c = Find(className, family, &opened))
        if (TfmMeasureMDI* w = (*c)(owner)) return w;
    return new TfmMeasureMDI(owner);
}

#pragma once
// A driver library loaded once per process on first use (the FTDI driver, the Bluetooth LE library):
// the one instance of T, made by GetInstance and ended by FreeInstance, holding the loaded library,
// none while the library cannot be used.
#include <QString>
#include <memory>

#include "Library.h"

template <class T>
class tLibrarySingleton {
public:
    static T* GetInstance() {
        if (!instance_) instance_ = new T();
        return instance_;
    }
    static void FreeInstance() {
        delete instance_;
        instance_ = nullptr;
    }
    bool IsLoaded() const { return Library != nullptr; }

protected:
    tLibrarySingleton() = default;
    ~tLibrarySingleton() = default;
    // Loads the library file; raises Exception with the system's reason when it cannot be loaded.
    const tLibrary& Load(const char* fileName) {
        Library = std::make_unique<tLibrary>(QString::fromLatin1(fileName));
        return *Library;
    }
    // The library dropped: the reason and that the transport (off) cannot be used go into the log, or,
    // while no log exists yet, into the library warning.
    void Unload(const QString& off, const QString& reason) {
        Library.reset();
        ReportLibraryOff(off, reason);
    }

    std::unique_ptr<tLibrary> Library;

private:
    static inline T* instance_ = nullptr;
};

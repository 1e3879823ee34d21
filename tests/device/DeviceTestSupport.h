#pragma once
// Shared by the device tests: a debug log in the test's program folder, and the stand-in libraries
// laid beside the program.
#include <dlfcn.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AppParams.h"
#include "Cp1251.h"
#include "LogFile.h"
#include "TestFolder.h"

// Switches the debug log on for the test's life and reads back what was written.
class TestLog {
public:
    explicit TestLog(const TestFolder& folder) : path_(folder.Path(QStringLiteral("tarvel.log"))) {
        tAppParams::GetInstance().SetArguments({QStringLiteral("-LOG")});
        log_ = new tLogFile(path_);
        previous_ = LogFile;
        LogFile = log_;
    }
    ~TestLog() {
        LogFile = previous_;
        delete log_;
        tAppParams::GetInstance().SetArguments({});
    }
    QString Text() const {
        log_->Flush();  // the log writes its lines in blocks
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? cp1251::Decode(f.readAll()) : QString();
    }

private:
    QString path_;
    tLogFile* log_ = nullptr;
    tLogFile* previous_ = nullptr;
};

// The message of a device that cannot be opened, as the user reads it: the device's path or id and the
// system's reason.
inline QString OpenRefused(const QString& device, const QString& reason) {
    return QStringLiteral("Невозможно открыть устройство '") + device +
           QStringLiteral("'.\r\nСистема сообщает: ") + reason;
}

// Copies a built stand-in library into the program folder under its own file name.
inline bool InstallStandIn(const TestFolder& folder, const QString& builtFile, const QString& asName) {
    QFile::remove(folder.Path(asName));
    return QFile::copy(builtFile, folder.Path(asName));
}

// The line state the stand-in FTDI library of a program folder keeps for one device: baud, RTS,
// break, latency, in size, out size, read time-out, open (the first count of these), and as a ninth
// the bytes its last receive purge dropped.
inline std::vector<uint32_t> StandInLineState(const TestFolder& folder, uint32_t location, int count = 8) {
    void* h =
        dlopen(folder.Path(QStringLiteral("libftd2xx.so")).toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    auto f = reinterpret_cast<int (*)(uint32_t, uint32_t*, int)>(h ? dlsym(h, "SimLineState") : nullptr);
    if (h) dlclose(h);
    std::vector<uint32_t> v(static_cast<size_t>(count));
    if (f) f(location, v.data(), count);
    return v;
}

// The calls the stand-in FTDI library of a program folder took on one device since it was last
// opened, oldest first: "name" or "name:value" (see SimCallLog).
inline std::vector<std::string> StandInCalls(const TestFolder& folder, uint32_t location) {
    void* h =
        dlopen(folder.Path(QStringLiteral("libftd2xx.so")).toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    auto f = reinterpret_cast<int (*)(uint32_t, char*, int)>(h ? dlsym(h, "SimCallLog") : nullptr);
    if (h) dlclose(h);
    std::vector<std::string> calls;
    if (!f) return calls;
    std::string text(static_cast<size_t>(std::max(f(location, nullptr, 0), 0)) + 1, '\0');
    f(location, text.data(), static_cast<int>(text.size()));
    for (size_t at = 0, end; (end = text.find(' ', at)) != std::string::npos; at = end + 1)
        calls.push_back(text.substr(at, end - at));
    return calls;
}

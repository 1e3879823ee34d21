/*
 * Loads a shared library, looks up its functions and turns failures into Exceptions with the
 * loader's reason. Callers that go on without the library report it through ReportLibraryOff,
 * which picks the log or the warning.
 */
#include "Library.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <atomic>
#include <cstdio>

#include "Exceptions.h"
#include "LogFile.h"
#include "Paths.h"
#include "StringTable.h"

namespace {
std::atomic<tLibraryWarning> g_warning{nullptr};

QString LastDlError() {
    // dlerror clears its message as it returns it, so it is called once and the result kept.
    const char* e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown error");
}
}  // namespace

QString tLibrary::ResolvePath(const QString& fileName) {
    if (fileName.contains(u'/')) return fileName;
    const QString local = ProgramFile(fileName);
    if (QFileInfo(local).isFile()) return local;
    return fileName;
}

tLibrary::tLibrary(const QString& fileName) : fileName_(fileName) {
    // Drops any older error, so the reason reported below belongs to this load.
    dlerror();
    handle_ = dlopen(ResolvePath(fileName).toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw Exception(LoadStr(6135) + fileName + LoadStr(6136) + LastDlError());
}

tLibrary::~tLibrary() {
    if (handle_ && dlclose(handle_) == 0) handle_ = nullptr;
}

void* tLibrary::GetProc(const QString& name) const {
    dlerror();
    void* p = handle_ ? dlsym(handle_, name.toLatin1().constData()) : nullptr;
    // A null address counts as a missing function, so a returned pointer is never null.
    if (!p) throw Exception(LoadStr(6137) + name + LoadStr(6138) + fileName_ + LoadStr(6136) + LastDlError());
    return p;
}

void SetLibraryWarningHandler(tLibraryWarning handler) {
    g_warning = handler;
}

void ReportLibraryOff(const QString& off, const QString& reason) {
    if (LogFile) {
        LogFile->WriteLine(reason);
        LogFile->WriteLine(off);
    } else {
        ShowLibraryWarning(off + LoadStr(6139) + reason, LoadStr(20001));
    }
}

void ShowLibraryWarning(const QString& text, const QString& caption) {
    // Loaded once, so the handler tested is the one called even if another thread replaces it.
    if (tLibraryWarning h = g_warning.load()) {
        h(text, caption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

#pragma once
// A shared library loaded at run time, with its functions looked up by name. The file is looked for in
// the program folder first and then by the system's search, never in the current directory.
#include <QString>

class tLibrary {
public:
    // Raises Exception with the system's reason when the library cannot be loaded.
    explicit tLibrary(const QString& fileName);
    virtual ~tLibrary();
    tLibrary(const tLibrary&) = delete;
    tLibrary& operator=(const tLibrary&) = delete;

    operator void*() const { return handle_; }
    // Raises Exception when the library has no such function.
    void* GetProc(const QString& name) const;
    // Binds a function pointer by name; raises as GetProc does.
    template <typename F>
    void Bind(F& function, const char* name) const {
        function = reinterpret_cast<F>(GetProc(QString::fromLatin1(name)));
    }
    QString GetFileName() const { return fileName_; }

    // Where the file is looked for: the program folder's copy when there is one, else the bare name
    // for the system's search (a bare name never searches the current directory).
    static QString ResolvePath(const QString& fileName);

private:
    void* handle_ = nullptr;
    QString fileName_;
};

// The warning shown when a driver library cannot be used and no log exists yet. The device layer has
// no windows: the GUI installs the box; without one the text goes to the standard error.
using tLibraryWarning = void (*)(const QString& text, const QString& caption);
void SetLibraryWarningHandler(tLibraryWarning handler);
void ShowLibraryWarning(const QString& text, const QString& caption);
// A library that cannot be used: the reason, then off (what cannot be used), go into the log; while no
// log exists yet, both into the warning.
void ReportLibraryOff(const QString& off, const QString& reason);

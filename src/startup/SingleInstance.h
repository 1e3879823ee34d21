#pragma once
// One running copy per user session: a lock file in the runtime folder, named by the program's GUID,
// held while the copy runs (the system drops it with the process), and a local socket of the same
// name over which a second start asks the running copy to restore and raise its main window.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class tSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kGuid = "{6F3B2C1A-8D4E-4B7F-9A21-5C0E7D93B4A8}";

    explicit tSingleInstance(const QString& name = QString::fromLatin1(kGuid), QObject* parent = nullptr);
    ~tSingleInstance() override;

    // True when this copy is the one to run. Otherwise the running copy has been asked to restore
    // its window (when it listens yet) and this copy should end. Raises Exception (strings 903 and
    // 1002) when the lock cannot be made at all.
    bool TryRun();
    void Release();

    // Called on the GUI thread when a second start asks for the window.
    std::function<void()> OnRestore;

    QString LockPath() const;
    QString SocketPath() const;

private:
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

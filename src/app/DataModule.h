#pragma once
// The data module: created first and kept for the whole run. It holds the experiment map, the two
// user settings and the database component, which loads its client library when it is created but
// never connects.
#include <QString>
#include <map>

#include "Experiment.h"

// The database component of the data module. Creating it loads the Firebird client library; a
// missing library raises.
class tDatabase {
public:
    static constexpr const char* kDefaultClientLibrary = "libfbclient.so.2";
    explicit tDatabase(const QString& clientLibrary = QString::fromLatin1(kDefaultClientLibrary));
    ~tDatabase();
    tDatabase(const tDatabase&) = delete;
    tDatabase& operator=(const tDatabase&) = delete;

    QString CharacterSet = QStringLiteral("WIN1251");
    QString DatabaseName;
    QString UserName;
    QString Password;  // from the program settings file, never shown or logged
    bool LoginPrompt = false;
    bool Connected = false;

private:
    void* handle_ = nullptr;
};

class TdmMain {
public:
    // Reads the database credential from the program settings file when it exists. A file there that
    // cannot be read (no regular file, larger than the settings bound, no text) is kept in
    // SettingsRefusal.
    explicit TdmMain(const QString& clientLibrary = QString::fromLatin1(tDatabase::kDefaultClientLibrary));
    virtual ~TdmMain();
    TdmMain(const TdmMain&) = delete;
    TdmMain& operator=(const TdmMain&) = delete;

    virtual void Cleanup();

    // Why the program settings file was refused at start, naming it, and that the chapters then stay
    // shut; empty when it was read or is missing. The start shows it in an error box.
    QString SettingsRefusal;

    int UserLevel = 2;
    QString UserName;
    // Looking up an id that is not there inserts a default record.
    std::map<int, tMyExperiment> Experiments;

    tDatabase& dbMain() { return *db_; }

private:
    tDatabase* db_ = nullptr;
};

extern TdmMain* dmMain;

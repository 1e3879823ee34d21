/*
 * Loads the database client library and takes its login from the program's .cfg file, without
 * connecting. A library that fails to load ends TdmMain's construction, while an Exception from
 * the settings only fills SettingsRefusal.
 */
#include "DataModule.h"

#include <dlfcn.h>

#include <QFile>

#include "Exceptions.h"
#include "Paths.h"
#include "Settings.h"
#include "StringTable.h"

TdmMain* dmMain = nullptr;

tDatabase::tDatabase(const QString& clientLibrary) {
    handle_ = ::dlopen(clientLibrary.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // Reading dlerror clears it, so the text is fetched once; it may be null.
        const char* why = ::dlerror();
        throw Exception(LoadStr(6090).arg(clientLibrary, QString::fromLocal8Bit(why ? why : "")));
    }
}

tDatabase::~tDatabase() {
    if (handle_) ::dlclose(handle_);
}

TdmMain::TdmMain(const QString& clientLibrary) {
    db_ = new tDatabase(clientLibrary);
    db_->DatabaseName = QStringLiteral("tarvel.fdb");
    const QString cfg = ChangeFileExt(ProgramPath(), QStringLiteral(".cfg"));
    if (QFile::exists(cfg)) {
        try {
            tSettings settings(cfg, false);
            settings.Load();
            db_->UserName = settings.GetSettingByName(QStringLiteral("DBUser"));
            db_->Password = settings.GetSettingByName(QStringLiteral("DBPassword"));
        } catch (const Exception& e) {
            // The credential is never used for a connection; the chapters cannot open without the
            // file, and the start says why.
            SettingsRefusal = e.Message() + LoadStr(6091);
        }
    }
}

TdmMain::~TdmMain() {
    // Called from a destructor, this runs TdmMain's own Cleanup, not an override; it writes to
    // db_, so it precedes the delete.
    Cleanup();
    delete db_;
}

void TdmMain::Cleanup() {
    if (db_) db_->Connected = false;
}

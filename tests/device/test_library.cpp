// Run-time loading of the driver libraries: the loader's texts, the singletons' load-once rule, and the
// stand-ins loaded through the same path as the real libraries.
#include <gtest/gtest.h>

#include "BLELibrary.h"
#include "DeviceTestSupport.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "Library.h"

namespace {

// Kept at namespace scope so that a test can still read what the handler received after
// GetInstance has returned.
QString g_warningText, g_warningCaption;
void RecordWarning(const QString& text, const QString& caption) {
    g_warningText = text;
    g_warningCaption = caption;
}

// Frees both singletons however the test ends, a failed ASSERT included, so a loaded or failed
// library does not carry over into the next test. Declare it after the TestFolder: locals are
// destroyed in reverse order, so the libraries go while their folder still exists.
struct FreeLibraries {
    ~FreeLibraries() {
        tFTDILibrary::FreeInstance();
        tBLELibrary::FreeInstance();
    }
};

}  // namespace

TEST(Library, MissingFileAndMissingFunctionRaiseTheLoaderTexts) {
    TestFolder folder;
    try {
        tLibrary lib(QStringLiteral("libtarvel-none.so"));
        FAIL() << "loaded a missing library";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
            "Системная ошибка : Невозможно загрузить библиотеку libtarvel-none.so.\r\nПричина: ")))
            << e.Message().toStdString();
        // The prefix checked above is exactly 80 characters long, counting the line break and the
        // final space, so a length above 80 means at least one character of the reason.
        EXPECT_GT(e.Message().size(), 80);  // the system's reason follows
    }
    ASSERT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_FTDI), QStringLiteral("libftd2xx.so")));
    tLibrary lib(QStringLiteral("libftd2xx.so"));
    EXPECT_NE(static_cast<void*>(lib), nullptr);
    // The name comes back as it was given, without the folder it was found in.
    EXPECT_EQ(lib.GetFileName(), QStringLiteral("libftd2xx.so"));
    EXPECT_NE(lib.GetProc(QStringLiteral("FT_W32_ReadFile")), nullptr);
    try {
        // A missing function raises an exception; the caller gets no null pointer to check.
        lib.GetProc(QStringLiteral("FT_Nothing"));
        FAIL() << "found a missing function";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Системная ошибка : Невозможно получить адрес процедуры "
                                                  "FT_Nothing из библиотеки libftd2xx.so.\r\nПричина: ")))
            << e.Message().toStdString();
    }
}

TEST(Library, ProgramFolderFirstAndNeverTheCurrentDirectory) {
    TestFolder folder;
    // With no such file in the program folder the name comes back unchanged, which leaves the
    // search to the system's loader.
    EXPECT_EQ(tLibrary::ResolvePath(QStringLiteral("libx.so")), QStringLiteral("libx.so"));
    // One byte of text is enough here: resolving a path looks for the file but does not load it.
    folder.Write(QStringLiteral("libx.so"), "x");
    EXPECT_EQ(tLibrary::ResolvePath(QStringLiteral("libx.so")), folder.Path(QStringLiteral("libx.so")));
}

TEST(FTDILibrary, MissingLibraryIsNotRetriedUntilFreed) {
    TestFolder folder;
    FreeLibraries cleanup;
    TestLog log(folder);
    // GetInstance returns an object even when loading failed, so callers must ask IsLoaded before
    // using its functions.
    tFTDILibrary* lib = tFTDILibrary::GetInstance();
    EXPECT_FALSE(lib->IsLoaded());
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Невозможно загрузить библиотеку libftd2xx.so.\r\nПричина: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Использование интерфейса FTDI невозможно!")));

    ASSERT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_FTDI), QStringLiteral("libftd2xx.so")));
    // The library is in place now, yet the same object still reports the earlier failure. Only
    // FreeInstance discards that result and lets the next GetInstance try again.
    EXPECT_EQ(tFTDILibrary::GetInstance(), lib);
    EXPECT_FALSE(tFTDILibrary::GetInstance()->IsLoaded());
    tFTDILibrary::FreeInstance();
    EXPECT_TRUE(tFTDILibrary::GetInstance()->IsLoaded());
    // Starts at a value other than the expected 0, so the check below proves that the call wrote
    // the count.
    ftdi::DWORD count = 99;
    EXPECT_EQ(tFTDILibrary::GetInstance()->FT_CreateDeviceInfoList(&count), ftdi::FT_OK);
    EXPECT_EQ(count, 0u);  // no device file: no devices
}

TEST(FTDILibrary, LibraryLackingOneFunctionIsNotLoaded) {
    TestFolder folder;
    FreeLibraries cleanup;
    TestLog log(folder);
    ASSERT_TRUE(
        InstallStandIn(folder, QStringLiteral(STANDIN_FTDI_INCOMPLETE), QStringLiteral("libftd2xx.so")));
    EXPECT_FALSE(tFTDILibrary::GetInstance()->IsLoaded());
    EXPECT_TRUE(log.Text().contains(QStringLiteral(
        "Невозможно получить адрес процедуры FT_SetLatencyTimer из библиотеки libftd2xx.so.")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Использование интерфейса FTDI невозможно!")));
}

TEST(FTDILibrary, WithoutLogTheWarningGoesToTheBox) {
    TestFolder folder;
    FreeLibraries cleanup;
    // The warning reaches the handler only when no log is open, so a log left over from another
    // test would make this one meaningless.
    ASSERT_EQ(LogFile, nullptr);
    SetLibraryWarningHandler(RecordWarning);
    g_warningText.clear();
    EXPECT_FALSE(tFTDILibrary::GetInstance()->IsLoaded());
    SetLibraryWarningHandler(nullptr);
    // The box text puts the consequence first and then the loader's full message as the reason.
    EXPECT_TRUE(g_warningText.startsWith(
        QStringLiteral("Использование интерфейса FTDI невозможно!\r\nПричина: Системная ошибка : Невозможно "
                       "загрузить библиотеку libftd2xx.so.")));
    EXPECT_EQ(g_warningCaption, QStringLiteral("Внимание"));
}

TEST(BLELibrary, LoadsAndSwitchesOffWithTheRadio) {
    TestFolder folder;
    FreeLibraries cleanup;
    TestLog log(folder);
    EXPECT_FALSE(tBLELibrary::GetInstance()->IsLoaded());
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Невозможно загрузить библиотеку libwchble.so.")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Использование интерфейса BLE невозможно!")));
    // Drops the failed attempt; without this the library installed next would not be tried.
    tBLELibrary::FreeInstance();

    ASSERT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_BLE), QStringLiteral("libwchble.so")));
    EXPECT_TRUE(tBLELibrary::GetInstance()->IsLoaded());
    tBLELibrary::FreeInstance();

    // The library file is still installed, so this time loading fails because of the radio alone.
    folder.Write(QStringLiteral("tarvel-sim.txt"), "[bluetooth]\nradio=off\n");
    EXPECT_FALSE(tBLELibrary::GetInstance()->IsLoaded());
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Bluetooth не найден!\r\n")));
}

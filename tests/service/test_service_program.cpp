// The real program flashes a simulated hub from the firmware dialog, and takes a language chosen in
// its menu at its next start.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\n";

QByteArray Hub(const QByteArray& extra) {
    return "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\nboot_record = blocks.txt\n" +
           extra + "[sensor]\nport = 0\nstate = NULL\n";
}

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(TARVEL_TEST_DATA "/service/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray Hex(int from, int to) {
    QByteArray out;
    for (int i = from; i < to; ++i) out += QByteArray::number(i, 16).toUpper().rightJustified(2, '0');
    return out;
}

}  // namespace

TEST(ServiceProgram, AFirmwareFileArrivesInTheHubBlockByBlock) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, Hub("")));
    ASSERT_NO_FATAL_FAILURE(program.Write("firmware.s19", Fixture("hundred.s19")));
    // OK in the dialog keeps its file name, ".\firmware.s19" in the program's folder.
    program.Answers = QStringLiteral("1");
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 action acMeasureFlash\n+0 quit\n"));
    EXPECT_EQ(program.Read("blocks.txt"), "4096 " + Hex(0, 56) + "\n4152 " + Hex(56, 100) + "\n-1 00\n");
    EXPECT_TRUE(program.Read("firmware.inc").startsWith("static DWORD Addr = 0x1000;\r\n"));
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 action acMeasureFlash: done"));
}

TEST(ServiceProgram, ARefusedBlockAnsweredNoEndsWithBootFailed) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, Hub("boot_refuse = 2\n")));
    ASSERT_NO_FATAL_FAILURE(program.Write("firmware.s19", Fixture("hundred.s19")));
    program.Answers = QStringLiteral("1 7");
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 action acMeasureFlash\n+0 quit\n"));
    EXPECT_EQ(program.Read("blocks.txt"), "4096 " + Hex(0, 56) + "\n4152 " + Hex(56, 100) + " refused\n");
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_TRUE(boxes.contains(
        "Внимание|53004|Запись по адресу 0x001038, размер данных 44 не удалась\r\nBOOT: Error\r\n"
        "Продолжить?"))
        << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("|Загрузка прошивки не удалась.")) << boxes.toStdString();
}

TEST(ServiceProgram, ALanguageChosenInTheMenuIsInEffectAtTheNextStart) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, Hub("")));
    // The file as the program's build lays it out in its folder.
    QFile english(QStringLiteral(TARVEL_ENGLISH_LNG));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    ASSERT_NO_FATAL_FAILURE(program.Write("English.lng", english.readAll()));

    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n+0 action miFileLanguage1\n+0 state first.json\n+0 quit\n"));
    EXPECT_TRUE(program.Read("boxes.txt")
                    .contains("Внимание|53040|Перезапустите программу, чтобы изменения вступили в силу."));
    EXPECT_TRUE(program.Read("tarvel.cfg").contains("LanguageID=1033"));
    EXPECT_EQ(program.State("first.json")[QStringLiteral("menus")].toArray().first().toString(),
              QStringLiteral("&Файл"));

    // In English the box that asks for the restart is English too.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n+0 state second.json\n+0 action miFileLanguage0\n+0 quit\n"));
    const QJsonArray menus = program.State("second.json")[QStringLiteral("menus")].toArray();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus.first().toString(), QStringLiteral("&File"));
    EXPECT_EQ(menus[1].toString(), QStringLiteral("&Measurements"));
    EXPECT_TRUE(
        program.Read("boxes.txt").contains("Attention|53040|Restart the program to apply the changes."))
        << program.Read("boxes.txt").toStdString();
}

// Each interface language speaks alone from the start screen to a file box, as a person meets them:
// the start screen's texts and a file box's own texts (its caption, labels, buttons and filters) hold no
// Russian letter in English, and no English word in Russian (names of files and their patterns aside).
TEST(ServiceProgram, EachLanguageSpeaksAloneFromTheStartScreenToAFileBox) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, Hub("")));
    QFile english(QStringLiteral(TARVEL_ENGLISH_LNG));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    ASSERT_NO_FATAL_FAILURE(program.Write("English.lng", english.readAll()));
    program.AsAPerson = true;
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    // An English word: three Latin letters or more with a small one, outside a path and a pattern.
    static const QRegularExpression englishWord(
        QStringLiteral("(?<![\\w./*])[A-Za-z]*[a-z][A-Za-z]{2,}(?![\\w./])"));
    static const QRegularExpression names(QStringLiteral("\\([^)]*\\)|\\S*/\\S*"));
    const struct {
        const char* language;  // the menu's item chosen in the run before, as a person does
        const char* firmware;  // the firmware window's caption
        const char* open;      // the file box's caption
        const char* filter;    // its first filter
    } cases[] = {
        {"miFileLanguage1", "Firmware update", "Open", "Firmware files (*.s19)"},
        {"miFileLanguage0", "Обновление прошивки", "Открыть", "Файлы прошивки (*.s19)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_NO_FATAL_FAILURE(
            program.Run(QByteArray("0 wait start\n+0 chapter Физика\n+0 wait listed\n+0 action ") +
                        c.language + "\n+0 wait box\n+0 press OK\n+0 quit\n"));
        ASSERT_NO_FATAL_FAILURE(program.Run(
            QByteArray("0 wait start\n+0 state start.json\n+0 chapter Физика\n"
                       "+0 wait listed\n+0 action acMeasureFlash\n+0 wait box ") +
            c.firmware + "\n+0 press ...\n+0 wait box " + c.open + "\n+0 state box.json\n+0 quit\n"));
        const bool inEnglish = QByteArray(c.open) == "Open";
        // A text that is not the language's.
        auto foreign = [inEnglish](QString text) {
            if (inEnglish) return cyrillic.match(text).hasMatch();
            return englishWord.match(text.remove(names)).hasMatch();
        };
        const QJsonArray start = program.State("start.json")[QStringLiteral("shown")].toArray();
        EXPECT_GE(start.size(), 7);
        for (const QJsonValue& t : start)
            EXPECT_FALSE(foreign(t.toString())) << "start screen: " << t.toString().toStdString();
        QJsonArray shown;
        for (const QJsonValue& b : program.State("box.json")[QStringLiteral("boxes")].toArray())
            if (b[QStringLiteral("caption")].toString() == QString::fromUtf8(c.open))
                shown = b[QStringLiteral("shown")].toArray();
        ASSERT_FALSE(shown.isEmpty()) << program.Read("box.json").toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.filter))) << program.Read("box.json").toStdString();
        for (const QJsonValue& t : shown)
            EXPECT_FALSE(foreign(t.toString())) << "file box: " << t.toString().toStdString();
    }
}

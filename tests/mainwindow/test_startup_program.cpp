// The start-up in the real program: 500 ms after the main window shows, the sensors are found and their
// windows opened, and then the experiment chooser opens. A window whose opening exchange holds the
// program's actions (the blood-pressure sensor D047 loads its calibration table as it opens) must have
// let them go again by the time the chooser's turn comes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SimProgram.h"

namespace {

const QByteArray kSettings =
    "Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\nIgnoreCD=1\r\nExperimentsListFile1=experiments1.txt\r\n";

// The demo's first hub: temperature, voltage and two-state sensors and an empty port.
const QByteArray kFirstHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nname = HUB4\nversion = 2.0\ndate = 01.09.2024\n"
    "serial = 00000100\nports = 4\n"
    "[sensor]\nport = 0\nmodel = F727\nserial = 00000011\ncoding = decimal\nwave = sine\noffset = 22\n"
    "amplitude = 3\nwave_period_ms = 8000\ncaption = Температура\nunits = °C\n"
    "[sensor]\nport = 1\nmodel = V647\nserial = 00000012\ncoding = decimal\nwave = ramp\noffset = 2.5\n"
    "amplitude = 2.5\nwave_period_ms = 4000\ncaption = Напряжение\nunits = В\n"
    "[sensor]\nport = 2\nmodel = G747\nserial = 00000013\ncoding = digital\nwave = square\n"
    "wave_period_ms = 2000\ncaption = Фотоворота\n"
    "[sensor]\nport = 3\nstate = NULL\n";

// A second hub that holds only the blood-pressure sensor, as the demo has it.
const QByteArray kBloodPressureHub =
    "[device]\ntransport = ftdi\nid = 5301\nkind = hub\nname = HUB4\nserial = 00000901\nports = 4\n"
    "[sensor]\nport = 0\nstate = NULL\n"
    "[sensor]\nport = 1\nstate = NULL\n"
    "[sensor]\nport = 2\nmodel = D047\nserial = 00000913\nwave = sine\noffset = 100\namplitude = 20\n"
    "wave_period_ms = 20000\nfreq = 20000\nmin_freq = 1000\ncaption = P\nunits = мм рт. ст.\n"
    "[sensor]\nport = 3\nstate = NULL\n";

}  // namespace

// The chooser the start-up opens takes the scripted choice ("chosen in the open chooser"); had it not
// opened, the wait for it would have timed out.
TEST(StartupProgram, TheChooserOpensOnceTheSensorsAreFoundWithOrWithoutTheBloodPressureSensor) {
    const struct {
        const char* name;
        QByteArray devices;
    } cases[] = {{"first hub", kFirstHub}, {"first hub and D047", kFirstHub + kBloodPressureHub}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, c.devices));
        ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "10=.\\Scenario\\10.ini\r\n"));
        ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
        ASSERT_NO_FATAL_FAILURE(program.Write(
            "Scenario/10.ini",
            "[General]\r\nID=10\r\nName=Free run\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n"));
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait chooser\n"
                        "+0 experiment 10\n"
                        "+0 wait idle\n"
                        "+0 state chosen.json\n"
                        "+0 quit\n"));
        const QByteArray log = program.Read("tarvel.log");
        EXPECT_TRUE(log.contains("Script: +0 experiment 10: chosen in the open chooser"))
            << log.right(2000).toStdString();
        const QJsonObject state = program.State("chosen.json");
        EXPECT_TRUE(state[QStringLiteral("title")].toString().endsWith(QStringLiteral(" - [Free run]")))
            << state[QStringLiteral("title")].toString().toStdString();
        EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
    }
}

// A language file in the program folder that is a link to a file outside it is not offered in the
// language menu: the start names it in one box, and the program goes on in its own language.
TEST(StartupProgram, ALanguageFileLinkedFromOutsideIsNamedAtTheStartAndNotOffered) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kFirstHub));
    QTemporaryDir outside;
    const QString english = QDir(outside.path()).filePath(QStringLiteral("English.lng"));
    ASSERT_TRUE(WriteFile(english, "[Language]\r\nID=1033\r\n[Strings]\r\n20001=Attention\r\n"));
    ASSERT_TRUE(QFile::link(english, program.Path("English.lng")));
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 quit\n"));
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    EXPECT_EQ(boxes.count(QStringLiteral("Файл \"%1\" находится вне папки программы и не будет открыт.")
                              .arg(program.Path("English.lng"))),
              1)
        << boxes.toStdString();
}

namespace {

// Each row's tick against the open windows in a state file: a checked row has one window of its
// channel that is not closing, an unchecked row none. Names the rows that disagree.
QStringList TicksWithoutTheirWindows(const QJsonObject& state) {
    QStringList wrong;
    const QJsonArray rows = state[QStringLiteral("rows")].toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        int open = 0;
        for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
            if (w[QStringLiteral("tag")].toInt(-100) == i && !w[QStringLiteral("closing")].toBool()) ++open;
        const bool checked = rows[i][QStringLiteral("checked")].toBool();
        if (open != (checked ? 1 : 0))
            wrong << QStringLiteral("row %1 %2 with %3 windows")
                         .arg(i)
                         .arg(checked ? QStringLiteral("checked") : QStringLiteral("unchecked"))
                         .arg(open);
    }
    return wrong;
}

void LayFreeRun(SimProgram& program) {
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kFirstHub));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "10=.\\Scenario\\10.ini\r\n"));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    // Only the temperature sensor takes part: the choice unchecks the other rows, closing their windows.
    ASSERT_NO_FATAL_FAILURE(program.Write(
        "Scenario/10.ini", "[General]\r\nID=10\r\nName=Free run\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n"));
}

}  // namespace

// The teacher chooses the experiment in the chooser the start-up opens, which closes the windows of the
// sensors it does not use, and at once ticks the voltage sensor again: its window opens and stays, the
// closed window's late notice leaving the row alone.
TEST(StartupProgram, ARowCheckedAgainRightAfterTheChoiceKeepsItsNewWindow) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayFreeRun(program));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 experiment 10\n"
                    "+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 state rechecked.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 experiment 10: chosen in the open chooser")) << log.right(2000).toStdString();
    EXPECT_TRUE(log.contains("Script: +0 check 1: checked")) << log.right(2000).toStdString();
    const QJsonObject state = program.State("rechecked.json");
    EXPECT_EQ(Rows(state).join(u','), QStringLiteral("0 F727 +,1 V647 +,2 G747 -,3 NULL -"));
    EXPECT_EQ(TicksWithoutTheirWindows(state).join(u','), QString());
}

// Steps due before the start-up's connection has begun wait for the sensor list it makes: the row is
// there to be unchecked, and its window closes.
TEST(StartupProgram, AStepDueBeforeTheStartUpWaitsForTheSensorList) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayFreeRun(program));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 uncheck 1\n"
                    "0 state listed.json\n"
                    "+0 experiment cancel\n"
                    "+0 wait idle\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: 0 uncheck 1: unchecked")) << log.right(2000).toStdString();
    const QJsonObject state = program.State("listed.json");
    EXPECT_EQ(Rows(state).join(u','), QStringLiteral("0 F727 +,1 V647 -,2 G747 +,3 NULL -"));
    EXPECT_EQ(TicksWithoutTheirWindows(state).join(u','), QString());
}

namespace {

// The texts of the boxes a run recorded, in order ("caption|flags|text" each, a text's own lines
// broken by CR LF).
QStringList BoxTexts(const QByteArray& record) {
    QStringList texts;
    const QString all = QString::fromUtf8(record);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'\n' || (i > 0 && all[i - 1] == u'\r')) continue;
        texts << all.mid(start, i - start).section(u'|', 2);
        start = i + 1;
    }
    return texts;
}

}  // namespace

// Each file or experiment the program cannot take is told in one box that names it whole and says what
// the program does instead: a scenario whose sensor model is not there (the windows then stay open),
// program and window settings files and a language file of binary bytes, a report template that is no
// rich text.
TEST(StartupProgram, EachRefusedFileOrExperimentIsToldInOneBox) {
    QByteArray garbage;
    for (int i = 0; i < 512; ++i) garbage += char((i * 37 + 11) % 256);
    const QByteArray listed = kSettings;
    const QByteArray unlisted = "Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\nIgnoreCD=1\r\n";
    const QByteArray freeRun =
        "[General]\r\nID=10\r\nName=Free run\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n";
    const struct {
        const char* what;
        QByteArray settings;
        const char* file;  // written with bytes
        QByteArray bytes;
        QByteArray scenario;  // Scenario/10.ini, listed as experiment 10
        const char* script;
        const char* text;  // the box's text; %1 the program folder
    } cases[] = {
        {"a sensor model that is not there",
         listed,
         nullptr,
         {},
         "[General]\r\nID=10\r\nName=Z\r\nSensorCount=1\r\n[Sensor0]\r\nName=Z999\r\n",
         "0 wait chooser\n+0 experiment 10\n+0 wait idle\n+0 state chosen.json\n+0 quit\n",
         "Эксперимент 10: датчик \"Z999\" не подключён. Окна датчиков остаются открытыми."},
        {"program settings of binary bytes",
         garbage,
         nullptr,
         {},
         {},
         "0 quit\n",
         "Файл \"%1/tarvel.cfg\" не является текстовым файлом и не будет открыт.\r\n"
         "Без файла настроек разделы программы не открываются."},
        {"a language file of binary bytes",
         unlisted,
         "English.lng",
         garbage,
         {},
         "0 wait listed\n+0 quit\n",
         "Файл \"%1/English.lng\" не является текстовым файлом и не будет открыт. Язык этого файла не будет "
         "предложен в меню «Язык»."},
        {"window settings of binary bytes",
         unlisted,
         "tarvel.ini",
         garbage,
         {},
         "0 wait listed\n+0 wait idle\n+0 state listed.json\n+0 quit\n",
         "Файл \"%1/tarvel.ini\" не является текстовым файлом и не будет открыт.\r\n"
         "Окна датчиков открываются с настройками по умолчанию."},
        {"a report template that is no rich text", listed, "Template.rtf", "plain words", freeRun,
         "0 wait chooser\n+0 experiment 10\n+0 wait idle\n+0 action acDataReport\n+0 wait shown TfmReport\n"
         "+0 wait box RTF\n+0 quit\n",
         "Файл \"%1/Template.rtf\" не является документом RTF и не будет открыт."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(c.settings, kFirstHub));
        if (c.file) {
            ASSERT_NO_FATAL_FAILURE(program.Write(c.file, c.bytes));
        }
        if (!c.scenario.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "10=.\\Scenario\\10.ini\r\n"));
            ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
            ASSERT_NO_FATAL_FAILURE(program.Write("Scenario/10.ini", c.scenario));
        }
        ASSERT_NO_FATAL_FAILURE(program.Run(c.script));
        const QString expected =
            QString::fromUtf8(c.text).replace(QStringLiteral("%1"), QDir(program.Path("")).absolutePath());
        EXPECT_EQ(BoxTexts(program.Read("boxes.txt")).join(u'\n').toStdString(), expected.toStdString());
        // The windows stay open: every sensor's row ticked, and ▶ can start them.
        for (const char* state : {"chosen.json", "listed.json"}) {
            if (!QFile::exists(program.Path(state))) continue;
            EXPECT_EQ(Rows(program.State(state)).join(u','),
                      QStringLiteral("0 F727 +,1 V647 +,2 G747 +,3 NULL -"));
            EXPECT_TRUE(program
                            .State(state)[QStringLiteral("tools")][QStringLiteral("acMeasureStart")]
                                         [QStringLiteral("enabled")]
                            .toBool());
        }
    }
}

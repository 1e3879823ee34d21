// A scenario made in the running program: with a hub's voltage and temperature sensors open behind
// the stand-in FTDI driver, the chooser's add operation opens the processing set-up, whose sensor
// chooser offers the open sensors; columns of both sensors, a row number and a formula are added and
// the dialog saved; the new scenario is then chosen and its processing window shows what was set up.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "IniFile.h"
#include "SimProgram.h"

namespace {

const QByteArray kSettings =
    "Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\nExperimentsListFile1=experiments1.txt\r\n";

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = V647\nserial = 00000012\ncoding = decimal\nwave = ramp\noffset = 2.5\n"
    "amplitude = 2.5\nwave_period_ms = 4000\ncaption = Напряжение\nunits = В\n"
    "[sensor]\nport = 1\nmodel = F727\nserial = 00000011\ncoding = decimal\nwave = sine\noffset = 22\n"
    "amplitude = 3\nwave_period_ms = 8000\ncaption = Температура\nunits = °C\n"
    "[sensor]\nport = 2\nstate = NULL\n[sensor]\nport = 3\nstate = NULL\n";

QStringList Texts(const QJsonArray& a) {
    QStringList out;
    for (const QJsonValue& v : a) out << v.toString();
    return out;
}

}  // namespace

TEST(ProcessSetupProgram, ScenarioMadeInTheDialogOpensInTheProcessingWindow) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", ""));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("scenario")));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 scenario add Опыт с таблицей\n"
                    "+0 wait box Настройка обработки\n"
                    "+0 scenario column 0 N №\n"
                    "+0 scenario column 2 _V647 Напряжение\n"
                    "+0 scenario column 2 _T_F727 Время\n"
                    "+0 scenario column 2 _F727 Температура\n"
                    "+0 scenario column 2 _Q947 Нет такого\n"
                    "+0 scenario column 3 :_V647*2 Удвоенное\n"
                    "+0 state setup.json\n"
                    "+0 scenario ok\n"
                    "+0 experiment 2\n"
                    "+0 wait idle\n"
                    "+0 action acDataProcess\n"
                    "+0 state chosen.json\n"
                    "+0 scenario edit 2\n"
                    "+0 wait box Настройка обработки\n"
                    "+0 state edit.json\n"
                    "+0 scenario cancel\n"
                    "+0 quit\n"));

    const QJsonObject setup = program.State("setup.json")[QStringLiteral("setup")].toObject();
    EXPECT_EQ(Texts(setup[QStringLiteral("sensors")].toArray()), QStringList({"V647", "F727"}));
    EXPECT_EQ(Texts(setup[QStringLiteral("fields")].toArray()),
              QStringList({"N", "_V647", "_T_F727", "_F727", ":_V647*2"}));
    EXPECT_TRUE(setup[QStringLiteral("synch")].toBool());
    EXPECT_TRUE(setup[QStringLiteral("synchEnabled")].toBool());

    // The edit operation loads the scenario back into the dialog.
    const QJsonObject edit = program.State("edit.json")[QStringLiteral("setup")].toObject();
    EXPECT_EQ(Texts(edit[QStringLiteral("fields")].toArray()),
              QStringList({"N", "_V647", "_T_F727", "_F727", ":_V647*2"}));
    EXPECT_EQ(Texts(edit[QStringLiteral("charts")].toArray()), QStringList({"График 1"}));
    EXPECT_TRUE(edit[QStringLiteral("synch")].toBool());

    const QJsonObject chosen = program.State("chosen.json");
    EXPECT_TRUE(chosen[QStringLiteral("title")].toString().endsWith("[Опыт с таблицей]"));
    const QJsonObject process = chosen[QStringLiteral("process")].toObject();
    EXPECT_EQ(Texts(process[QStringLiteral("pages")].toArray()),
              QStringList({"Исх. данные", "Промеж. данные", "Таблица", "График 1", "Статистика"}));
    EXPECT_EQ(process[QStringLiteral("mode")].toInt(), 1);
    EXPECT_EQ(Texts(process[QStringLiteral("table")].toObject()[QStringLiteral("fields")].toArray()),
              QStringList({"N", "_V647", "_T_F727", "_F727", ":_V647*2"}));

    // The set-up's sections, then a section from each open window.
    const TIniFile scenario(program.Path("scenario/002scn.ini"));
    EXPECT_EQ(scenario.ReadString("Process", "Syncronized", ""), "1");
    EXPECT_EQ(scenario.ReadString("Table", "FieldCount", ""), "5");
    EXPECT_EQ(scenario.ReadString("Table", "Field2_Name", ""), "_T_F727");
    EXPECT_EQ(scenario.ReadString("Table", "Field2_DisplayLabel", ""), "Время");
    EXPECT_EQ(
        QStringList({scenario.ReadString("Sensor0", "Name", ""), scenario.ReadString("Sensor1", "Name", "")}),
        QStringList({"F727", "V647"}));
    EXPECT_TRUE(program.Read("experiments1.txt").contains("2=.\\scenario\\002scn.ini"));
    // The name boxes of the add and the edit operation, and nothing else.
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray("Ввод данных|0|Введите название эксперимента:\n"
                                                    "Ввод данных|0|Введите название эксперимента:\n"));
}

// Values past their bounds in the real program: a scenario whose counts would fill the memory opens
// with its defaults and a message naming each value, and sensor periods stored in the window settings
// file that the sensors cannot take give way to the period each sensor answered, so the simulated
// sensors measure at a sane period; program settings past their bounds are named at start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\n";

// Three counting voltage sensors on a hub: a sample a hundredth of a second, a period of 1 ms at the
// shortest.
const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = V647\nserial = 00000010\nwave = count\ndecimals = 0\nfreq = 10000\n"
    "min_freq = 1000\n"
    "[sensor]\nport = 1\nmodel = V647\nserial = 00000011\nwave = count\ndecimals = 0\nfreq = 10000\n"
    "min_freq = 1000\n"
    "[sensor]\nport = 2\nmodel = V647\nserial = 00000012\nwave = count\ndecimals = 0\nfreq = 10000\n"
    "min_freq = 1000\n"
    "[sensor]\nport = 3\nstate = NULL\n";

struct Line {
    int tag = -1;
    int count = 0;
    double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
};

std::vector<Line> Lines(const QJsonObject& state) {
    std::vector<Line> lines;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
                if (s[QStringLiteral("count")].toInt() == 0) continue;
                lines.push_back(
                    {w[QStringLiteral("tag")].toInt(), s[QStringLiteral("count")].toInt(),
                     s[QStringLiteral("first")][0].toDouble(), s[QStringLiteral("first")][1].toDouble(),
                     s[QStringLiteral("last")][0].toDouble(), s[QStringLiteral("last")][1].toDouble()});
            }
    return lines;
}

}  // namespace

TEST(BoundsProgram, ScenarioWithCountsPastTheirBoundsOpensWithItsDefaults) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings + "ExperimentsListFile1=experiments1.txt\r\n", kHub));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("scenario")));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "7=scenario\\007scn.ini\r\n"));
    ASSERT_NO_FATAL_FAILURE(program.Write(
        "scenario/007scn.ini",
        cp1251::Encode("[General]\r\nName=Границы\r\nSensorCount=1\r\n"
                       "[Sensor0]\r\nName=V647\r\nFreq=10000\r\n"
                       "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsChart.TabVisible=TRUE\r\nChartCount=1\r\n"
                       "Chart0_Name=График\r\nChart0_Points_X=N\r\nChart0_Points_Y=_V647\r\n"
                       "Chart0_FunctionCount=2147483647\r\nChart0_Function0=Y=A·X+B\r\n"
                       "[Table]\r\nFieldCount=2\r\nRecordCount=2000000000\r\n"
                       "Field0_Name=N\r\nField0_Type=AUTOINC\r\nField0_Visible=TRUE\r\n"
                       "Field1_Name=_V647\r\nField1_Type=FLOAT\r\nField1_Visible=TRUE\r\n")));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 check 0\n"
                    "+0 experiment 7\n"
                    "+0 wait idle\n"
                    "+0 state chosen.json\n"
                    "+0 quit\n"));
    const QJsonObject state = program.State("chosen.json");
    EXPECT_TRUE(state[QStringLiteral("title")].toString().endsWith(QStringLiteral("[Границы]")));
    const QJsonObject process = state[QStringLiteral("process")].toObject();
    // No fit functions and no stored rows: the defaults of the two counts.
    EXPECT_EQ(process[QStringLiteral("charts")].toArray()[0][QStringLiteral("function")].toString(),
              QString());
    EXPECT_EQ(process[QStringLiteral("table")][QStringLiteral("fields")].toArray().size(), 2);
    EXPECT_TRUE(process[QStringLiteral("table")][QStringLiteral("rows")].toArray().isEmpty());
    // The chooser names both values in its one message, each time it opens.
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    const QString functions = QStringLiteral(
        "Файл \"007scn.ini\", раздел [Process], ключ Chart0_FunctionCount: значение \"2147483647\" вне "
        "допустимых пределов 0..1000, использовано 0. Исправьте значение в файле.");
    const QString rows = QStringLiteral(
        "Файл \"007scn.ini\", раздел [Table], ключ RecordCount: значение \"2000000000\" вне допустимых "
        "пределов 0..1000000, использовано 0. Исправьте значение в файле.");
    EXPECT_TRUE(boxes.startsWith(QStringLiteral("Внимание|53030|") + functions + QStringLiteral("\r\n") +
                                 rows + QStringLiteral("\n")))
        << boxes.toStdString();
}

TEST(BoundsProgram, StoredPeriodsTheSensorsCannotTakeGiveWayToTheirOwn) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(program.Write("tarvel.ini",
                                          "[V647_00000010]\r\nFreq=0\r\n"
                                          "[V647_00000011]\r\nFreq=-1\r\n"
                                          "[V647_00000012]\r\nFreq=1\r\n"));
    // The three windows share their class and name, and a wait on it asks every one of them.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 check 2\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmV647 40\n"
                    "+0 action acMeasureStop\n"
                    "+0 state measured.json\n"
                    "+0 quit\n"));
    // Every sensor started and measured at the 10 ms it answered: one count per hundredth of a second.
    const std::vector<Line> lines = Lines(program.State("measured.json"));
    ASSERT_EQ(lines.size(), 3u);
    for (const Line& l : lines) {
        SCOPED_TRACE(l.tag);
        EXPECT_GT(l.count, 20);
        EXPECT_NEAR(l.lastX - l.firstX, (l.lastY - l.firstY) * 0.01, 1e-6);
    }
    // The three windows open together with the listing: one box names every value. The period the
    // sensor refused is never sent, so no window reports a refused command.
    EXPECT_EQ(QString::fromUtf8(program.Read("boxes.txt")),
              QStringLiteral(
                  "Внимание|53030|"
                  "Файл \"tarvel.ini\", раздел [V647_00000010], ключ Freq: значение \"0\" вне "
                  "допустимых пределов 1000..1000000, использовано 10000. Исправьте значение в файле.\r\n"
                  "Файл \"tarvel.ini\", раздел [V647_00000011], ключ Freq: значение \"-1\" вне "
                  "допустимых пределов 1000..1000000, использовано 10000. Исправьте значение в файле.\r\n"
                  "Файл \"tarvel.ini\", раздел [V647_00000012], ключ Freq: значение \"1\" вне "
                  "допустимых пределов 1000..1000000, использовано 10000. Исправьте значение в "
                  "файле.\n"));
}

// A window settings file edited by hand: a time axis that starts two thousand million seconds on, a
// span of nothing or less, a value past what any whole number holds, a switch that is no number. Each
// value gives way to its default; the four windows that open together with the listing tell every
// value in one box naming the file, the section, the key and the value; and each window's time axis
// starts at its default and holds the points it draws.
TEST(BoundsProgram, WindowSettingsPastTheirBoundsAreToldInOneBoxAndTheAxesStaySane) {
    struct Case {
        const char* keys;   // the window's section in tarvel.ini
        const char* notes;  // what the box says of them, after the section's name
        double minY, maxY;  // the value axis
    };
    const Case cases[] = {
        {"MinX=2147483647\r\n",
         "ключ MinX: значение \"2147483647\" вне допустимых пределов -86400..86400, использовано 0.", 0, 100},
        {"DeltaX=0\r\n", "ключ DeltaX: значение \"0\" вне допустимых пределов 1..86400, использовано 20.", 0,
         100},
        {"DeltaX=-20\r\nIsAverage=yes\r\n",
         "ключ DeltaX: значение \"-20\" вне допустимых пределов 1..86400, использовано 20.|"
         "ключ IsAverage: значение \"yes\" не является числом, использовано 1.",
         0, 100},
        {"MinY=99999999999\r\nDeltaY=0\r\n",
         "ключ MinY: значение \"99999999999\" вне допустимых пределов -1000000000..1000000000, использовано "
         "0.|"
         "ключ DeltaY: значение \"0\" вне допустимых пределов 1..2000000000, использовано 100.",
         0, 100},
    };
    QByteArray hub = "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n";
    QByteArray ini;
    QStringList told;
    for (int port = 0; port < 4; ++port) {
        const QString section = QStringLiteral("F727_0000002%1").arg(port);
        hub += QStringLiteral(
                   "[sensor]\nport = %1\nmodel = F727\nserial = 0000002%1\nwave = count\noffset = 100\n"
                   "decimals = 0\nfreq = 10000\nmin_freq = 10000\n")
                   .arg(port)
                   .toLatin1();
        ini += "[" + section.toLatin1() + "]\r\n" + cases[port].keys;
        for (const QString& note : QString::fromUtf8(cases[port].notes).split(u'|'))
            told << QStringLiteral("Файл \"tarvel.ini\", раздел [%1], ").arg(section) + note +
                        QStringLiteral(" Исправьте значение в файле.");
    }
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, hub));
    ASSERT_NO_FATAL_FAILURE(program.Write("tarvel.ini", ini));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state opened.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF727 300\n"
                    "+0 action acMeasureStop\n"
                    "+0 state measured.json\n"
                    "+0 quit\n"));
    EXPECT_EQ(QString::fromUtf8(program.Read("boxes.txt")),
              QStringLiteral("Внимание|53030|") + told.join(QStringLiteral("\r\n")) + u'\n');
    const QJsonObject opened = program.State("opened.json");
    const QJsonObject measured = program.State("measured.json");
    for (int port = 0; port < 4; ++port) {
        SCOPED_TRACE(cases[port].keys);
        const QJsonObject shown = WindowOfTag(opened, port)[QStringLiteral("state")].toObject();
        EXPECT_EQ(shown[QStringLiteral("x")][0].toDouble(-1), 0);
        EXPECT_EQ(shown[QStringLiteral("x")][1].toDouble(-1), 20);
        EXPECT_EQ(shown[QStringLiteral("y")][0].toDouble(-1), cases[port].minY);
        EXPECT_EQ(shown[QStringLiteral("y")][1].toDouble(-1), cases[port].maxY);
        // Three seconds of points: the axis has followed them and holds the newest.
        const QJsonArray x =
            WindowOfTag(measured, port)[QStringLiteral("state")][QStringLiteral("x")].toArray();
        const std::vector<Line> lines = Lines(measured);
        const auto line =
            std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.tag == port; });
        ASSERT_NE(line, lines.end());
        EXPECT_GE(line->lastX, 2.9);
        EXPECT_GE(line->lastX, x[0].toDouble());
        EXPECT_LE(line->lastX, x[1].toDouble());
        EXPECT_DOUBLE_EQ(x[1].toDouble() - x[0].toDouble(), 20);
    }
}

// A time-out of 24 days in the program settings once meant a sleep of that long before the first step.
TEST(BoundsProgram, ProgramSettingsPastTheirBoundsAreNamedAtStartAndTheirDefaultsUsed) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=2147483647\r\nUseFTDI=1\r\nUseCDC=0\r\nCheckBluetoothTimeout=fast\r\n", kHub));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 state found.json\n"
                    "+0 quit\n"));
    // The hub opened after the default wait of 5 s, and its sensors are listed.
    QStringList rows;
    for (const QJsonValue r : program.State("found.json")[QStringLiteral("rows")].toArray())
        rows << r[QStringLiteral("subitems")].toArray()[0].toString();
    EXPECT_EQ(rows, QStringList({"V647", "V647", "V647", "NULL"}));
    EXPECT_EQ(
        QString::fromUtf8(program.Read("boxes.txt")),
        QStringLiteral("Внимание|53030|Файл \"tarvel.cfg\", ключ Timeout: значение \"2147483647\" вне "
                       "допустимых пределов 0..30000, использовано 5000. Исправьте значение в файле.\r\n"
                       "Файл \"tarvel.cfg\", ключ CheckBluetoothTimeout: значение \"fast\" не является "
                       "числом, использовано 1000. Исправьте значение в файле.\n"));
}

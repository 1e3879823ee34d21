// The position, photometer, turbidity and air-quality windows in the real program, end to end against
// simulated sensors: each opens from the sensor list; the drive steps while "Вперед" is down and "> 0 <"
// stops it and sets the zero; the turbidity sensor's set-up runs until it reports done; the directly
// attached photometer is tuned by the main window; a measurement starts once every window is ready and
// each window plots its sensor's stream; a drive that never answers its readiness question keeps the
// measurement from starting after the bounded wait.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <map>

#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\n";

struct Window {
    QString windowClass;
    QJsonObject own;
    std::map<QString, int> counts;  // points per line
    double lastY0 = 0;
};

std::map<int, Window> Windows(const QJsonObject& state) {
    std::map<int, Window> windows;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        Window& out = windows[w[QStringLiteral("tag")].toInt()];
        out.windowClass = w[QStringLiteral("class")].toString();
        out.own = w[QStringLiteral("state")].toObject();
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
                const QString name = s[QStringLiteral("name")].toString();
                out.counts[name] = s[QStringLiteral("count")].toInt();
                if (name == QLatin1String("Line0") && out.counts[name] > 0)
                    out.lastY0 = s[QStringLiteral("last")][1].toDouble();
            }
    }
    return windows;
}

QStringList SentCommands(const QByteArray& log) {
    QStringList sent;
    for (const QString& line : QString::fromUtf8(log).split(u'\n'))
        if (const qsizetype at = line.indexOf(QStringLiteral("SEND: BIN '")); at >= 0)
            sent << line.mid(at + 11).section(u'\'', 0, 0);
    return sent;
}

int Count(const QStringList& sent, const QString& text) {
    int n = 0;
    for (const QString& s : sent) n += s.contains(text);
    return n;
}

const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = L947\nserial = 00000091\nmin_value = 0\nmax_value = 20\ncaption = X\n"
    "units = мм\n"
    "[sensor]\nport = 1\nmodel = U076\nserial = 00000092\nchannels = 3\nwave = const\noffset = 35\n"
    "[sensor]\nport = 2\nmodel = R140\nserial = 00000093\ndate = 27.09.2018\nchannels = 3\nwave = const\n"
    "offset = 1\n"
    "[sensor]\nport = 3\nmodel = R564\nserial = 00000094\ndate = 2019/03/01\nwave = const\noffset = 12\n"
    "min_value = 0\nmax_value = 200\n"
    "[device]\ntransport = ftdi\nid = 4098\nkind = sensor\nmodel = R140\nserial = 00000095\n"
    "date = 28.09.2018\nchannels = 3\nwave = const\noffset = 2\ntuning_ms = 1000\n";

}  // namespace

TEST(PositionProgram, WindowsOpenTakeTheirControlsAndMeasure) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kDevices));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n+0 check 1\n+0 check 2\n+0 check 3\n+0 check 4\n"
                    "+0 wait idle\n"
                    "+0 state opened.json\n"
                    // "Вперед" held down for a second, a time the test holds: the window's timer
                    // steps every 100 ms.
                    "+0 click 0 ToolButton3\n"
                    "+1000 state stepping.json\n"
                    "+0 click 0 ToolButton1\n"
                    "+0 click 3 bbSetup\n"
                    "+0 state setup.json\n"
                    "+0 click 4 bbSetup\n"
                    "+0 wait box Настройка датчика успешно завершена\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    // A point on every line (the two photometers share their class).
                    "+0 wait points TfmL947 1\n+0 wait points TfmU076 3\n+0 wait points TfmR140 12\n"
                    "+0 wait points TfmR564 1\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const std::map<int, Window> opened = Windows(program.State("opened.json"));
    const std::map<int, QString> classes = {
        {0, "TfmL947"}, {1, "TfmU076"}, {2, "TfmR140"}, {3, "TfmR564"}, {4, "TfmR140"}};
    for (const auto& [tag, name] : classes) {
        ASSERT_TRUE(opened.count(tag)) << tag;
        EXPECT_EQ(opened.at(tag).windowClass, name) << tag;
    }
    EXPECT_EQ(opened.at(0).own[QStringLiteral("left")].toString(), QStringLiteral("X, мм"));
    EXPECT_EQ(opened.at(2).own[QStringLiteral("average")].toString(), QStringLiteral("1"));

    const std::map<int, Window> stepping = Windows(program.State("stepping.json"));
    EXPECT_TRUE(stepping.at(0).own[QStringLiteral("stepping")].toBool());
    EXPECT_TRUE(stepping.at(0).own[QStringLiteral("forward")].toBool());
    // The set-up ran to its end before the next step: the sensor reported done.
    EXPECT_EQ(Windows(program.State("setup.json")).at(3).own[QStringLiteral("ready")].toInt(), 1);

    const QByteArray log = program.Read("tarvel.log");
    const QStringList sent = SentCommands(log);
    EXPECT_GE(Count(sent, QStringLiteral("INIT")), 1);
    EXPECT_GE(Count(sent, QStringLiteral("STEP=+")), 3);
    EXPECT_EQ(Count(sent, QStringLiteral("STEP=-")), 0);
    EXPECT_EQ(Count(sent, QStringLiteral("BALANCE")), 1);
    EXPECT_GE(Count(sent, QStringLiteral("ZERO")), 2);
    EXPECT_EQ(Count(sent, QStringLiteral("ADC_REF")), 1);
    // The turbidity sensor was asked through its three busy answers to "2", and once more at the start;
    // the drive before stepping, at the zero and at the start; the photometer dated 27.09.2018 never.
    EXPECT_EQ(Count(sent, QStringLiteral("CONNECT 3 7 READY=?")), 5);
    EXPECT_EQ(Count(sent, QStringLiteral("CONNECT 0 7 READY=?")), 3);
    EXPECT_EQ(Count(sent, QStringLiteral("CONNECT 2 7 READY=?")), 0);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const QString& s) { return s.startsWith(QLatin1String("C 7 READY=?")); }),
              1);
    EXPECT_EQ(Count(sent, QStringLiteral("TUNING")), 1);
    EXPECT_TRUE(QString::fromUtf8(program.Read("boxes.txt"))
                    .contains(QStringLiteral("Настройка датчика успешно завершена.")));

    const std::map<int, Window> stopped = Windows(program.State("stopped.json"));
    EXPECT_GT(stopped.at(0).counts.at(QStringLiteral("Line0")), 0);
    EXPECT_NEAR(stopped.at(0).lastY0, 0, 1e-9);
    for (int tag : {1, 2, 4})
        for (const char* line : {"Line0", "Line1", "Line2"})
            EXPECT_GT(stopped.at(tag).counts.at(QString::fromLatin1(line)), 0) << tag << line;
    EXPECT_NEAR(stopped.at(1).lastY0, 35, 0.01);
    EXPECT_NEAR(stopped.at(4).lastY0, 2, 0.01);
    EXPECT_GT(stopped.at(3).counts.at(QStringLiteral("Line0")), 0);
    EXPECT_NEAR(stopped.at(3).lastY0, 12, 0.01);
    EXPECT_TRUE(stopped.at(3).own[QStringLiteral("addButton")].toBool());
}

// A drive whose readiness answer never reaches its window: the start waits the bound and does not
// happen.
TEST(PositionProgram, UnansweredReadinessKeepsTheMeasurementFromStarting) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings,
                                        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
                                        "[sensor]\nport = 0\nmodel = L947\nserial = 00000091\n"
                                        "ready_reply = reject\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n+0 check 0\n+0 action acMeasureStart\n"
                    "+0 wait box не выполнил команду\n+0 wait stopped\n+0 state after.json\n+0 quit\n"));
    const std::map<int, Window> after = Windows(program.State("after.json"));
    ASSERT_TRUE(after.count(0));
    EXPECT_EQ(after.at(0).own[QStringLiteral("ready")].toInt(), 0);
    EXPECT_EQ(after.at(0).counts.at(QStringLiteral("Line0")), 0);
    // The box names the drive and what it refused, never the exchange itself.
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    EXPECT_TRUE(boxes.contains(QStringLiteral("не выполнил команду"))) << boxes.toStdString();
    EXPECT_FALSE(boxes.contains(QStringLiteral("READY=?"))) << boxes.toStdString();
}

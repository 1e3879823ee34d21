// The triggered packet window and the two-channel voltage oscilloscope in the real program, end to end
// against their simulated sensors: each opens as its class and draws whole packets; the settings
// dialogs' OK changes the packets the sensors send and the windows draw; the indicator shows both
// channels' means.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "SimProgram.h"

namespace {

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4811\nkind = hub\nports = 2\n"
    "[sensor]\nport = 0\nmodel = L147\n[sensor]\nport = 1\nmodel = V949\n";

QJsonObject Window(const QJsonObject& state, const char* model) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("caption")].toString().endsWith(QString::fromLatin1(model))) return w.toObject();
    return {};
}

int Count(const QJsonObject& window, const QString& name) {
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue line : plot[QStringLiteral("series")].toArray())
            if (line[QStringLiteral("name")].toString() == name) return line[QStringLiteral("count")].toInt();
    return -1;
}

}  // namespace

TEST(ScopePacketProgram, PacketsDialogsAndIndicator) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kHub));
    const QByteArray script =
        "0 wait listed\n+0 check 0\n+0 check 1\n"
        "+0 action acMeasureStart\n+0 wait points TfmL147V2 101\n+0 wait points TfmV949 202\n"
        "+0 action acMeasureStop\n+0 state first.json\n"
        // 1 ms per division with both channels: 201 codes a packet; the packet sensor's 200 points.
        "+0 answer cbFreq=3\n+0 action acToolsDumbProperties\n"
        "+0 answer lbePacketSize=200\n+0 action acToolsProperties\n"
        "+0 action acMeasureStart\n+0 wait points TfmL147V2 201\n+0 wait points TfmV949 402\n"
        "+0 action acMeasureStop\n+0 state second.json\n"
        "+0 click 1 cbView Цифровой индикатор\n"
        // The indicator plots nothing: a new packet of the other window since the start shows that
        // the oscilloscope's faster packets have come too.
        "+0 action acMeasureStart\n+0 wait points TfmL147V2 201\n+0 action acMeasureStop\n"
        "+0 state third.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    for (const char* step : {"+0 action acToolsDumbProperties: done", "+0 action acToolsProperties: done",
                             "+0 click 1 cbView", "+0 action acMeasureStart: done"})
        EXPECT_TRUE(log.contains(QByteArray("Script: ") + step)) << step << "\n" << log.toStdString();
    // The last start too, after the view's change.
    EXPECT_EQ(log.count("Script: +0 action acMeasureStart: done"), 3) << log.toStdString();
    // The two dialogs were answered and nothing went wrong.
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_TRUE(boxes.contains("Параметры")) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("Настройки датчика")) << boxes.toStdString();
    EXPECT_FALSE(boxes.contains("Ошибка")) << boxes.toStdString();

    const QJsonObject first = program.State("first.json");
    const QJsonObject packet = Window(first, "L147"), scope = Window(first, "V949");
    ASSERT_FALSE(packet.isEmpty());
    ASSERT_FALSE(scope.isEmpty());
    EXPECT_EQ(packet[QStringLiteral("class")].toString(), QStringLiteral("TfmL147V2"));
    EXPECT_EQ(scope[QStringLiteral("class")].toString(), QStringLiteral("TfmV949"));
    EXPECT_EQ(Count(packet, QStringLiteral("Line0")), 101);
    EXPECT_EQ(Count(scope, QStringLiteral("Line0")), 101);
    EXPECT_EQ(Count(scope, QStringLiteral("Line1")), 101);

    const QJsonObject second = program.State("second.json");
    EXPECT_EQ(Count(Window(second, "L147"), QStringLiteral("Line0")), 201);
    const QJsonObject scope2 = Window(second, "V949");
    EXPECT_EQ(Count(scope2, QStringLiteral("Line0")), 201);
    EXPECT_EQ(Count(scope2, QStringLiteral("Line1")), 201);
    EXPECT_EQ(scope2[QStringLiteral("state")][QStringLiteral("period")].toInt(), 50);

    const QJsonObject indicator =
        Window(program.State("third.json"), "V949")[QStringLiteral("state")].toObject();
    EXPECT_EQ(indicator[QStringLiteral("view")].toInt(), 1);
    EXPECT_TRUE(indicator[QStringLiteral("readouts")].toBool());
    EXPECT_FALSE(indicator[QStringLiteral("ch0")].toString().isEmpty());
    EXPECT_FALSE(indicator[QStringLiteral("ch1")].toString().isEmpty());
}

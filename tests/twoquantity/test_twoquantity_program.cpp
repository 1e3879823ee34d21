// Every two-quantity model in the real program, end to end against its simulated sensor: the window
// of its class opens, the measurement pairs both channels, and each time plot holds its quantity.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "SimProgram.h"

namespace {

// Steady quantities, so the plotted pairs can be checked: channel 0 at 10 + port, channel 1 at 50 + port.
QByteArray Sensor(int port, const char* model) {
    const QByteArray p = QByteArray::number(port);
    return "[sensor]\nport = " + p + "\nmodel = " + model + "\nwave = const\noffset = 1" + p +
           "\nch1.offset = 5" + p +
           "\nmin_value = 0\nmax_value = 100\nch1.min_value = 0\nch1.max_value = 100\n";
}

const QByteArray kHubs = "[device]\ntransport = ftdi\nid = 4301\nkind = hub\nports = 4\n" +
                         Sensor(0, "S617") + Sensor(1, "S697") + Sensor(2, "S619") + Sensor(3, "S677") +
                         "[device]\ntransport = ftdi\nid = 4302\nkind = hub\nports = 4\n" +
                         Sensor(0, "KF47") + Sensor(1, "T747") + Sensor(2, "D077") + Sensor(3, "V999");

struct Series {
    int count = 0;
    double firstX = -1, firstY = 0, lastY = 0;
};

Series Find(const QJsonObject& window, const QString& name) {
    Series s;
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue line : plot[QStringLiteral("series")].toArray()) {
            if (line[QStringLiteral("name")].toString() != name) continue;
            s.count = line[QStringLiteral("count")].toInt();
            if (s.count == 0) continue;
            s.firstX = line[QStringLiteral("first")][0].toDouble();
            s.firstY = line[QStringLiteral("first")][1].toDouble();
            s.lastY = line[QStringLiteral("last")][1].toDouble();
        }
    return s;
}

}  // namespace

TEST(TwoQuantityProgram, EveryModelMeasuresBothQuantities) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kHubs));
    QByteArray script = RowsTicked(8);
    // Every line needs 6 points: a window counts the points of all its lines (D077's third line stays
    // empty). The four windows of the first hub share their class and name, and the wait asks every
    // one of them.
    script +=
        "+0 wait idle\n+0 action acMeasureStart\n"
        "+0 wait points fmS617 36\n+0 wait points fmKF47 18\n+0 wait points fmT747 18\n"
        "+0 wait points fmD077 12\n+0 wait points fmV999 18\n"
        "+0 action acMeasureStop\n+0 state stopped.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done")) << log.toStdString();
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const struct {
        const char* model;
        const char* windowClass;
        const char* first;
        const char* second;
        const char* xy;  // empty: no XY page
        int port;
    } expected[] = {
        {"S617", "TfmS617", "LineF", "LineX", "LineFX", 0},
        {"S697", "TfmS617", "LineF", "LineX", "LineFX", 1},
        {"S619", "TfmS617", "LineF", "LineX", "LineFX", 2},
        {"S677", "TfmS617", "LineF", "LineX", "LineFX", 3},
        {"KF47", "TfmKF47", "LineF", "LineX", "LineFX", 0},
        {"T747", "TfmT747", "LineP", "LineT", "LinePT", 1},
        {"D077", "TfmD077", "LineF", "LineX", "", 2},
        {"V999", "TfmV999", "LineF", "LineX", "LineFX", 3},
    };
    const QJsonArray windows = program.State("stopped.json")[QStringLiteral("windows")].toArray();
    for (const auto& e : expected) {
        QJsonObject window;
        for (const QJsonValue w : windows)
            if (w[QStringLiteral("caption")].toString().endsWith(QString::fromLatin1(e.model)))
                window = w.toObject();
        ASSERT_FALSE(window.isEmpty()) << e.model;
        EXPECT_EQ(window[QStringLiteral("class")].toString(), QString::fromLatin1(e.windowClass)) << e.model;
        const Series first = Find(window, QString::fromLatin1(e.first));
        const Series second = Find(window, QString::fromLatin1(e.second));
        EXPECT_GT(first.count, 5) << e.model;
        EXPECT_EQ(first.count, second.count) << e.model;
        EXPECT_EQ(first.firstX, 0) << e.model;
        EXPECT_DOUBLE_EQ(first.firstY, 10 + e.port) << e.model;
        EXPECT_DOUBLE_EQ(first.lastY, 10 + e.port) << e.model;
        EXPECT_DOUBLE_EQ(second.firstY, 50 + e.port) << e.model;
        if (*e.xy) {
            const Series xy = Find(window, QString::fromLatin1(e.xy));
            EXPECT_EQ(xy.count, first.count) << e.model;
            EXPECT_DOUBLE_EQ(xy.firstX, 50 + e.port) << e.model;
            EXPECT_DOUBLE_EQ(xy.firstY, 10 + e.port) << e.model;
        }
    }
}

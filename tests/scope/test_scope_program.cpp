// The oscilloscopes in the real program, end to end against their simulated sensors: each window of
// its class opens, and a measurement draws whole sweeps (101 values of the voltage sensor; a packet
// per active channel of the two-channel oscilloscopes at their start-up settings).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "SimProgram.h"

namespace {

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4801\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = Y747\n[sensor]\nport = 1\nmodel = L149\n"
    "[sensor]\nport = 2\nmodel = L179\n[sensor]\nport = 3\nmodel = L199\n";

int Count(const QJsonObject& window, const QString& name) {
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue line : plot[QStringLiteral("series")].toArray())
            if (line[QStringLiteral("name")].toString() == name) return line[QStringLiteral("count")].toInt();
    return -1;
}

}  // namespace

TEST(ScopeProgram, EveryModelDrawsWholeSweeps) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kHub));
    QByteArray script = RowsTicked(4);
    // A whole sweep in every window: 101 points a line (L149 and L179 share their class, and their
    // sweeps come at one pace).
    script +=
        "+0 state shown.json\n+0 action acMeasureStart\n"
        "+0 wait points TfmY747 101\n+0 wait points TfmL149 202\n+0 wait points TfmL199 202\n"
        "+0 action acMeasureStop\n+0 state stopped.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done")) << log.toStdString();
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const struct {
        const char* model;
        const char* windowClass;
    } expected[] = {{"Y747", "TfmY747"}, {"L149", "TfmL149"}, {"L179", "TfmL149"}, {"L199", "TfmL199"}};
    const QJsonArray windows = program.State("stopped.json")[QStringLiteral("windows")].toArray();
    for (const auto& e : expected) {
        QJsonObject window;
        for (const QJsonValue w : windows)
            if (w[QStringLiteral("caption")].toString().endsWith(QString::fromLatin1(e.model)))
                window = w.toObject();
        ASSERT_FALSE(window.isEmpty()) << e.model;
        EXPECT_EQ(window[QStringLiteral("class")].toString(), QString::fromLatin1(e.windowClass)) << e.model;
        // 0.1 ms per division, both channels: ten divisions of ten samples and the closing one.
        EXPECT_EQ(Count(window, QStringLiteral("Line0")), 101) << e.model;
        if (QString::fromLatin1(e.model) != QStringLiteral("Y747")) {
            EXPECT_EQ(Count(window, QStringLiteral("Line1")), 101) << e.model;
        }
    }

    // L199 opens in its oscilloscope view with that view's time axis caption.
    bool found = false;
    for (const QJsonValue w : program.State("shown.json")[QStringLiteral("windows")].toArray()) {
        if (!w[QStringLiteral("caption")].toString().endsWith(QStringLiteral("L199"))) continue;
        found = true;
        const QJsonArray plots = w[QStringLiteral("plots")].toArray();
        ASSERT_EQ(plots.size(), 1);
        EXPECT_EQ(plots[0][QStringLiteral("bottom")].toString(), QStringLiteral("t, мс"));
    }
    EXPECT_TRUE(found);
}

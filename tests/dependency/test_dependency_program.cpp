// The dependency window in the real program: with two simulated mass sensors, the one-against-another
// mode plots the second sensor's mass against the first one's while the measurement runs, every point
// made of the two windows' last values, and the measured-data export writes its curve.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\n";

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 2\n"
    "[sensor]\nport = 0\nmodel = Q947\nserial = 00000301\nwave = ramp\n"
    "[sensor]\nport = 1\nmodel = Q947\nserial = 00000302\nwave = sine\n";

}  // namespace

TEST(DependencyProgram, ModeFourPlotsOneSensorAgainstTheOther) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 file 0\n"
                    "+0 mode 4\n"
                    "+0 state chosen.json\n"
                    "+0 action acMeasureStart\n"
                    // Both mass windows stream at one pace (they share the class); the curve gets a
                    // point per abscissa packet.
                    "+0 wait points TfmQ947 20\n"
                    "+0 state running.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 file dependency.txt\n"
                    "+0 action acMeasureTableExport\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 mode 4: mode 4")) << log.toStdString();

    const QJsonObject chosen = program.State("chosen.json");
    const QJsonObject dependency = chosen[QStringLiteral("dependency")].toObject();
    ASSERT_FALSE(dependency.isEmpty()) << log.toStdString();
    EXPECT_EQ(dependency[QStringLiteral("caption")].toString(), QStringLiteral("Зависимость"));
    EXPECT_TRUE(dependency[QStringLiteral("visible")].toBool());
    // One curve, for the second window's plot, with its range label.
    const QJsonArray labels = dependency[QStringLiteral("labels")].toArray();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels[0].toString().contains(QStringLiteral(" .. "))) << labels[0].toString().toStdString();

    const QJsonObject running = program.State("running.json")[QStringLiteral("dependency")].toObject();
    const QJsonArray curves = running[QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 1);
    const QJsonObject curve = curves[0].toObject();
    EXPECT_EQ(curve[QStringLiteral("name")].toString(), QStringLiteral("Line0"));
    EXPECT_EQ(curve[QStringLiteral("tag")].toInt(), 1);
    EXPECT_TRUE(curve[QStringLiteral("legend")].toString().startsWith(QStringLiteral("Зависимость ")));
    EXPECT_GT(curve[QStringLiteral("count")].toInt(), 3);
    EXPECT_FALSE(running[QStringLiteral("status")].toString().isEmpty());

    // After the stop, the last point stands at the abscissa window's last value; its ordinate is the
    // other window's last value when that packet came, inside the range its label gives.
    const QJsonObject stopped = program.State("stopped.json");
    std::map<int, double> last;
    for (const QJsonValue w : stopped[QStringLiteral("windows")].toArray())
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            if (plot[QStringLiteral("name")].toString() == QLatin1String("Plot0"))
                for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                    if (s[QStringLiteral("count")].toInt() > 0 &&
                        !last.count(w[QStringLiteral("tag")].toInt()))
                        last[w[QStringLiteral("tag")].toInt()] = s[QStringLiteral("last")][1].toDouble();
    const QJsonArray point =
        stopped[QStringLiteral("dependency")][QStringLiteral("curves")][0][QStringLiteral("last")].toArray();
    ASSERT_EQ(point.size(), 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_NEAR(point[0].toDouble(), last[0], 1e-6);
    const QStringList range =
        labels[0].toString().section(u'(', 1).section(u')', 0, 0).split(QStringLiteral(".."));
    ASSERT_EQ(range.size(), 2);
    EXPECT_GE(point[1].toDouble(), range[0].trimmed().replace(u',', u'.').toDouble());
    EXPECT_LE(point[1].toDouble(), range[1].trimmed().replace(u',', u'.').toDouble());
    EXPECT_NE(point[1].toDouble(), 0);

    // The export: the abscissa's caption, the curve's name, then a row per point.
    const QStringList lines = QString::fromUtf8(program.Read("dependency.txt")).split(QStringLiteral("\r\n"));
    const int points = program
                           .State("stopped.json")[QStringLiteral("dependency")][QStringLiteral("curves")][0]
                                                 [QStringLiteral("count")]
                           .toInt();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].count(u'\t'), 1) << lines[0].toStdString();
    EXPECT_GE(lines.size() - 2, points - 1);
}

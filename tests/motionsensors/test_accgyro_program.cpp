// The real program with the combined accelerometer-gyroscopes, end to end: a hub behind the stand-in
// FTDI driver with R773, R447 and R273. Each opens its own window, takes the limits of its sensor's
// ranges on its axes and measures.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "../mainwindow/SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nUseCDC=1\r\nIgnoreCD=1\r\n";

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4402\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = R773\nserial = 00000061\nfreq = 10000\nacc_range = 2\ngyro_range = 1\n"
    "[sensor]\nport = 1\nmodel = R447\nserial = 00000062\nfreq = 10000\n"
    "[sensor]\nport = 2\nmodel = R273\nserial = 00000063\nfreq = 10000\n";

QJsonObject Series(const QJsonObject& window, const char* name) {
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
            if (s[QStringLiteral("name")].toString() == QLatin1String(name)) return s.toObject();
    return {};
}

QStringList Shown(const QJsonObject& window) {
    QStringList shown;
    for (const QJsonValue v : window[QStringLiteral("state")][QStringLiteral("shown")].toArray())
        shown << v.toString();
    return shown;
}

std::pair<double, double> Limits(const QJsonObject& window, const char* side) {
    const QJsonValue axis = window[QStringLiteral("state")][QString::fromLatin1(side)];
    return {axis[QStringLiteral("min")].toDouble(), axis[QStringLiteral("max")].toDouble()};
}

}  // namespace

TEST(AccGyroProgram, EachCombinedSensorOpensItsWindowTakesItsRangeLimitsAndMeasures) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n"
                    // More than 20 points on each of a window's six lines.
                    "+0 wait points TfmR773 126\n"
                    "+0 wait points TfmR447 126\n"
                    "+0 wait points TfmR273 126\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 action acMeasureStart: done"));

    const QJsonObject listed = program.State("listed.json");
    const char* classes[] = {"TfmR773", "TfmR447", "TfmR273"};
    for (int tag = 0; tag < 3; ++tag)
        EXPECT_EQ(WindowOfTag(listed, tag)[QStringLiteral("class")].toString(), QLatin1String(classes[tag]));

    const QJsonObject stopped = program.State("stopped.json");
    for (int tag = 0; tag < 3; ++tag)
        for (const char* line : {"Line0", "Line1", "Line2", "WLine0", "WLine1", "WLine2"})
            EXPECT_GT(Series(WindowOfTag(stopped, tag), line)[QStringLiteral("count")].toInt(), 20)
                << tag << ' ' << line;

    // The combined window: accelerations at 8 g on the left, rates at 4.36 rad/s on the right, from
    // replies written with a decimal comma.
    const QJsonObject r773 = WindowOfTag(stopped, 0);
    EXPECT_EQ(Limits(r773, "left"), std::make_pair(-78.4, 78.4));
    EXPECT_EQ(Limits(r773, "right"), std::make_pair(-4.36, 4.36));
    EXPECT_EQ(r773[QStringLiteral("state")][QStringLiteral("accRange")].toInt(), 2);
    EXPECT_EQ(r773[QStringLiteral("state")][QStringLiteral("gyroRange")].toInt(), 1);
    EXPECT_EQ(Shown(r773).size(), 6);
    EXPECT_TRUE(r773[QStringLiteral("state")][QStringLiteral("status")].toString().startsWith(
        QStringLiteral("ax, м/с^2 = ")));

    // The rates-first window: wz only, the rates' limits on the left axis.
    const QJsonObject r447 = WindowOfTag(stopped, 1);
    EXPECT_EQ(Shown(r447), QStringList{"WLine2"});
    EXPECT_EQ(Limits(r447, "left"), std::make_pair(-2.18, 2.18));
    EXPECT_EQ(Limits(r447, "right"), std::make_pair(-19.6, 19.6));

    // The offset window: the rates only, each sample in the middle of its period.
    const QJsonObject r273 = WindowOfTag(stopped, 2);
    EXPECT_EQ(Shown(r273), (QStringList{"WLine0", "WLine1", "WLine2"}));
    EXPECT_NEAR(Series(r273, "WLine0")[QStringLiteral("first")][0].toDouble(), 0.005, 1e-12);
    EXPECT_EQ(r273[QStringLiteral("state")][QStringLiteral("offset")].toString(), QStringLiteral("dT=0"));
    const QString status = r273[QStringLiteral("state")][QStringLiteral("status")].toString();
    EXPECT_TRUE(status.startsWith(QStringLiteral("wx, рад/с = "))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("\twy, рад/с = "))) << status.toStdString();
}

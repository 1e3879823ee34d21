// The windows that take an entered setting in the real program, from their block of the demo device file:
// each opens from its simulated sensor, one setting typed in each reaches the sensor (or, for the syringe and
// the electrode, the values plotted), and a measurement plots what the sensors send.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "SimProgram.h"

namespace {

// The window class of each model.
const std::map<QString, QString> kClasses = {
    {QStringLiteral("F547"), QStringLiteral("TfmF547")}, {QStringLiteral("U747"), QStringLiteral("TfmU747")},
    {QStringLiteral("L247"), QStringLiteral("TfmL247")}, {QStringLiteral("F147"), QStringLiteral("TfmF147")},
    {QStringLiteral("G647"), QStringLiteral("TfmG647")}, {QStringLiteral("V843"), QStringLiteral("TfmV843")}};

}  // namespace

TEST(EnteredProgram, EachWindowOpensFromTheDemoAndItsSettingReachesTheSensor) {
    // The demo's block of these sensors, so that no other demo sensor holds the start back.
    QFile demo(QStringLiteral(TARVEL_DEMO_FILE));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray all = demo.readAll();
    const qsizetype from = all.indexOf("# Sensors whose windows take an entered setting");
    ASSERT_GE(from, 0);
    const qsizetype to = all.indexOf("\n# ", all.indexOf("[device]", from));
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\n", all.mid(from, to < 0 ? -1 : to - from)));
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 state rows.json\n+0 quit\n"));

    // The sensor list's rows of the models; a window's tag is its row.
    std::map<QString, int> tags;
    QByteArray script = "0 wait listed\n";
    const QJsonArray rows = program.State("rows.json")[QStringLiteral("rows")].toArray();
    for (int i = 0; i < rows.size(); ++i) {
        const QString model = rows[i][QStringLiteral("subitems")].toArray().first().toString();
        if (!kClasses.count(model)) continue;
        tags[model] = i;
        script += "+0 check " + rows[i][QStringLiteral("caption")].toString().toUtf8() + "\n";
    }
    ASSERT_EQ(tags.size(), kClasses.size()) << program.Read("rows.json").toStdString();
    // Each window has read its sensor's settings before its control is pressed, and each setting has
    // gone out before the next.
    script += "+0 wait idle\n";
    QList<QByteArray> clicks;
    const auto click = [&](const char* model, const char* control, const QByteArray& answer) {
        const QByteArray tag = QByteArray::number(tags[QString::fromLatin1(model)]);
        if (!answer.isEmpty()) script += "+0 answer " + answer + "\n";
        clicks << "+0 click " + tag + " " + control;
        script += clicks.back() + "\n+0 wait idle\n";
    };
    click("F547", "sbTemp", "25,5");
    script += "+0 click " + QByteArray::number(tags[QStringLiteral("F547")]) +
              " cbScope до 1000 °C\n+0 wait idle\n";
    click("U747", "sbTemp", "36,6");
    click("L247", "btnMagnet", "0");
    click("F147", "sbTemp", "36,6");
    click("G647", "btnV", "20");
    click("V843", "sbSHE", "-0,5");
    script += "+0 state set.json\n+0 action acMeasureStart\n";
    // Every window has plotted more than two points before the stop.
    for (const auto& [model, windowClass] : kClasses)
        script += "+0 wait points " + windowClass.toUtf8() + " 3\n";
    script += "+0 action acMeasureStop\n+0 state stopped.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    for (const QByteArray& step : clicks)
        EXPECT_TRUE(log.contains("Script: " + step + ": clicked")) << step.data();

    const std::map<QString, ShownWindow> set = WindowsByModel(program.State("set.json"));
    for (const auto& [model, windowClass] : kClasses) {
        ASSERT_EQ(set.count(model), 1u) << model.toStdString();
        EXPECT_EQ(set.at(model).windowClass, windowClass);
    }
    // The room temperature as the sensor reports it after the scope's change, and that scope's range.
    const QJsonObject f547 = set.at(QStringLiteral("F547")).own;
    EXPECT_EQ(f547[QStringLiteral("scope")].toInt(), 2);
    EXPECT_EQ(f547[QStringLiteral("temperature")].toString(), QStringLiteral("To=25.5"));
    EXPECT_EQ(f547[QStringLiteral("max")].toDouble(), 1000);
    EXPECT_EQ(set.at(QStringLiteral("U747")).own[QStringLiteral("temperature")].toString(),
              QStringLiteral("T раствора,°C=36.6"));
    EXPECT_EQ(set.at(QStringLiteral("L247")).own[QStringLiteral("magnet")].toString(),
              QStringLiteral("Магнит : 0"));
    // The heater in its precise mode shows only the held temperature.
    const QJsonObject f147 = set.at(QStringLiteral("F147")).own;
    EXPECT_EQ(f147[QStringLiteral("mode")].toInt(), 1);
    EXPECT_EQ(f147[QStringLiteral("temperature")].toString(), QStringLiteral("T = 36,6"));
    EXPECT_EQ(f147[QStringLiteral("low")].toString(), QString());
    EXPECT_EQ(set.at(QStringLiteral("G647")).own[QStringLiteral("max")].toDouble(), 20);
    EXPECT_EQ(set.at(QStringLiteral("V843")).own[QStringLiteral("offset")].toString(),
              QStringLiteral("φ, В = -0.500"));
    for (const char* command :
         {"EXT_TEMP=25.5", "SCOPE=2", "EXT_TEMP=36.6", "MAGNET=0", "HEAT_MODE=1", "TEMP_LIM=36,6"})
        EXPECT_TRUE(log.contains(command)) << command;

    const std::map<QString, ShownWindow> stopped = WindowsByModel(program.State("stopped.json"));
    for (const auto& [model, windowClass] : kClasses) {
        ASSERT_EQ(stopped.count(model), 1u) << model.toStdString();
        EXPECT_GT(stopped.at(model).count, 2) << model.toStdString();
    }
    // The syringe's travel of up to 57 mm as up to 20 ml; the potential 0.1 ± 0.05 V less 0.5 V.
    EXPECT_GE(stopped.at(QStringLiteral("G647")).lastY, 0);
    EXPECT_LE(stopped.at(QStringLiteral("G647")).lastY, 20);
    EXPECT_NEAR(stopped.at(QStringLiteral("V843")).lastY, -0.4, 0.0501);
    EXPECT_FALSE(program.Read("boxes.txt").contains("Внимание")) << program.Read("boxes.txt").toStdString();
    EXPECT_FALSE(program.Read("boxes.txt").contains("Ошибка")) << program.Read("boxes.txt").toStdString();
}

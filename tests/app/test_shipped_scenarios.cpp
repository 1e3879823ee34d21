// The shipped scenarios as the build lays them out, checked without starting the program: every chapter
// list reads without a problem and together they name every scenario file, every curve type a chart
// offers is one the fitter knows, and every sensor model a scenario names (its alternatives too) is
// simulated by the full demo's device file, so the demo can run each experiment.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "Settings.h"
#include "SimConfig.h"
#include "StringList.h"
#include "tCurveFitter.h"
#include "tScenarioReader.h"

namespace {

QSet<QString> DemoModels() {
    sim::Config config;
    std::vector<std::string> errors;
    EXPECT_TRUE(sim::LoadConfigFile(TARVEL_DEMO_FILE, config, &errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    QSet<QString> models;
    for (const sim::DeviceConfig& d : config.devices)
        for (const sim::SensorConfig& s : d.sensors)
            if (s.state.empty()) models.insert(QString::fromStdString(s.model));
    return models;
}

// What a chart's curve-type box offers that the fitter cannot fit: "<file>: <key>=<label>" each.
QStringList UnknownCurves(const tMyExperiment& e, const QString& file) {
    QStringList unknown;
    auto value = [&e](const QString& name) { return strlist::Value(e.Process, name); };
    const int charts = value(QStringLiteral("ChartCount")).toInt();
    for (int c = 0; c < charts; ++c) {
        const int count = value(QStringLiteral("Chart%1_FunctionCount").arg(c)).toInt();
        for (int k = 0; k < count; ++k) {
            const QString key = QStringLiteral("Chart%1_Function%2").arg(c).arg(k);
            const QString label = value(key);
            const tCurveKeys keys = tCurveKeys::Read(value, c, k);
            const bool byFormulas = !keys.InvX.isEmpty() && !keys.InvY.isEmpty() && !keys.Func.isEmpty();
            if (!tCurveFitter::BuiltIn(label) && !byFormulas)
                unknown << file + QStringLiteral(": ") + key + u'=' + label;
        }
    }
    return unknown;
}

TEST(ShippedScenarios, CurvesKnownAndSensorsInTheDemo) {
    const QString folder = QStringLiteral(TARVEL_PROGRAM_FOLDER);
    tSettings settings(folder + "/tarvel.cfg", false);
    settings.Load();
    const QSet<QString> demo = DemoModels();
    ASSERT_FALSE(demo.isEmpty());

    QSet<QString> listed;
    QStringList problems, unknownCurves, missingModels;
    int experiments = 0;
    for (int chapter = 0; chapter < 6; ++chapter) {
        const QString list =
            folder + u'/' + settings.GetSettingByName(QStringLiteral("ExperimentsListFile%1").arg(chapter));
        std::map<int, tMyExperiment> map;
        std::vector<tScenarioReader::ListProblem> listProblems;
        tScenarioReader::ReadChapter(list, folder, map, listProblems);
        for (const auto& p : listProblems) problems << p.text;
        for (const auto& entry : tScenarioReader::ReadList(list, folder)) {
            const QString path = tScenarioReader::ResolvePath(folder, entry.path);
            const QString file = QFileInfo(path).fileName();
            listed.insert(QFileInfo(path).canonicalFilePath());
            const auto e = map.find(entry.id);
            if (e == map.end()) continue;
            unknownCurves << UnknownCurves(e->second, file);
            experiments += !e->second.Sensors.empty();
            for (const tMySensor& s : e->second.Sensors) {
                std::vector<const tMySensor*> models{&s};
                for (const tMySensor& alternative : s.Alternatives) models.push_back(&alternative);
                for (const tMySensor* m : models)
                    if (!demo.contains(m->Name)) missingModels << file + QStringLiteral(": ") + m->Name;
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(unknownCurves.isEmpty()) << unknownCurves.join(u'\n').toStdString();
    EXPECT_TRUE(missingModels.isEmpty()) << missingModels.join(u'\n').toStdString();
    EXPECT_GT(experiments, 0);

    QStringList unlisted;
    const QDir scenarios(folder + QStringLiteral("/scenario"));
    for (const QFileInfo& f : scenarios.entryInfoList({QStringLiteral("*.ini")}, QDir::Files))
        if (!listed.contains(f.canonicalFilePath())) unlisted << f.fileName();
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.join(u' ').toStdString();
}

}  // namespace

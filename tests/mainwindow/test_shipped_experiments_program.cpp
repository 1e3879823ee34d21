// Every shipped experiment in the real program, end to end: one run per chapter on a hub with the
// sensors the scenarios name, in which each experiment of the chapter's list is chosen in turn, measures
// briefly, has every curve type of its charts fitted ("Подбор функции") and opens its report. No box but
// a question may show on the way.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QRect>
#include <QRegularExpression>

#include "Cp1251.h"
#include "Settings.h"
#include "SimProgram.h"
#include "StringList.h"
#include "tScenarioReader.h"

namespace {

// The sensors the shipped scenarios name, each once, on one hub; a scenario naming another model needs
// it added here (its window's points are waited for by its class, Tfm<model>).
const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = F727\nserial = 00000011\ncoding = decimal\nwave = sine\noffset = 22\n"
    "amplitude = 3\nwave_period_ms = 8000\ncaption = Температура\nunits = °C\n"
    "[sensor]\nport = 1\nmodel = V647\nserial = 00000012\ncoding = decimal\nwave = ramp\noffset = 2.5\n"
    "amplitude = 2.5\nwave_period_ms = 4000\ncaption = Напряжение\nunits = В\n"
    "[sensor]\nport = 2\nmodel = G747\nserial = 00000013\ncoding = digital\nwave = square\n"
    "wave_period_ms = 2000\ncaption = Фотоворота\nunits =\n"
    "[sensor]\nport = 3\nstate = NULL\n";

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void CopyTree(const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (QDirIterator it(from, QDir::Files); it.hasNext();) {
        const QString file = it.next();
        ASSERT_TRUE(QFile::copy(file, to + u'/' + it.fileName())) << file.toStdString();
    }
}

// A chart with curve types to fit.
struct Chart {
    int index;
    QString name;
    QStringList functions;
};

// One experiment of a chapter's list, as its scenario gives it.
struct Experiment {
    int id;
    QString name;
    QStringList models;
    std::vector<Chart> charts;
};

std::vector<Experiment> ExperimentsOf(const QString& folder, const QString& list) {
    std::map<int, tMyExperiment> map;
    std::vector<tScenarioReader::ListProblem> problems;
    tScenarioReader::ReadChapter(folder + u'/' + list, folder, map, problems);
    EXPECT_TRUE(problems.empty()) << problems.front().text.toStdString();
    std::vector<Experiment> experiments;
    for (const auto& entry : tScenarioReader::ReadList(folder + u'/' + list, folder)) {
        const tMyExperiment& e = map[entry.id];
        if (e.Sensors.empty()) continue;  // a group of the chooser's tree
        Experiment x{entry.id, e.Name, {}, {}};
        for (const tMySensor& s : e.Sensors) x.models << s.Name;
        auto value = [&e](const QString& name) { return strlist::Value(e.Process, name); };
        for (int c = 0; c < value(QStringLiteral("ChartCount")).toInt(); ++c) {
            Chart chart{c, value(QStringLiteral("Chart%1_Name").arg(c)), {}};
            const int count = value(QStringLiteral("Chart%1_FunctionCount").arg(c)).toInt();
            for (int k = 0; k < count; ++k)
                chart.functions << value(QStringLiteral("Chart%1_Function%2").arg(c).arg(k));
            if (!chart.functions.isEmpty()) x.charts.push_back(chart);
        }
        experiments.push_back(x);
    }
    return experiments;
}

QString FitState(int id, int chart, int k) {
    return QStringLiteral("fit%1_%2_%3.json").arg(id).arg(chart).arg(k);
}

// The steps that take one experiment through: chosen, measured until each of its sensors' windows
// holds a few points (and the processing table a few rows when there are curves to fit), its curves
// fitted, its report opened and saved.
QString Steps(const Experiment& e) {
    QString s =
        QStringLiteral("+0 experiment %1\n+0 state chosen%1.json\n+0 action acMeasureStart\n").arg(e.id);
    for (const QString& model : e.models) s += QStringLiteral("+0 wait points Tfm%1 2\n").arg(model);
    if (!e.charts.empty()) s += QStringLiteral("+0 wait rows 5\n");
    s += QStringLiteral("+0 action acMeasureStop\n+0 wait stopped\n+0 state measured%1.json\n").arg(e.id);
    if (!e.charts.empty()) s += QStringLiteral("+0 action acDataProcess\n");
    for (const Chart& c : e.charts) {
        s += QStringLiteral("+0 click process pcProcess %1\n").arg(c.name);
        for (int k = 0; k < c.functions.size(); ++k)
            s += QStringLiteral("+0 click process FuncType%1 %2\n+0 action acChartCalcCoeff\n+0 state %3\n")
                     .arg(c.index)
                     .arg(c.functions[k], FitState(e.id, c.index, k));
    }
    s += QStringLiteral("+0 action acDataReport\n+0 wait active TfmReport\n+0 export report%1.rtf\n")
             .arg(e.id);
    return s;
}

// Text as the report's rich text writes it: Windows-1251, the upper half as \'xx.
QByteArray RtfText(const QString& text) {
    QByteArray rtf;
    for (const char c : cp1251::Encode(text))
        rtf += static_cast<unsigned char>(c) < 0x80
                   ? QByteArray(1, c)
                   : "\\'" + QByteArray::number(static_cast<unsigned char>(c), 16);
    return rtf;
}

// The points of the window bound to the scenario sensor of that model; -1 when none is bound.
int BoundPoints(const QJsonObject& state, const QString& model) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("sensor")].toString() != model) continue;
        int n = 0;
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue series : plot[QStringLiteral("series")].toArray())
                n += series[QStringLiteral("count")].toInt();
        return n;
    }
    return -1;
}

TEST(ShippedExperimentsProgram, EveryExperimentMeasuresFitsAndReports) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    const QByteArray settingsText =
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300");
    tSettings settings(built + QStringLiteral("/tarvel.cfg"), false);
    settings.Load();
    for (int chapter = 0; chapter < 6; ++chapter) {
        const QString list = settings.GetSettingByName(QStringLiteral("ExperimentsListFile%1").arg(chapter));
        SCOPED_TRACE(list.toStdString());
        const std::vector<Experiment> experiments = ExperimentsOf(built, list);
        ASSERT_FALSE(experiments.empty());

        SimProgram program;
        program.Chapter = chapter;
        // A small screen and a large one, chapter by chapter.
        program.Screen = chapter % 2 == 0 ? QSize(1024, 768) : QSize(1600, 1000);
        ASSERT_NO_FATAL_FAILURE(program.Lay(settingsText, kHub));
        ASSERT_TRUE(QFile::copy(built + u'/' + list, QDir(program.Path("")).filePath(list)));
        ASSERT_NO_FATAL_FAILURE(CopyTree(built + QStringLiteral("/scenario"), program.Path("scenario")));
        ASSERT_TRUE(QFile::copy(built + QStringLiteral("/Template.rtf"), program.Path("Template.rtf")));
        // The first experiment is chosen in the chooser the start-up opens, the others from the menu.
        QString script = QStringLiteral("0 wait chooser\n");
        for (const Experiment& e : experiments) script += Steps(e);
        script += QStringLiteral("+0 quit\n");
        ASSERT_NO_FATAL_FAILURE(program.Run(script.toUtf8()));
        const QByteArray log = program.Read("tarvel.log");
        // Every step found what it works on and ran, and every condition waited for was met.
        const QRegularExpression refused(
            QStringLiteral("Script: .*: (disabled|no |not |unknown|cannot|timed out).*"));
        QStringList refusals;
        for (auto it = refused.globalMatch(cp1251::Decode(log)); it.hasNext();)
            refusals << it.next().captured(0);
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'\n').toStdString();

        for (const Experiment& e : experiments) {
            SCOPED_TRACE(e.id);
            const QByteArray step = QStringLiteral("Script: +0 experiment %1: chosen").arg(e.id).toLatin1();
            EXPECT_TRUE(log.contains(step)) << log.right(3000).toStdString();
            const QJsonObject chosen = program.State(qPrintable(QStringLiteral("chosen%1.json").arg(e.id)));
            EXPECT_TRUE(
                chosen[QStringLiteral("title")].toString().endsWith(QStringLiteral("[%1]").arg(e.name)))
                << chosen[QStringLiteral("title")].toString().toStdString();
            // Every window the experiment keeps lies wholly within the windows' area: the area does not
            // scroll.
            const QJsonArray area = chosen[QStringLiteral("area")].toArray();
            const QRect view(0, 0, area[2].toInt(), area[3].toInt());
            for (const QJsonValue w : chosen[QStringLiteral("windows")].toArray()) {
                if (w[QStringLiteral("closing")].toBool()) continue;
                const QJsonArray p = w[QStringLiteral("place")].toArray();
                const QRect place(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
                EXPECT_TRUE(view.contains(place))
                    << w[QStringLiteral("caption")].toString().toStdString() << " at " << place.x() << ","
                    << place.y() << " " << place.width() << "x" << place.height() << " in " << view.width()
                    << "x" << view.height();
            }
            const QJsonObject measured =
                program.State(qPrintable(QStringLiteral("measured%1.json").arg(e.id)));
            for (const QString& model : e.models)
                EXPECT_GT(BoundPoints(measured, model), 0) << model.toStdString();

            for (const Chart& c : e.charts)
                for (int k = 0; k < c.functions.size(); ++k) {
                    const QJsonObject fit = program.State(qPrintable(FitState(e.id, c.index, k)));
                    const QJsonObject chart = fit[QStringLiteral("process")][QStringLiteral("charts")]
                                                  .toArray()[c.index]
                                                  .toObject();
                    EXPECT_EQ(chart[QStringLiteral("function")].toString(), c.functions[k])
                        << c.name.toStdString();
                    EXPECT_FALSE(chart[QStringLiteral("line")].toArray().isEmpty())
                        << c.name.toStdString() << ' ' << c.functions[k].toStdString();
                    EXPECT_FALSE(chart[QStringLiteral("lineLegend")].toString().isEmpty());
                }

            const QByteArray report = program.Read(qPrintable(QStringLiteral("report%1.rtf").arg(e.id)));
            EXPECT_TRUE(report.startsWith("{\\rtf")) << report.left(200).toStdString();
            EXPECT_TRUE(report.contains(RtfText(e.name))) << report.left(600).toStdString();
        }
        // Only questions were asked: no error, no warning, no unknown curve. A record is
        // "caption|flags|text", its text running on over lines of its own.
        QStringList others;
        const QRegularExpression record(QStringLiteral("^([^|\\n]*)\\|[0-9a-f]+\\|(.*)$"),
                                        QRegularExpression::MultilineOption);
        for (auto it = record.globalMatch(QString::fromUtf8(program.Read("boxes.txt"))); it.hasNext();) {
            const QRegularExpressionMatch box = it.next();
            if (box.captured(1) != QStringLiteral("Подтверждение")) others << box.captured(0);
        }
        EXPECT_TRUE(others.isEmpty()) << others.join(u'\n').toStdString();
    }
}

}  // namespace

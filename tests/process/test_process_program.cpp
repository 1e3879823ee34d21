// The shipped physics scenario in the real program, end to end: a hub with the scenario's voltage and
// temperature sensors behind the stand-in FTDI driver, the scenario chosen, a measurement in which the
// voltage window adds its points automatically, and what the processing window then shows: its pages,
// the rows with their computed columns, the footers, the answer checks and the chart points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "Cp1251.h"
#include "ProcessProgram.h"
#include "SimProgram.h"

TEST(ProcessProgram, ShippedScenarioFollowsTheMeasuredPoints) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) + "+0 state chosen.json\n" + Measured(10) +
                                        "+0 state stopped.json\n"
                                        "+0 quit\n"));
    const QJsonObject chosen = program.State("chosen.json")[QStringLiteral("process")].toObject();
    EXPECT_EQ(chosen[QStringLiteral("pages")].toArray().size(), 6);
    EXPECT_EQ(chosen[QStringLiteral("mode")].toInt(), 1);

    const QJsonObject process = program.State("stopped.json")[QStringLiteral("process")].toObject();
    const QJsonObject table = process[QStringLiteral("table")].toObject();
    const QJsonArray rows = table[QStringLiteral("rows")].toArray();
    ASSERT_GT(rows.size(), 3);
    int written = 0;
    for (const QJsonValue& r : rows) {
        const QJsonArray row = r.toArray();
        if (row[2].toString().isEmpty()) continue;
        ++written;
        // I = U / R with R = 10, as the columns show them.
        const double u = row[2].toString().replace(u',', u'.').toDouble();
        const double i = row[3].toString().replace(u',', u'.').toDouble();
        EXPECT_NEAR(i, u / 10, 0.0006) << row[2].toString().toStdString();
        EXPECT_FALSE(row[4].toString().isEmpty());
    }
    EXPECT_EQ(written, rows.size());
    const QJsonArray footers = table[QStringLiteral("footers")].toArray();
    EXPECT_EQ(footers[1].toArray()[0].toString(), QStringLiteral("Среднее"));
    EXPECT_FALSE(footers[2].toArray()[0].toString().isEmpty());
    EXPECT_FALSE(footers[3].toArray()[0].toString().isEmpty());
    for (const QJsonValue& c : process[QStringLiteral("checks")].toArray()) {
        EXPECT_EQ(c[QStringLiteral("color")].toString(), QStringLiteral("#ffff00"));
        EXPECT_FALSE(c[QStringLiteral("expected")].toString().isEmpty());
    }
    // The scenario's stored row at the origin comes first.
    EXPECT_EQ(rows[0].toArray()[1].toString().replace(u',', u'.'), QStringLiteral("0.00"));
    EXPECT_EQ(rows[0].toArray()[2].toString().replace(u',', u'.'), QStringLiteral("0.000"));
    const QJsonArray charts = process[QStringLiteral("charts")].toArray();
    ASSERT_EQ(charts.size(), 2);
    for (const QJsonValue& chart : charts) {
        const QJsonArray points = chart[QStringLiteral("points")].toArray();
        EXPECT_EQ(points.size(), rows.size());
        // Every point has its error bars; the interval spans the points.
        EXPECT_EQ(chart[QStringLiteral("errors")].toArray().size(), rows.size());
        double low = 1e300, high = -1e300;
        for (const QJsonValue& p : points) {
            low = std::min(low, p.toArray()[0].toDouble());
            high = std::max(high, p.toArray()[0].toDouble());
        }
        const QJsonArray interval = chart[QStringLiteral("interval")].toArray();
        ASSERT_EQ(interval.size(), 2);
        EXPECT_DOUBLE_EQ(interval[0].toDouble(), low);
        EXPECT_DOUBLE_EQ(interval[1].toDouble(), high);
    }
    // The time chart's bars: dt and dU from the source data.
    for (const QJsonValue& e : charts[0][QStringLiteral("errors")].toArray())
        EXPECT_EQ(e.toArray(), (QJsonArray{0.1, 0.05}));
    // The current's bars: dU and dU / R.
    for (const QJsonValue& e : charts[1][QStringLiteral("errors")].toArray()) {
        EXPECT_DOUBLE_EQ(e.toArray()[0].toDouble(), 0.05);
        EXPECT_DOUBLE_EQ(e.toArray()[1].toDouble(), 0.005);
    }
    // The stored row makes the table non-empty at the start: the only boxes are the question whether
    // to clear it and its confirmation.
    const QStringList boxes = QString::fromUtf8(program.Read("boxes.txt")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("|Очистить таблицу накопленных данных?")));
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Подтверждение|")));
}

// The processing window's own actions in the running program, reached by name: the table's text export
// through the file box, a statistics record from the table and the table's last record dropped.
TEST(ProcessProgram, ActionsExportTheTableAddStatisticsAndDropARecord) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) + Measured(10) +
                                        "+0 state measured.json\n"
                                        "+0 file table.txt\n"
                                        "+0 action acTableExportTable\n"
                                        "+0 action acTableAddStat\n"
                                        "+0 action acTableDropRecord\n"
                                        "+0 state acted.json\n"
                                        "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    for (const char* line : {"+0 action acTableExportTable: done", "+0 action acTableAddStat: done",
                             "+0 action acTableDropRecord: done"})
        EXPECT_TRUE(log.contains(line)) << line;

    const QJsonArray measured = program.State("measured.json")[QStringLiteral("process")]
                                    .toObject()[QStringLiteral("table")]
                                    .toObject()[QStringLiteral("rows")]
                                    .toArray();
    ASSERT_GT(measured.size(), 3);
    // The export: the titles, a line per record with the texts the grid shows, the footer rows.
    const QList<QByteArray> lines = program.Read("table.txt").split('\n');
    ASSERT_EQ(lines.size(), 1 + measured.size() + 2 + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    for (int r = 0; r < measured.size(); ++r) {
        const QByteArray line = lines[1 + r];
        ASSERT_TRUE(line.endsWith('\r')) << r;
        QStringList shown;
        for (const QJsonValue& v : measured[r].toArray()) shown.append(v.toString());
        EXPECT_EQ(line.chopped(1), cp1251::Encode(shown.join(u'\t'))) << r;
    }
    EXPECT_TRUE(lines[1 + measured.size()].contains(cp1251::Encode(QStringLiteral("\tСреднее\t"))));

    const QJsonObject acted = program.State("acted.json")[QStringLiteral("process")].toObject();
    // Both answers are required and still unanswered: the statistics record is refused.
    EXPECT_TRUE(acted[QStringLiteral("statistics")].toObject()[QStringLiteral("rows")].toArray().isEmpty());
    // The measured table drops its current record, the last one added.
    const QJsonArray rows = acted[QStringLiteral("table")].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), measured.size() - 1);
    for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r], measured[r]) << r;
}

// The shipped scenario with its voltage sampled every millisecond (its time column's stated format
// "0.00" in hundredths): the time column shows thousandths, in the grid and in the text export alike,
// so that no two neighbouring measured rows show one time.
TEST(ProcessProgram, TheTimeColumnTellsMillisecondSamplesApart) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    QByteArray scenario = program.Read("scenario/203scn.ini");
    const qsizetype at = scenario.indexOf("\nFreq=100000\r\n");
    ASSERT_GE(at, 0);
    scenario.replace(at, qstrlen("\nFreq=100000"), "\nFreq=1000");
    ASSERT_NO_FATAL_FAILURE(program.Write("scenario/203scn.ini", scenario));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) + Measured(300) +
                                        "+0 wait stopped\n"
                                        "+0 state measured.json\n"
                                        "+0 file table.txt\n"
                                        "+0 action acTableExportTable\n"
                                        "+0 quit\n"));
    const QJsonArray rows = program.State("measured.json")[QStringLiteral("process")]
                                .toObject()[QStringLiteral("table")]
                                .toObject()[QStringLiteral("rows")]
                                .toArray();
    ASSERT_GE(rows.size(), 300);
    ASSERT_LE(rows.size(), 2000);  // every row listed
    QStringList shown;
    for (const QJsonValue& r : rows) shown.append(r.toArray()[1].toString());
    const QList<QByteArray> lines = program.Read("table.txt").split('\n');
    ASSERT_EQ(lines.size(), 1 + rows.size() + 2 + 1);
    // The scenario's stored row at the origin comes first, then the measured ones, from the origin on.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(shown[r].size() - shown[r].indexOf(QRegularExpression(QStringLiteral("[.,]"))), 4)
            << shown[r].toStdString();
        if (r > 1) {
            EXPECT_NE(shown[r], shown[r - 1]) << r;
        }
        EXPECT_EQ(QString::fromLatin1(lines[1 + r].split('\t')[1]), shown[r]) << r;
    }
}

namespace {

double Number(QString text) {
    return text.replace(u',', u'.').toDouble();
}

// The means of the column's first 1, 2, … values as the table shows them.
std::vector<double> PrefixMeans(const QJsonArray& rows, int column) {
    std::vector<double> means;
    double sum = 0;
    for (const QJsonValue& r : rows) {
        sum += Number(r.toArray()[column].toString());
        means.push_back(sum / double(means.size() + 1));
    }
    return means;
}

// The number of leading records whose mean the footer shows (to its rounding), the most such; 0: none.
int RecordsAveraged(const std::vector<double>& means, const QString& footer) {
    const double shown = Number(footer);
    for (int k = int(means.size()); k > 0; --k)
        if (std::fabs(means[size_t(k - 1)] - shown) <= 0.0011) return k;
    return 0;
}

// The states and the export of a run as the roads below take them: "first.json" at the look,
// "second.json" two seconds later, "mid.txt" exported then, "exported.json" right after it.
void ExpectTheWindowFollowedTheTable(const SimProgram& program) {
    auto process = [&program](const char* file) {
        return program.State(file)[QStringLiteral("process")].toObject();
    };
    const QJsonObject first = process("first.json")[QStringLiteral("table")].toObject();
    const int seen = first[QStringLiteral("records")].toInt();
    ASSERT_GE(seen, 15);
    const QJsonObject second = process("second.json");
    const QJsonObject table = second[QStringLiteral("table")].toObject();
    const QJsonArray rows = table[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), table[QStringLiteral("records")].toInt());  // every row listed
    ASSERT_GT(rows.size(), seen);
    const QJsonArray footers = table[QStringLiteral("footers")].toArray();
    for (const int column : {2, 3}) {
        const QString mean = footers[column].toArray()[0].toString();
        EXPECT_GE(RecordsAveraged(PrefixMeans(rows, column), mean), seen)
            << "column " << column << ": " << mean.toStdString();
    }
    for (const QJsonValue& chart : second[QStringLiteral("charts")].toArray()) {
        const int count = chart[QStringLiteral("count")].toInt();
        EXPECT_GE(count, seen);
        EXPECT_LE(count, rows.size());
    }

    // The export: its records, then footers computed from every one of them, as the window then shows.
    const QList<QByteArray> lines = program.Read("mid.txt").split('\n');
    ASSERT_GE(lines.size(), 1 + rows.size() + 2 + 1);
    const int exported = int(lines.size()) - 4;
    QJsonArray exportedRows;
    for (int r = 0; r < exported; ++r) {
        QJsonArray row;
        for (const QByteArray& cell : lines[1 + r].chopped(1).split('\t'))
            row.append(QString::fromLatin1(cell));
        exportedRows.append(row);
    }
    const QJsonObject after = process("exported.json")[QStringLiteral("table")].toObject();
    const QJsonArray shownFooters = after[QStringLiteral("footers")].toArray();
    const QList<QByteArray> means = lines[1 + exported].chopped(1).split('\t');
    for (const int column : {2, 3}) {
        const QString mean = QString::fromLatin1(means[column]);
        EXPECT_EQ(mean, shownFooters[column].toArray()[0].toString()) << column;
        EXPECT_EQ(RecordsAveraged(PrefixMeans(exportedRows, column), mean), exported) << column;
    }
}

}  // namespace

// While the voltage window adds its points, the processing window shows what its table holds at a
// person's pace: two seconds after a look at the table, the footers average at least the records
// that look found and the charts hold as many points; an export taken meanwhile holds the records
// and the footers computed from every one of them, as the window then shows them. So it is against
// time, in the one-against-another modes (the dependency window beside it, by every reading or by
// press) and with the voltage window closed and opened again before the run.
TEST(ProcessProgram, TheWindowFollowsTheTableDuringTheRun) {
    const struct {
        const char* road;
        QByteArray steps;  // after the experiment's choice, before the start
    } roads[] = {
        {"against time", ""},
        {"one against another", "+0 wait idle\n+0 file 0\n+0 mode 4\n"},
        {"one against another by press", "+0 wait idle\n+0 file 0\n+0 mode 5\n"},
        {"the voltage window opened again",
         "+0 wait idle\n+0 uncheck 0\n+0 wait idle\n+0 check 0\n+0 wait idle\n"},
    };
    for (const auto& [road, steps] : roads) {
        SCOPED_TRACE(road);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
        ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) + steps +
                                            "+0 state before.json\n"
                                            "+0 action acMeasureStart\n"
                                            "+0 wait rows 15\n"
                                            "+0 state first.json\n"
                                            "+2000 state second.json\n"
                                            "+0 file mid.txt\n"
                                            "+0 action acTableExportTable\n"
                                            "+0 state exported.json\n"
                                            "+0 action acMeasureStop\n"
                                            "+0 quit\n"));
        ExpectTheWindowFollowedTheTable(program);
    }
}

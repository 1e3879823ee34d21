// A ten-minute run's table in the real program: the shipped Ohm's law scenario with 600,000 stored
// rows (a 4 s voltage ramp read every millisecond). A click on the current's chart page, whose points
// carry error bars, shows the page drawn and the program answering within the bound a person may wait;
// so does the fit of a straight line through all the points.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "Cp1251.h"
#include "ProcessProgram.h"
#include "Sanitizers.h"
#include "SimProgram.h"

namespace {

constexpr int kRows = 600000;

// How long a person waits at most from a click to the drawn page and the program's answer; the
// sanitized build runs the same work several times slower.
qint64 BoundMs() {
    return UnderAddressSanitizer() ? 10000 : 2000;
}

// The shipped scenario with its one stored row replaced by the rows of a 1 ms run: t, U (N and the
// computed columns are left empty).
QByteArray LongScenario() {
    QFile f(QStringLiteral(TARVEL_PROGRAM_DIR) + QStringLiteral("/scenario/203scn.ini"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray scenario = f.readAll();
    const QByteArray eol = scenario.contains("\r\n") ? "\r\n" : "\n";
    const QByteArray stored = "RecordCount=1" + eol + "Data0=,0,0," + eol;
    EXPECT_TRUE(scenario.contains(stored));
    QByteArray rows = "RecordCount=" + QByteArray::number(kRows) + eol;
    rows.reserve(kRows * 28);
    for (int r = 0; r < kRows; ++r)
        rows += "Data" + QByteArray::number(r) + "=," + QByteArray::number(r * 0.001, 'f', 3) + ',' +
                QByteArray::number(5.0 * (r % 4000) / 4000, 'f', 4) + ',' + eol;
    return scenario.replace(stored, rows);
}

// When the log line of the script's step was written; invalid when no line holds it.
QDateTime StepEnded(const QByteArray& log, const char* step) {
    const QByteArray wanted = cp1251::Encode(QStringLiteral("Script: ") + QString::fromUtf8(step) + u':');
    for (const QByteArray& line : log.split('\n'))
        if (line.contains(wanted))
            return QDateTime::fromString(QString::fromLatin1(line.left(23)),
                                         QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    return {};
}

QString Dotted(const QJsonValue& v) {
    return v.toString().replace(u',', u'.');
}

}  // namespace

TEST(ProcessLongTableProgram, ChartOfTheWholeRunIsDrawnAndFittedWithinTheBound) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Write("scenario/203scn.ini", LongScenario()));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) +
                                        "+0 action acDataProcess\n"
                                        "+0 wait rows 600000\n"
                                        "+0 click process pcProcess Ток от напряжения\n"
                                        "+0 wait drawn Plot1\n"
                                        "+0 state chart.json\n"
                                        "+0 click process FuncType1 Y=A·X+B\n"
                                        "+0 action acChartCalcCoeff\n"
                                        "+0 wait drawn Plot1\n"
                                        "+0 state fitted.json\n"
                                        "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    // From the end of the step before the click to the written state, and from that state to the
    // state after the fit: the program ran each person's action, drew the page and answered.
    const QDateTime loaded = StepEnded(log, "+0 wait rows 600000");
    const QDateTime shown = StepEnded(log, "+0 state chart.json");
    const QDateTime fitted = StepEnded(log, "+0 state fitted.json");
    ASSERT_TRUE(loaded.isValid() && shown.isValid() && fitted.isValid()) << log.right(3000).toStdString();
    EXPECT_LE(loaded.msecsTo(shown), BoundMs());
    EXPECT_LE(shown.msecsTo(fitted), BoundMs());

    // Every row is in the table and has its point with its error bars; the state tells the ends.
    const QJsonObject process = program.State("chart.json")[QStringLiteral("process")].toObject();
    const QJsonObject table = process[QStringLiteral("table")].toObject();
    EXPECT_EQ(table[QStringLiteral("records")].toInt(), kRows);
    const QJsonArray rows = table[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 2 * 1000);
    EXPECT_EQ(Dotted(rows.first()[2]), QStringLiteral("0.000"));
    EXPECT_EQ(Dotted(rows.last()[1]), QStringLiteral("600.00"));
    EXPECT_EQ(Dotted(rows.last()[2]), QStringLiteral("4.999"));
    const QJsonObject current = process[QStringLiteral("charts")].toArray()[1].toObject();
    EXPECT_EQ(current[QStringLiteral("count")].toInt(), kRows);
    for (const QJsonValue& e : current[QStringLiteral("errors")].toArray()) {
        EXPECT_DOUBLE_EQ(e[0].toDouble(), 0.05);
        EXPECT_DOUBLE_EQ(e[1].toDouble(), 0.005);
    }

    // I = U / R with R = 10: the straight line through all the points.
    const QJsonObject line = program.State("fitted.json")[QStringLiteral("process")]
                                 .toObject()[QStringLiteral("charts")]
                                 .toArray()[1]
                                 .toObject();
    const QJsonObject k = line[QStringLiteral("coefficients")].toObject();
    EXPECT_NEAR(k[QStringLiteral("A")].toString().toDouble(), 0.1, 1e-4)
        << k[QStringLiteral("A")].toString().toStdString();
    EXPECT_NEAR(k[QStringLiteral("B")].toString().toDouble(), 0, 1e-4)
        << k[QStringLiteral("B")].toString().toStdString();
    EXPECT_EQ(line[QStringLiteral("line")].toArray().size(), 100);
    EXPECT_FALSE(line[QStringLiteral("lineLegend")].toString().isEmpty());
}

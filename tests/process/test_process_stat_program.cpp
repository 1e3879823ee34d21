// The shipped physics scenario in the real program, end to end, as a pupil works with it after a
// measurement with simulated sensors: a source parameter typed in recomputes the table and the
// expected answers, a right answer turns its check lime and lets the table add a statistics row, and a
// value typed into the editable statistics table with Enter computes the row's formulas.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "ProcessProgram.h"
#include "SimProgram.h"

namespace {

double Number(const QJsonValue& v) {
    return v.toString().replace(u',', u'.').toDouble();
}

}  // namespace

TEST(ProcessStatProgram, TypedParameterAnswerAndStatisticsValue) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) + Measured(10) +
                                        "+0 state measured.json\n"
                                        "+0 type process vleSource 0,1 20\n"
                                        "+0 type process frProcessCheck_2/edValue 0,3\n"
                                        "+0 state wrong.json\n"
                                        "+0 type process frProcessCheck_2/edValue 0,25\n"
                                        "+0 action acTableAddStat\n"
                                        "+0 type process dbgeStat 0,3 12,5\n"
                                        "+0 state typed.json\n"
                                        "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("+0 type process vleSource 0,1 20: typed")) << log.toStdString();

    const QJsonObject measured = program.State("measured.json")[QStringLiteral("process")].toObject();
    const QJsonArray checksBefore = measured[QStringLiteral("checks")].toArray();
    ASSERT_EQ(checksBefore.size(), 3);
    EXPECT_EQ(checksBefore[2][QStringLiteral("expected")].toString(), QStringLiteral("0.5"));

    // A wrong answer is red.
    const QJsonObject wrong = program.State("wrong.json")[QStringLiteral("process")].toObject();
    EXPECT_EQ(wrong[QStringLiteral("checks")].toArray()[2][QStringLiteral("color")].toString(),
              QStringLiteral("#ff0000"));

    const QJsonObject typed = program.State("typed.json")[QStringLiteral("process")].toObject();
    // R = 20: every row's current is U / 20, and the expected current at 5 V is 0.25, answered right.
    const QJsonArray rows = typed[QStringLiteral("table")].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_GT(rows.size(), 3);
    for (const QJsonValue& r : rows) EXPECT_NEAR(Number(r.toArray()[3]), Number(r.toArray()[2]) / 20, 0.0006);
    const QJsonObject answered = typed[QStringLiteral("checks")].toArray()[2].toObject();
    EXPECT_EQ(answered[QStringLiteral("expected")].toString(), QStringLiteral("0.25"));
    EXPECT_EQ(answered[QStringLiteral("color")].toString(), QStringLiteral("#00ff00"));

    // The statistics row the answer allowed: the mean voltage and current from the table's footers, then
    // R typed and Enter computing its difference from the source R.
    const QJsonArray statRows =
        typed[QStringLiteral("statistics")].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(statRows.size(), 1);
    const QJsonArray row = statRows[0].toArray();
    const QJsonArray tableFooters =
        typed[QStringLiteral("table")].toObject()[QStringLiteral("footers")].toArray();
    EXPECT_NEAR(Number(row[1]), Number(tableFooters[2].toArray()[0]), 0.0011);
    EXPECT_NEAR(Number(row[2]), Number(tableFooters[3].toArray()[0]), 0.00011);
    EXPECT_EQ(Number(row[3]), 12.5);
    EXPECT_EQ(Number(row[4]), -7.5);
}

// "Очистить..." of the table and of the statistics, pressed as a person does, asks the two questions
// the start asks before anything is thrown away: No to either keeps every row; Yes to both empties the
// statistics and leaves the table with the scenario's stored row alone.
TEST(ProcessStatProgram, ClearingTheTableOrTheStatisticsAsksTwiceFirst) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    // The start's question: No, the stored row stays. Then per clear: No; Yes and No; Yes and Yes.
    program.Answers = QStringLiteral("7 7 7 6 7 6 7 6 6 6 6");
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) + Measured(10) +
                                        "+0 type process vleSource 0,1 20\n"
                                        "+0 type process frProcessCheck_2/edValue 0,25\n"
                                        "+0 action acTableAddStat\n"
                                        "+0 state measured.json\n"
                                        "+0 action acTableClearTable\n"
                                        "+0 action acStatClearTable\n"
                                        "+0 action acTableClearTable\n"
                                        "+0 action acStatClearTable\n"
                                        "+0 state kept.json\n"
                                        "+0 action acTableClearTable\n"
                                        "+0 action acStatClearTable\n"
                                        "+0 state cleared.json\n"
                                        "+0 quit\n"));
    auto rows = [&program](const char* state, const char* table) {
        return program.State(state)[QStringLiteral("process")]
            .toObject()[QString::fromLatin1(table)]
            .toObject()[QStringLiteral("rows")]
            .toArray();
    };
    const QJsonArray measured = rows("measured.json", "table");
    ASSERT_GT(measured.size(), 3);
    ASSERT_EQ(rows("measured.json", "statistics").size(), 1);
    EXPECT_EQ(rows("kept.json", "table"), measured);
    EXPECT_EQ(rows("kept.json", "statistics"), rows("measured.json", "statistics"));
    const QJsonArray cleared = rows("cleared.json", "table");
    ASSERT_EQ(cleared.size(), 1);
    EXPECT_EQ(cleared[0].toArray()[1].toString().replace(u',', u'.'), QStringLiteral("0.00"));
    EXPECT_TRUE(rows("cleared.json", "statistics").isEmpty());

    // The questions, in order: the start's, then each clear's as the start asks them.
    // Yes and No, the question icon and the program's box style.
    const QString flags = QStringLiteral("53024");
    const QString first = QStringLiteral("Подтверждение|%1|Очистить таблицу накопленных данных?").arg(flags);
    const QString second = QStringLiteral(
                               "Подтверждение|%1|Данные будут безвозвратно утеряны. Вы действительно "
                               "хотите очистить таблицу накопленных данных?")
                               .arg(flags);
    QStringList boxes = QString::fromUtf8(program.Read("boxes.txt")).split(u'\n', Qt::SkipEmptyParts);
    boxes = boxes.filter(QStringLiteral("таблицу накопленных данных"));
    EXPECT_EQ(boxes,
              QStringList({first, first, first, first, second, first, second, first, second, first, second}))
        << boxes.join(u'\n').toStdString();
}

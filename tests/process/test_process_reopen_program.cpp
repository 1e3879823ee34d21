// The processing window and the report made again and again in the real program, with the shipped
// physics scenario and simulated sensors: the processing window closed by its close button and brought
// back by its action; the report opened, saved, given a picture of the processing page and closed with
// that change given up; twenty-five times, with a measurement between some of them and the experiment
// chosen again once. The twenty-fifth time works as the first: one processing window, no record of the
// table lost, the report as its template makes it, the same menu, and no box but the ones asked for.
#include <gtest/gtest.h>

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>

#include "Cp1251.h"
#include "ProcessProgram.h"
#include "SimProgram.h"

namespace {

constexpr int kRounds = 25;
// The experiment chosen again after this round: a new processing window, its table measured anew.
constexpr int kChosenAgain = 11;

// A measurement after these rounds, the table kept (its clearing question answered No).
bool MeasuredAfter(int round) {
    return round % 8 == 7;
}

}  // namespace

TEST(ProcessReopenProgram, TheWindowAndTheReportWorkTheTwentyFifthTimeAsTheFirst) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Write("Template.rtf", "{\\rtf1 Report: %EXPERIMENT%\\par}"));
    // The boxes answered in turn: the report's question whether to save its changes No (they are given
    // up, so the next report starts from its template), a start's whether to clear the table No (it is
    // kept), and the question whether to leave the experiment for another choice Yes.
    QStringList answers{QStringLiteral("7")};  // the first start's
    int measurements = 0;
    QByteArray script = ExperimentChosen(203) + Measured(10);
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray n = QByteArray::number(round);
        script += "+0 close Обработка\n"
                  "+0 state closed" + n + ".json\n"
                  "+0 action acDataProcess\n"
                  "+0 wait placed\n"
                  "+0 action acDataReport\n"
                  "+0 wait active TfmReport\n"
                  "+0 export report" + n + ".rtf\n"
                  "+0 action miProcess0\n"
                  "+0 state round" + n + ".json\n"
                  "+0 close Отчет\n";
        answers << QStringLiteral("7");
        if (round == kChosenAgain) {
            script += "+0 experiment 203\n+0 wait placed\n" + Measured(10) + "+0 wait stopped\n";
            answers << QStringLiteral("6") << QStringLiteral("7");
        }
        if (MeasuredAfter(round)) {
            script += "+0 action acMeasureStart\n+0 wait rows " + QByteArray::number(20 + 10 * measurements++) +
                      "\n+0 action acMeasureStop\n+0 wait stopped\n";
            answers << QStringLiteral("7");
        }
    }
    script += "+0 state last.json\n+0 quit\n";
    program.Answers = answers.join(u' ');
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");

    for (const char* line : {"action acDataProcess: done", "action acDataReport: done", "action miProcess0: done",
                             "close Обработка: closed", "close Отчет: closed"})
        EXPECT_EQ(log.count(cp1251::Encode(QStringLiteral("+0 ") + QString::fromUtf8(line))), kRounds) << line;

    QJsonArray before;  // the table's rows the round before
    QJsonArray items;   // the report's processing items the first round
    QByteArray first;   // the report saved the first round
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QByteArray n = QByteArray::number(round);
        // Closed, the processing window no longer shows; brought back, it is the one window again.
        const QJsonObject closed = program.State(("closed" + n + ".json").constData());
        for (const QJsonValue& w : closed[QStringLiteral("floating")].toArray())
            EXPECT_NE(w[QStringLiteral("caption")].toString(), QStringLiteral("Обработка"));
        const QJsonObject state = program.State(("round" + n + ".json").constData());
        int processWindows = 0;
        for (const QJsonValue& w : state[QStringLiteral("floating")].toArray())
            processWindows += w[QStringLiteral("caption")].toString() == QStringLiteral("Обработка");
        EXPECT_EQ(processWindows, 1);

        // Every record the table held is still there, in its place; a measurement between added some.
        const QJsonArray rows = state[QStringLiteral("process")]
                                    .toObject()[QStringLiteral("table")]
                                    .toObject()[QStringLiteral("rows")]
                                    .toArray();
        ASSERT_GE(rows.size(), 10);
        if (round > 0 && round - 1 != kChosenAgain) {
            if (MeasuredAfter(round - 1)) {
                EXPECT_GT(rows.size(), before.size());
            } else {
                EXPECT_EQ(rows.size(), before.size());
            }
            for (qsizetype r = 0; r < std::min(rows.size(), before.size()); ++r)
                ASSERT_EQ(rows[r], before[r]) << r;
        }
        before = rows;

        // One report, shown, with the same processing items each time, and one picture in it.
        const QJsonObject report = state[QStringLiteral("report")].toObject();
        EXPECT_TRUE(report[QStringLiteral("shown")].toBool());
        EXPECT_TRUE(report[QStringLiteral("process")].toBool());
        if (round == 0) items = report[QStringLiteral("items")].toArray();
        EXPECT_EQ(report[QStringLiteral("items")].toArray(), items);
        EXPECT_FALSE(items.isEmpty());
        // Each report starts from its template: the picture the round before put in is gone.
        const QByteArray rtf = program.Read(("report" + n + ".rtf").constData());
        EXPECT_TRUE(rtf.contains("Report: ")) << rtf.left(400).toStdString();
        EXPECT_EQ(rtf.count("\\pict"), 0);
        if (round == 0) first = rtf;
        EXPECT_EQ(rtf, first);
        EXPECT_TRUE(state[QStringLiteral("boxes")].toArray().isEmpty());
    }
    const QJsonObject last = program.State("last.json");
    EXPECT_FALSE(last[QStringLiteral("report")].toObject()[QStringLiteral("shown")].toBool());

    // The boxes met: each report's question whether to save it, each start's whether to clear the table
    // and the one whether to leave the experiment, nothing else.
    // A line per box, its text's own line breaks apart.
    const QStringList boxes =
        QString::fromUtf8(program.Read("boxes.txt")).split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("|"));
    EXPECT_EQ(boxes.size(), answers.size()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(boxes.filter(QStringLiteral("Очистить таблицу накопленных данных?")).size(), 2 + measurements)
        << boxes.join(u'\n').toStdString();
}

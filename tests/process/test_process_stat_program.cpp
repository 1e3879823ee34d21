// The shipped physics scenario in the real program, end to end, as a pupil works with it after a
// measurement with simulated sensors: a source parameter typed in recomputes the table and the
// expected answers, a right answer turns its check lime and lets the table add a statistics row, and a
// value typed into the editable statistics table with Enter computes the row's formulas.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <vector>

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

namespace {

// The pictures a saved report holds, in their order.
std::vector<QImage> ReportPictures(const QByteArray& rtf) {
    std::vector<QImage> pictures;
    for (qsizetype at = rtf.indexOf("\\pngblip"); at >= 0; at = rtf.indexOf("\\pngblip", at + 1)) {
        const qsizetype start = rtf.indexOf('\n', at) + 1;
        QByteArray hex = rtf.mid(start, rtf.indexOf('}', start) - start);
        hex.replace('\n', QByteArray());
        pictures.push_back(QImage::fromData(QByteArray::fromHex(hex), "PNG"));
    }
    return pictures;
}

// How many pixels of a picture are of exactly that colour: an answer cell's lime or red.
int Pixels(const QImage& picture, QRgb colour) {
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) n += (p.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

}  // namespace

// The report's picture of the table page shows the answer cells as the pupil sees them: an answer
// typed and accepted (lime) after the page was last pictured, then the page left by "Добавить в
// статистику", which shows the statistics page; and a wrong answer (red) typed while the report is
// open after the page was pictured, with nothing else changed on the page.
TEST(ProcessStatProgram, TheReportsPictureOfTheTablePageShowsTheAnswersTyped) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(203) + Measured(10) +
                                        // The table page looked at, then the statistics, and back.
                                        "+0 click process pcProcess Измерения\n"
                                        "+0 click process pcProcess Статистика\n"
                                        "+0 click process pcProcess Измерения\n"
                                        "+0 type process frProcessCheck_2/edValue 0,5\n"
                                        "+0 action acTableAddStat\n"
                                        "+0 state added.json\n"
                                        "+0 action acDataReport\n"
                                        "+0 wait active TfmReport\n"
                                        "+0 state report.json\n"
                                        "+0 action miProcess1\n"
                                        "+0 click process pcProcess Измерения\n"
                                        "+0 action miProcess1\n"
                                        "+0 type process frProcessCheck_0/edValue 1\n"
                                        "+0 state wrong.json\n"
                                        "+0 action miProcess1\n"
                                        "+0 export report.rtf\n"
                                        "+0 quit\n"));
    const QString log = QString::fromUtf8(program.Read("tarvel.log"));
    const QJsonObject added = program.State("added.json")[QStringLiteral("process")].toObject();
    ASSERT_EQ(added[QStringLiteral("checks")].toArray()[2][QStringLiteral("color")].toString(),
              QStringLiteral("#00ff00"))
        << log.toStdString();
    ASSERT_EQ(added[QStringLiteral("statistics")].toObject()[QStringLiteral("rows")].toArray().size(), 1);
    const QJsonObject report = program.State("report.json")[QStringLiteral("report")].toObject();
    ASSERT_EQ(report[QStringLiteral("items")].toArray()[1].toString(), QStringLiteral("Измерения"));
    ASSERT_EQ(program.State("wrong.json")[QStringLiteral("process")]
                  .toObject()[QStringLiteral("checks")]
                  .toArray()[0][QStringLiteral("color")]
                  .toString(),
              QStringLiteral("#ff0000"));

    const std::vector<QImage> pictures = ReportPictures(program.Read("report.rtf"));
    ASSERT_EQ(pictures.size(), 3u) << log.toStdString();
    // The accepted answer lime, as the page showed it when it was left; then as the page shows again.
    EXPECT_GT(Pixels(pictures[0], qRgb(0, 255, 0)), 50);
    EXPECT_GT(Pixels(pictures[1], qRgb(0, 255, 0)), 50);
    EXPECT_EQ(Pixels(pictures[1], qRgb(255, 0, 0)), 0);
    // The wrong answer red, beside it.
    EXPECT_GT(Pixels(pictures[2], qRgb(0, 255, 0)), 50);
    EXPECT_GT(Pixels(pictures[2], qRgb(255, 0, 0)), 50);
}

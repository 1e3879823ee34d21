// The work after a post. Footers and charts after a record posted at the end read just that record,
// after records appended and edited from some record on (none deleted) those records; every other
// write makes them read the whole table again. Either way they show the same: two windows
// go through the same writes, one of them made to read every record at every update, and show the same
// after each write. The picture of the active page is taken when it is read, not at every post.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVariant>
#include <random>
#include <set>
#include <utility>

#include "Dialogs.h"
#include "Exceptions.h"
#include "ProcessTable.h"
#include "ProcessTestSupport.h"
#include "TTabSheet.h"
#include "TfrProcessCheck.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

enum class tWrite { Append, AppendUnhandled, Edit, Delete, Clear };

struct tStep {
    tWrite write;
    QVariantList values;  // an invalid value leaves its cell empty
    int record = -1;
};

void Store(TJvMemoryData* t, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        if (values[i].isValid()) t->SetFieldValue(i, values[i]);
}

void Write(TfmProcess& w, const tStep& s) {
    TJvMemoryData* t = w.jvmdTable;
    switch (s.write) {
        case tWrite::Append:
            t->Append();
            Store(t, s.values);
            t->Post();
            break;
        case tWrite::AppendUnhandled: {
            // A writer that runs the handlers once, later (the measurement's automatic adding).
            const TDataSetNotifyEvent handler = t->AfterPost;
            t->AfterPost = t->AfterDelete = nullptr;
            t->Append();
            Store(t, s.values);
            t->Post();
            t->AfterPost = t->AfterDelete = handler;
            break;
        }
        case tWrite::Edit:
            t->SetRecNo(s.record + 1);
            t->Edit();
            Store(t, s.values);
            t->Post();
            break;
        case tWrite::Delete:
            t->SetRecNo(s.record + 1);
            t->Delete();
            break;
        case tWrite::Clear:
            w.ClearTableRecords();
            break;
    }
}

::testing::AssertionResult SameState(const TfmProcess& steady, const TfmProcess& full) {
    const QJsonObject shown = steady.State(), expected = full.State();
    if (shown == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QJsonDocument(shown).toJson().toStdString() << "\n"
                                         << QJsonDocument(expected).toJson().toStdString();
}

// Writes the step into both windows, the full one told first to read every record again at its next
// update: both show the same.
::testing::AssertionResult ShowTheSameAfter(TfmProcess& steady, TfmProcess& full, const tStep& step) {
    Write(steady, step);
    full.ForgetTableReadings();
    Write(full, step);
    return SameState(steady, full);
}

QStringList WithFooters(QStringList table, int field, const QStringList& types,
                        const QString& format = QStringLiteral("0.########")) {
    table << QStringLiteral("Field%1_FooterCount=%2").arg(field).arg(types.size());
    for (int j = 0; j < types.size(); ++j)
        table << QStringLiteral("Field%1_Footer%2_Type=%3").arg(field).arg(j).arg(types[j])
              << QStringLiteral("Field%1_Footer%2_DisplayFormat=%3").arg(field).arg(j).arg(format);
    return table;
}

}  // namespace

TEST(ProcessIncremental, FootersAndChartsOfAppendedRecordsEqualAFullReading) {
    const QStringList footers{"AVG", "AVG_1", "ERR_SQR", "TOTAL_AVGY"};
    QStringList numbers = FloatFields({"X", "Y", "Y2"}) << "FooterRowCount=4";
    numbers = WithFooters(WithFooters(numbers, 0, footers), 1, footers);
    QStringList texts = FloatFields({"X", "Y", "S"}) << "Field2_Type=STRING"
                                                     << "FooterRowCount=2";
    texts = WithFooters(WithFooters(texts, 2, {"AVG", "ERR_SQR"}), 1, {"AVG", "TEXT"})
            << "Field1_Footer1_Value=fixed";
    const QStringList fieldCharts{
        "tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=2",      "Chart0_Points_X=X",
        "Chart0_Points_Y=Y",       "Chart1_Points_X=Y",       "Chart1_Points_Y=X", "Chart1_Sort=0"};
    const QStringList formulaCharts{"tsTable.TabVisible=TRUE",
                                    "tsChart.TabVisible=TRUE",
                                    "ChartCount=2",
                                    "Chart0_Points_X=:X",
                                    "Chart0_Points_Y=:Y*2",
                                    "Chart0_Points_X_Error=:X/10",
                                    "Chart0_Points_Y_Error=:Y/100",
                                    "Chart1_Points_X=:Y",
                                    "Chart1_Points_Y=:X",
                                    "Chart1_Sort=0",
                                    "Chart1_Points_Y_Error=0.1"};
    // Intermediate values that stay, or the row functions' values that change with every record.
    const QStringList steadyTemp = QStringList(formulaCharts) << "tsTempData.TabVisible=TRUE";
    const QStringList textChart{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                                "Chart0_Points_X=S", "Chart0_Points_Y=Y"};
    struct Case {
        const char* name;
        QStringList process, table;
    };
    const Case cases[] = {
        {"field charts, footers and a total average", fieldCharts, numbers},
        {"formula charts with errors, steady variables", steadyTemp, numbers},
        {"formula charts with errors, row function variables", formulaCharts, numbers},
        {"text values, numbers and not", textChart, texts},
    };
    const QVariant none;
    const std::vector<tStep> steps = {
        {tWrite::Append, {1.0, 10.0, QStringLiteral("5")}},
        {tWrite::Append, {3.0, 30.0, QStringLiteral("6")}},
        {tWrite::Append, {2.0, 20.0, none}},
        {tWrite::Append, {2.0, 25.0, QStringLiteral("x7")}},  // an X met before; a text that is no number
        {tWrite::Append, {none, 15.0, QStringLiteral("3")}},
        {tWrite::Edit, {4.0, 40.0, QStringLiteral("8")}, 0},
        {tWrite::Append, {0.5, 5.0, QStringLiteral("1")}},
        {tWrite::Delete, {}, 1},
        {tWrite::Append, {5.0, 50.0, QStringLiteral("2")}},
        {tWrite::AppendUnhandled, {6.0, 60.0, QStringLiteral("3")}},
        {tWrite::Append, {7.0, 70.0, QStringLiteral("4")}},
        {tWrite::Append, {7.0, 75.0, QStringLiteral("4.5")}},
        {tWrite::Delete, {}, 7},
        {tWrite::Append, {-1.0, 1.0, QStringLiteral("-1")}},
        {tWrite::Clear, {}},
        {tWrite::Append, {8.0, 80.0, QStringLiteral("9")}},
        {tWrite::Append, {9.0, 90.0, QStringLiteral("10")}},
    };
    for (const Case& c : cases) {
        auto steady = LoadProcess({c.process, c.table});
        auto full = LoadProcess({c.process, c.table});
        for (size_t k = 0; k < steps.size(); ++k)
            ASSERT_TRUE(ShowTheSameAfter(*steady, *full, steps[k])) << c.name << ", write " << k;
    }
}

// Random appends, edits and deletes: after every write the window that follows the written record
// shows what one reading every record shows. X comes from a few values, so that points of equal X meet,
// and cells are left empty now and then. A chart formula and a computed column that read the previous
// record through the row functions make the window read the whole table where it must.
TEST(ProcessIncremental, RandomWritesShowWhatAFullReadingShows) {
    const QStringList footers{"AVG", "AVG_1", "ERR_SQR"};
    QStringList numbers = FloatFields({"X", "Y", "Z"}) << "FooterRowCount=3";
    numbers = WithFooters(WithFooters(numbers, 0, footers), 1, footers);
    QStringList previous = FloatFields({"X", "Y", ":Y-:Temp_Y_PREV"}) << "FooterRowCount=3";
    previous = WithFooters(WithFooters(previous, 1, footers), 2, footers);
    const QStringList fieldCharts{"tsTable.TabVisible=TRUE",
                                  "tsChart.TabVisible=TRUE",
                                  "tsTempData.TabVisible=TRUE",
                                  "ChartCount=3",
                                  "Chart0_Points_X=X",
                                  "Chart0_Points_Y=Y",
                                  "Chart1_Points_X=Y",
                                  "Chart1_Points_Y=X",
                                  "Chart1_Sort=0",
                                  "Chart2_Points_X=:X",
                                  "Chart2_Points_Y=:Y*2",
                                  "Chart2_Points_X_Error=:X/10"};
    const QStringList previousCharts{"tsTable.TabVisible=TRUE",
                                     "tsChart.TabVisible=TRUE",
                                     "ChartCount=2",
                                     "Chart0_Points_X=:X",
                                     "Chart0_Points_Y=:Y-:Temp_Y_PREV",
                                     "Chart1_Points_X=X",
                                     "Chart1_Points_Y=:Y-:Temp_Y_PREV"};
    struct Case {
        const char* name;
        QStringList process, table;
    };
    const Case cases[] = {
        {"field and formula charts, footers", fieldCharts, numbers},
        {"a chart and a column that read the previous record", previousCharts, previous},
        {"the same, recomputed at every post", QStringList(previousCharts) << "RecalcTable=TRUE", previous},
    };
    for (const Case& c : cases) {
        std::mt19937 random(20261214);
        auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        auto value = [&](double scale) {
            return pick(8) == 0 ? QVariant() : QVariant(pick(6) * scale + (pick(3) == 0 ? 0.5 : 0.0));
        };
        auto steady = LoadProcess({c.process, c.table});
        auto full = LoadProcess({c.process, c.table});
        for (int k = 0; k < 250; ++k) {
            const int records = steady->jvmdTable->RecordCount();
            const int roll = pick(10);
            tStep step{tWrite::Append, {value(1), value(10), value(100)}};
            if (records > 0 && roll >= 7)
                step = {tWrite::Delete, {}, pick(records)};
            else if (records > 0 && roll >= 4)
                step = {tWrite::Edit, {value(1), value(10), QVariant()}, pick(records)};
            ASSERT_TRUE(ShowTheSameAfter(*steady, *full, step)) << c.name << ", write " << k;
        }
    }
}

// A run writes its values a batch at a time, and the footers, checks and charts follow the table at a
// person's pace (once a second), taking every batch since together: records appended, the last ones
// given the values of another sensor, now and then a record edited further back, deleted, or edited by
// a writer that takes the before-post handler off. Whenever the work held back has run, the window shows
// what a window reading every record shows.
TEST(ProcessIncremental, BatchesTakenTogetherShowWhatAFullReadingShows) {
    const QStringList footers{"AVG", "AVG_1", "ERR_SQR"};
    QStringList formula = FloatFields({"X", "Y", ":Y*2", "Z"}) << "FooterRowCount=3"
                                                                << "CheckValuesCount=1"
                                                                << "CheckValues0_Func=:Table_Field2_Footer0*2";
    formula = WithFooters(WithFooters(WithFooters(formula, 0, footers), 1, footers), 2, footers);
    QStringList previous = FloatFields({"X", "Y", ":Y-:Temp_Y_PREV", "Z"}) << "FooterRowCount=3";
    previous = WithFooters(WithFooters(previous, 1, footers), 2, footers);
    QStringList total = FloatFields({"X", "Y", "Y2", "Z"}) << "FooterRowCount=2";
    total = WithFooters(WithFooters(total, 0, {"AVG", "TOTAL_AVGY"}), 1, {"ERR_SQR", "TOTAL_AVGY"});
    const QStringList charts{"tsTable.TabVisible=TRUE",
                             "tsChart.TabVisible=TRUE",
                             "ChartCount=3",
                             "Chart0_Points_X=X",
                             "Chart0_Points_Y=Y",
                             "Chart1_Points_X=Z",
                             "Chart1_Points_Y=X",
                             "Chart1_Sort=0",
                             "Chart2_Points_X=:X",
                             "Chart2_Points_Y=:Y*2",
                             "Chart2_Points_X_Error=:X/10",
                             "Chart2_Points_Connect=1"};
    struct Case {
        const char* name;
        QStringList process, table;
    };
    const Case cases[] = {
        {"a formula column, its footers and a check", charts, formula},
        {"a column that reads the previous record", charts, previous},
        {"total averages", charts, total},
    };
    for (const Case& c : cases) {
        std::mt19937 random(20261217);
        auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        auto value = [&](double scale) {
            return pick(8) == 0 ? QVariant() : QVariant(pick(6) * scale + (pick(3) == 0 ? 0.5 : 0.0));
        };
        auto steady = LoadProcess({c.process, c.table});
        auto full = LoadProcess({c.process, c.table});
        TJvMemoryData* paced = steady->jvmdTable;
        const TDataSetNotifyEvent handler = paced->AfterPost;
        paced->AfterPost = paced->AfterDelete = PacedAfterPost(paced, handler);
        int held = 0;
        for (int b = 0; b < 120; ++b) {
            // The batch's writes, the same into both windows.
            std::vector<tStep> batch;
            int records = paced->RecordCount();
            bool unnoted = false;
            for (int k = 1 + pick(4); k > 0; --k) {
                const int roll = pick(20);
                if (records > 0 && roll == 0) {
                    batch.push_back({tWrite::Delete, {}, pick(records)});
                    --records;
                } else if (records > 0 && roll == 1) {
                    batch.push_back({tWrite::Edit, {value(1), value(10), QVariant(), value(100)}, pick(records)});
                } else if (records > 0 && roll == 2) {
                    batch.push_back({tWrite::Edit, {value(1), value(10), QVariant(), value(100)}, pick(records)});
                    unnoted = true;
                } else if (records > 0 && roll < 9) {
                    // Another sensor's values into one of the last records.
                    batch.push_back({tWrite::Edit, {QVariant(), QVariant(), QVariant(), value(100)},
                                     std::max(0, records - 1 - pick(3))});
                } else {
                    batch.push_back({tWrite::Append, {value(1), value(10), QVariant(), QVariant()}});
                    ++records;
                }
            }
            auto write = [&](TfmProcess& w, bool withoutNote) {
                ProcessBatchWrite(w.jvmdTable, &w, [&] {
                    for (const tStep& s : batch) {
                        TJvMemoryData* t = w.jvmdTable;
                        const TDataSetNotifyEvent before = t->BeforePost;
                        if (withoutNote && s.write == tWrite::Edit) t->BeforePost = nullptr;
                        Write(w, s);
                        t->BeforePost = before;
                    }
                });
            };
            write(*steady, unnoted);
            full->ForgetTableReadings();
            write(*full, unnoted);
            // The work held back runs now and then, after one batch or several.
            if (++held < 1 + pick(4)) continue;
            held = 0;
            RunHeldBackAfterPost(paced);
            ASSERT_TRUE(SameState(*steady, *full)) << c.name << ", batch " << b;
        }
        paced->AfterPost = paced->AfterDelete = handler;
    }
}

// A long table's footers after edits and deletes at its start, its end and through it (the sums
// before every thousandth record kept, and added again from there), then appends: what a window
// reading every record shows.
TEST(ProcessIncremental, WritesThroughALongTableShowWhatAFullReadingShows) {
    const QStringList footers{"AVG", "AVG_1", "ERR_SQR"};
    QStringList table = FloatFields({"X", "Y"}) << "FooterRowCount=3";
    table = WithFooters(WithFooters(table, 0, footers), 1, footers);
    const int records = 2600;
    table << QStringLiteral("RecordCount=%1").arg(records);
    for (int r = 0; r < records; ++r)
        table << (r % 7 == 3 ? QStringLiteral("Data%1=\"\" %2").arg(r).arg(r * 0.37)
                             : QStringLiteral("Data%1=%2 %3").arg(r).arg(r * 0.1 + 0.7).arg(r * 0.37));
    const QStringList process{"tsTable.TabVisible=TRUE"};
    auto steady = LoadProcess({process, table});
    auto full = LoadProcess({process, table});
    ASSERT_EQ(steady->jvmdTable->RecordCount(), records);
    const QVariant none;
    const std::vector<tStep> steps = {
        {tWrite::Edit, {5.5, 1.0}, 0},     {tWrite::Edit, {6.5, none}, 1023},
        {tWrite::Edit, {none, 2.0}, 1024}, {tWrite::Edit, {7.5, 3.0}, 2047},
        {tWrite::Edit, {8.5, 4.0}, 2599},  {tWrite::Delete, {}, 1024},
        {tWrite::Delete, {}, 1023},        {tWrite::Delete, {}, 0},
        {tWrite::Delete, {}, 2595},        {tWrite::Delete, {}, 2047},
        {tWrite::Append, {9.5, 5.0}},      {tWrite::Append, {10.5, 6.0}},
        {tWrite::Edit, {11.5, 7.0}, 2047}, {tWrite::Delete, {}, 2047},
        {tWrite::Edit, {12.5, 8.0}, 1500},
    };
    for (size_t k = 0; k < steps.size(); ++k)
        ASSERT_TRUE(ShowTheSameAfter(*steady, *full, steps[k])) << "write " << k;
}

// The last record deleted and appended again, over and over, where the deviation's text changes
// between the two: 0.01 r for 7504 records gives 0.25006666 and without the last one 0.24995001 by
// "0.0000", 0.2501 and 0.2500. Each delete leaves the sums a little less sure; after every write the
// footers show what one reading every record shows.
TEST(ProcessIncremental, DeletesAndAppendsAtAChangeOfTheDeviationsTextShowWhatAFullReadingShows) {
    QStringList table = FloatFields({"X"}) << "FooterRowCount=3";
    table = WithFooters(table, 0, {"AVG", "AVG_1", "ERR_SQR"}, QStringLiteral("0.0000"));
    const int records = 7504;
    table << QStringLiteral("RecordCount=%1").arg(records);
    for (int r = 0; r < records; ++r) table << QStringLiteral("Data%1=%2").arg(r).arg(r * 0.01);
    const QStringList process{"tsTable.TabVisible=TRUE"};
    auto steady = LoadProcess({process, table});
    auto full = LoadProcess({process, table});
    ASSERT_EQ(steady->jvmdTable->RecordCount(), records);
    std::set<QString> shown;
    for (int k = 0; k < 40; ++k) {
        ASSERT_TRUE(ShowTheSameAfter(*steady, *full, {tWrite::Delete, {}, records - 1})) << "delete " << k;
        shown.insert(steady->Grid()->Columns(0)->Footers(2).Value);
        ASSERT_TRUE(ShowTheSameAfter(*steady, *full, {tWrite::Append, {(records - 1) * 0.01}}))
            << "append " << k;
        shown.insert(steady->Grid()->Columns(0)->Footers(2).Value);
    }
    EXPECT_EQ(shown, (std::set<QString>{"0.2500", "0.2501"}));
}

// A chart sorted by X whose X goes up and down (an I(U) sawtooth) through thousands of records, so
// that the order of its points runs over many blocks and each new point goes inside it; then edits
// that move points across the blocks and deletes: after each step the series reads the points as a
// fresh sort of the table's records does, the greatest X first and of equal X the later record first.
TEST(ProcessIncremental, SawtoothPointsStandAsAFreshSortPutsThem) {
    for (const char* line : {"Chart0_Points_Connect=0", "Chart0_Points_Connect=1"}) {
        auto w = LoadProcess({{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                               "Chart0_Points_X=X", "Chart0_Points_Y=Y", line},
                              FloatFields({"X", "Y"})});
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
        ASSERT_NE(points, nullptr);
        TJvMemoryData* t = w->jvmdTable;
        // Y tells the records apart.
        const auto standAsSorted = [&](const char* after) -> ::testing::AssertionResult {
            std::vector<std::pair<std::pair<double, int>, double>> sorted;
            for (int r = 0; r < t->RecordCount(); ++r)
                sorted.push_back({{t->StoredValue(r, 0).toDouble(), r}, t->StoredValue(r, 1).toDouble()});
            std::sort(sorted.begin(), sorted.end());
            if (points->Count() != int(sorted.size()))
                return ::testing::AssertionFailure() << after << ": " << points->Count() << " points";
            for (int k = 0; k < points->Count(); ++k) {
                const auto& [key, y] = sorted[sorted.size() - 1 - size_t(k)];
                if (points->X(k) != key.first || points->Y(k) != y)
                    return ::testing::AssertionFailure()
                           << after << ": point " << k << " (" << points->X(k) << ", " << points->Y(k)
                           << "), a fresh sort (" << key.first << ", " << y << ")";
            }
            // The range's markers at the least and the greatest X.
            const auto* least =
                qobject_cast<Tsp_LineMarker*>(w->FindComponentByName(QStringLiteral("bMarker0")));
            const auto* most =
                qobject_cast<Tsp_LineMarker*>(w->FindComponentByName(QStringLiteral("eMarker0")));
            if (!least || !most || least->Position() != sorted.front().first.first ||
                most->Position() != sorted.back().first.first)
                return ::testing::AssertionFailure() << after << ": the range's markers";
            return ::testing::AssertionSuccess();
        };
        // The record of the point read first: of the greatest X, the last.
        const auto first = [&] {
            int at = 0;
            for (int r = 1; r < t->RecordCount(); ++r)
                if (t->StoredValue(r, 0).toDouble() >= t->StoredValue(at, 0).toDouble()) at = r;
            return at;
        };
        int y = 0;
        for (int r = 0; r < 3000; ++r) AddRecord(t, {double(r % 50) * 0.5, double(y++)});
        ASSERT_TRUE(standAsSorted("appends")) << line;
        // Points moved to either end and into the middle, among them the ends of blocks.
        const std::vector<std::pair<int, double>> edits = {
            {0, 30.0}, {2999, -1.0}, {511, 12.25}, {1023, 0.0}, {1500, 24.5}, {49, 12.0}, {2048, 30.0}};
        for (const auto& [record, x] : edits) Write(*w, {tWrite::Edit, {x, double(y++)}, record});
        ASSERT_TRUE(standAsSorted("edits")) << line;
        for (const int record : {0, 2998, 1023, 1022, 512, 100, 1500})
            Write(*w, {tWrite::Delete, {}, record});
        ASSERT_TRUE(standAsSorted("deletes")) << line;
        // The points of the greatest X go one by one, and the next greatest come first.
        for (int k = 0; k < 70; ++k) {
            Write(*w, {tWrite::Delete, {}, first()});
            ASSERT_TRUE(standAsSorted("the first point deleted")) << line << ", " << k;
        }
        // The points of the least X go, whole blocks of them.
        for (int r = t->RecordCount() - 1; r >= 0; --r)
            if (t->StoredValue(r, 0).toDouble() < 8) Write(*w, {tWrite::Delete, {}, r});
        ASSERT_TRUE(standAsSorted("the least points deleted")) << line;
        for (int r = 0; r < 1200; ++r) AddRecord(t, {double((r * 7) % 50) * 0.5, double(y++)});
        ASSERT_TRUE(standAsSorted("appends after the deletes")) << line;
    }
}

// The parts a post reaches, a chart's series and markers and the answer checks' frames, are held
// from the load: a name given to one later changes nothing, and it goes on taking every post.
TEST(ProcessIncremental, PartsRenamedAfterTheLoadKeepTakingThePosts) {
    QStringList table = FloatFields({"X", "Y"});
    table << "CheckValuesCount=1"
          << "CheckValues0_Func=:X*2";
    auto w = LoadProcess({{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                           "Chart0_Points_X=X", "Chart0_Points_Y=Y", "Chart0_UseInterval=1"},
                          table});
    auto* series = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
    auto* end = qobject_cast<Tsp_LineMarker*>(w->FindComponentByName(QStringLiteral("eMarker0")));
    TfrProcessCheck* frame = w->CheckFrame(0);
    ASSERT_TRUE(series && end && frame);
    AddRecord(w->jvmdTable, {1, 10});
    ASSERT_EQ(series->Count(), 1);
    ASSERT_EQ(frame->edCheck->text(), QStringLiteral("2"));
    series->setObjectName(QStringLiteral("Renamed0"));
    end->setObjectName(QStringLiteral("Renamed1"));
    frame->setObjectName(QStringLiteral("renamed"));
    AddRecord(w->jvmdTable, {5, 20});
    EXPECT_EQ(series->Count(), 2);
    EXPECT_EQ(end->Position(), 5);
    EXPECT_EQ(frame->edCheck->text(), QStringLiteral("10"));
    EXPECT_EQ(w->CheckFrame(0), frame);
}

// A part a post reaches that is gone is a programming fault named at that post, never passed over:
// the record posted is kept. An answer check asked for by a place of no check is named likewise.
TEST(ProcessIncremental, APartGoneIsNamedAtThePost) {
    const auto fault = [](const std::function<void()>& road) {
        try {
            road();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    for (const char* name : {"Points0", "Line0", "vMarker0", "bMarker0", "frProcessCheck_0"}) {
        QStringList table = FloatFields({"X", "Y"});
        table << "CheckValuesCount=1"
              << "CheckValues0_Func=:X*2";
        auto w = LoadProcess({{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                               "Chart0_Points_X=X", "Chart0_Points_Y=Y"},
                              table});
        AddRecord(w->jvmdTable, {1, 10});
        QObject* part = w->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(part, nullptr) << name;
        delete part;
        EXPECT_TRUE(fault([&] { AddRecord(w->jvmdTable, {2, 20}); }).contains(QLatin1String(name))) << name;
        EXPECT_EQ(w->jvmdTable->RecordCount(), 2) << name;
    }
    auto w = LoadProcess({{"tsTable.TabVisible=TRUE"}, FloatFields({"A"}) << "CheckValuesCount=1"});
    EXPECT_NE(w->CheckFrame(0), nullptr);
    EXPECT_TRUE(fault([&] { w->CheckFrame(1); }).contains(QLatin1String("frProcessCheck_1")));
    EXPECT_TRUE(fault([&] { w->CheckFrame(-1); }).contains(QLatin1String("frProcessCheck_-1")));
}

// The names the open checks read follow the checks: a check that opens as another closes, their
// count the same, or whose formula changes, reads the names of its own formula at the next post.
TEST(ProcessIncremental, ChecksOpenedInAnothersPlaceOrChangedReadTheirOwnNames) {
    QStringList table = FloatFields({"A", "B"});
    table << "CheckValuesCount=2"
          << "CheckValues0_Func=:A*2"
          << "CheckValues1_Func=:B*3";
    auto w = LoadProcess({{"tsTable.TabVisible=TRUE"}, table});
    TfrProcessCheck* first = w->CheckFrame(0);
    TfrProcessCheck* second = w->CheckFrame(1);
    ASSERT_TRUE(first && second);
    AddRecord(w->jvmdTable, {1, 1});
    ASSERT_EQ(first->edCheck->text(), QStringLiteral("2"));
    ASSERT_EQ(second->edCheck->text(), QStringLiteral("3"));
    // The second answered right: the first alone is open.
    second->edValue->setText(QStringLiteral("3"));
    ASSERT_TRUE(second->IsRight());
    AddRecord(w->jvmdTable, {2, 2});
    ASSERT_EQ(first->edCheck->text(), QStringLiteral("4"));
    // The answers cleared, and the first answered right: the second alone is open.
    ScriptedAnswerer answerer;
    answerer.Answer(IDYES);
    qobject_cast<QToolButton*>(w->bbCheckClear)->click();
    ASSERT_EQ(answerer.Calls().size(), 1u);
    first->edValue->setText(QStringLiteral("4"));
    ASSERT_TRUE(first->IsRight());
    ASSERT_FALSE(second->IsRight());
    AddRecord(w->jvmdTable, {3, 5});
    EXPECT_EQ(second->edCheck->text(), QStringLiteral("15"));
    second->Func = QStringLiteral(":A*5");
    AddRecord(w->jvmdTable, {4, 4});
    EXPECT_EQ(second->edCheck->text(), QStringLiteral("20"));
}

// The footers and the checks that read them follow the grid's columns: columns made anew between two
// posts take the footers' texts, and a check reads the footer of the new column.
TEST(ProcessIncremental, ColumnsMadeAnewTakeTheFootersOfTheNextPost) {
    QStringList table = WithFooters(FloatFields({"A", "B"}) << "FooterRowCount=1", 1, {"AVG"});
    table << "CheckValuesCount=1"
          << "CheckValues0_Func=:Table_Field1_Footer0*2";
    auto w = LoadProcess({{"tsTable.TabVisible=TRUE"}, table});
    TfrProcessCheck* frame = w->CheckFrame(0);
    ASSERT_NE(frame, nullptr);
    AddRecord(w->jvmdTable, {1, 2});
    AddRecord(w->jvmdTable, {1, 4});
    ASSERT_EQ(w->dbgeTable->ColumnByFieldName("B")->Footers(0).Value, QStringLiteral("3"));
    ASSERT_EQ(frame->edCheck->text(), QStringLiteral("6"));
    w->dbgeTable->RebuildColumns();
    TColumnFooterEh& footer = w->dbgeTable->ColumnByFieldName("B")->Footers(0);
    footer.FieldName = QStringLiteral("AVG");
    footer.DisplayFormat = QStringLiteral("0.########");
    AddRecord(w->jvmdTable, {1, 9});
    EXPECT_EQ(footer.Value, QStringLiteral("5"));
    EXPECT_EQ(frame->edCheck->text(), QStringLiteral("10"));
}

TEST(ProcessIncremental, ThePagePictureIsTakenWhenReadOrBeforeThePageGoes) {
    auto w = LoadProcess({{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                           "Chart0_Points_X=X", "Chart0_Points_Y=Y"},
                          FloatFields({"X", "Y"})});
    AddRecord(w->jvmdTable, {1, 10});
    EXPECT_TRUE(w->PageSnapshots().empty()) << "a window off the screen shows nothing to take";
    w->show();
    w->pcProcess->setCurrentWidget(w->tsTable);
    AddRecord(w->jvmdTable, {2, 20});
    auto captions = [&w] {
        QStringList list;
        for (const auto& [caption, picture] : w->PageSnapshots())
            if (!picture.isNull()) list << caption;
        return list;
    };
    EXPECT_EQ(captions(), QStringList{"Таблица"});
    // A click on another tab: the page that goes is taken before it goes.
    AddRecord(w->jvmdTable, {3, 30});
    w->pcProcessChanging();
    w->pcProcess->setCurrentWidget(w->tsChart);
    EXPECT_EQ(captions(), (QStringList{"Таблица", w->pcProcess->tabText(w->pcProcess->currentIndex())}));
    // A key on the tabs, and Ctrl+Tab, change the page as a click does: the page that goes is taken as
    // it shows, the record added meanwhile with it.
    auto table = [&w] {
        for (const auto& [caption, picture] : w->PageSnapshots())
            if (caption == QStringLiteral("Таблица")) return picture;
        return QImage();
    };
    QTabBar* tabs = w->pcProcess->tabBar();
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"Right", [&] { QTest::keyClick(tabs, Qt::Key_Right); }},
        {"Ctrl+Tab", [&] { QTest::keyClick(w->pcProcess, Qt::Key_Tab, Qt::ControlModifier); }},
    };
    double value = 40;
    for (const auto& [name, press] : roads) {
        SCOPED_TRACE(name);
        w->pcProcessChanging();
        w->pcProcess->setCurrentWidget(w->tsTable);
        const QImage before = table();
        AddRecord(w->jvmdTable, {value / 10, value});
        value += 10;
        press();
        ASSERT_EQ(w->pcProcess->currentWidget(), w->tsChart);
        EXPECT_NE(table(), before);
    }
}

// Records posted one every 20 ms (values measured into the table) onto the shown chart: the chart
// draws them together, at most once every 50 ms, and once the posts stop it holds and has drawn every
// point.
TEST(ProcessIncremental, SpacedPostsShowEveryPointOnTheChart) {
    auto w = LoadProcess({{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                           "Chart0_Points_X=X", "Chart0_Points_Y=Y"},
                          FloatFields({"X", "Y"})});
    w->pcProcess->setCurrentWidget(w->tsChart);
    w->resize(800, 600);
    w->show();
    auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
    auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(points, nullptr);
    auto waitUntil = [](const auto& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    AddRecord(w->jvmdTable, {0, 0});
    // (the plot shown, with nothing left to draw)
    const auto drawn = [&] {
        const QTimer* frame = plot->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        return plot->isVisible() && frame && !frame->isActive();
    };
    ASSERT_TRUE(waitUntil(drawn));
    QApplication::processEvents();
    struct PaintCount : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
        int paints = 0;
    } count;
    plot->installEventFilter(&count);
    constexpr int kPosts = 30;
    int sent = 0;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        ++sent;
        AddRecord(w->jvmdTable, {double(sent), double(sent * sent % 17)});
        if (sent == kPosts) pace.stop();
    });
    QElapsedTimer posting;
    posting.start();
    pace.start(20);
    ASSERT_TRUE(waitUntil([&] { return sent == kPosts && drawn(); }));
    QApplication::processEvents();
    EXPECT_LE(count.paints, posting.elapsed() / 50 + 1);
    // Every record's point, whatever order the series keeps them in.
    std::set<std::pair<double, double>> held, posted{{0, 0}};
    for (int k = 0; k < points->Count(); ++k) held.emplace(points->X(k), points->Y(k));
    for (int k = 1; k <= kPosts; ++k) posted.emplace(k, k * k % 17);
    EXPECT_EQ(points->Count(), kPosts + 1);
    EXPECT_EQ(held, posted);
    // What the screen shows of the plot is a fresh painting of it: the last points drawn too.
    const QImage onScreen = w->screen()
                                ->grabWindow(w->winId())
                                .toImage()
                                .copy(QRect(plot->mapTo(w.get(), QPoint()), plot->size()))
                                .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(onScreen, plot->grab().toImage().convertToFormat(QImage::Format_RGB32));
    plot->removeEventFilter(&count);
}

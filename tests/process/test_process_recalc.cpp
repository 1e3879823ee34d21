// What follows a post or delete in the processing window: computed columns, footers, answer checks,
// chart points, and batches that recompute once.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>

#include "Cp1251.h"
#include "Exceptions.h"
#include "FormulaEvaluator.h"
#include "NumberFormat.h"
#include "ProcessTable.h"
#include "ProcessTestSupport.h"
#include "SeparatorScope.h"
#include "TPanel.h"
#include "TValueListEditor.h"
#include "TfrProcessCheck.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tDecimalPoint.h"
#include "tEqualPoints.h"
#include "tTableDefinition.h"

namespace {


std::vector<std::pair<double, double>> PointsOf(TfmProcess& w, int chart) {
    auto* s = qobject_cast<Tsp_XYLine*>(w.FindComponentByName(QStringLiteral("Points%1").arg(chart)));
    std::vector<std::pair<double, double>> xy;
    for (int k = 0; s && k < s->Count(); ++k) xy.emplace_back(s->X(k), s->Y(k));
    return xy;
}

QStringList Footed(QStringList table, int field, const QStringList& types, const QString& format = "0.####") {
    table << QStringLiteral("FooterRowCount=%1").arg(types.size())
          << QStringLiteral("Field%1_FooterCount=%2").arg(field).arg(types.size());
    for (int j = 0; j < types.size(); ++j)
        table << QStringLiteral("Field%1_Footer%2_Type=%3").arg(field).arg(j).arg(types[j])
              << QStringLiteral("Field%1_Footer%2_DisplayFormat=%3").arg(field).arg(j).arg(format);
    return table;
}

// What each formula gives over the whole list of the main table's checks, as a check shows it (none
// where it does not evaluate): the window's variables, the current record's numeric values, with
// records every numeric value of every record named by its place, the footers.
std::vector<std::optional<QString>> WholeListAnswers(TfmProcess& w, const QStringList& formulas,
                                                     bool records) {
    TJvMemoryData* t = w.jvmdTable;
    const tDecimalPoint point;
    QString list = w.BaseVariables();
    for (int i = 0; i < t->FieldCount(); ++i)
        if (const TField* f = t->Fields(i); f->IsNumeric() && !f->FieldName().contains(u':'))
            TfmProcess::AddVariable(list, {}, f->FieldName(), w.ValueTextAt(f, t->CurrentIndex()));
    for (int r = 0; records && r < t->RecordCount(); ++r)
        for (int i = 0; i < t->FieldCount(); ++i)
            if (const TField* f = t->Fields(i); f->IsNumeric() && !f->FieldName().contains(u':'))
                TfmProcess::AddRecordVariable(list, f->FieldName(), r, w.ValueTextAt(f, r));
    list += w.GetTableFooterVariables();
    const auto parsed = ParseFormulaVariables(cp1251::Encode(list).constData());
    std::vector<std::optional<QString>> answers;
    for (const QString& text : formulas) {
        QByteArray formula = cp1251::Encode(text);
        double value = 0;
        answers.push_back(EvaluateFormula(formula.data(), parsed.get(), value) == 0
                              ? std::optional<QString>(FloatToStr(value))
                              : std::nullopt);
    }
    return answers;
}

}  // namespace

TEST(ProcessRecalc, FormulaColumnsAreComputedOnPost) {
    QStringList table = FloatFields({"_U", ":_U/:Source_R", "N"});
    auto w = LoadProcess({{"tsSourceData.TabVisible=TRUE"}, table, {}, {"R, Ом=4"}});
    AddRecord(w->jvmdTable, {2, kEmpty, 1});
    EXPECT_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.5);
    // Changing a parameter recomputes every record.
    w->vleSource->item(0, 1)->setText("8");
    EXPECT_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.25);
    // A formula that does not check out leaves the cell as it was.
    w->vleSource->item(0, 1)->setText("0");
    EXPECT_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.25);
}

TEST(ProcessRecalc, FootersOfAColumn) {
    const SeparatorScope comma(u',');
    struct Case {
        std::vector<double> values;
        QStringList shown;  // AVG, AVG_1, ERR_SQR
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, kEmpty}, {"2", "3", "0,4714"}},
        {{5}, {"5", "0", "0"}},
        {{kEmpty, kEmpty}, {"0", "0", "0"}},
    };
    for (const Case& c : cases) {
        auto w = LoadProcess({{}, Footed(FloatFields({"A"}), 0, {"AVG", "AVG_1", "ERR_SQR"})});
        for (double v : c.values) AddRecord(w->jvmdTable, {v});
        for (int j = 0; j < 3; ++j) EXPECT_EQ(Footer(w->dbgeTable, 0, j), c.shown[j]) << j;
    }
}

TEST(ProcessRecalc, TextCellsAreLeftOutOfFootersLikeEmptyOnes) {
    QStringList table{"FieldCount=1", "Field0_Name=S", "Field0_Type=STRING", "Field0_Visible=TRUE"};
    auto w = LoadProcess({{}, Footed(table, 0, {"AVG"})});
    TJvMemoryData* t = w->jvmdTable;
    for (const char* text : {"1", "abc", "3"}) {
        t->Append();
        t->Fields(0)->SetAsString(QString::fromLatin1(text));
        t->Post();
    }
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "2");
}

TEST(ProcessRecalc, TotalAverageOfAPrefixAndTheLastRecordDeleted) {
    QStringList table = FloatFields({"_T_A1", "_T_A2", "X"});
    table = Footed(table, 0, {"TOTAL_AVG_T", "AVG", "TEXT", "OTHER"});
    table << "Field0_Footer2_Value=Среднее"
          << "Field1_FooterCount=1"
          << "Field1_Footer0_Type=total_avg";
    auto w = LoadProcess({{}, table});
    TJvMemoryData* t = w->jvmdTable;
    EXPECT_EQ(Footer(w->dbgeTable, 0, 2), "Среднее");
    AddRecord(t, {1, 2, 10});
    AddRecord(t, {3, kEmpty, 20});
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "2");
    EXPECT_EQ(Footer(w->dbgeTable, 0, 1), "2");
    EXPECT_EQ(Footer(w->dbgeTable, 1, 0), "");  // exactly TOTAL_AVG: no prefix, no number

    t->Last();
    t->Delete();
    t->Last();
    t->Delete();
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "1.5");  // kept from the last state with records
    EXPECT_EQ(Footer(w->dbgeTable, 0, 1), "");
    EXPECT_EQ(Footer(w->dbgeTable, 0, 2), "");
    EXPECT_EQ(Footer(w->dbgeTable, 0, 3), "");
    // The fixed text comes back with the records.
    AddRecord(t, {5, 7, 0});
    EXPECT_EQ(Footer(w->dbgeTable, 0, 2), "Среднее");
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "6");
}

TEST(ProcessRecalc, ChecksGetTheirExpectedValuesAndGateLinkedColumns) {
    QStringList table = FloatFields({"_U", "N", ":_U*2"});
    table << "CheckValuesCount=2"
          << "CheckValues0_Func=:Table_Field0_Footer0*2"
          << "CheckValues1_Func=:_U_3"
          << "CheckValues1_LinkedColumn=2"
          << "RecordCount=3"
          << "FooterRowCount=1"
          << "Field0_FooterCount=1"
          << "Field0_Footer0_Type=AVG"
          << "Data0=1,1"
          << "Data1=2,2"
          << "Data2=,3";
    auto w = LoadProcess({{"tsTable.Mode=EDIT"}, table});
    TJvMemoryData* t = w->jvmdTable;
    TfrProcessCheck* avg = w->CheckFrame(0);
    TfrProcessCheck* linked = w->CheckFrame(1);
    EXPECT_EQ(avg->edCheck->text(), "3");
    EXPECT_EQ(avg->Color(), TfrProcessCheck::kYellow);
    // _U_3 has no value yet: no expected value.
    EXPECT_EQ(linked->Color(), TfrProcessCheck::kSilver);
    t->Last();
    t->Edit();
    t->SetFieldValue(0, 6.0);
    t->Post();
    EXPECT_EQ(avg->edCheck->text(), "6");
    EXPECT_EQ(linked->edCheck->text(), "6");
    // The formula column linked to the check stays empty until the answer is right.
    EXPECT_FALSE(t->StoredValue(0, 2).isValid());
    linked->edValue->setText("5");
    EXPECT_EQ(linked->Color(), TfrProcessCheck::kRed);
    linked->edValue->setText("6");
    EXPECT_EQ(linked->Color(), TfrProcessCheck::kLime);
    EXPECT_EQ(t->StoredValue(0, 2).toDouble(), 2);
    EXPECT_EQ(t->StoredValue(2, 2).toDouble(), 12);
    // A right answer keeps its expected value.
    t->First();
    t->Edit();
    t->SetFieldValue(0, 100.0);
    t->Post();
    EXPECT_EQ(linked->edCheck->text(), "6");
}

// The answer checks of an editable table read the records' values by their place (":A_3"). Whatever
// the records written, each check shows what its formula gives over the whole list: the window's
// variables, the current record's, every numeric value of every record named by its place, the
// footers. Field names that the list reads only in part (a '-', a ';', letters outside ASCII, a case
// apart), a name long enough to be cut, and cells empty or shown through a display format.
TEST(ProcessRecalc, ChecksReadTheRecordsAsTheWholeListWould) {
    const QStringList names{"_U", "u", "A_1", "A", "x-y", "Тк", "D", ":_U*2", "P;Q", "L2345678901234567890123456789"};
    const QStringList formulas{":_U_3+:U_1",    ":A_12*1000+:A_1_2", ":X",          ":D_2+:Q_2", ":Q_4-:Q_1",
                               ":L2345678901234567890123456789_1+:_U_1", ":_U+:A_11",  ":X_2"};
    QStringList table = FloatFields(names);
    table << "Field6_DisplayFormat=0.00"
          << QStringLiteral("CheckValuesCount=%1").arg(formulas.size()) << "RecordCount=16"
          << "Data0=1,2,3,4,,5,,,6,7"
          << "Data1=2,,,8,,,1.5,,,"
          << "Data2=3,4,5,6,9,1,2,,3,4";
    for (int k = 0; k < formulas.size(); ++k) table << QStringLiteral("CheckValues%1_Func=%2").arg(k).arg(formulas[k]);
    auto w = LoadProcess({{"tsTable.Mode=EDIT"}, table});
    TJvMemoryData* t = w->jvmdTable;
    ASSERT_EQ(t->RecordCount(), 16);
    std::vector<QString> shown(formulas.size());
    int reached = 0;
    auto expectWholeList = [&](const char* step) {
        const auto answers = WholeListAnswers(*w, formulas, true);
        for (int k = 0; k < formulas.size(); ++k) {
            if (answers[k]) {
                shown[k] = *answers[k];
                ++reached;
            }
            EXPECT_EQ(w->CheckFrame(k)->edCheck->text(), shown[k]) << step << ", check " << k << ": " << formulas[k].toStdString();
        }
    };
    expectWholeList("loaded");
    const auto edit = [&](int record, int field, double value) {
        t->SetRecNo(record + 1);
        t->Edit();
        if (value == value)
            t->SetFieldValue(field, value);
        else
            t->Fields(field)->Clear();
        t->Post();
    };
    // The empty rows of the table filled a row at a time.
    const auto row = [](int r) {
        const double v = r + 10;
        return std::vector<double>{v, r % 3 ? v + 0.5 : kEmpty, v * 2, r % 4 ? -v : kEmpty, r > 6 ? v / 4 : kEmpty,
                                   v, r % 2 ? v : kEmpty, 0, v * 3, 1e300 * v};
    };
    for (int r = 3; r < t->RecordCount(); ++r) {
        const std::vector<double> values = row(r);
        for (size_t i = 0; i < values.size(); ++i)
            if (i != 7 && values[i] == values[i]) edit(r, int(i), values[i]);
        expectWholeList("a row filled");
    }
    edit(0, 4, 0.25);  // the first "X" gets a value
    expectWholeList("x-y edited in the first record");
    edit(0, 4, kEmpty);
    expectWholeList("x-y emptied again");
    edit(2, 0, -7);
    expectWholeList("_U_3 edited");
    edit(1, 8, 11);
    expectWholeList("P;Q edited");
    edit(3, 6, kEmpty);
    expectWholeList("a formatted cell emptied");
    for (int record : {1, 0, 5}) {
        t->SetRecNo(record + 1);
        t->Delete();
        expectWholeList("deleted");
    }
    t->Last();
    t->Delete();
    expectWholeList("last deleted");
    for (int r = 0; r < 3; ++r) {
        AddRecord(t, row(r + 20));
        expectWholeList("appended");
    }
    // Every check found a value somewhere on the way.
    EXPECT_GT(reached, 0);
    // Every check but the last (no entry is named so: "x-y" gives "X" in every record) got a value.
    for (int k = 0; k + 1 < formulas.size(); ++k) EXPECT_FALSE(shown[k].isEmpty()) << formulas[k].toStdString();
    EXPECT_TRUE(shown.back().isEmpty());
}

// The checks of a table that records are appended to, after every post and delete: each shows what its
// formula gives over the whole list. Names found in more than one place: a parameter and a field of one
// name (the parameter's entry comes first), a field named as a footer (the field's comes first), two
// fields read as one name (the first with a value); a name too long to take a value; numbers shown
// through a display format and whole numbers; footers written with the decimal comma, then the point,
// one of them holding a ';' of its display format's text (what follows makes an entry of its own); the
// row functions' rows; a parameter changed.
TEST(ProcessRecalc, ChecksAfterPostsReadAsTheWholeListWould) {
    std::optional<SeparatorScope> separator(std::in_place, u',');
    QStringList table = FloatFields({"_U", "Source_R", "Table_Field2_Footer0", "A b", "A-c", "D",
                                     "L2345678901234567890123456789012", "N"});
    const QStringList formulas{":Source_R*:_U",
                               ":Table_Field0_Footer0*10+:Table_Field0_Footer1",
                               ":Table_Field2_Footer0",
                               ":A",
                               ":D*3",
                               ":L234567890123456789012345678901",
                               ":N/4+:Table_Field7_Footer0",
                               ":Q*2",
                               ":Temp_A*100+:Temp__U_LAST"};
    table << "Field5_DisplayFormat=0.0"
          << "Field7_Type=INTEGER"
          << "FooterRowCount=2"
          << "Field0_FooterCount=2"
          << "Field0_Footer0_Type=AVG"
          << "Field0_Footer0_DisplayFormat=0.##"
          << "Field0_Footer1_Type=ERR_SQR"
          << "Field0_Footer1_DisplayFormat=0.####"
          << "Field2_FooterCount=1"
          << "Field2_Footer0_Type=AVG"
          << "Field2_Footer0_DisplayFormat=0.##';Q=3,5'"
          << "Field7_FooterCount=1"
          << "Field7_Footer0_Type=AVG_1" << QStringLiteral("CheckValuesCount=%1").arg(formulas.size());
    for (int k = 0; k < formulas.size(); ++k)
        table << QStringLiteral("CheckValues%1_Func=%2").arg(k).arg(formulas[k]);
    auto w = LoadProcess({{"tsSourceData.TabVisible=TRUE"}, table, {}, {"R, Ом=4"}});
    TJvMemoryData* t = w->jvmdTable;
    std::vector<bool> answered(formulas.size());
    // The last write of a step, then every check as the whole list gives it (a formula that does not
    // evaluate leaves the check's text as it was).
    const auto expectWholeList = [&](const std::string& step, const std::function<void()>& write) {
        std::vector<QString> shown;
        for (int k = 0; k < formulas.size(); ++k) shown.push_back(w->CheckFrame(k)->edCheck->text());
        write();
        const auto answers = WholeListAnswers(*w, formulas, false);
        for (int k = 0; k < formulas.size(); ++k) {
            if (answers[k]) shown[k] = *answers[k], answered[k] = true;
            EXPECT_EQ(w->CheckFrame(k)->edCheck->text(), shown[k]) << step << ", check " << k;
        }
    };
    const auto post = [t] { t->Post(); };
    const auto remove = [t] { t->Delete(); };
    const auto write = [&](const std::string& step, int record, const std::vector<double>& values) {
        if (record < 0)
            t->Append();
        else
            t->SetRecNo(record + 1), t->Edit();
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] == values[i])
                t->SetFieldValue(int(i), values[i]);
            else
                t->Fields(int(i))->Clear();
        expectWholeList(step, post);
    };
    const std::vector<std::vector<double>> rows = {
        {1.5, 7, 100, kEmpty, 2, 1.25, 9, 3},     {2, 8, kEmpty, 0.5, 3, 2.75, 9, 4},
        {3.25, 9, 5, 6, kEmpty, 0.05, 9, 7},      {-1, kEmpty, 2.5, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
        {0.1, 0.2, 0.3, 0.4, 0.5, 0.65, 0.7, -2},
    };
    for (size_t r = 0; r < rows.size(); ++r) write("appended " + std::to_string(r), -1, rows[r]);
    write("a middle record edited", 1, {4.5, 1, 1e300, 2, 1, 1.35, 1, 11});
    write("the last record edited", 4, {kEmpty, 3, 8, kEmpty, 1, kEmpty, 2, kEmpty});
    t->SetRecNo(2);
    expectWholeList("a middle record deleted", remove);
    t->Last();
    expectWholeList("the last record deleted", remove);
    w->vleSource->item(0, 1)->setText("2.5");
    write("a parameter changed", 0, {6, 4, 2, 1, 0.25, 4.05, 1, 5});
    separator.reset();
    const SeparatorScope point(u'.');
    write("appended with the decimal point", -1, {0.7, 2, 3, 4, 5, 6.45, 7, 8});
    // The names found where they were meant to be: every check but the one of the name too long.
    for (int k = 0; k < formulas.size(); ++k) EXPECT_EQ(answered[k], k != 5) << k;
}

TEST(ProcessRecalc, SortedAndUnsortedChartPoints) {
    for (int sort : {1, 0}) {
        QStringList process{"tsChart.TabVisible=TRUE", "ChartCount=1", "Chart0_Points_X=X",
                            "Chart0_Points_Y=Y", QStringLiteral("Chart0_Sort=%1").arg(sort)};
        auto w = LoadProcess({process, FloatFields({"X", "Y"})});
        for (double x : {3, 1, 2}) AddRecord(w->jvmdTable, {x, 10 * x});
        AddRecord(w->jvmdTable, {kEmpty, 5});
        const std::vector<std::pair<double, double>> expected =
            sort ? std::vector<std::pair<double, double>>{{3, 30}, {2, 20}, {1, 10}}
                 : std::vector<std::pair<double, double>>{{2, 20}, {1, 10}, {3, 30}};
        EXPECT_EQ(PointsOf(*w, 0), expected) << sort;
    }
}

TEST(ProcessRecalc, ErrorPairsFollowTheirPoints) {
    for (int sort : {1, 0}) {
        QStringList process{"tsChart.TabVisible=TRUE",
                            "ChartCount=2",
                            "Chart0_Points_X=:X",
                            "Chart0_Points_Y=:Y",
                            "Chart0_Points_X_Error=:X/10",
                            "Chart0_Points_Y_Error=:Y/100",
                            QStringLiteral("Chart0_Sort=%1").arg(sort),
                            "Chart1_Points_X=:X",
                            "Chart1_Points_Y=:Y",
                            "Chart1_Points_X_Error=0.1"};
        auto w = LoadProcess({process, FloatFields({"X", "Y"})});
        for (double x : {3, 1, 2}) AddRecord(w->jvmdTable, {x, 10 * x});
        const auto points = PointsOf(*w, 0);
        ASSERT_EQ(points.size(), 3u);
        for (int s = 0; s < 3; ++s) {
            const auto pair = w->PointErrors.at(0).at(s);
            EXPECT_DOUBLE_EQ(pair.first, points[s].first / 10);
            EXPECT_DOUBLE_EQ(pair.second, points[s].second / 100);
            EXPECT_EQ(w->PointErrors.at(1).at(s), std::make_pair(0.1, 0.0));
        }
    }
}

// The points and error bars of charts of formulas are those each record's variables give when written
// out as the list's text and read back: the base list followed by the record's numeric values as their
// texts. A field named as a base variable reads the base variable, an empty cell or a value whose text
// is no number reads as no entry, fields holding ':' are left out of the main table's list, and a
// statistics record's values are named "Stat_Field<index>".
TEST(ProcessRecalc, ChartPointsReadEachRecordAsItsText) {
    struct Case {
        const char* label;
        bool statistics;
        QStringList charts;  // the process lines of chart 1
    };
    const std::vector<Case> cases = {
        {"fields, a shadowed one and formats",
         false,
         {"Chart1_Points_X=:A+:Source_K/8", "Chart1_Points_Y=:U*:N-:A/3", "Chart1_Points_X_Error=:A/10",
          "Chart1_Points_Y_Error=:U+:V"}},
        {"a value whose text is no number", false, {"Chart1_Points_X=:A", "Chart1_Points_Y=:V*2"}},
        {"errors that do not evaluate",
         false,
         {"Chart1_Points_X=:N*0.1", "Chart1_Points_Y=:A*:A", "Chart1_Points_X_Error=:V",
          "Chart1_Points_Y_Error=1/(:N-2)"}},
        {"statistics",
         true,
         {"Chart1_Points_X=:Stat_Field0", "Chart1_Points_Y=:Stat_Field1*:Source_K+:Stat_Field3",
          "Chart1_Points_X_Error=:Stat_Field2/7", "Chart1_Points_Y_Error=:Stat_Field4+:A"}},
    };
    // A:FLOAT, Source_K:FLOAT (the parameter of that name is read), N:INTEGER, "U, В":FLOAT "0.00",
    // V:FLOAT whose negative values are written as a text, Note:STRING, ":A*2":FLOAT.
    QStringList fields{"FieldCount=7",
                       "Field0_Name=A",
                       "Field0_Type=FLOAT",
                       "Field1_Name=Source_K",
                       "Field1_Type=FLOAT",
                       "Field2_Name=N",
                       "Field2_Type=INTEGER",
                       "Field3_Name=U, В",
                       "Field3_Type=FLOAT",
                       "Field3_DisplayFormat=0.00",
                       "Field4_Name=V",
                       "Field4_Type=FLOAT",
                       "Field4_DisplayFormat=0.0;'n'0.0",
                       "Field5_Name=Note",
                       "Field5_Type=STRING",
                       "Field6_Name=:A*2",
                       "Field6_Type=FLOAT"};
    const std::vector<std::vector<double>> rows = {
        {1.5, 9, 2, 0.125, 3, kEmpty, kEmpty},
        {0.1 + 0.2, kEmpty, 3, 2.675, kEmpty, kEmpty, kEmpty},
        {-0.00005, 4, kEmpty, 1.005, -1.25, kEmpty, kEmpty},
        {1e300, 1, 2, -0.00125, 0.05, kEmpty, kEmpty},
        {kEmpty, 2, 7, 123456.785, 1, kEmpty, kEmpty},
        {2.0 / 3, 5, -1, 1e-7, 2, kEmpty, kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList process{"tsChart.TabVisible=TRUE", "tsSourceData.TabVisible=TRUE", "ChartCount=2"};
        if (c.statistics)
            process << "tsStat.TabVisible=TRUE"
                    << "ChartRecalc=1";
        process << c.charts;
        auto w = LoadProcess({process, fields, c.statistics ? fields : QStringList{}, {"K=3"}});
        TJvMemoryData* data = c.statistics ? w->jvmdStat : w->jvmdTable;
        if (c.statistics) AddRecord(w->jvmdTable, {0.5});
        for (const auto& row : rows) AddRecord(data, row);
        ASSERT_EQ(data->RecordCount(), int(rows.size()));

        // Each record's list written out and read back, as the formulas would read its text.
        auto formula = [&](const char* key) {
            for (const QString& line : c.charts)
                if (line.startsWith(QStringLiteral("Chart1_Points_") + QLatin1StringView(key) + u'='))
                    return cp1251::Encode(line.section(u'=', 1));
            return QByteArray();
        };
        using tPoint = std::array<double, 4>;
        std::vector<tPoint> expected;
        for (int r = 0; r < data->RecordCount(); ++r) {
            QByteArray list;
            {
                const tDecimalPoint point;
                QString text = w->BaseVariables();
                for (int i = 0; i < data->FieldCount(); ++i) {
                    const TField* f = data->Fields(i);
                    if (!f->IsNumeric() || !data->StoredValue(r, i).isValid()) continue;
                    if (c.statistics)
                        TfmProcess::AddVariable(text, u"Stat_Field", QString::number(i),
                                                w->ValueTextAt(f, r));
                    else if (!f->FieldName().contains(u':'))
                        TfmProcess::AddVariable(text, {}, f->FieldName(), w->ValueTextAt(f, r));
                }
                list = cp1251::Encode(text);
            }
            auto evaluate = [&](const char* key, double& value) {
                QByteArray e = formula(key);
                value = 0;
                return !e.isEmpty() && CheckFormula(e.data(), list.constData()) == 0 &&
                       (value = EvaluateFormula(e.data(), list.constData()), true);
            };
            tPoint p{};
            if (!evaluate("X", p[0]) || !evaluate("Y", p[1]) || !std::isfinite(p[0]) || !std::isfinite(p[1]))
                continue;
            if (!evaluate("X_Error", p[2])) p[2] = 0;
            if (!evaluate("Y_Error", p[3])) p[3] = 0;
            expected.push_back(p);
        }
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points1")));
        ASSERT_TRUE(points);
        const bool errors = c.charts.size() > 2;
        std::vector<tPoint> shown;
        for (int s = 0; s < points->Count(); ++s) {
            const auto bars = errors ? w->PointErrors.at(1).at(s) : std::make_pair(0.0, 0.0);
            shown.push_back({points->X(s), points->Y(s), bars.first, bars.second});
        }
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        // Every value bit for bit.
        EXPECT_EQ(shown, expected);
        EXPECT_GE(expected.size(), 2u);
        EXPECT_LT(expected.size(), rows.size());
    }
}

// Of equal points (X and Y each within 1e-6) the chart draws every one with the error bars of the last
// one as the series reads them, whatever order the points come in and however they change: appended,
// edited, deleted, with the plot drawn between the changes.
TEST(ProcessRecalc, EqualPointsAreDrawnWithTheLastOnesBars) {
    struct Case {
        int sort, connect;
    };
    for (const Case& c : {Case{1, 0}, Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "sort " << c.sort << ", connect " << c.connect);
        QStringList process{"tsChart.TabVisible=TRUE",
                            "ChartCount=1",
                            "Chart0_Points_X=X",
                            "Chart0_Points_Y=Y",
                            "Chart0_Points_X_Error=:E",
                            "Chart0_Points_Y_Error=:E*2",
                            QStringLiteral("Chart0_Sort=%1").arg(c.sort),
                            QStringLiteral("Chart0_Points_Connect=%1").arg(c.connect)};
        auto w = LoadProcess({process, FloatFields({"X", "Y", "E"})});
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
        auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
        ASSERT_TRUE(points && plot);
        plot->resize(400, 300);
        // Every stored point's bars against the rule itself: from the last point read back to the first,
        // the first one within 1e-6.
        auto expectLastEquals = [&](const char* step) {
            SCOPED_TRACE(step);
            TfmProcess::tPointErrors& errors = w->PointErrors.at(0);
            for (int64_t s = 0; s < points->Count(); ++s) {
                const double x = points->Points().X(s), y = points->Points().Y(s);
                std::pair<double, double> last{-1, -1};
                for (int k = points->Count() - 1; k >= 0 && last.first < 0; --k)
                    if (std::fabs(points->X(k) - x) < 1e-6 && std::fabs(points->Y(k) - y) < 1e-6)
                        last = errors.at(k);
                const auto* drawn = errors.Drawn(*points, s);
                ASSERT_TRUE(drawn) << s;
                EXPECT_EQ(*drawn, last) << "point " << s << " (" << x << ", " << y << ")";
            }
        };
        for (const std::vector<double>& r : std::vector<std::vector<double>>{
                 {1, 5, 0.1}, {2, 6, 0.2}, {1, 5, 0.3}, {1 + 4e-7, 5, 0.4}, {3, 7, 0.5}})
            AddRecord(w->jvmdTable, r);
        plot->GrabBitmap();
        expectLastEquals("five records");
        AddRecord(w->jvmdTable, {1, 5, 0.6});
        plot->GrabBitmap();
        AddRecord(w->jvmdTable, {1 - 5e-7, 5 + 5e-7, 0.7});
        expectLastEquals("two appended");
        TJvMemoryData* t = w->jvmdTable;
        t->SetRecNo(3);
        t->Edit();
        t->SetFieldValue(0, 2.0);
        t->SetFieldValue(1, 6.0);
        t->Post();
        plot->GrabBitmap();
        expectLastEquals("one edited");
        t->SetRecNo(2);
        t->Delete();
        expectLastEquals("one deleted");
    }
}

// The points of a chart grouped all at once give every point the value and the last point's tag that
// taking them one by one gives, and points appended afterwards find their equals alike: clusters of
// points a fraction of 1e-6 apart, a cloud strewn at random, signed zeros and the edges of the 2e-6
// cells, magnitudes beyond 1e12 beside small ones, points of no finite number, twins strewn along X,
// runs of points of one X (as an I(U) run measures a voltage again and again), and a column of points
// of one X beside another; each given in no order, and by X as a chart sorted by X reads them.
TEST(EqualPoints, TakenAllAtOnceAsOneByOne) {
    std::mt19937 rng(3);
    auto pick = [&](std::initializer_list<double> from) {
        return *(from.begin() + std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng));
    };
    auto step = [&] { return 3e-7 * std::uniform_int_distribution<int>(-4, 4)(rng); };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        const char* name;
        std::function<std::pair<double, double>()> point;
    };
    const Case cases[] = {
        {"clusters",
         [&] {
             return std::pair{pick({1, 2.5, -3}) + step(), pick({0.5, 7}) + step()};
         }},
        {"cloud",
         [&] {
             return std::pair{std::uniform_real_distribution<double>(0, 5)(rng),
                              std::uniform_real_distribution<double>(0, 0.5)(rng)};
         }},
        {"zeros and cell edges",
         [&] {
             return std::pair{
                 pick({0.0, -0.0, 1e-6, -1e-6, 2e-6, -2e-6, 4e-6}) + pick({0, 1e-12, -1e-12, 5e-7}),
                 pick({0.0, -0.0, 3e-6}) + step()};
         }},
        {"huge beside small",
         [&] {
             return std::pair{pick({1e300, -1e300, 1e12, -1e12, 0.5, 0.5 + 4e-7}), pick({1e15, 1, 1 + 9e-7})};
         }},
        {"not finite",
         [&] {
             return std::pair{pick({inf, nan, 1, 1 + 5e-7}), pick({2, -inf, 2 - 5e-7})};
         }},
        {"twins along X",
         [&] {
             return std::pair{1e-3 * std::uniform_int_distribution<int>(-500, 500)(rng) + step(),
                              pick({0.5, 0.5 + 8e-7, 7}) + step()};
         }},
        {"runs of one X",
         [&] {
             const double y = pick({-0.0, 0.0, 4e-7, 9e-7, 0.5});
             return std::pair{1e-3 * std::uniform_int_distribution<int>(0, 9)(rng),
                              std::uniform_int_distribution<int>(0, 1)(rng) ? y : y + step()};
         }},
        {"one column",
         [&] {
             return std::pair{pick({1, 1 + 4e-7}), std::uniform_real_distribution<double>(0, 1)(rng)};
         }},
    };
    // each case in no order, then by X
    for (size_t run = 0; run < 2 * std::size(cases); ++run) {
        const Case& c = cases[run % std::size(cases)];
        const bool byX = run >= std::size(cases);
        SCOPED_TRACE(testing::Message() << c.name << (byX ? ", by X" : ", in no order"));
        constexpr int kPoints = 3000, kAppended = 300;
        std::vector<std::pair<double, double>> drawn;
        for (int r = 0; r < kPoints; ++r) drawn.push_back(c.point());
        // By X, the least first (those of no finite X last, in the order drawn).
        if (byX)
            std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
                return std::isfinite(a.first) && (!std::isfinite(b.first) || a.first < b.first);
            });
        std::vector<tEqualPoints::tPoint> taken;  // from the last read back: stored and rank alike
        for (int r = 0; r < kPoints; ++r)
            taken.push_back({drawn[r].first, drawn[r].second, r, 1000 + r, uint32_t(r)});
        tEqualPoints one, all;
        std::vector<int> oneValue;
        for (const tEqualPoints::tPoint& p : taken) oneValue.push_back(one.Take(p.X, p.Y, p.Stored, p.Tag));
        std::vector<tEqualPoints::tPoint> given = taken;  // by rank, or in another order
        if (!byX) std::shuffle(given.begin(), given.end(), rng);
        std::vector<int> allValue, allTag;
        all.TakeAll(given, allValue, allTag);
        ASSERT_EQ(allValue.size(), given.size());
        ASSERT_EQ(allTag.size(), given.size());
        for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(allTag[i], all.Tag(allValue[i])) << i;
        EXPECT_EQ(all.Values(), one.Values());
        std::vector<int> byRank(kPoints);
        for (size_t i = 0; i < given.size(); ++i) byRank[given[i].Rank] = allValue[i];
        std::map<int, int> same;  // a value of one against the value of the other
        for (int r = 0; r < kPoints; ++r) {
            EXPECT_EQ(all.Tag(byRank[r]), one.Tag(oneValue[r])) << "point " << r;
            EXPECT_EQ(byRank[r] < 0, oneValue[r] < 0) << "point " << r;
            if (oneValue[r] >= 0) {
                EXPECT_EQ(same.emplace(oneValue[r], byRank[r]).first->second, byRank[r]) << r;
            }
        }
        // Points appended later are read after all the others (a smaller store place reads later).
        const tEqualPoints::tReadAfter readAfter = [](int64_t a, int64_t b) { return a < b; };
        for (int k = 0; k < kAppended; ++k) {
            const auto [x, y] = c.point();
            const int a = one.Take(x, y, -1 - k, 5000 + k, &readAfter);
            const int b = all.Take(x, y, -1 - k, 5000 + k, &readAfter);
            EXPECT_EQ(all.Tag(b), one.Tag(a)) << "appended " << k;
        }
        EXPECT_EQ(all.Raises(), one.Raises());
        for (int r = 0; r < kPoints; ++r)
            EXPECT_EQ(all.Tag(byRank[r]), one.Tag(oneValue[r])) << "point " << r << " after the appended";
    }
}

namespace {

// A chart of X against Y, both from 0 to 10, with the error :E along X and `yError` along Y.
std::unique_ptr<TfmProcess> ErrorBarChart(const QString& yError) {
    return LoadProcess({{"tsChart.TabVisible=TRUE", "ChartCount=1", "Chart0_Points_X=X", "Chart0_Points_Y=Y",
                         "Chart0_Points_X_Error=:E", "Chart0_Points_Y_Error=" + yError,
                         "Chart0_ManualLimits=1", "Chart0_X_Max=10", "Chart0_Y_Max=10"},
                        FloatFields({"X", "Y", "E"})});
}

}  // namespace

// A chart's points with error bars drawn on an image whose pixels are set directly (32-bit pixels) have
// the pixels the painter gives them on an image of another format: bars of no length, short ones, and
// ones crossing the field's edges or reaching far beyond them, points inside and just outside the field.
TEST(ProcessRecalc, ErrorBarsSetDirectlyAsThePainterDrawsThem) {
    auto w = ErrorBarChart(":E/2");
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> at(-0.6, 10.6);
    for (int k = 0; k < 400; ++k)
        AddRecord(w->jvmdTable,
                  {at(rng), at(rng), std::vector<double>{0, 0.2, 1.5, 40, 1e12}[size_t(k % 5)]});
    auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
    auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
    ASSERT_TRUE(points && plot);
    plot->resize(400, 300);
    QImage direct(plot->size(), QImage::Format_RGB32), painted(plot->size(), QImage::Format_RGBX8888);
    for (QImage* image : {&direct, &painted}) {
        image->fill(Qt::white);
        QPainter p(image);
        points->Draw(p, plot->FieldRect());
    }
    EXPECT_TRUE(direct == painted.convertToFormat(QImage::Format_RGB32));
    QImage blank(direct.size(), direct.format());
    blank.fill(Qt::white);
    EXPECT_TRUE(direct != blank);  // (something was drawn)
}

// A pass hands the chart its points a block at a time, the points on a pixel already drawn left out:
// each point gets the bars of its own place in the store, as when drawn one by one, over several
// blocks, on an image whose pixels are set directly and through the painter alike.
TEST(ProcessRecalc, ErrorBarsOfAPassAsDrawnPointByPoint) {
    auto w = ErrorBarChart(":E*2");
    // (a coarse grid: many points fall on a pixel drawn before them)
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> cell(0, 40);
    std::uniform_real_distribution<double> error(0, 3);
    for (int k = 0; k < 1500; ++k) AddRecord(w->jvmdTable, {cell(rng) / 4.0, cell(rng) / 4.0, error(rng)});
    auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
    auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
    ASSERT_TRUE(points && plot);
    plot->resize(400, 300);
    auto drawn = [&](QImage::Format format) {
        QImage image(plot->size(), format);
        image.fill(Qt::white);
        QPainter p(&image);
        points->Draw(p, plot->FieldRect());
        return image.convertToFormat(QImage::Format_RGB32);
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const QImage byPass = drawn(format);
        const auto pass = std::exchange(points->OnCustomPointsPass, nullptr);
        points->OnDrawCustomPoint = [&w](Tsp_XYDataSeries* s, TCanvas& canvas, QPoint at, double x, double y,
                                         int64_t stored) {
            w->Points0DrawCustomPoint(0, s, canvas, at, x, y, stored);
        };
        const QImage byPoint = drawn(format);
        points->OnDrawCustomPoint = nullptr;
        points->OnCustomPointsPass = pass;
        EXPECT_TRUE(byPass == byPoint);
    }
}

// A time column's format gains the decimals that tell times a step apart, and only a plain fixed-point
// format that lacks them; what a scenario states otherwise stays.
TEST(ProcessRecalc, TimeFormatsGainTheDecimalsTheirStepNeeds) {
    const struct {
        const char* format;
        double step;
        const char* made;
    } cases[] = {
        {"0.00", 0.001, "0.000"},
        {"0.00", 0.0025, "0.000"},
        {"0.00", 0.00099999999999989, "0.000"},
        {"0.00", 0.01, "0.00"},
        {"0.00", 0.1, "0.00"},
        {"0.0000", 0.001, "0.0000"},
        {"0", 0.001, "0.000"},
        {"#0.0#", 0.0001, "#0.0#00"},
        {"#,##0.0", 0.001, "#,##0.000"},
        {"0.00", 1e-6, "0.000000"},
        {"0.00", 1e-7, "0.00"},
        {"0.00", 0, "0.00"},
        {"0.00", std::nan(""), "0.00"},
        {"", 0.001, ""},
        {"0.00E+00", 0.001, "0.00E+00"},
        {"0.0;-0.0", 0.001, "0.0;-0.0"},
        {"0.0 с", 0.001, "0.0 с"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeFormatFor(QString::fromUtf8(c.format), c.step), QString::fromUtf8(c.made))
            << c.format << " " << c.step;
}

// Of the points on one pixel every error bar shows: a point on a pixel drawn before in the pass whose
// bars reach further than those drawn there has them drawn, whichever of the two comes first, as the
// painter draws the two points (the shorter bars, then the longer over them), on an image whose pixels
// are set directly and through the painter alike.
TEST(ProcessRecalc, TheLongerErrorBarsOfPointsOnOnePixelShow) {
    using tRecord = std::vector<double>;  // X, Y and the error along both
    const tRecord shorter{5, 5, 0.2}, longer{5, 5.002, 4};
    const QSize size(400, 300);
    auto draw = [&](const std::vector<tRecord>& records, QImage& image) {
        auto w = ErrorBarChart(":E");
        for (const tRecord& r : records) AddRecord(w->jvmdTable, r);
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
        auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
        ASSERT_TRUE(points && plot);
        plot->resize(size);
        const QRect field = plot->FieldRect();
        // (the two points fall on one pixel)
        const Tsp_Axis::Map y = points->YAxis()->Mapping(field);
        ASSERT_EQ(y.Pixel(shorter[1]), y.Pixel(longer[1]));
        QPainter p(&image);
        points->Draw(p, field);
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        QImage painted(size, format);
        painted.fill(Qt::white);
        ASSERT_NO_FATAL_FAILURE(draw({shorter}, painted));
        ASSERT_NO_FATAL_FAILURE(draw({longer}, painted));
        for (const auto& records :
             {std::vector<tRecord>{shorter, longer}, std::vector<tRecord>{longer, shorter}}) {
            SCOPED_TRACE(testing::Message() << "first error " << records[0][2]);
            QImage both(size, format);
            both.fill(Qt::white);
            ASSERT_NO_FATAL_FAILURE(draw(records, both));
            EXPECT_TRUE(both == painted);
        }
    }
}

TEST(ProcessRecalc, PointsOfNoFiniteNumberAreNotDrawn) {
    // An overflow gives an infinity, and an infinity less itself no number.
    QStringList process{"tsChart.TabVisible=TRUE",     "ChartCount=2",
                        "Chart0_Points_X=:X",          "Chart0_Points_Y=:X*1E308*10-:X*1E308*10",
                        "Chart1_Points_X=:X*1E308*10", "Chart1_Points_Y=:X"};
    auto w = LoadProcess({process, FloatFields({"X"})});
    for (double x : {1, 0, 2}) AddRecord(w->jvmdTable, {x});
    const std::vector<std::pair<double, double>> origin{{0, 0}};
    EXPECT_EQ(PointsOf(*w, 0), origin);
    EXPECT_EQ(PointsOf(*w, 1), origin);
    // A later record joins the points drawn.
    AddRecord(w->jvmdTable, {-1});
    AddRecord(w->jvmdTable, {0});
    EXPECT_EQ(PointsOf(*w, 0), (std::vector<std::pair<double, double>>{{0, 0}, {0, 0}}));
}

TEST(ProcessRecalc, StatisticsChartsNamedByChartRecalc) {
    struct Case {
        QString recalc;
        std::vector<int> tableCharts;
    };
    const std::vector<Case> cases = {{"1", {2}}, {"257", {0, 2}}, {"", {0, 1, 2}}, {"-1", {0, 1, 2}}};
    for (const Case& c : cases) {
        QStringList process{"tsChart.TabVisible=TRUE", "ChartCount=3", "ChartRecalc=" + c.recalc};
        for (int j = 0; j < 3; ++j)
            process << QStringLiteral("Chart%1_Points_X=X").arg(j)
                    << QStringLiteral("Chart%1_Points_Y=X").arg(j);
        auto w = LoadProcess({process, FloatFields({"X"})});
        AddRecord(w->jvmdTable, {1});
        std::vector<int> filled;
        for (int j = 0; j < 3; ++j)
            if (!PointsOf(*w, j).empty()) filled.push_back(j);
        EXPECT_EQ(filled, c.tableCharts) << c.recalc.toStdString();
    }
}

TEST(ProcessRecalc, ABatchRunsTheHandlerOnceAlsoWhenAWriteThrows) {
    auto w = LoadProcess({{}, Footed(FloatFields({"A"}), 0, {"AVG"})});
    TJvMemoryData* t = w->jvmdTable;
    int runs = 0;
    const TDataSetNotifyEvent handler = t->AfterPost;
    t->AfterPost = t->AfterDelete = [&](TJvMemoryData* d) {
        ++runs;
        handler(d);
    };
    for (bool fails : {false, true}) {
        runs = 0;
        bool recalcDuring = true;
        auto write = [&] {
            for (double v : {1, 2, 3}) AddRecord(t, {v});
            recalcDuring = w->RecalcEnabled;
            if (fails) throw Exception("write failed");
        };
        if (fails)
            EXPECT_THROW(ProcessBatchWrite(t, w.get(), write), Exception);
        else
            ProcessBatchWrite(t, w.get(), write);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(recalcDuring);
        EXPECT_TRUE(w->RecalcEnabled);
        EXPECT_TRUE(t->AfterPost && t->AfterDelete);
        EXPECT_FALSE(t->ControlsDisabled());
    }
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "2");
}

TEST(ProcessRecalc, ClearingAppendsTheStoredRowsAndRecomputesOnce) {
    QStringList table = Footed(FloatFields({"A"}), 0, {"AVG"});
    table << "RecordCount=2"
          << "Data0=4"
          << "Data1=6";
    auto w = LoadProcess({{"tsTable.Mode=APPEND"}, table});
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "5");
    AddRecord(w->jvmdTable, {20});
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "10");
    w->ClearTable();
    EXPECT_EQ(w->jvmdTable->RecordCount(), 2);
    EXPECT_EQ(Footer(w->dbgeTable, 0, 0), "5");
}

TEST(ProcessRecalc, RowValuesOfTheIntermediateList) {
    auto w = LoadProcess({{}, FloatFields({"A", ":A*2"})});
    TJvMemoryData* t = w->jvmdTable;
    AddRecord(t, {1});
    EXPECT_EQ(w->vleTemp->Value("A_FIRST"), "");
    AddRecord(t, {2});
    t->Last();
    t->Edit();
    EXPECT_EQ(w->vleTemp->Value("A_PREV"), "1");
    EXPECT_EQ(w->vleTemp->Value("A_FIRST"), "1");
    EXPECT_EQ(w->vleTemp->Value("A_LAST"), "2");
    EXPECT_EQ(w->vleTemp->Value("COL1_LAST"), "4");
    t->Cancel();
}

// The list's row values (of the records before the one appended) are written with the point whatever
// the user's separator, read after the posts that changed them: from the list, and as the formulas'
// variables.
TEST(ProcessRecalc, RowValuesAreWrittenWithThePointWhenRead) {
    const SeparatorScope comma(u',');
    auto w = LoadProcess({{}, FloatFields({"A"})});
    for (const double v : {0.5, 1.5, 2.25}) AddRecord(w->jvmdTable, {v});
    EXPECT_EQ(w->vleTemp->Value("A_FIRST"), "0.5");
    EXPECT_EQ(w->vleTemp->Value("A_LAST"), "1.5");
    AddRecord(w->jvmdTable, {3.75});
    const QString variables = w->GetTempVariables();
    EXPECT_TRUE(variables.contains(QStringLiteral("A_LAST=2.25;"))) << variables.toStdString();
    EXPECT_EQ(w->vleTemp->Value("A_LAST"), "2.25");
}

// The stored rows of an experiment leave the intermediate list with the last record's row values,
// whether or not a column is computed from them, and the first record current.
TEST(ProcessRecalc, StoredRowsLeaveTheLastRecordsRowValues) {
    struct Case {
        QStringList fields;
        std::vector<double> computed;  // the second column's values, when it is a formula
    };
    const std::vector<Case> cases = {{{"A", "B"}, {}}, {{"A", ":A*2"}, {2, 4, 10}}};
    for (const Case& c : cases) {
        QStringList table = FloatFields(c.fields);
        table << "RecordCount=3"
              << "Data0=1"
              << "Data1=2"
              << "Data2=5";
        auto w = LoadProcess({{"tsTable.Mode=EDIT"}, table});
        TJvMemoryData* t = w->jvmdTable;
        ASSERT_EQ(t->RecordCount(), 3);
        EXPECT_EQ(t->CurrentIndex(), 0);
        EXPECT_EQ(w->vleTemp->Value("A_PREV"), "2");
        EXPECT_EQ(w->vleTemp->Value("A_FIRST"), "1");
        EXPECT_EQ(w->vleTemp->Value("A_LAST"), "5");
        for (size_t r = 0; r < c.computed.size(); ++r)
            EXPECT_EQ(t->StoredValue(int(r), 1).toDouble(), c.computed[r]);
    }
}

TEST(ProcessRecalc, StatisticsRecordsRefreshTheirChartsFromStartChartIndex) {
    QStringList process{"tsChart.TabVisible=TRUE", "tsStat.TabVisible=TRUE", "ChartCount=2", "ChartRecalc=1"};
    for (int j = 0; j < 2; ++j)
        process << QStringLiteral("Chart%1_Points_X=:Stat_Field0").arg(j)
                << QStringLiteral("Chart%1_Points_Y=:Stat_Field1").arg(j);
    QStringList statistic = FloatFields({"U", "I"});
    auto w = LoadProcess({process, FloatFields({"A"}), statistic});
    AddRecord(w->jvmdStat, {1, 2});
    AddRecord(w->jvmdStat, {3, 4});
    EXPECT_EQ(PointsOf(*w, 1), (std::vector<std::pair<double, double>>{{3, 4}, {1, 2}}));
    // Chart 0 is named by ChartRecalc too, but lies below StartChartIndex: neither handler fills it.
    EXPECT_TRUE(PointsOf(*w, 0).empty());
    AddRecord(w->jvmdTable, {5});
    EXPECT_TRUE(PointsOf(*w, 0).empty());
    EXPECT_EQ(PointsOf(*w, 1).size(), 2u);
}

// The intermediate list kept from record to record, with only changed values written, holds what a
// list filled afresh holds: the same rows in the same order and the same texts, a value that is no
// number leaving only its own row empty; and the formulas reading it give the same columns.
TEST(ProcessRecalc, RowValuesKeptFromRecordToRecordEqualAFreshList) {
    QStringList table{"FieldCount=6",
                      "Field0_Name=A",
                      "Field0_Type=FLOAT",
                      "Field1_Name=U, В",
                      "Field1_Type=FLOAT",
                      "Field1_DisplayFormat=0.00",
                      "Field2_Name=N",
                      "Field2_Type=INTEGER",
                      "Field3_Name=Note",
                      "Field3_Type=STRING",
                      "Field4_Name=:A-:Temp_A_PREV",
                      "Field4_Type=FLOAT",
                      "Field5_Name=:Temp_U_LAST+:Temp_COL4_FIRST",
                      "Field5_Type=FLOAT"};
    auto kept = LoadProcess({{}, table});
    auto fresh = LoadProcess({{}, table});
    const QVariant none;
    // Each step runs on both windows; the fresh one's list is emptied first, so it is filled anew.
    const std::vector<std::function<void(TJvMemoryData*)>> steps = {
        [&](TJvMemoryData* t) {
            AddRecord(t, {1, kEmpty});
        },
        [&](TJvMemoryData* t) {
            AddRecord(t, {-0.0, 2.5});
        },
        [&](TJvMemoryData* t) {
            AddRecord(t, {3, 2.5});
        },
        [&](TJvMemoryData* t) {
            t->First();
            t->Next();
            t->Edit();
            t->SetFieldValue(0, 4.0);
            t->SetFieldValue(2, 7);
            t->Post();
        },
        [&](TJvMemoryData* t) {
            t->First();
            t->Edit();
            t->SetFieldValue(1, 1.005);
            t->SetFieldValue(3, QStringLiteral("abc"));
            t->Post();
        },
        [&](TJvMemoryData* t) {
            t->Last();
            t->Edit();
            t->SetFieldValue(0, none);
            t->Post();
        },
        [&](TJvMemoryData* t) {
            AddRecord(t, {kEmpty, kEmpty});
        },
        [&](TJvMemoryData* t) {
            t->Last();
            t->Edit();
            t->SetFieldValue(0, 0.0);
            t->Post();
        },
    };
    auto rows = [](TfmProcess& w) {
        QStringList lines;
        for (int r = 0; r < w.vleTemp->rowCount(); ++r)
            lines << w.vleTemp->Key(r) + u'=' + w.vleTemp->item(r, 1)->text();
        const TJvMemoryData* t = w.jvmdTable;
        for (int r = 0; r < t->RecordCount(); ++r)
            for (int i = 0; i < t->FieldCount(); ++i) lines << t->Fields(i)->TextOf(t->StoredValue(r, i));
        return lines;
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        steps[k](kept->jvmdTable);
        fresh->vleTemp->setRowCount(0);
        steps[k](fresh->jvmdTable);
        EXPECT_EQ(rows(*kept), rows(*fresh)) << "step " << k;
        EXPECT_EQ(kept->GetTempVariables(), fresh->GetTempVariables()) << "step " << k;
    }
    // The whole table recomputed, as when a parameter changes.
    kept->vleSourceStringsChange();
    fresh->vleTemp->setRowCount(0);
    fresh->vleSourceStringsChange();
    EXPECT_EQ(rows(*kept), rows(*fresh));
    // What the list ends with: the last record's predecessor, an empty value as an empty text.
    EXPECT_EQ(kept->vleTemp->Value("A_PREV"), "");
    EXPECT_EQ(kept->vleTemp->Value("U, В_FIRST"), "1.01");
    EXPECT_EQ(kept->jvmdTable->StoredValue(3, 4).toDouble(), 0);
}

// Opening an experiment computes its stored records' columns in one pass, each record in place; what
// it shows is what posting every record again in a batch (the window's former way) gives from the
// same loaded rows: every cell, the intermediate list, the footers, the checks and the charts' points.
// The same holds for a recomputation of records computed already (a parameter changed).
TEST(ProcessRecalc, OpeningComputesTheColumnsAsPostingEveryRecord) {
    const SeparatorScope point(u'.');
    QStringList table{"FieldCount=9",
                      "Field0_Name=A",
                      "Field0_Type=FLOAT",
                      "Field1_Name=U",
                      "Field1_Type=FLOAT",
                      "Field1_DisplayFormat=0.00",
                      "Field2_Name=N",
                      "Field2_Type=INTEGER",
                      "Field3_Name=Note",
                      "Field3_Type=STRING",
                      "Field4_Name=:A*:Source_k",
                      "Field4_Type=FLOAT",
                      "Field5_Name=:A-:Temp_A_PREV",
                      "Field5_Type=FLOAT",
                      "Field6_Name=:Temp_U_LAST+:Temp_COL4_FIRST+:Temp_COL5_PREV+:Temp_COL4_LAST",
                      "Field6_Type=FLOAT",
                      "Field7_Name=:A/3+:N",
                      "Field7_Type=INTEGER",
                      "Field8_Name=:U*2",
                      "Field8_Type=FLOAT",
                      "RecordCount=7",
                      // stored values of computed columns too, as a saved table holds them
                      "Data0=1 2.5 3 \"a\" 9 9 9 9 9",
                      "Data1=-0 1.005 \"\" \"b\" \"\" 1",
                      "Data2=\"\" 4 7 \"c\"",
                      "Data3=1e300 -3 1 \"\" 0 0 0",
                      "Data4=2 2 2 \"d\"",
                      "Data5=5 \"\" -4 \"e\" 1 2 3 4 5",
                      "Data6=-7.25 8 0 \"f\" \"\" \"\" 6",
                      "FooterRowCount=1",
                      "Field4_FooterCount=1",
                      "Field4_Footer0_Type=AVG",
                      "Field6_FooterCount=1",
                      "Field6_Footer0_Type=ERR_SQR",
                      "CheckValuesCount=2",
                      "CheckValues0_Func=:Table_Field4_Footer0/2",
                      "CheckValues1_Func=:Temp_COL6_LAST",
                      // a column an unanswered check holds back
                      "CheckValues1_LinkedColumn=8"};
    const QStringList process{"tsSourceData.TabVisible=TRUE",
                              "tsTable.TabVisible=TRUE",
                              "tsTable.Mode=EDIT",
                              "tsChart.TabVisible=TRUE",
                              "ChartCount=2",
                              "Chart0_Points_X=A",
                              "Chart0_Points_Y=:A*:Source_k",
                              "Chart1_Points_X=:A",
                              "Chart1_Points_Y=:U+:Temp_A_LAST"};
    const ProcessSections sections{process, table, {}, {"k=2", "m, g=150"}};
    auto opened = LoadProcess(sections);
    auto posted = LoadProcess(sections);
    ASSERT_EQ(opened->jvmdTable->RecordCount(), 7);

    // The loaded rows as they stand before any column is computed.
    TJvMemoryData loaded(nullptr);
    tTableDefinition::Build(&loaded, table, true);
    ASSERT_EQ(loaded.RecordCount(), 7);

    // The former way: every record edited and posted again in a batch, its handlers computing it.
    auto postEveryRecord = [](TfmProcess& w) {
        TJvMemoryData* t = w.jvmdTable;
        ProcessBatchWrite(t, &w, [t] {
            for (t->First(); !t->Eof(); t->Next()) {
                t->Edit();
                t->Post();
            }
        });
    };
    auto shown = [](TfmProcess& w) {
        QStringList lines;
        const TJvMemoryData* t = w.jvmdTable;
        for (int r = 0; r < t->RecordCount(); ++r)
            for (int i = 0; i < t->FieldCount(); ++i) {
                const QVariant v = t->StoredValue(r, i);
                double d = v.toDouble();
                quint64 bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                lines << QStringLiteral("%1,%2: %3 %4 %5")
                             .arg(r)
                             .arg(i)
                             .arg(v.typeName() ? v.typeName() : "none", v.toString())
                             .arg(bits, 0, 16);
            }
        for (int r = 0; r < w.vleTemp->rowCount(); ++r)
            lines << w.vleTemp->Key(r) + u'=' + w.vleTemp->item(r, 1)->text();
        lines << w.GetTempVariables();
        for (int c : {4, 6}) lines << Footer(w.dbgeTable, c, 0);
        for (int k = 0; k < 2; ++k) lines << w.CheckFrame(k)->edCheck->text();
        for (int j = 0; j < 2; ++j)
            for (const auto& [x, y] : PointsOf(w, j))
                lines << QStringLiteral("chart %1: %2 %3").arg(j).arg(x).arg(y);
        std::vector<std::string> text;
        for (const QString& line : lines) text.push_back(line.toStdString());
        return text;
    };

    // The reference window's computed columns set back to the loaded values, its handlers off meanwhile
    // (the controls too: an edited value would compute the record's columns).
    {
        TJvMemoryData* t = posted->jvmdTable;
        const TDataSetNotifyEvent edit = t->BeforeEdit, post = t->BeforePost, after = t->AfterPost;
        t->BeforeEdit = t->BeforePost = t->AfterPost = nullptr;
        t->DisableControls();
        for (int r = 0; r < t->RecordCount(); ++r) {
            t->SetRecNo(r + 1);
            t->Edit();
            for (int i = 4; i < t->FieldCount(); ++i) t->SetFieldValue(i, loaded.StoredValue(r, i));
            t->Post();
        }
        t->First();
        t->EnableControls();
        t->BeforeEdit = edit;
        t->BeforePost = post;
        t->AfterPost = after;
    }
    postEveryRecord(*posted);
    const std::vector<std::string> first = shown(*opened);
    EXPECT_EQ(first, shown(*posted));
    // What the pass computed: the first record reads no previous one, the answer check holds its
    // column back (the stored values stay), and each chart has its points.
    EXPECT_EQ(opened->jvmdTable->StoredValue(0, 4).toDouble(), 2);
    EXPECT_EQ(opened->jvmdTable->StoredValue(0, 5).toDouble(), 9);
    EXPECT_EQ(opened->jvmdTable->StoredValue(2, 5).toDouble(), 0);
    EXPECT_EQ(opened->jvmdTable->StoredValue(5, 8).toDouble(), 5);
    EXPECT_FALSE(PointsOf(*opened, 0).empty());
    EXPECT_FALSE(PointsOf(*opened, 1).empty());

    // Recomputed again from the computed records: in one pass and by posting.
    opened->vleSourceStringsChange();
    postEveryRecord(*posted);
    EXPECT_EQ(shown(*opened), shown(*posted));
    EXPECT_NE(shown(*opened), first);
}

// A formula reads a stored number as the list reads the number's text: short decimals, long ones,
// the largest and the smallest, whole numbers past 2^53, negative zero.
TEST(ProcessRecalc, AFormulaReadsAStoredNumberAsItsText) {
    const SeparatorScope point(u'.');
    const std::vector<double> values = {0.1,
                                        1.005,
                                        49999.5,
                                        -2.5,
                                        1e-6,
                                        1e-7,
                                        123456.123456,
                                        1234567.1234567,
                                        0.1 + 0.2,
                                        1.0 / 3,
                                        std::nextafter(0.1, 1.0),
                                        std::nextafter(2.5, 0.0),
                                        999999999999999.0,
                                        1e15,
                                        9007199254740993.0,
                                        1e22,
                                        1e300,
                                        -0.0,
                                        5e-324,
                                        2.2250738585072014e-308,
                                        1.7976931348623157e308,
                                        0.000123,
                                        7.0};
    auto w = LoadProcess({{}, FloatFields({"A", ":A*1"})});
    for (size_t k = 0; k < values.size(); ++k) {
        AddRecord(w->jvmdTable, {values[k]});
        const QVariant got = w->jvmdTable->StoredValue(int(k), 1);
        double expected = 0;
        if (!TfmProcess::ListValueNumber(FloatToStr(values[k]), expected)) {
            EXPECT_FALSE(got.isValid()) << values[k];
            continue;
        }
        expected *= 1;
        const double value = got.toDouble();
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << values[k] << " read " << value;
    }
}

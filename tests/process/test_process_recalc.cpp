// What follows a post or delete in the processing window: computed columns, footers, answer checks,
// the charts of the statistics, and batches that recompute once.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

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
#include "tDecimalPoint.h"
#include "tTableDefinition.h"

namespace {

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
// a few units of the last place off a short decimal (sums and multiples of steps), the largest and the
// smallest, whole numbers past 2^53, negative zero.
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
                                        7.0,
                                        0.1 * 3,
                                        1.1 * 3,
                                        0.07 * 3,
                                        -0.003 * 7,
                                        0.001 * 1234,
                                        std::nextafter(std::nextafter(0.25, 1.0), 1.0),
                                        std::nextafter(std::nextafter(std::nextafter(-12.345, 0.0), 0.0), 0.0),
                                        std::nextafter(123456789.123456, 1e300),
                                        std::nextafter(0.123456789012345, 1.0)};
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

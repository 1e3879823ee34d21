// Loading an experiment into the processing window: pages, table modes, fields and rows, columns,
// answer checks, linearisation choices and chart pages.
#include <gtest/gtest.h>

#include <limits>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <limits>

#include "Dialogs.h"
#include "Exceptions.h"
#include "NamedControl.h"
#include "ProcessTestSupport.h"
#include "SeparatorScope.h"
#include "StringList.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmLinearization.h"
#include "TfrProcessCheck.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tScenarioReader.h"
#include "tTableDefinition.h"

namespace {

QStringList VisiblePages(const TfmProcess& w) {
    QStringList names;
    for (int i = 0; i < w.pcProcess->count(); ++i)
        if (w.pcProcess->isTabVisible(i)) names << w.pcProcess->widget(i)->objectName();
    return names;
}

}  // namespace

TEST(ProcessLoad, EmptySectionsShowNoPage) {
    auto w = LoadProcess({});
    EXPECT_EQ(w->GetVisibleTabCount(), 0);
    EXPECT_EQ(w->pcProcessTag, 0);
}

TEST(ProcessLoad, TablePageFollowsFieldCountNotItsKey) {
    struct Case {
        QStringList process, table;
        QStringList pages;
    };
    const std::vector<Case> cases = {
        {{"tsTable.TabVisible=TRUE", "tsStat.TabVisible=true"}, {"FieldCount=0"}, {"tsStat"}},
        {{}, FloatFields({"A"}), {"tsTable"}},
        {{"tsSourceData.TabVisible=True", "tsTempData.TabVisible=no"}, {}, {"tsSourceData"}},
    };
    for (const Case& c : cases) {
        auto w = LoadProcess({c.process, c.table});
        EXPECT_EQ(VisiblePages(*w), c.pages) << c.process.join(u' ').toStdString();
    }
}

TEST(ProcessLoad, TableModeFromItsKey) {
    const std::vector<std::pair<QString, int>> cases = {{"rewrite_append", TABLE_MODE_REWRITE_APPEND},
                                                        {"APPEND", TABLE_MODE_APPEND},
                                                        {"REWRITE_MULTI", TABLE_MODE_REWRITE_MULTI},
                                                        {"APPEND2", TABLE_MODE_EDIT},
                                                        {"", TABLE_MODE_EDIT}};
    for (const auto& [text, mode] : cases) {
        auto w = LoadProcess({{"tsTable.Mode=" + text}, FloatFields({"A"})});
        EXPECT_EQ(w->Mode(), mode) << text.toStdString();
    }
}

// A tool-bar item the window shows or hides by the experiment's keys, gone under another name: the
// load fails with an error naming the item, never reaches through a missing control.
TEST(ProcessLoad, AMissingToolBarItemIsNamedNotReachedThrough) {
    for (const char* name :
         {"tbTableSavePoint", "tbTableSeparator2", "tbTableAddStat", "tbTableSeparator1"}) {
        auto w = std::make_unique<TfmProcess>(nullptr);
        QWidget* item = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->setObjectName(QStringLiteral("renamed"));
        tMyExperiment e;
        e.ID = 1;
        e.Process = QStringList{"UseAutoAdd=true", "tsStat.TabVisible=true"};
        e.Table = FloatFields({"A"});
        e.Statistic = FloatFields({"S"});
        QString message;
        try {
            w->LoadExperiment(e);
        } catch (const Exception& failure) {
            message = failure.Message();
        }
        EXPECT_TRUE(message.contains(QLatin1String(name))) << name << ": " << message.toStdString();
    }
}

// A part of a chart that every post reaches, gone under another name before the chart is built: the
// load fails with an error naming it, whether or not the chart's keys show the part.
TEST(ProcessLoad, AMissingChartPartIsNamedAtTheLoad) {
    for (const char* name : {"Points0", "Line0", "vMarker0", "hMarker0", "bMarker0", "eMarker0"}) {
        auto w = std::make_unique<TfmProcess>(nullptr);
        QObject* part = w->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(part, nullptr) << name;
        part->setObjectName(QStringLiteral("renamed"));
        tMyExperiment e;
        e.ID = 1;
        e.Process = QStringList{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                                "Chart0_Points_X=A", "Chart0_Points_Y=A", "Chart0_UseMarker=1",
                                "Chart0_UseInterval=1"};
        e.Table = FloatFields({"A"});
        QString message;
        try {
            w->LoadExperiment(e);
        } catch (const Exception& failure) {
            message = failure.Message();
        }
        EXPECT_TRUE(message.contains(QLatin1String(name))) << name << ": " << message.toStdString();
    }
}

TEST(ProcessLoad, DataRowsAreCommaTextInFieldOrder) {
    const SeparatorScope comma(u',');
    QStringList table = FloatFields({"A", "B", "C"});
    table << "Field3_Name=Name"
          << "Field3_Type=STRING"
          << "FieldCount=4"
          << "RecordCount=3"
          << "Data0=1.5 2,7"
          << "Data1=\"two words\",x,,\"a b\""
          << "Data2=1,2,3,4,";
    table.removeAll("FieldCount=3");
    auto w = LoadProcess({{}, table});
    TJvMemoryData* t = w->jvmdTable;
    ASSERT_EQ(t->RecordCount(), 3);
    EXPECT_EQ(t->StoredValue(0, 0).toDouble(), 1.5);
    EXPECT_EQ(t->StoredValue(0, 1).toDouble(), 2);
    EXPECT_EQ(t->StoredValue(0, 2).toDouble(), 7);
    // Items that are no number leave their cells empty; the text field takes its item.
    EXPECT_FALSE(t->StoredValue(1, 0).isValid());
    EXPECT_FALSE(t->StoredValue(1, 1).isValid());
    EXPECT_EQ(t->StoredValue(1, 3).toString(), "a b");
    EXPECT_EQ(t->StoredValue(2, 3).toString(), "4");
    EXPECT_EQ(t->RecNo(), 1);
}

TEST(ProcessLoad, FieldKindsAndSettings) {
    auto w = LoadProcess(
        {{},
         {"FieldCount=5", "Field0_Name=N", "Field0_Type=AUTOINC", "Field0_Visible=TRUE", "Field1_Name=S",
          "Field1_Type=string", "Field1_Size=5", "Field2_Name=I", "Field2_Type=INTEGER",
          "Field2_DisplayLabel=Eye", "Field2_ReadOnly=true", "Field3_Name=Q", "Field3_Type=DECIMAL",
          "Field3_Visible=TRUE", "Field4_Name=F", "Field4_Type=FLOAT", "Field4_DisplayFormat=0.00",
          "Field4_DefaultExpression=2.5", "Field4_Visible=TRUE"}});
    TJvMemoryData* t = w->jvmdTable;
    ASSERT_EQ(t->FieldCount(), 5);
    EXPECT_EQ(t->Fields(0)->DataType(), ftAutoInc);
    EXPECT_TRUE(t->Fields(0)->ReadOnly());
    EXPECT_EQ(t->Fields(1)->DataType(), ftString);
    EXPECT_EQ(t->Fields(1)->Size(), 5);
    EXPECT_FALSE(t->Fields(1)->Visible());
    EXPECT_EQ(t->Fields(2)->DisplayLabel(), "Eye");
    EXPECT_TRUE(t->Fields(2)->ReadOnly());
    // An unknown kind is a text field.
    EXPECT_EQ(t->Fields(3)->DataType(), ftString);
    EXPECT_EQ(t->Fields(4)->DisplayFormat(), "0.00");
    t->Append();
    EXPECT_EQ(t->Fields(4)->AsFloat(), 2.5);
    t->Cancel();
}

TEST(ProcessLoad, EditModeRefusesRecordsBeyondItsCount) {
    for (int count : {3, 0}) {
        QStringList table = FloatFields({"A"});
        table << QStringLiteral("RecordCount=%1").arg(count);
        auto w = LoadProcess({{"tsTable.Mode=EDIT"}, table});
        TJvMemoryData* t = w->jvmdTable;
        for (int i = t->RecordCount(); i < 3; ++i) AddRecord(t, {double(i)});
        ASSERT_EQ(t->RecordCount(), 3);
        if (count == 3) {
            EXPECT_THROW(t->Append(), EAbort);
            EXPECT_EQ(t->RecordCount(), 3);
            EXPECT_EQ(t->State(), dsBrowse);
        } else {
            AddRecord(t, {4});
            EXPECT_EQ(t->RecordCount(), 4);
        }
    }
}

TEST(ProcessLoad, StartingRowsFollowTheDataLinesUnlessTheModeFixesThem) {
    const double kNone = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* mode;
        int recordCount;
        QStringList data;
        int rows;
        std::vector<double> values = {};  // the rows' values when given (NaN: an empty row)
    } cases[] = {
        // A count without lines allocates nothing outside edit mode.
        {"APPEND", 100000, {}, 0},
        {"REWRITE", 5, {"Data1=1", "Data3=3"}, 4},  // a missing line before the last is an empty row
        {"APPEND", 2, {"Data0=1", "Data7=7"}, 1},   // a line past the count is no row
        // Edit mode holds its fixed rows, with lines or without.
        {"EDIT", 3, {}, 3},
        {"EDIT", 3, {"Data1=5"}, 3},
        // Lines in any order, the first line of a row winning; a row name's letters in any case; a
        // number with a leading zero counts towards the rows but names none.
        {"APPEND", 10, {"Data0=0", "Data2=2", "Data1=1"}, 3, {0, 1, 2}},
        {"APPEND", 10, {"Data1=1", "Data0=0"}, 2, {0, 1}},
        {"APPEND", 10, {"Data0=0", "Data0=5", "dATA1=1"}, 2, {0, 1}},
        {"APPEND", 10, {"Data0=0", "Data1=1", "Data03=3"}, 4, {0, 1, kNone, kNone}},
        {"EDIT", 3, {"Data0=4", "Data1=5", "RecordCount=3", "Data2=6"}, 3, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        QStringList table = FloatFields({"A"});
        table << QStringLiteral("RecordCount=%1").arg(c.recordCount) << c.data;
        auto w = LoadProcess({{QStringLiteral("tsTable.Mode=") + c.mode}, table});
        TJvMemoryData* t = w->jvmdTable;
        EXPECT_EQ(t->RecordCount(), c.rows) << c.mode << " " << c.recordCount;
        if (c.rows == 4 && c.values.empty()) {
            EXPECT_FALSE(t->StoredValue(2, 0).isValid());
            EXPECT_EQ(t->StoredValue(3, 0).toDouble(), 3);
        }
        for (size_t r = 0; r < c.values.size() && int(r) < t->RecordCount(); ++r) {
            const QVariant v = t->StoredValue(int(r), 0);
            if (c.values[r] != c.values[r])
                EXPECT_FALSE(v.isValid()) << c.data.join(' ').toStdString() << " row " << r;
            else
                EXPECT_EQ(v.toDouble(), c.values[r]) << c.data.join(' ').toStdString() << " row " << r;
        }
    }
}

TEST(ProcessLoad, ADefinitionPastTheCellBudgetKeepsItsRowsWithinIt) {
    // Built outside the scenario reader (which refuses such a count with a note): the table itself
    // holds the rows within the budget and allocates none for lines that are not there.
    QStringList names;
    for (int i = 0; i < 1000; ++i) names << QStringLiteral("F%1").arg(i);
    QStringList table = FloatFields(names);
    table << "RecordCount=1000000";
    TJvMemoryData t(nullptr);
    EXPECT_EQ(tTableDefinition::Build(&t, table), 1000);
    EXPECT_EQ(t.Tag(), tScenarioReader::kMaxTableCells / 1000);
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(tTableDefinition::StartingRows(table, t.Tag(), true), tScenarioReader::kMaxTableCells / 1000);
}

TEST(ProcessLoad, ColumnsTitlesAndLinearisationDialogs) {
    QStringList table = FloatFields({"N", "_Linearization1", "U_Linearization", ":N*2", "_U"});
    table << "_Linearization1_Count=2"
          << "_Linearization1_0_Function=:N"
          << "_Linearization1_0_Caption=x"
          << "_Linearization1_1_Function=1/:N"
          << "_Linearization1_1_Caption=1/x"
          << "_Linearization1_Def=1";
    auto w = LoadProcess({{}, table});
    TDBGridEh* g = w->dbgeTable;
    ASSERT_EQ(g->ColumnCount(), 5);
    EXPECT_EQ(g->Columns(1)->Title().FontColor, QColor(128, 0, 128));
    EXPECT_TRUE(g->Columns(1)->Title().TitleButton);
    for (int c : {0, 2, 3, 4}) {
        EXPECT_EQ(g->Columns(c)->Title().FontColor, QColor(0, 0, 255));
        EXPECT_FALSE(g->Columns(c)->Title().TitleButton);
    }
    EXPECT_FALSE(g->Columns(0)->ReadOnly());
    EXPECT_FALSE(g->Columns(2)->ReadOnly());
    EXPECT_TRUE(g->Columns(3)->ReadOnly());
    EXPECT_TRUE(g->Columns(4)->ReadOnly());
    ASSERT_EQ(w->Linearizations.size(), 1u);
    TfmLinearization* d = w->Linearizations.at("_Linearization1");
    EXPECT_EQ(d->cbLin->currentText(), "1/x");
    EXPECT_EQ(d->GetFunction(), "1/:N");
}

TEST(ProcessLoad, LinearisationChoiceRecomputesOnOkAndCancelKeepsTheChoice) {
    QStringList table = FloatFields({"N", "_Linearization1", "B"});
    table << "_Linearization1_Count=3"
          << "_Linearization1_0_Function=:N*10"
          << "_Linearization1_1_Function=1/:N"
          << "_Linearization1_2_Function=:B*3";
    auto w = LoadProcess({{}, table});
    TfmLinearization* d = w->Linearizations.at("_Linearization1");
    EXPECT_EQ(d->cbLin->currentIndex(), -1);
    AddRecord(w->jvmdTable, {2, std::nan(""), 7});
    EXPECT_FALSE(w->jvmdTable->StoredValue(0, 1).isValid());

    auto pick = [&](int index, bool ok) {
        QTimer::singleShot(0, d, [d, index, ok] {
            d->cbLin->setCurrentIndex(index);
            ok ? d->accept() : d->reject();
        });
        w->dbgeTableTitleBtnClick(w->dbgeTable->Columns(1));
    };
    pick(1, true);
    EXPECT_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.5);
    pick(0, false);
    EXPECT_EQ(d->cbLin->currentIndex(), 1);
    EXPECT_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.5);
    // A function that reads a value no formula read before, then the first one again.
    pick(2, true);
    EXPECT_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 21);
    pick(0, true);
    EXPECT_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 20);
}

TEST(ProcessLoad, LinearisationKeysOfAColumn) {
    struct Case {
        QStringList keys;
        int selected;
        QString function;
    };
    const std::vector<Case> cases = {
        {{}, -1, ""},
        {{"C_Count=2", "C_0_Function=:A", "C_1_Function=:B", "C_1_Caption=b", "C_Def=1"}, 1, ":B"},
        {{"c_count=2", "C_0_Function=:A", "C_1_Function=:B", "C_Def=5"}, -1, ""},
    };
    for (const Case& c : cases) {
        TfmLinearization d(nullptr);
        d.LoadFunctions(c.keys, "C");
        EXPECT_EQ(d.cbLin->currentIndex(), c.selected);
        EXPECT_EQ(d.GetFunction(), c.function);
    }
}

TEST(ProcessChecks, StatesOfAnAnswer) {
    struct Case {
        QString expected, answer;
        QColor color;
    };
    const std::vector<Case> cases = {
        {"", "", TfrProcessCheck::kSilver},     {"", "1", TfrProcessCheck::kSilver},
        {"0", "", TfrProcessCheck::kYellow},    {"0", "0.0009", TfrProcessCheck::kLime},
        {"0", "0.001", TfrProcessCheck::kRed},  {"2.5", "2.502", TfrProcessCheck::kRed},
        {"2.5", "2,5", TfrProcessCheck::kLime}, {"2.5", "2.5", TfrProcessCheck::kLime},
        {"2.5", "abc", TfrProcessCheck::kRed},  {"abc", "1", TfrProcessCheck::kRed},
    };
    for (const Case& c : cases) {
        TfrProcessCheck f(nullptr);
        int accepted = 0;
        f.OnAccepted = [&] { ++accepted; };
        f.edCheck->setText(c.expected);
        f.edValue->setText(c.answer);
        SCOPED_TRACE((c.expected + " / " + c.answer).toStdString());
        EXPECT_EQ(f.Color(), c.color);
        EXPECT_EQ(f.isEnabled(), c.color != TfrProcessCheck::kLime);
        EXPECT_EQ(accepted, c.color == TfrProcessCheck::kLime ? 1 : 0);
    }
}

TEST(ProcessChecks, FramesFromTheTableKeys) {
    QStringList table = FloatFields({"A", "B", "C"});
    table << "CheckValuesCount=4"
          << "CheckValues0_Caption=V = "
          << "CheckValues0_LinkedColumn=0"
          << "CheckValues0_Precision=abc"
          << "CheckValues1_LinkedColumn=3"
          << "CheckValues1_Required=true"
          << "CheckValues2_LinkedColumn=2"
          << "CheckValues2_Precision=0,5"
          << "CheckValues3_Once=TRUE";
    auto w = LoadProcess({{}, table});
    EXPECT_FALSE(w->pnCheck->isHidden());
    EXPECT_EQ(w->pnCheck->Tag, 4);
    TfrProcessCheck* f0 = w->CheckFrame(0);
    ASSERT_TRUE(f0);
    EXPECT_EQ(f0->lbCheck->text(), "V = ");
    EXPECT_EQ(f0->Precision, 0.001);
    EXPECT_FALSE(f0->LinkedColumn);
    EXPECT_FALSE(f0->Required);
    EXPECT_FALSE(f0->Once);
    EXPECT_FALSE(w->CheckFrame(1)->LinkedColumn);  // equal to FieldCount
    EXPECT_TRUE(w->CheckFrame(1)->Required);
    EXPECT_TRUE(w->CheckFrame(2)->LinkedColumn);
    EXPECT_EQ(w->CheckFrame(2)->Tag, 2);
    EXPECT_EQ(w->CheckFrame(2)->Precision, 0.5);
    EXPECT_TRUE(w->CheckFrame(3)->Once);
}

TEST(ProcessChecks, CaptionDoubleClickShowsTheExpectedValue) {
    ScriptedAnswerer answers;
    TfrProcessCheck f(nullptr);
    f.SetCaption("V = ");
    f.lbCheckDblClick();
    f.edCheck->setText("12.5");
    f.lbCheckDblClick();
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text, "V = ");
    EXPECT_EQ(answers.Calls()[1].text, "V = 12.5");
    EXPECT_EQ(answers.Calls()[1].caption, "");
}

TEST(ProcessCharts, PagesOfTheCharts) {
    for (int count : {0, 3}) {
        auto w = LoadProcess(
            {{"tsChart.TabVisible=TRUE", QStringLiteral("ChartCount=%1").arg(count), "Chart0_Name=First",
              "Chart2_Name=Third", "StatChart=2", "Chart1_FunctionCount=1", "Chart1_Function0=A*X+B"}});
        EXPECT_EQ(w->pcProcessTag, count + 1);
        if (count == 0) {
            EXPECT_EQ(w->pcProcess->tabText(w->pcProcess->indexOf(w->tsChart)), "График");
            continue;
        }
        // No chart has fitted coefficients yet.
        EXPECT_EQ(w->ChartCoefficientVariables(), "");
        const int first = w->pcProcess->indexOf(w->tsChart);
        for (int j = 0; j < 3; ++j) {
            auto* page = qobject_cast<TTabSheet*>(w->pcProcess->widget(first + j));
            ASSERT_TRUE(page);
            EXPECT_EQ(page->objectName(), j == 0 ? QString("tsChart") : QStringLiteral("tsChart%1").arg(j));
            EXPECT_EQ(page->Tag, j + 1);
            for (const char* prefix :
                 {"Plot", "Points", "Line", "FuncType", "vMarker", "eMarker", "CoeffHolder"})
                EXPECT_TRUE(w->FindComponentByName(QString::fromLatin1(prefix) + QString::number(j)))
                    << prefix << j;
            // A chart's key lists, whenever first asked for: one each, hidden on the chart's page.
            for (const char* prefix : {"CoeffHolder", "FuncHolder"}) {
                const QString name = QString::fromLatin1(prefix) + QString::number(j);
                QObject* holder = w->FindComponentByName(name);
                ASSERT_TRUE(qobject_cast<TValueListEditor*>(holder)) << prefix << j;
                EXPECT_EQ(w->FindComponentByName(name), holder);
                EXPECT_EQ(holder->parent(), page);
                EXPECT_TRUE(static_cast<QWidget*>(holder)->isHidden());
                EXPECT_EQ(page->findChildren<TValueListEditor*>(name).size(), 1);
            }
            auto* combo =
                qobject_cast<QComboBox*>(w->FindComponentByName(QStringLiteral("FuncType%1").arg(j)));
            EXPECT_EQ(combo->isHidden(), j != 1);
            QWidget* addStat = page->findChild<QWidget*>("tbChartAddStat");
            ASSERT_TRUE(addStat);
            EXPECT_EQ(addStat->isHidden(), j != 1);
            EXPECT_EQ(NamedControl<QWidget>(page, QStringLiteral("tbChartCalcCoeff"))->isHidden(), j != 1);
        }
        EXPECT_EQ(w->pcProcess->tabText(first + 2), "Third");
        // No list of a chart that is not there, nor under a name no chart has.
        for (const char* name : {"CoeffHolder3", "FuncHolder3", "FuncHolder01", "CoeffHolder-1",
                                 "CoeffHolder+1", "CoeffHolder 1", "coeffholder1"})
            EXPECT_FALSE(w->FindComponentByName(QString::fromLatin1(name))) << name;
        // The formulas read a chart's coefficients from its list.
        qobject_cast<TValueListEditor*>(w->FindComponentByName("CoeffHolder1"))->SetValue("A", "2.00");
        EXPECT_EQ(w->ChartCoefficientVariables(), "Chart1_A=2.00;");
    }
}

// The window's own options are read as the whole section gives them, the first of equal names in any
// letter case, whatever number of chart lines stand around them; a chart's line that ends in an
// option's name is the chart's, not the option.
TEST(ProcessCharts, TheWindowsOptionsAreReadAmongTheChartsLines) {
    QStringList process{"tsChart.TabVisible=TRUE", "Chart0_Name=A",          "chart1_StartChartIndex=9",
                        "CHART1_UseAutoAdd=TRUE",  "CHARTCOUNT=2",           "ChartCount=5",
                        "StartChartIndex=3",       "Chart1_Name=B",          "startchartindex=4",
                        "tsTable.TabVisible=TRUE", "chart0UseAutoAdd=FALSE", "UseAutoAdd=TRUE",
                        "useautoadd=FALSE"};
    for (int i = 0; i < 100; ++i) process.insert(1, QStringLiteral("Chart1_Function%1_Func=X").arg(i));
    auto w = LoadProcess({process, FloatFields({"X"})});
    EXPECT_EQ(w->pcProcessTag, 3);
    EXPECT_EQ(w->StartChartIndex, 3);
    EXPECT_TRUE(w->TabVisible(w->tsTable));
    EXPECT_TRUE(w->Action("acTableSavePoint")->isVisible());
}

// Each chart reads its keys from its own lines as it read them from the whole section: the first of
// equal names (any letter case) for its settings, and in its holder (a curve type's keys once they are
// set for its fit) the value the section's last line of a name gives, as the fit reads it; chart 1's keys are
// not chart 10's, and lines of other charts or of no chart change nothing.
TEST(ProcessCharts, EachChartReadsItsOwnLinesAsTheWholeSectionGaveThem) {
    const QStringList process{"tsChart.TabVisible=TRUE",
                              "ChartCount=11",
                              "chart1_functioncount=3",
                              "Chart1_FunctionCount=1",
                              "Chart1_Function0=Y=A·X+B",
                              "CHART1_FUNCTION1=Y=A·X",
                              "Chart1_Function2=Y=A",
                              "Chart10_Function0=Ten",
                              "Chart10_FunctionCount=1",
                              "Chart1_DefFunction=2",
                              "Chart1_Function2_InvX=x1",
                              "Chart1_Function2_InvX=x2",
                              "Chart1_Name=One",
                              "Chart01_Name=Zero one",
                              "XChart1_Name=Not a chart",
                              "Chart1_SumIntervalCount=7",
                              "Chart1_Y_Min=-3",
                              "Chart1_Y_Max=4,5",
                              "Chart1_Y_Min=100",
                              "Chart1_=bare",
                              "Chart1_Function2_Func=A",
                              "Chart1",
                              "Chart1_Function2_FormatA=0.00",
                              "Chart12_Name=Past the count",
                              "StatChart=2",
                              "chart10_name=Ten",
                              // Labels: the first of a name wins; a number with a leading zero, a name
                              // going on past the number, or a letter that only looks Latin is no label.
                              "chart1_function0=Second zero",
                              "Chart1_Function01=Leading zero",
                              "Chart1_Function2x=Not a label",
                              "Chart1_Functıon1=Dotless i"};
    auto w = LoadProcess({process});
    // What the holder held when every line of the section was set into it one by one.
    TValueListEditor whole;
    for (const QString& line : process) whole.SetValue(strlist::NameOf(line), strlist::ValueOf(line));
    for (int j : {1, 10}) {
        SCOPED_TRACE(j);
        auto* combo = qobject_cast<QComboBox*>(w->FindComponentByName(QStringLiteral("FuncType%1").arg(j)));
        auto* holder =
            qobject_cast<TValueListEditor*>(w->FindComponentByName(QStringLiteral("FuncHolder%1").arg(j)));
        ASSERT_TRUE(combo && holder);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        const QString k = QStringLiteral("Chart%1_").arg(j);
        const int count = StrToIntDef(strlist::Value(process, k + "FunctionCount"), 0);
        QStringList expected;
        for (int f = 0; f < count; ++f)
            expected << strlist::Value(process, k + QStringLiteral("Function%1").arg(f));
        EXPECT_EQ(items, expected);
        EXPECT_EQ(combo->currentIndex(),
                  count > 0 ? StrToIntDef(strlist::Value(process, k + "DefFunction"), 0) : -1);
        for (int f = 0; f < 3; ++f) {
            // The fit sets the curve type's keys into the holder before it reads them.
            w->SetCurveKeys(j, f, holder);
            for (const char* suffix :
                 {"LineType", "InvX", "InvY", "Func", "FormatA", "FormatB", "InvA", "InvB"}) {
                const QString name = k + QStringLiteral("Function%1_").arg(f) + QString::fromLatin1(suffix);
                EXPECT_EQ(holder->Value(name), whole.Value(name)) << name.toStdString();
            }
        }
        EXPECT_EQ(holder->Value(k + "SumIntervalCount"), whole.Value(k + "SumIntervalCount"));
        EXPECT_EQ(w->pcProcess->tabText(w->pcProcess->indexOf(
                      qobject_cast<TTabSheet*>(w->FindComponentByName(QStringLiteral("tsChart%1").arg(j))))),
                  strlist::Value(process, k + "Name"));
    }
    auto* holder1 = qobject_cast<TValueListEditor*>(w->FindComponentByName("FuncHolder1"));
    w->SetCurveKeys(1, 2, holder1);
    EXPECT_EQ(holder1->Value("Chart1_Function2_InvX"), "x2");
    auto* plot1 = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName("Plot1"));
    EXPECT_EQ(plot1->LeftAxis()->Min(), -3);
    EXPECT_EQ(plot1->LeftAxis()->Max(), 4.5);
    // "StatChart" read once for all charts: chart 1 offers the statistics.
    EXPECT_TRUE(NamedControl<QWidget>(w->tsChart, QStringLiteral("tbChartAddStat"))->isHidden());
    EXPECT_FALSE(qobject_cast<TTabSheet*>(w->FindComponentByName("tsChart1"))
                     ->findChild<QWidget*>("tbChartAddStat")
                     ->isHidden());
}

// A chart's curve-type labels are texts of their own, whatever memory they share: each ends in a zero,
// an empty or a missing label is empty, and changing one changes no other.
TEST(ProcessCharts, CurveTypeLabelsAreTextsOfTheirOwn) {
    auto w = LoadProcess({{"tsChart.TabVisible=TRUE", "ChartCount=1", "Chart0_FunctionCount=4",
                           "Chart0_Function0=Y=A·X+B", "Chart0_Function1=", "Chart0_Function3=Y=B"}});
    auto* combo = qobject_cast<QComboBox*>(w->FindComponentByName("FuncType0"));
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 4);
    const QStringList expected{"Y=A·X+B", "", "", "Y=B"};
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        EXPECT_EQ(text, expected[i]) << i;
        EXPECT_EQ(text.utf16()[text.size()], 0) << i;
    }
    combo->setItemText(0, combo->itemText(0) + "-changed");
    combo->setItemText(3, "Y=C");
    EXPECT_EQ(combo->itemText(0), "Y=A·X+B-changed");
    EXPECT_EQ(combo->itemText(1), "");
    EXPECT_EQ(combo->itemText(3), "Y=C");
}

TEST(ProcessCharts, PointsSeriesModesAxesAndMarkers) {
    QStringList process{"tsChart.TabVisible=TRUE", "ChartCount=2",          "Chart0_Points_X=:A*2",
                        "Chart0_Points_Y=:B",      "Chart0_UseInterval=2",  "Chart0_Y_Min=-1,5",
                        "Chart0_X_Max=abc",        "Chart0_Y_Caption=U, В", "Chart1_Points_X=a",
                        "Chart1_Points_Y=b",       "Chart1_UseMarker=1",    "Chart1_ShowAxis=1",
                        "Chart1_Sort=0",           "Chart1_LegendPos=2"};
    auto w = LoadProcess({process, FloatFields({"a", "x", "b"})});
    auto* points0 = qobject_cast<Tsp_XYLine*>(w->FindComponentByName("Points0"));
    auto* points1 = qobject_cast<Tsp_XYLine*>(w->FindComponentByName("Points1"));
    EXPECT_EQ(points0->Tag(), 0);
    EXPECT_EQ(points0->Plot()->TopAxis()->Caption(), ":A*2");
    EXPECT_EQ(points0->Plot()->RightAxis()->Caption(), ":B");
    EXPECT_EQ(points1->Tag(), 769);
    Tsp_XYPlot* plot0 = points0->Plot();
    EXPECT_EQ(plot0->LeftAxis()->Min(), -1.5);
    EXPECT_EQ(plot0->LeftAxis()->Max(), 10);
    EXPECT_EQ(plot0->BottomAxis()->Min(), 0);
    EXPECT_EQ(plot0->BottomAxis()->Max(), 10);
    EXPECT_EQ(plot0->LeftAxis()->Caption(), "U, В");
    EXPECT_EQ(plot0->LeftAxis()->TicksCount(), 11);
    EXPECT_EQ(plot0->Tag(), 1);
    EXPECT_EQ(points1->Plot()->Tag(), 0);
    // UseInterval 2: no interval button, but the interval markers stay.
    EXPECT_TRUE(NamedControl<QWidget>(w->tsChart, QStringLiteral("tbChartInterval"))->isHidden());
    EXPECT_TRUE(qobject_cast<Tsp_LineMarker*>(w->FindComponentByName("bMarker0"))->Plot());
    EXPECT_FALSE(qobject_cast<Tsp_LineMarker*>(w->FindComponentByName("bMarker1"))->Plot());
    EXPECT_FALSE(qobject_cast<Tsp_LineMarker*>(w->FindComponentByName("vMarker0"))->Plot());
    EXPECT_TRUE(qobject_cast<Tsp_LineMarker*>(w->FindComponentByName("vMarker1"))->Plot());
    EXPECT_TRUE(qobject_cast<Tsp_LineMarker*>(w->FindComponentByName("XAxis1"))->Visible());
    EXPECT_FALSE(qobject_cast<Tsp_LineMarker*>(w->FindComponentByName("XAxis0"))->Visible());
    EXPECT_EQ(w->LegendPositions.at(points1->Plot()), 2);
    EXPECT_EQ(w->LegendPositions.at(plot0), 0);
}

TEST(ProcessLoad, CameraPictureFollowsTheFirstCameraSensor) {
    std::vector<bool> calls;
    TfmProcess::StartPhotoGrab = [&](QWidget*, QLabel* target) {
        EXPECT_EQ(target->objectName(), "imPhoto");
        calls.push_back(true);
    };
    TfmProcess::StopPhotoGrab = [&](QWidget*) { calls.push_back(false); };
    // Taken back however the test ends: a later window would call them with calls gone.
    const auto restore = qScopeGuard([] {
        TfmProcess::StartPhotoGrab = nullptr;
        TfmProcess::StopPhotoGrab = nullptr;
    });
    for (const QStringList& names : {QStringList{"F727"}, QStringList{"F727", "CAMERA", "CAMERA"}}) {
        calls.clear();
        tMyExperiment e;
        for (const QString& n : names) {
            tMySensor s;
            s.Name = n;
            e.Sensors.push_back(s);
        }
        {
            TfmProcess w(nullptr);
            w.LoadExperiment(e);
        }
        // Going, the window stops every camera's copying, whether it started one or not.
        EXPECT_EQ(calls, names.size() == 1 ? std::vector<bool>{false} : std::vector<bool>({true, false}));
    }
}

TEST(ProcessLoad, RowsInTheirOwnOrderKeepTheFirstLineOfEachRow) {
    // Lines in the rows' order, then repeats of some rows and lines past the count: each row is the
    // first line of its name, in the edit mode's fixed rows and in a table of its lines alone.
    for (const char* mode : {"EDIT", "APPEND"}) {
        QStringList table = FloatFields({"A"});
        table << "RecordCount=3"
              << "Data0=1"
              << "Data1=2"
              << "Data2=3"
              << "DATA1=20"
              << "Data0=10"
              << "Data3=4";
        auto w = LoadProcess({{QStringLiteral("tsTable.Mode=") + mode}, table});
        TJvMemoryData* t = w->jvmdTable;
        ASSERT_EQ(t->RecordCount(), 3) << mode;
        for (int r = 0; r < 3; ++r) EXPECT_EQ(t->StoredValue(r, 0).toDouble(), r + 1) << mode << " " << r;
    }
}

TEST(ProcessLoad, ManyRowsLoadInOrderWithTheRulesOfTheirKeys) {
    const SeparatorScope comma(u',');
    constexpr int kRows = 2000;
    QStringList table = FloatFields({"A", ":A*2"});
    table << "Field2_Name=Name"
          << "Field2_Type=STRING"
          << "FieldCount=3" << QStringLiteral("RecordCount=%1").arg(kRows);
    table.removeAll("FieldCount=2");
    // The first of equal keys wins, whatever their letter case.
    table << "data7=70,,lower"
          << "Data5=50,,first";
    for (int r = kRows - 1; r >= 0; --r) table << QStringLiteral("Data%1=%2,,row%1").arg(r).arg(r * 0.5);
    table << "Data5=-1,,second";
    auto w = LoadProcess({{}, table});
    TJvMemoryData* t = w->jvmdTable;
    ASSERT_EQ(t->RecordCount(), kRows);
    for (int r = 0; r < kRows; ++r) {
        const double a = r == 7 ? 70 : r == 5 ? 50 : r * 0.5;
        const QString name = r == 7 ? "lower" : r == 5 ? "first" : QStringLiteral("row%1").arg(r);
        ASSERT_EQ(t->StoredValue(r, 0).toDouble(), a) << r;
        // the formula column is computed once for the stored rows after loading
        ASSERT_EQ(t->StoredValue(r, 1).toDouble(), 2 * a) << r;
        ASSERT_EQ(t->StoredValue(r, 2).toString(), name) << r;
    }
    EXPECT_EQ(t->RecNo(), 1);
    // The handlers are back after the loading: the edit mode keeps its row count, and an edited row
    // gets its formula on post.
    ASSERT_TRUE(t->AfterPost);
    EXPECT_THROW(t->Append(), EAbort);
    t->Edit();
    t->SetFieldValue(0, 3.0);
    t->Post();
    EXPECT_EQ(t->StoredValue(0, 1).toDouble(), 6);
}

// A part the processing window expects but was made without (a name changed in one place and not in
// the other) is named at the experiment's loading, whichever of the ways to it the loading takes: a
// chart's own part, a copy's model on chart 0, a chart's or the table's tool button; nothing is read
// through a missing part.
TEST(ProcessLoad, APartMadeWithoutIsNamedAtTheLoading) {
    const QStringList process{"tsChart.TabVisible=TRUE", "tsTable.TabVisible=TRUE", "tsStat.TabVisible=TRUE",
                              "ChartCount=2",            "Chart0_ManualLimits=1",   "Chart0_ShowDelta=1",
                              "Chart1_UseMarker=1",      "Chart0_Points_X=a",       "Chart0_Points_Y=b"};
    const QStringList table = FloatFields({"a", "b"});
    for (const char* part : {"Points0", "Line0", "vMarker0", "Plot0", "FuncType0", "lbDelta0", "tbChartX",
                             "tbChartY", "tbTableAddStat", "tbTableSavePoint"}) {
        SCOPED_TRACE(part);
        tMyExperiment e;
        e.ID = 1;
        e.Process = process;
        e.Table = table;
        e.Statistic = table;
        TfmProcess w(nullptr);
        QObject* found = w.findChild<QObject*>(QString::fromLatin1(part));
        ASSERT_TRUE(found) << "the window is made with " << part;
        found->setObjectName(QString::fromLatin1(part) + QStringLiteral("_renamed"));
        try {
            w.LoadExperiment(e);
            ADD_FAILURE() << "loaded without " << part;
        } catch (const Exception& fault) {
            EXPECT_TRUE(fault.Message().contains(QString::fromLatin1(part))) << fault.Message().toStdString();
        }
    }
}

// A processing window whose experiment could not be laid out is not left among its owner's children,
// where the next choice of the experiment would take it half-made.
TEST(ProcessLoad, AWindowThatFailsToLoadIsNotLeftBehind) {
    QWidget owner;
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsTable.TabVisible=TRUE"};
    e.Table = FloatFields({"a"});
    tMySensor camera;
    camera.Name = QStringLiteral("CAMERA");
    e.Sensors.push_back(camera);
    const auto kept = TfmProcess::StartPhotoGrab;
    TfmProcess::StartPhotoGrab = [](QWidget*, QLabel*) { throw Exception(QStringLiteral("камера недоступна")); };
    EXPECT_THROW(NewProcessWindow(&owner, e), Exception);
    TfmProcess::StartPhotoGrab = kept;
    EXPECT_EQ(owner.findChild<TfmProcess*>(), nullptr);
    // and one that loads is the owner's
    e.Sensors.clear();
    QWidget* made = NewProcessWindow(&owner, e);
    EXPECT_EQ(owner.findChild<TfmProcess*>(), made);
}

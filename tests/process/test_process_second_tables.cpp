// The processing windows with a second table: the interval table (start times and distances) and
// the period table (time spans, counts, the computed period and its mean), their commands, and the
// period window's two commands that add to the statistics table.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "ActionList.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "NamedControl.h"
#include "NumberFormat.h"
#include "ProcessTestSupport.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmProcessExt.h"
#include "TfmProcessSpring.h"

namespace {

// Builds a window without a parent from an experiment made of bare setting lines, so each test
// names just the pages, fields and footers it needs. The caller owns the window. Without a third
// argument the experiment gets an empty statistics list.
template <class Window>
std::unique_ptr<Window> Load(const QStringList& process, const QStringList& table,
                             const QStringList& statistic = {}) {
    tMyExperiment e;
    e.ID = 1;
    e.Process = process;
    e.Table = table;
    e.Statistic = statistic;
    auto w = std::make_unique<Window>(nullptr);
    w->LoadExperiment(e);
    return w;
}

// Counts the windows' error beeps through the static ErrorBeep hook. The hook holds a pointer to
// this object, so the destructor must unhook it, and the object must stay where it was made. The
// destructor puts in an empty function, not the earlier hook, so two counters must not overlap.
struct Beeps {
    int count = 0;
    Beeps() {
        TfmProcess::ErrorBeep = [this] { ++count; };
    }
    ~Beeps() {
        TfmProcess::ErrorBeep = [] {};
    }
};

// A comma locale for the time of a test, so texts that must carry '.' show it.
struct CommaLocale {
    // Read by the member initializer before the constructor body sets the comma; in the other
    // order the comma itself would be restored.
    QChar previous = DecimalSeparator();
    CommaLocale() { SetDecimalSeparator(u','); }
    ~CommaLocale() { SetDecimalSeparator(previous); }
};

// A period window whose statistics table has the given fields, whose main table has one value 4
// with its mean in a footer, and whose chart has the coefficients A = 2 and B = 3. The statistics
// table fills its own formula fields from the chart coefficients, never from the table's footers.
std::unique_ptr<TfmProcessSpring> SpringWithStatistics(const QStringList& statisticFields) {
    const QStringList process{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "tsStat.TabVisible=TRUE",
                              "ChartCount=1", "StatChart=1"};
    // With the single record 4 added below, the AVG footer of field 0 is 4. Formulas that use
    // :Table_Field0_Footer0 then give, for example, B * 4 = 12.
    const QStringList table = FloatFields({"X"}) << "FooterRowCount=1"
                                                 << "Field0_FooterCount=1"
                                                 << "Field0_Footer0_Type=AVG";
    auto w = Load<TfmProcessSpring>(process, table, FloatFields(statisticFields));
    AddRecord(w->jvmdTable, {4});
    // The coefficients are written straight into the chart's value list, found by name once the
    // load has made it, so no curve has to be drawn to get them.
    auto* holder = qobject_cast<TValueListEditor*>(w->FindComponentByName(QStringLiteral("CoeffHolder0")));
    holder->SetValue(QStringLiteral("A"), QStringLiteral("2"));
    holder->SetValue(QStringLiteral("B"), QStringLiteral("3"));
    return w;
}

// Enters the span and the count alone; the period in column 3 is left for the post to compute. A
// span of 5 with a count of 10 gives 0.5.
void AddPeriod(TfmProcessSpring* w, double span, int count) {
    w->jvmdTable1->Append();
    w->jvmdTable1->FieldByName(QStringLiteral("_T_Q747"))->SetAsFloat(span);
    w->jvmdTable1->FieldByName(QStringLiteral("K"))->SetAsInteger(count);
    w->jvmdTable1->Post();
}

// Asks isHidden and not isVisible: children of a window that was never shown are all not visible,
// while isHidden still tells the buttons hidden on purpose from the rest.
QStringList ButtonsOf(QWidget* bar) {
    QStringList names;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (!b->isHidden()) names << b->objectName();
    return names;
}

}  // namespace

// ---- The period window ------------------------------------------------------------------------------

TEST(ProcessSpring, PeriodIsComputedOnPostAndItsMeanFillsTheFooter) {
    // Declared before the window, so it is destroyed after it and the comma stays in force for the
    // window's whole life.
    const CommaLocale comma;
    auto w = Load<TfmProcessSpring>({"tsTable.TabVisible=TRUE"}, FloatFields({"X"}));
    EXPECT_EQ(w->pcProcess->tabText(w->pcProcess->indexOf(w->tsTable2)), QStringLiteral("Таблица 2"));
    // The two periods are 5/10 = 0.5 and 3/10 = 0.3, so the mean expected in the footer is 0.400.
    AddPeriod(w.get(), 5, 10);
    AddPeriod(w.get(), 3, 10);
    EXPECT_DOUBLE_EQ(w->jvmdTable1->StoredValue(0, 3).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(w->jvmdTable1->StoredValue(1, 3).toDouble(), 0.3);
    TColumnEh* period = w->dbgeTable1->ColumnByFieldName(QStringLiteral(":_T_Q747/:K"));
    EXPECT_EQ(period->Title().Caption, QStringLiteral("Период T, с"));
    // The mean is written with '.' whatever the locale.
    EXPECT_EQ(period->Footers(0).Value, QStringLiteral("0.400"));

    // Drop and clear are offered while the table holds a record; clearing, after both questions,
    // empties the footer.
    QAction* clear = w->Action(QStringLiteral("acTableClearTable1"));
    // Clearing asks two questions, and the No to the second one is enough to keep both records.
    ScriptedAnswerer answers;
    answers.Answer(IDYES);
    answers.Answer(IDNO);
    ASSERT_TRUE(w->alMain->Trigger(clear));
    EXPECT_EQ(w->jvmdTable1->RecordCount(), 2);
    answers.Answer(IDYES);
    answers.Answer(IDYES);
    ASSERT_TRUE(w->alMain->Execute(clear));
    // Two questions for the refused clearing and two for the accepted one.
    EXPECT_EQ(answers.Calls().size(), 4u);
    EXPECT_EQ(w->jvmdTable1->RecordCount(), 0);
    EXPECT_EQ(period->Footers(0).Value, QString());
    // With no record left both actions are disabled, so Execute returns false instead of running
    // the command.
    EXPECT_FALSE(w->alMain->Execute(clear));
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(w->alMain->Execute(QStringLiteral("acTableDropRecord1")));
}

// A check on the main table's fourth column keeps that column's result back until it is answered; the
// fourth column of the second table, the period, is no business of it.
TEST(ProcessSpring, AnswerChecksOfTheMainTableDoNotGateThePeriod) {
    // Column indexes count from 0, so LinkedColumn=3 is the formula field :A*2, the fourth one.
    QStringList table = FloatFields({"A", "B", "C", ":A*2"});
    table << "CheckValuesCount=1"
          << "CheckValues0_Func=:A*2"
          << "CheckValues0_LinkedColumn=3";
    auto w = Load<TfmProcessSpring>({"tsTable.TabVisible=TRUE"}, table);
    ASSERT_FALSE(w->pnCheck->isHidden());
    AddRecord(w->jvmdTable, {1});
    // With A = 1 the result would be 2; it stays unset because the check has not been answered.
    EXPECT_FALSE(w->jvmdTable->StoredValue(0, 3).isValid());
    // The period also sits at index 3 of its own table. A gate that went by the column index
    // alone, without regard to the table, would hold it back too.
    AddPeriod(w.get(), 5, 10);
    EXPECT_DOUBLE_EQ(w->jvmdTable1->StoredValue(0, 3).toDouble(), 0.5);
}

TEST(ProcessSpring, EnterAndLeavingTheSecondGridPost) {
    auto w = Load<TfmProcessSpring>({"tsTable.TabVisible=TRUE"}, FloatFields({"X"}));
    // The handler takes the key by reference and puts the current decimal separator in place of
    // the typed comma.
    QChar key = u',';
    w->dbgeTable1KeyPress(key);
    EXPECT_EQ(key, DecimalSeparator());

    w->jvmdTable1->Append();
    w->jvmdTable1->FieldByName(QStringLiteral("_T_Q747"))->SetAsFloat(2);
    w->jvmdTable1->FieldByName(QStringLiteral("K"))->SetAsInteger(4);
    // Enter in the grid posts the open record, which also computes the period: 2/4 = 0.5.
    QTest::keyClick(w->dbgeTable1, Qt::Key_Return);
    EXPECT_EQ(w->jvmdTable1->State(), dsBrowse);
    EXPECT_DOUBLE_EQ(w->jvmdTable1->StoredValue(0, 3).toDouble(), 0.5);

    // The record is opened again with only the count changed, so the post made on leaving must
    // compute the period anew: 2/8 = 0.25. The exit handler is called directly, as this window is
    // never shown.
    w->jvmdTable1->Edit();
    w->jvmdTable1->FieldByName(QStringLiteral("K"))->SetAsInteger(8);
    w->dbgeTable1Exit();
    EXPECT_EQ(w->jvmdTable1->State(), dsBrowse);
    EXPECT_DOUBLE_EQ(w->jvmdTable1->StoredValue(0, 3).toDouble(), 0.25);
}

// The main table has both fields here, so the missing button is not due to a missing field. The
// action is checked along with its button, since both have to go.
TEST(ProcessSpring, ShowingHidesTheFillOfIncAndKeepsTheFillOfX) {
    auto w = Load<TfmProcessSpring>({"tsTable.TabVisible=TRUE"}, FloatFields({"Inc", "X"}));
    w->show();
    QWidget* bar = w->findChild<QWidget*>(QStringLiteral("tlbTable"));
    const QStringList buttons = ButtonsOf(bar);
    EXPECT_FALSE(buttons.contains(QStringLiteral("tbTableFillIncNew")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("tbTableFillInc")));
    EXPECT_FALSE(w->Action(QStringLiteral("acTableFillIncNew"))->isVisible());
    EXPECT_TRUE(NamedControl<QWidget>(w.get(), QStringLiteral("tbTableSeparator4"))->isHidden());
    // The save point follows its action: hidden without automatic adding.
    EXPECT_EQ(ButtonsOf(w->ToolBar1),
              QStringList({"tbTable1DropRecord", "tbTable1ClearTable", "tbTable1ExportTable",
                           "tbTable1ExportPicture", "tbTable1AddStat"}));
}

TEST(ProcessSpring, FillWritesXOfTheMainTableAndKeepsItsCurrentRecord) {
    auto w = Load<TfmProcessSpring>({"tsTable.TabVisible=TRUE"}, FloatFields({"X", "Y"}));
    for (double y : {1.0, 2.0, 3.0}) AddRecord(w->jvmdTable, {kEmpty, y});
    // Record numbers start at 1, so this is the middle record. The fill has to write all three
    // rows and then come back to it.
    w->jvmdTable->SetRecNo(2);
    ScriptedAnswerer answers;
    // The first text is refused, the message box is closed with OK, and the second text, with a
    // comma, is taken as a step of 0.5. The rows then get 0.5, 1.0 and 1.5.
    answers.AnswerText(QStringLiteral("x"));
    answers.Answer(IDOK);
    answers.AnswerText(QStringLiteral("0,5"));
    ASSERT_TRUE(w->alMain->Execute(QStringLiteral("acTableFillInc")));
    for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(w->jvmdTable->StoredValue(r, 0).toDouble(), 0.5 * (r + 1));
    EXPECT_EQ(w->jvmdTable->RecNo(), 2);
    // The rejected text was answered with the number box.
    ASSERT_EQ(answers.Calls().size(), 3u);
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Поле \"Шаг инкремента\": значение \"x\" не принято.\r\n"
                             "Введите число от -1000000000 до 1000000000."));
}

TEST(ProcessSpring, FillWithoutXStopsWithTheTablesErrorBeforeWriting) {
    auto w = Load<TfmProcessSpring>({"tsTable.TabVisible=TRUE"}, FloatFields({"Y"}));
    AddRecord(w->jvmdTable, {1.0});
    ScriptedAnswerer answers;
    answers.AnswerText(QStringLiteral("2"));
    // Caught by hand and not with EXPECT_THROW, because the message is compared too. The handler
    // is called directly so that its exception comes straight to the test.
    try {
        w->acTableFillIncExecute();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Поле 'X' не найдено."));
    }
    // The only value is still 1 and the table is in browse state, so the failed fill left no
    // record open for editing.
    EXPECT_DOUBLE_EQ(w->jvmdTable->StoredValue(0, 0).toDouble(), 1.0);
    EXPECT_EQ(w->jvmdTable->State(), dsBrowse);
}

TEST(ProcessSpring, AddingEmptyFootersToTheStatisticsOnlyBeeps) {
    // The command writes the third field, whose formula reads the mean period. No period is added
    // in this test, so that footer is empty and there is nothing to write.
    auto w = SpringWithStatistics({"A", ":Chart0_A*:Table_Field0_Footer0", ":Table2_Field3_Footer0*2"});
    const Beeps beeps;
    w->pcProcess->setCurrentWidget(w->tsTable2);
    ASSERT_TRUE(w->alMain->Trigger(w->acTableAddStat1));
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(w->jvmdStat->RecordCount(), 0);
    EXPECT_EQ(w->pcProcess->currentWidget(), w->tsTable2);
}

TEST(ProcessSpring, RepeatedAddingFillsTheThirdFieldOfSuccessiveRows) {
    auto w = SpringWithStatistics({"A", ":Chart0_A*:Table_Field0_Footer0", ":Table2_Field3_Footer0*2"});
    AddRecord(w->jvmdStat, {1, kEmpty, kEmpty});
    AddRecord(w->jvmdStat, {2, kEmpty, kEmpty});
    AddPeriod(w.get(), 5, 10);
    const Beeps beeps;
    // The mean period is 5/10 = 0.5 and the third field doubles it to 1.0. The first two runs fill
    // the empty third fields of the existing rows; the last one finds none empty and appends a
    // row.
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(w->alMain->Execute(QStringLiteral("acTableAddStat1")));
    EXPECT_EQ(beeps.count, 0);
    ASSERT_EQ(w->jvmdStat->RecordCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(w->jvmdStat->StoredValue(r, 2).toDouble(), 1.0) << r;
    // Filling the second row left its own first field as it was.
    EXPECT_DOUBLE_EQ(w->jvmdStat->StoredValue(1, 0).toDouble(), 2.0);
    EXPECT_EQ(w->pcProcess->currentWidget(), w->tsStat);
}

TEST(ProcessSpring, ChartCoefficientsFillTheSecondFieldOfTheFirstRowWhereItIsEmpty) {
    auto w = SpringWithStatistics({"A", ":Chart0_B*:Table_Field0_Footer0", ":Table2_Field3_Footer0"});
    // The second field is taken in the first row, so that row is passed over and keeps its 7. The
    // next row gets B * footer = 3 * 4 = 12, and no row is appended.
    AddRecord(w->jvmdStat, {1, 7, kEmpty});
    AddRecord(w->jvmdStat, {2, kEmpty, kEmpty});
    QWidget* chart = qobject_cast<QWidget*>(w->FindComponentByName(QStringLiteral("tsChart")));
    w->pcProcess->setCurrentWidget(chart);
    // The handler itself: the chart holds coefficients but draws no curve, and the action stays
    // disabled without one.
    w->acChartAddStatExecute();
    ASSERT_EQ(w->jvmdStat->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(w->jvmdStat->StoredValue(0, 1).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(w->jvmdStat->StoredValue(1, 1).toDouble(), 12.0);
    EXPECT_FALSE(w->jvmdStat->StoredValue(1, 2).isValid());
    EXPECT_EQ(w->pcProcess->currentWidget(), w->tsStat);
}

// A statistics table without the field a command writes takes nothing from it.
TEST(ProcessSpring, StatisticsTooNarrowForACommandStayUnchanged) {
    // The commands go by position, not by formula: the table's command writes the third field and
    // the chart's the second. Each case has a usable formula, but one place too early, so the
    // field to be written does not exist.
    const struct {
        QStringList fields;
        bool fromChart;
    } cases[] = {{{"A", ":Table2_Field3_Footer0"}, false}, {{":Chart0_A*:Table_Field0_Footer0"}, true}};
    for (const auto& c : cases) {
        auto w = SpringWithStatistics(c.fields);
        std::vector<double> row(c.fields.size(), kEmpty);
        AddRecord(w->jvmdStat, row);
        // Gives the footer a mean, so an empty footer cannot be the reason that nothing is
        // written.
        AddPeriod(w.get(), 5, 10);
        QWidget* chart = qobject_cast<QWidget*>(w->FindComponentByName(QStringLiteral("tsChart")));
        w->pcProcess->setCurrentWidget(chart);
        const Beeps beeps;
        if (c.fromChart) {
            // Disabled without a drawn curve, as above: a press does nothing; the handler itself.
            EXPECT_FALSE(w->alMain->Trigger(w->acChartAddStat));
            w->acChartAddStatExecute();
        } else {
            ASSERT_TRUE(w->alMain->Trigger(w->acTableAddStat1));
        }
        // No row is added, no field filled, the page stays and there is no beep, unlike the case
        // of an empty footer.
        EXPECT_EQ(w->jvmdStat->RecordCount(), 1);
        for (int i = 0; i < w->jvmdStat->FieldCount(); ++i)
            EXPECT_FALSE(w->jvmdStat->StoredValue(0, i).isValid());
        EXPECT_EQ(w->pcProcess->currentWidget(), chart);
        EXPECT_EQ(beeps.count, 0);
    }
}

// ---- The interval window ------------------------------------------------------------------------------

TEST(ProcessExt, ShowingMovesTheAnswerChecksToTheStatisticsPage) {
    QStringList table = FloatFields({"A"});
    table << "CheckValuesCount=1"
          << "CheckValues0_Func=1";
    auto w = Load<TfmProcessExt>({"tsTable.TabVisible=TRUE", "tsStat.TabVisible=TRUE"}, table);
    ASSERT_EQ(w->pnCheck->parentWidget(), w->tsTable);
    w->show();
    EXPECT_EQ(w->pnCheck->parentWidget(), w->tsStat);
    EXPECT_FALSE(w->pnCheck->isHidden());
    // Showing the window a second time must leave the moved panel where the first showing put it.
    w->hide();
    w->show();
    EXPECT_EQ(w->pnCheck->parentWidget(), w->tsStat);

    // Without answer checks the hidden panel stays where it is.
    auto plain =
        Load<TfmProcessExt>({"tsTable.TabVisible=TRUE", "tsStat.TabVisible=TRUE"}, FloatFields({"A"}));
    plain->show();
    EXPECT_EQ(plain->pnCheck->parentWidget(), plain->tsTable);
}

TEST(ProcessExt, SecondTableShowsNumberStartAndDistance) {
    auto w = Load<TfmProcessExt>({"tsTable.TabVisible=TRUE"}, FloatFields({"Inc", "A"}));
    EXPECT_EQ(w->pcProcess->tabText(w->pcProcess->indexOf(w->tsTable)), QStringLiteral("Таблица 1"));
    EXPECT_EQ(w->pcProcess->indexOf(w->tsTable2), w->pcProcess->indexOf(w->tsTable) + 1);
    EXPECT_FALSE(ButtonsOf(w->findChild<QWidget*>(QStringLiteral("tlbTable"))).contains("tbTableFillIncNew"));
    EXPECT_EQ(ButtonsOf(w->ToolBar1),
              QStringList({"tbTable1FillInc", "tbTable1DropRecord", "tbTable1ClearTable",
                           "tbTable1ExportTable", "tbTable1ExportPicture"}));
    // Only the start times 0, 0.25 and 0.5 are entered; the distances stay empty for the fill
    // below, which writes 1.5, 3 and 4.5.
    for (int n = 0; n < 3; ++n) {
        w->jvmdTable1->Append();
        w->jvmdTable1->Fields(0)->SetAsFloat(0.25 * n);
        w->jvmdTable1->Post();
    }
    ScriptedAnswerer answers;
    answers.AnswerText(QStringLiteral("1.5"));
    ASSERT_TRUE(w->alMain->Execute(QStringLiteral("acTableFillInc1")));
    for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(w->jvmdTable1->StoredValue(r, 1).toDouble(), 1.5 * (r + 1));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table2.txt"));
    answers.AnswerText(file);
    ASSERT_TRUE(w->alMain->Trigger(w->acTableExportTable1));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = cp1251::Decode(written.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Номер\tto, с\tS, м"));
    EXPECT_EQ(lines.value(2), QStringLiteral("2\t%1\t3").arg(FormatFloat(QStringLiteral("0.0000"), 0.25)));
}

TEST(ProcessExt, DropAndClearOfTheSecondTable) {
    auto w = Load<TfmProcessExt>({"tsTable.TabVisible=TRUE"}, FloatFields({"A"}));
    // Never disabled: dropping from the empty table is the table's error.
    EXPECT_THROW(w->acTableDropRecord1Execute(), Exception);
    for (double t : {1.0, 2.0, 3.0}) AddRecord(w->jvmdTable1, {t});
    // The middle one of 1, 2 and 3 is dropped, so 3 moves up to index 1.
    w->jvmdTable1->SetRecNo(2);
    ASSERT_TRUE(w->alMain->Execute(QStringLiteral("acTableDropRecord1")));
    ASSERT_EQ(w->jvmdTable1->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(w->jvmdTable1->StoredValue(1, 0).toDouble(), 3.0);

    int afterPost = 0;
    // The window's own handler is kept and called from the counting one, so its work after a post
    // still takes place.
    const TDataSetNotifyEvent handler = w->jvmdTable1->AfterPost;
    w->jvmdTable1->AfterPost = [&](TJvMemoryData* d) {
        ++afterPost;
        handler(d);
    };
    ScriptedAnswerer answers;  // both questions answered Yes, by their default button
    ASSERT_TRUE(w->alMain->Execute(QStringLiteral("acTableClearTable1")));
    EXPECT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(w->jvmdTable1->RecordCount(), 0);
    // Two records were cleared but the handler ran once: the clearing notifies for the whole
    // table, not for each record.
    EXPECT_EQ(afterPost, 1);
}

TEST(ProcessExt, RecordFilterFollowsTheActivePage) {
    auto w = Load<TfmProcessExt>({"tsTable.TabVisible=TRUE", "tsStat.TabVisible=TRUE"}, FloatFields({"A"}));
    // The two records differ only in the first field, empty in record 1 and 0.5 in record 2; the
    // outcomes on the second table's page turn on it.
    AddRecord(w->jvmdTable1, {kEmpty, 1});
    AddRecord(w->jvmdTable1, {0.5, 1});
    // On the two table pages the starting value is the opposite of the expected one, so a handler
    // that left it alone would fail. On the statistics page the value must come back unchanged,
    // whether it was false or true.
    const struct {
        TTabSheet* page;
        int record;
        bool in, out;
    } cases[] = {{w->tsTable, 1, false, true},
                 {w->tsTable2, 1, true, false},
                 {w->tsTable2, 2, false, true},
                 {w->tsStat, 2, false, false},
                 {w->tsStat, 1, true, true}};
    for (const auto& c : cases) {
        w->pcProcess->setCurrentWidget(c.page);
        // The record is made current before the call, since the handler is given the table and no
        // record number.
        w->jvmdTable1->SetRecNo(c.record);
        bool accept = c.in;
        w->jvmdTableFilterRecord(w->jvmdTable1, accept);
        EXPECT_EQ(accept, c.out) << c.page->objectName().toStdString() << " " << c.record;
    }
}

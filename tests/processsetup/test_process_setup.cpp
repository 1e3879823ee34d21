// The processing set-up dialog: the keys it writes for a new scenario, a scenario loaded and saved
// again with the file's other keys kept, the column operations on its stores, the page check list,
// the table mode, the rows of the editing mode, the parameter lists, the charts and their dialogs.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "ActionList.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "ModalAnswer.h"
#include "SeparatorScope.h"
#include "StringList.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TValueListEditor.h"
#include "TestFolder.h"
#include "TfmAxisSetup.h"
#include "TfmChartSetup.h"
#include "TfmColumnSelect.h"
#include "TfmColumnSetup.h"
#include "TfmProcessSetup.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tScenarioReader.h"

namespace {

// Splits at CR LF only, so a line ended by a bare LF stays joined to the next and shows up as a
// difference. A file that cannot be opened is reported and then read as empty.
QStringList FileLines(const QString& fileName) {
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return cp1251::Decode(f.readAll()).split(QStringLiteral("\r\n"));
}

// The file against its fixture, line by line (both read byte for byte).
void ExpectSameLines(const QString& written, const QString& fixture) {
    const QStringList got = FileLines(written), want = FileLines(fixture);
    for (int i = 0; i < std::max(got.size(), want.size()); ++i)
        EXPECT_EQ((i < got.size() ? got[i] : QStringLiteral("<none>")).toStdString(),
                  (i < want.size() ? want[i] : QStringLiteral("<none>")).toStdString())
            << "line " << i + 1;
}

// The reader files the experiment in the map under the number passed in, here 1. If it stored
// nothing, operator[] hands back an empty experiment.
tMyExperiment ReadScenario(const QString& fileName) {
    std::map<int, tMyExperiment> experiments;
    tScenarioReader::LoadExperiment(experiments, 1, fileName);
    return experiments[1];
}

// The stored value as its field writes it, so numbers follow the decimal separator in force.
// Records count from 0 here, while RecNo() counts from 1.
QString Cell(TJvMemoryData* t, int record, int field) {
    return t->Fields(field)->TextOf(t->StoredValue(record, field));
}

// Each test gets a new folder for its files, scripted answers in place of message boxes, and a
// decimal comma. The comma is why a stored 1.5 reads back as "1,5" and an axis shows "0,000",
// while the scenario files keep their point.
class ProcessSetup : public ::testing::Test {
protected:
    TestFolder folder;
    ScriptedAnswerer answers;
    SeparatorScope comma{u','};
};

}  // namespace

TEST_F(ProcessSetup, NewScenarioSavedUnchangedWritesTheDefaultKeys) {
    TIniFile ini(folder.Path("new.ini"));
    // The answer has to be set up before Run, which does not return until the dialog closes. It is
    // delivered by a timer inside the dialog's own event loop.
    WhenShown<TfmProcessSetup>([](TfmProcessSetup* d) {
        EXPECT_TRUE(d->chSynch->isEnabled() && d->chSynch->isChecked());
        d->accept();
    });
    // The third argument tells whether synchronising windows makes sense; it decides if chSynch
    // can be used, as the second half shows with false.
    ASSERT_TRUE(TfmProcessSetup::Run(nullptr, &ini, true, nullptr, {}));
    ExpectSameLines(folder.Path("new.ini"), TestData("processsetup/new_unchanged.ini"));

    // One window: the box is off and cleared; Cancel writes nothing.
    TIniFile other(folder.Path("other.ini"));
    WhenShown<TfmProcessSetup>([](TfmProcessSetup* d) {
        EXPECT_FALSE(d->chSynch->isEnabled() || d->chSynch->isChecked());
        d->reject();
    });
    EXPECT_FALSE(TfmProcessSetup::Run(nullptr, &other, false, nullptr, {}));
    // The file never existed, so its absence proves that cancelling wrote not a single key.
    EXPECT_FALSE(QFile::exists(folder.Path("other.ini")));
}

TEST_F(ProcessSetup, ScenarioWithThreeChartsLoadsAndSavesKeepingTheOtherKeys) {
    // Works on a copy, since the save below goes back into the file it was loaded from and must
    // not touch the fixture.
    ASSERT_TRUE(QFile::copy(TestData("processsetup/three_charts.ini"), folder.Path("scn.ini")));
    TfmProcessSetup d(nullptr);
    d.LoadExperiment(ReadScenario(folder.Path("scn.ini")));

    // ASSERT rather than EXPECT, because the lines below index the charts by number.
    ASSERT_EQ(d.FChartDefs.size(), 3u);
    ASSERT_EQ(d.pcChart->count(), 3);
    EXPECT_EQ(d.pcChart->tabText(1), "Скорость");
    EXPECT_EQ(strlist::Value(*d.FChartDefs[1], "Y_Min"), "-2");
    EXPECT_EQ(strlist::Value(*d.FChartDefs[0], "Function0"), "Y=A·X+B");
    auto* plot0 = qobject_cast<Tsp_XYPlot*>(d.FindComponentByName("Plot0"));
    auto* plot1 = qobject_cast<Tsp_XYPlot*>(d.FindComponentByName("Plot1"));
    // The parts of a chart are found by name and number, Plot, tbChart and tsChart followed by the
    // index, so those names are part of what the dialog promises.
    ASSERT_TRUE(plot0 && plot1 && d.FindComponentByName("tbChart2") && d.FindComponentByName("tsChart2"));
    EXPECT_EQ(plot0->BottomAxis()->Caption(), "t, c");
    EXPECT_DOUBLE_EQ(plot0->BottomAxis()->Max(), 5.5);
    EXPECT_DOUBLE_EQ(plot1->LeftAxis()->Min(), -2);
    EXPECT_DOUBLE_EQ(plot1->LeftAxis()->Max(), 10);
    EXPECT_TRUE(plot1->LeftAxis()->AutoMax());
    EXPECT_EQ(d.udChartCount->value(), 3);

    // One entry for each page, by index. The page and its item in the check list must tell the
    // same, as either one alone could be stale.
    const bool pages[] = {true, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.PageVisible(i), pages[i]) << i;
        EXPECT_EQ(d.ConfigChecked(i), pages[i]) << i;
    }
    // Index 1 is the mode written as Rewrite, the one mode that allows automatic adding, which is
    // why chAutoAdd is checked here.
    EXPECT_EQ(d.cbMode->currentIndex(), 1);
    EXPECT_TRUE(d.chAutoAdd->isChecked());
    EXPECT_EQ(d.vleSource->rowCount(), 2);
    ASSERT_EQ(d.jvmdTable->FieldCount(), 3);
    EXPECT_EQ(d.jvmdTable->Fields(2)->FieldName(), ":_F727*2");
    EXPECT_EQ(d.dbgeTable->FooterRowCount(), 1);
    EXPECT_EQ(d.upFooters->value(), 1);
    EXPECT_EQ(d.dbgeTable->Columns(1)->Footers(0).FieldName, "AVG");

    // Saved over the loaded file, so keys the dialog does not handle have to survive in place.
    d.SaveToIni(folder.Path("scn.ini"));
    ExpectSameLines(folder.Path("scn.ini"), TestData("processsetup/three_charts_saved.ini"));
}

// Dropping column 0 writes each later column's values over the lines of the one before it. A key
// the lower number did not have yet, such as Field0_Visible, goes to the end of the list.
// FieldCount falls to 2, so the old Field2 lines stay in the store but are no longer counted.
TEST_F(ProcessSetup, DeletingAColumnMovesTheLaterColumnsDown) {
    TfmProcessSetup d(nullptr);
    *d.FTableDef = QStringList{"FieldCount=3",  "Field0_Name=a",     "Field0_Type=Float",
                               "Field1_Name=b", "Field1_Type=Float", "Field1_Visible=True",
                               "Field2_Name=c", "Field2_Type=Float", "Field2_FooterCount=1"};
    // The store was filled by hand, so the preview has to be rebuilt before the action can offer
    // its columns.
    d.RebuildPreview(d.dbgeTable, d.jvmdTable, *d.FTableDef);
    // The picker lists one entry per column, and its index is the number of the column to drop.
    WhenShown<TfmColumnSelect>([](TfmColumnSelect* picker) {
        EXPECT_EQ(picker->cbSource->count(), 3);
        picker->cbSource->setCurrentIndex(0);
        picker->accept();
    });
    ASSERT_TRUE(d.alMain->Trigger(d.acTableDropColumn));
    EXPECT_EQ(*d.FTableDef,
              QStringList({"FieldCount=2", "Field0_Name=b", "Field0_Type=Float", "Field1_Name=c",
                           "Field1_Type=Float", "Field1_Visible=True", "Field2_Name=c", "Field2_Type=Float",
                           "Field2_FooterCount=1", "Field0_Visible=True", "Field1_FooterCount=1"}));
    ASSERT_EQ(d.jvmdTable->FieldCount(), 2);
    EXPECT_EQ(d.jvmdTable->Fields(0)->FieldName(), "b");
    EXPECT_EQ(d.jvmdTable->Fields(1)->FieldName(), "c");

    // The picker cancelled: nothing changes.
    const QStringList before = *d.FTableDef;
    // Cancelling still counts as an action carried out: Trigger returns true, and only the
    // unchanged store tells the difference.
    WhenShown<TfmColumnSelect>([](TfmColumnSelect* picker) { picker->reject(); });
    ASSERT_TRUE(d.alMain->Trigger(d.acTableDropColumn));
    EXPECT_EQ(*d.FTableDef, before);
}

// The table page and the statistics page share the same dialogs but have a store, a data set and a
// grid each. The test acts on one page and watches that the other keeps nothing but its
// FooterRowCount=0.
TEST_F(ProcessSetup, ColumnsAddedOnTheStatisticsPageGoOnlyIntoItsStore) {
    TfmProcessSetup d(nullptr);
    WhenShown<TfmColumnSetup>([](TfmColumnSetup* c) {
        c->lbeName->setText("x");
        c->lbeCaption->setText("Икс");
        c->bbOkClick();
    });
    ASSERT_TRUE(d.alMain->Trigger(d.acStatColumnAdd));
    EXPECT_EQ(strlist::Value(*d.FStatDef, "FieldCount"), "1");
    EXPECT_EQ(strlist::Value(*d.FStatDef, "Field0_Name"), "x");
    EXPECT_EQ(strlist::Value(*d.FStatDef, "Field0_DisplayLabel"), "Икс");
    EXPECT_EQ(*d.FTableDef, QStringList({"FooterRowCount=0"}));
    ASSERT_EQ(d.jvmdStat->FieldCount(), 1);
    EXPECT_EQ(d.jvmdTable->FieldCount(), 0);

    // Edited under the same index; cleared with its footer rows.
    d.udStatFooters->setValue(2);
    EXPECT_EQ(strlist::Value(*d.FStatDef, "FooterRowCount"), "2");
    // Both answers are set at once although the dialogs come one after the other. Each waits for a
    // modal window of its own class, so the picker is answered first and the column setup after
    // it.
    WhenShown<TfmColumnSelect>([](TfmColumnSelect* picker) { picker->accept(); });
    WhenShown<TfmColumnSetup>([](TfmColumnSetup* c) {
        // The setup dialog opens filled from the picked column, here x. Renaming it must overwrite
        // Field0_Name and not add a second column.
        EXPECT_EQ(c->lbeName->text(), "x");
        c->lbeName->setText("y");
        c->bbOkClick();
    });
    ASSERT_TRUE(d.alMain->Trigger(d.acStatEditColumn));
    EXPECT_EQ(strlist::Value(*d.FStatDef, "Field0_Name"), "y");
    ASSERT_TRUE(d.alMain->Trigger(d.acStatClearTable));
    // Clearing leaves only FieldCount=0: the FooterRowCount=2 set above goes too, and the grid's
    // footer rows with it.
    EXPECT_EQ(*d.FStatDef, QStringList({"FieldCount=0"}));
    EXPECT_EQ(d.dbgeStat->FooterRowCount(), 0);
}

// The check list drives the pages. Clearing an item hides its page, and checking it again shows
// the page and makes it the current one.
TEST_F(ProcessSetup, ClearedPageItemHidesThePageAndSavesFalse) {
    TfmProcessSetup d(nullptr);
    d.SetConfigChecked(3, false);
    EXPECT_FALSE(d.PageVisible(3));
    d.SetConfigChecked(3, true);
    EXPECT_TRUE(d.PageVisible(3));
    EXPECT_EQ(d.pcProcess->currentIndex(), 3);
    d.SetConfigChecked(3, false);
    d.SaveToIni(folder.Path("s.ini"));
    // Visibility is saved under the page's component name as the lower-case text true or false.
    EXPECT_EQ(TIniFile(folder.Path("s.ini")).ReadString("Process", "tsChart.TabVisible", ""), "false");
    EXPECT_EQ(TIniFile(folder.Path("s.ini")).ReadString("Process", "tsStat.TabVisible", ""), "true");
}

// Mode 1 comes twice, after 0 and again after 4, so the table shows that the box is set again on
// the way back and not just cleared once.
TEST_F(ProcessSetup, OnlyTheRewriteModeAddsPointsAutomatically) {
    TfmProcessSetup d(nullptr);
    struct Case {
        int mode;
        bool on;
        const char* key;
    } cases[] = {{1, true, "Rewrite"}, {0, false, "Append"}, {4, false, "Rewrite_Multi"},
                 {1, true, "Rewrite"}, {2, false, "Edit"},   {3, false, "Rewrite_Append"}};
    for (const Case& c : cases) {
        d.cbMode->setCurrentIndex(c.mode);
        // Called directly, so the check does not depend on how the combo box reports a new index.
        d.cbModeChange();
        EXPECT_EQ(d.chAutoAdd->isChecked(), c.on) << c.mode;
        EXPECT_EQ(d.chAutoAdd->isEnabled(), c.on) << c.mode;
        d.SaveToIni(folder.Path("m.ini"));
        TIniFile ini(folder.Path("m.ini"));
        EXPECT_EQ(ini.ReadString("Process", "tsTable.Mode", ""), c.key);
        EXPECT_EQ(ini.ReadString("Process", "UseAutoAdd", ""), c.on ? "true" : "false");
    }
}

// A key a section holds twice is read from its first line; the save keeps that line's value, in the
// table's section and in a chart's keys alike, so the saved table is the one the dialog showed.
TEST_F(ProcessSetup, AKeyHeldTwiceIsSavedFromItsFirstLine) {
    // chart0_name differs from Chart0_Name only in letter case and counts as the same key. With
    // the first line winning, the chart is A rather than B, and the table has 2 columns rather
    // than 1.
    folder.Write(QStringLiteral("twice.ini"),
                 "[General]\r\nName=Twice\r\nSensorCount=0\r\n[Process]\r\nChartCount=1\r\nChart0_Name=A\r\n"
                 "chart0_name=B\r\n[Table]\r\nFieldCount=2\r\nField0_Name=x\r\nField0_Type=Float\r\n"
                 "Field1_Name=y\r\nField1_Type=Float\r\nFieldCount=1\r\n");
    TfmProcessSetup d(nullptr);
    d.LoadExperiment(ReadScenario(folder.Path("twice.ini")));
    ASSERT_EQ(d.jvmdTable->FieldCount(), 2);
    d.SaveToIni(folder.Path("twice.ini"));
    const TIniFile ini(folder.Path("twice.ini"));
    EXPECT_EQ(ini.ReadString("Table", "FieldCount", ""), "2");
    EXPECT_EQ(ini.ReadString("Process", "Chart0_Name", ""), "A");
    // A second dialog reads what the first one saved, so a save that kept the wrong one of two
    // equal lines would show here as a table with one column.
    TfmProcessSetup again(nullptr);
    again.LoadExperiment(ReadScenario(folder.Path("twice.ini")));
    EXPECT_EQ(again.jvmdTable->FieldCount(), 2);
    EXPECT_EQ(again.pcChart->tabText(0), "A");
}

// Keys of a chart the scenario does not count are not the dialog's: the chart it saves under that
// number is the one it showed, and a second save writes the same bytes.
TEST_F(ProcessSetup, AChartSavedUnderANumberTheScenarioDidNotCountTakesNoKeysLeftThere) {
    // There is no ChartCount, so neither Chart0_Function0 nor Chart1_Name belongs to a counted
    // chart. The dialog shows one chart of its own and saves it as number 0.
    folder.Write(QStringLiteral("left.ini"),
                 "[General]\r\nName=Left\r\nSensorCount=0\r\n[Process]\r\nChart0_Function0=Y=A*X+B\r\n"
                 "Chart1_Name=Old\r\n");
    TfmProcessSetup d(nullptr);
    d.LoadExperiment(ReadScenario(folder.Path("left.ini")));
    d.SaveToIni(folder.Path("left.ini"));
    const TIniFile ini(folder.Path("left.ini"));
    EXPECT_EQ(ini.ReadString("Process", "ChartCount", ""), "1");
    // Had the old key stayed, the chart saved as number 0 would gain on the next load a function
    // that the dialog never showed.
    EXPECT_FALSE(ini.ReadSection("Process").contains("Chart0_Function0"));
    EXPECT_EQ(ini.ReadString("Process", "Chart1_Name", ""), "Old");  // not counted: left as it was
    // Reads the raw bytes, so a change of order, line ends or encoding between the two saves would
    // count as well.
    const auto bytes = [this] {
        QFile file(folder.Path("left.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray first = bytes();
    TfmProcessSetup again(nullptr);
    again.LoadExperiment(ReadScenario(folder.Path("left.ini")));
    again.SaveToIni(folder.Path("left.ini"));
    EXPECT_EQ(bytes(), first);
}

// Checks the way of a row from key to preview and back. In the editing mode the rows are written
// from the preview; in any other mode the stored lines go out as they were loaded.
TEST_F(ProcessSetup, RowsOfTheEditingModeSurviveARoundTrip) {
    TfmProcessSetup d(nullptr);
    *d.FTableDef = QStringList{"FieldCount=3",       "RecordCount=1",     "Data0=1.5,\"a b\"",
                               "Field0_Name=x",      "Field0_Type=Float", "Field1_Name=t",
                               "Field1_Type=String", "Field2_Name=q",     "Field2_Type=String"};
    d.RebuildPreview(d.dbgeTable, d.jvmdTable, *d.FTableDef);
    ASSERT_EQ(d.jvmdTable->RecordCount(), 1);
    // A text with a comma and a quote, typed into the preview.
    d.jvmdTable->First();
    // A change to a record needs Edit before it and Post after it.
    d.jvmdTable->Edit();
    d.jvmdTable->SetFieldValue(2, QStringLiteral("1,2 \"м\""));
    d.jvmdTable->Post();
    // Index 2 is the mode written as Edit; without it the text just typed would not be saved.
    d.cbMode->setCurrentIndex(2);
    // The scenario the dialog writes into has its general section, as every scenario does.
    folder.Write(QStringLiteral("rows.ini"), "[General]\r\nName=Rows\r\nSensorCount=0\r\n");
    d.SaveToIni(folder.Path("rows.ini"));
    // A cell with a space, comma or quote is quoted and its inner quotes are doubled, each cell
    // ends with a comma, and the whole row gets one more pair of quotes. So 1,2 "м" becomes "1,2
    // ""м""" within the row. The number is written with a point although the separator is a comma.
    EXPECT_TRUE(FileLines(folder.Path("rows.ini")).contains("Data0=\"1.5,\"a b\",\"1,2 \"\"м\"\"\",\""));

    TfmProcessSetup again(nullptr);
    again.LoadExperiment(ReadScenario(folder.Path("rows.ini")));
    ASSERT_EQ(again.jvmdTable->RecordCount(), 1);
    EXPECT_EQ(Cell(again.jvmdTable, 0, 0), "1,5");
    EXPECT_EQ(Cell(again.jvmdTable, 0, 1), "a b");
    EXPECT_EQ(Cell(again.jvmdTable, 0, 2), "1,2 \"м\"");
    EXPECT_EQ(again.cbMode->currentIndex(), 2);

    // Outside the editing mode the stored rows are written as they were loaded.
    again.cbMode->setCurrentIndex(0);
    again.jvmdTable->First();
    again.jvmdTable->Edit();
    // Posted to the preview only. As the mode is no longer Edit, this 7 must not reach the file.
    again.jvmdTable->SetFieldValue(0, 7.0);
    again.jvmdTable->Post();
    again.SaveToIni(folder.Path("rows.ini"));
    // The row still starts with 1.5. The outer pair of quotes is gone because reading the key
    // removed it, and the line is written as it was read.
    EXPECT_TRUE(FileLines(folder.Path("rows.ini")).contains("Data0=1.5,\"a b\",\"1,2 \"\"м\"\"\","));
}

// The preview has to place rows by the number in their key, whatever the order of the lines, and
// stay correct with thousands of them.
TEST_F(ProcessSetup, ManyRowsPreviewInOrderWithTheRulesOfTheirKeys) {
    constexpr int kRows = 2000;
    TfmProcessSetup d(nullptr);
    QStringList def{"FieldCount=2",  QStringLiteral("RecordCount=%1").arg(kRows),
                    "Field0_Name=x", "Field0_Type=Float",
                    "Field1_Name=t", "Field1_Type=String"};
    // The first of equal keys wins, whatever their letter case.
    def << "data7=70,lower"
        << "Data5=50,first";
    // Added from the last row down to row 0, so rows taken in line order would come out reversed.
    // The single arg fills both %1 places: row 12 becomes "Data12=12,row12".
    for (int r = kRows - 1; r >= 0; --r) def << QStringLiteral("Data%1=%1,row%1").arg(r);
    def << "Data5=-1,second";
    *d.FTableDef = def;
    // A rebuild gives the same rows.
    for (int pass = 0; pass < 2; ++pass) {
        d.RebuildPreview(d.dbgeTable, d.jvmdTable, *d.FTableDef);
        ASSERT_EQ(d.jvmdTable->RecordCount(), kRows);
        for (int r = 0; r < kRows; ++r) {
            // Rows 7 and 5 take the lines put in front of the others: data7 despite its small
            // letter, and Data5 ahead of both later lines of that name.
            const QString x = r == 7 ? "70" : r == 5 ? "50" : QString::number(r);
            const QString t = r == 7 ? "lower" : r == 5 ? "first" : QStringLiteral("row%1").arg(r);
            ASSERT_EQ(Cell(d.jvmdTable, r, 0), x) << r;
            ASSERT_EQ(Cell(d.jvmdTable, r, 1), t) << r;
        }
        // The rebuild leaves the data set on its first record and not on the last one it filled.
        EXPECT_EQ(d.jvmdTable->RecNo(), 1);
    }
}

// A parameter name becomes a key of the scenario file. An equals sign would end the key early, and
// a leading semicolon or bracket would make the line a comment or a section, so such names are
// refused, as are a tab and a blank name.
TEST_F(ProcessSetup, ParameterNamesThatWouldBreakTheKeyAreRefused) {
    TfmProcessSetup d(nullptr);
    struct Case {
        QString name;
        // The rows in the list after this name, counted over the whole run: the first name makes
        // 1, the five refused after it leave 1, and v makes 2.
        int rows;
    } cases[] = {{"m, кг", 1}, {"a=b", 1}, {"x\ty", 1}, {"  ", 1}, {";c", 1}, {"[s]", 1}, {"v", 2}};
    for (const Case& c : cases) {
        // Forgets the earlier boxes, so that Calls()[0] is the one this round brought up.
        answers.Clear();
        answers.AnswerText(c.name);
        ASSERT_TRUE(d.alMain->Trigger(d.acTempListAdd)) << c.name.toStdString();
        EXPECT_EQ(d.vleTemp->rowCount(), c.rows) << c.name.toStdString();
        EXPECT_EQ(answers.Calls()[0].caption, "Вводанных");
        EXPECT_EQ(answers.Calls()[0].text, "Введите название параметра:");
    }
    // The new row is current with the cursor in column 1, ready for its value to be typed.
    EXPECT_EQ(d.vleTemp->currentRow(), 1);
    EXPECT_EQ(d.vleTemp->currentColumn(), 1);
    d.vleTemp->item(1, 1)->setText("3");
    d.SaveToIni(folder.Path("p.ini"));
    // A parameter without a value is still saved, as a key with nothing after the equals sign.
    EXPECT_EQ(TIniFile(folder.Path("p.ini")).ReadSectionValues("TempData"), QStringList({"m, кг=", "v=3"}));

    answers.Clear();
    // Answering No has to keep both rows; the same action answered with Yes further down empties
    // the list.
    answers.Answer(IDNO);
    ASSERT_TRUE(d.alMain->Trigger(d.acTempListClear));
    EXPECT_EQ(d.vleTemp->rowCount(), 2);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, "Вы действительно хотите очистить список?");
    EXPECT_EQ(answers.Calls()[0].caption, "Подтверждение");
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE));
    answers.Answer(IDYES);
    ASSERT_TRUE(d.alMain->Trigger(d.acTempListClear));
    EXPECT_EQ(d.vleTemp->rowCount(), 0);
}

// All the fields are read before any of them is applied. The caption and the automatic maximum
// were changed in the dialog as well, yet the bad maximum keeps them from the axis and from the
// chart's keys.
TEST_F(ProcessSetup, AxisLimitThatIsNoNumberChangesNothing) {
    TfmProcessSetup d(nullptr);
    auto* plot = qobject_cast<Tsp_XYPlot*>(d.FindComponentByName("Plot0"));
    ASSERT_TRUE(plot);
    const QStringList before = *d.FChartDefs[0];
    WhenShown<TfmAxisSetup>([](TfmAxisSetup* a) {
        EXPECT_EQ(a->lbeMin->text(), "0,000");
        EXPECT_EQ(a->lbeMax->text(), "10,000");
        a->lbeCaption->setText("t, c");
        a->chAutoMax->setChecked(true);
        a->lbeMax->setText("много");
        // accept() closes the dialog without the check that the OK button makes, which is how a
        // text that is no number gets as far as the conversion.
        a->accept();
    });
    // Called directly and not through Trigger, so that the exception arrives here and not at the
    // failure display.
    EXPECT_THROW(d.acChart0XExecute(), EConvertError);
    EXPECT_EQ(plot->BottomAxis()->Caption(), "X");
    EXPECT_FALSE(plot->BottomAxis()->AutoMax());
    EXPECT_EQ(*d.FChartDefs[0], before);

    WhenShown<TfmAxisSetup>([](TfmAxisSetup* a) {
        a->lbeCaption->setText("v, м/с");
        a->lbeMin->setText("-1,5");
        a->lbeMax->setText("4.5");  // either decimal separator
        a->chAutoMin->setChecked(true);
        a->accept();
    });
    ASSERT_TRUE(d.alMain->Trigger(d.acChart0Y));
    EXPECT_EQ(plot->LeftAxis()->Caption(), "v, м/с");
    EXPECT_DOUBLE_EQ(plot->LeftAxis()->Min(), -1.5);
    EXPECT_DOUBLE_EQ(plot->LeftAxis()->Max(), 4.5);
    // The keys hold the limits as they were typed, -1,5 with a comma and 4.5 with a point, while
    // the axis gets the numbers. Keys that are new follow the existing Name in the order they are
    // written.
    EXPECT_EQ(*d.FChartDefs[0], QStringList({"Name=График 1", "Y_Min=-1,5", "Y_Max=4.5", "Y_Caption=v, м/с",
                                             "Y_AutoMin=true", "Y_AutoMax=false"}));
}

// A limit typed as a person does and OK pressed: a text out of what an axis holds, an empty one or a
// word is refused with the field's box and range, the dialog stays open on that field, and neither the
// axis nor the chart's keys change; the range's ends are taken.
TEST_F(ProcessSetup, AxisLimitOutOfItsRangeIsRefusedByOk) {
    TfmProcessSetup d(nullptr);
    auto* plot = qobject_cast<Tsp_XYPlot*>(d.FindComponentByName("Plot0"));
    ASSERT_TRUE(plot);
    const QString range = QStringLiteral("число от -1000000000 до 1000000000");
    struct Case {
        const char* field;
        QString typed;
        bool taken;
    };
    std::vector<Case> cases;
    // Ten refusals run first, five texts in each field. 2147483647 lies above the range, and
    // -1000000000,5 is only half a unit beneath its lower end, so the limit has to be exact.
    for (const char* field : {"lbeMin", "lbeMax"})
        for (const char* bad : {"1e300", "2147483647", "-1000000000,5", "", "abc"})
            cases.push_back({field, QString::fromUtf8(bad), false});
    cases.push_back({"lbeMin", "-1000000000", true});
    cases.push_back({"lbeMax", "1000000000", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": " + c.typed.toStdString());
        // Taken anew for each case, because the accepted ones at the end do change the axis and
        // the keys.
        const QStringList before = *d.FChartDefs[0];
        const double min = plot->BottomAxis()->Min(), max = plot->BottomAxis()->Max();
        answers.Clear();
        bool open = false, focused = false;
        WhenShown<TfmAxisSetup>([&](TfmAxisSetup* a) {
            // An edit has the focus only while its window is active. The focusWidget() test below
            // stands in where the platform does not activate windows.
            QApplication::setActiveWindow(a);
            auto* edit = a->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            edit->setFocus();
            edit->selectAll();
            // The old text is selected and deleted and the new one typed key by key, so it passes
            // through the edit's own key handling as a person's typing would.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, c.typed);
            QTest::mouseClick(a->bbOK, Qt::LeftButton);
            // Noted in local variables while the dialog exists and checked after it has closed.
            open = a->isVisible();
            focused = edit->hasFocus() || a->focusWidget() == edit;
            // A refused limit leaves the dialog open. Without this click the modal loop would go
            // on and Trigger would not return.
            if (open) QTest::mouseClick(a->bbCancel, Qt::LeftButton);
        });
        EXPECT_TRUE(d.alMain->Trigger(d.acChart0X));
        if (c.taken) {
            EXPECT_FALSE(open);
            EXPECT_TRUE(answers.Calls().empty());
            // The field name is made a std::string first, since comparing two const char* would
            // compare addresses and not text.
            EXPECT_EQ(
                c.field == std::string("lbeMin") ? plot->BottomAxis()->Min() : plot->BottomAxis()->Max(),
                c.typed.toDouble());
            continue;
        }
        EXPECT_TRUE(open);
        EXPECT_TRUE(focused);
        const QString name =
            c.field == std::string("lbeMin") ? QStringLiteral("Минимум") : QStringLiteral("Максимум");
        // An empty field gets a sentence of its own, as there is no value to quote. The texts go
        // to a single arg call, so a percent sign in one of them could not be taken for a place to
        // fill.
        const QString box = c.typed.isEmpty()
                                ? QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.").arg(name, range)
                                : QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
                                      .arg(name, c.typed, range);
        // Exactly one box: a refusal of one field must not bring up a message about the other.
        EXPECT_EQ(answers.Texts(), QStringList{box});
        EXPECT_EQ(*d.FChartDefs[0], before);
        EXPECT_EQ(plot->BottomAxis()->Min(), min);
        EXPECT_EQ(plot->BottomAxis()->Max(), max);
    }
}

// The count box adds and drops charts at the end of the list. A new chart has its own page, plot
// and tool bar named after its index, and a store that holds nothing but its name until one of its
// dialogs is confirmed.
TEST_F(ProcessSetup, ChartCountAddsCopiesOfTheFirstChartAndDropsTheLast) {
    TfmProcessSetup d(nullptr);
    d.udChartCount->setValue(3);
    ASSERT_EQ(d.FChartDefs.size(), 3u);
    EXPECT_EQ(d.pcChart->currentIndex(), 2);
    EXPECT_EQ(d.pcChart->tabText(2), "График 3");
    EXPECT_EQ(*d.FChartDefs[2], QStringList({"Name=График 3"}));
    auto* plot = qobject_cast<Tsp_XYPlot*>(d.FindComponentByName("Plot2"));
    ASSERT_TRUE(plot && d.FindComponentByName("tbChart2"));
    EXPECT_EQ(plot->parentWidget(), d.pcChart->widget(2));
    // The new plot starts with the axis settings of the first one, though none of them is written
    // to the new chart's store.
    EXPECT_EQ(plot->LeftAxis()->Caption(), "Y");
    EXPECT_EQ(plot->BottomAxis()->LabelFormat(), "###0.###");
    EXPECT_EQ(plot->BottomAxis()->TicksCount(), 11);

    // The actions act on the active chart.
    WhenShown<TfmChartSetup>([](TfmChartSetup* c) {
        EXPECT_EQ(c->lbeCaption->text(), "График 3");
        c->lbeCaption->setText("Путь");
        c->lbeX->setText("_T_F727");
        c->SetChecked(0, true);
        c->SetChecked(2, true);
        c->accept();
    });
    // The action carries a 0 in its name but works on the chart shown, here number 2.
    ASSERT_TRUE(d.alMain->Trigger(d.acChart0Params));
    EXPECT_EQ(d.pcChart->tabText(2), "Путь");
    // Boxes left unchecked are written as 0 and an empty Y as an empty value, so the store holds
    // the full set of keys after the dialog. Item 0 of the check list is UseMarker and item 2 is
    // CalcSum.
    EXPECT_EQ(*d.FChartDefs[2],
              QStringList({"Name=Путь", "Points_X=_T_F727", "Points_Y=", "UseMarker=1", "ShowAxis=0",
                           "CalcSum=1", "UseInterval=0", "Points_Connect=0"}));

    d.udChartCount->setValue(2);
    EXPECT_EQ(d.FChartDefs.size(), 2u);
    EXPECT_EQ(d.pcChart->count(), 2);
    // The dropped chart was the current one, so the first chart is shown in its place.
    EXPECT_EQ(d.pcChart->currentIndex(), 0);
    // None of the three parts may still be found by name, as a chart added later under that number
    // will use the same names.
    EXPECT_FALSE(d.FindComponentByName("Plot2") || d.FindComponentByName("tbChart2") ||
                 d.FindComponentByName("tsChart2"));
    d.SaveToIni(folder.Path("c.ini"));
    TIniFile ini(folder.Path("c.ini"));
    EXPECT_EQ(ini.ReadString("Process", "ChartCount", ""), "2");
    EXPECT_EQ(ini.ReadString("Process", "Chart1_Name", ""), "График 2");
    EXPECT_FALSE(ini.ReadSection("Process").contains("Chart2_Name"));
}

// A chart's plot or page the dialog looks up by the name it gave it, found under another name, is a
// programming fault naming it, never passed over: the axis setup of the shown chart and the drop of
// the last chart, which leaves the charts as they were.
TEST_F(ProcessSetup, AChartPartUnderAnotherNameIsNamed) {
    TfmProcessSetup d(nullptr);
    d.udChartCount->setValue(2);
    ASSERT_EQ(d.pcChart->currentIndex(), 1);
    // Runs a step and returns the message of the program's own Exception, or an empty text if
    // nothing was thrown. Any other kind of exception passes through and fails the test.
    const auto fault = [](const std::function<void()>& road) {
        try {
            road();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    d.FindComponentByName("Plot1")->setObjectName("renamed plot");
    // The axis button pressed: the fault reaches the failure display, as the program's box shows it.
    QString shown;
    // The display is called while the failure is still being handled, so a bare throw raises that
    // same exception again for the helper to read. With no exception in flight it would end the
    // program.
    TActionList::SetFailureDisplay([&shown, &fault] { shown = fault([] { throw; }); });
    d.alMain->Trigger(d.acChart0X);
    // The display refers to local variables of this test, so it has to be taken out again before
    // they go away.
    TActionList::SetFailureDisplay(nullptr);
    EXPECT_TRUE(shown.contains("Plot1")) << shown.toStdString();
    d.FindComponentByName("tsChart1")->setObjectName("renamed page");
    // Called directly, which lets the exception reach the helper. The page must be looked up
    // before anything is removed, as the counts below still have to be 2.
    EXPECT_TRUE(fault([&] { d.udChartCountChangingEx(1); }).contains("tsChart1"));
    EXPECT_EQ(d.FChartDefs.size(), 2u);
    EXPECT_EQ(d.pcChart->count(), 2);
}

// Rows of every kind read from a scenario and written again give the lines they gave before, and
// those lines read back give the same lines once more.
TEST_F(ProcessSetup, RowsOfEveryKindWrittenAndReadBackAsBefore) {
    // Four columns are filled: an integer, a float, a text of at most 10 characters and a float.
    // RecordCount is 15, but no line has the number 11 or 14, and 12 comes twice.
    const QStringList rows = {
        "Data0=1,2.5,\"text, with comma\",7",
        "Data1=-3,-0.125,\"say \"\"hi\"\"\",",
        "Data2=,,,",
        "Data3=2147483647,1.5E3,plain,1e-5",
        "Data4=99999999999,abc,\"longer than ten\",NAN",
        "Data5=+5, 3.25 ,x,-0",
        "Data6=0.5,1e400,\"\",0.1",
        "Data7=7,1.0000000000000002,y,123456789012345678",
        "Data8=\" 8 \",\"4,5\",z,1,5",
        "Data9=\"\",0.30000000000000004,,,,,extra",
        "data10=1 2 3 4",
        "Data12=-0,1e-300,\"м\",\"0.1\"",
        "Data12=9,9,9,9",
        "Data13=,",
    };
    // The type names, TRUE and EDIT are in capitals to show that their letter case does not
    // matter; unless EDIT were recognised, the rows would go out as they came in.
    QString file =
        "[General]\r\nName=Rows\r\nSensorCount=0\r\n[Process]\r\ntsTable.TabVisible=TRUE\r\n"
        "tsTable.Mode=EDIT\r\n[Table]\r\nFieldCount=4\r\nRecordCount=15\r\nField0_Name=I\r\n"
        "Field0_Type=INTEGER\r\nField1_Name=F\r\nField1_Type=FLOAT\r\nField2_Name=S\r\n"
        "Field2_Type=STRING\r\nField2_Size=10\r\nField3_Name=:F*2\r\nField3_Type=FLOAT\r\n";
    for (const QString& row : rows) file += row + "\r\n";
    folder.Write(QStringLiteral("kinds.ini"), cp1251::Encode(file));
    // Loads the named file, saves it over itself and returns its row lines. Each call therefore
    // starts from what the one before it wrote.
    auto written = [&](const QString& name) {
        TfmProcessSetup d(nullptr);
        d.LoadExperiment(ReadScenario(folder.Path(name)));
        d.SaveToIni(folder.Path(name));
        QStringList lines;
        // Compared without letter case, or the row kept as data10 would be lost from the list.
        for (const QString& line : FileLines(folder.Path(name)))
            if (line.startsWith("Data", Qt::CaseInsensitive)) lines << line;
        return lines;
    };
    const QStringList first = written("kinds.ini");
    // As the dialog wrote them before: numbers with up to 15 digits, a text cut to its size, a
    // cell that is no number of its kind left empty, a second line of a row's name kept, a row's name
    // written by hand in other letter case kept as written.
    const QStringList expected = {
        R"(Data0="1,2.5,"text, with",7,")",
        R"(Data1="-3,-0.125,"say ""hi""",,")",
        R"(Data2=",,,,")",
        R"(Data3="2147483647,1500,plain,1E-5,")",
        R"(Data4=",,"longer tha",,")",
        R"(Data5="5,3.25,x,0,")",
        R"(Data6=",,,0.1,")",
        R"(Data7="7,1,y,1.23456789012346E17,")",
        R"(Data8="8,,z,1,")",
        R"(Data9=",0.3,,,")",
        R"(data10="1,2,3,4,")",
        R"(Data12="0,1E-300,м,0.1,")",
        R"(Data12=9,9,9,9)",
        R"(Data13=",,,,")",
        R"(Data11=",,,,")",
        R"(Data14=",,,,")",
    };
    EXPECT_EQ(first, expected);
    // The second round reads the file the first one saved. Equal lines show that the written form
    // is stable, with no quotes added and no digits lost on each save.
    EXPECT_EQ(written("kinds.ini"), first);
}

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QToolButton>
#include <QTreeWidget>

#include "ActionList.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "TestFolder.h"
#include "TfmExperiment.h"

namespace {

class ExperimentChooser : public ::testing::Test {
protected:
    void SetUp() override {
        dmMain = &dm;
        ASSERT_TRUE(QDir(folder.Folder()).mkpath("Scenario"));
        folder.Write("experiments.txt",
                     "1=.\\scenario\\001scn.ini\r\n2=.\\SCENARIO\\002scn.ini\r\n3=.\\scenario\\003scn.ini\r\n"
                     "4=.\\scenario\\004scn.ini\r\n");
        folder.Write("Scenario/001scn.ini", "[General]\r\nName=Group\r\n");
        folder.Write("Scenario/002scn.ini",
                     "[General]\r\nName=Two\r\nParentID=1\r\nSensorCount=1\r\n"
                     "[Sensor0]\r\nName=F727\r\n");
        folder.Write("Scenario/003scn.ini",
                     "[General]\r\nName=Loop\r\nSensorCount=1\r\n"
                     "[Sensor0]\r\nName=A\r\nAltSensor=a\r\n");
        folder.Write("Scenario/004scn.ini", "[General]\r\nName=Empty group\r\n");
    }
    void TearDown() override { dmMain = nullptr; }

    TestFolder folder;
    TdmMain dm;
    ScriptedAnswerer answers;
};

}  // namespace

TEST_F(ExperimentChooser, LoadsTheListAndShowsTheTree) {
    dm.Experiments[99];
    TfmExperiment f(nullptr, "Experiments.TXT");
    EXPECT_EQ(f.windowTitle(), "Выбор эксперимента");
    EXPECT_EQ(dm.Experiments.size(), 4u);
    EXPECT_EQ(dm.Experiments.count(99), 0u);
    EXPECT_TRUE(f.sbAdd->isHidden() && f.sbEdit->isHidden() && f.sbDelete->isHidden());
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, "Experiment 3 error: Circular link detected!");
    EXPECT_EQ(answers.Calls()[0].caption, "Ошибка");
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONERROR | MB_LAB_STYLE));

    ASSERT_EQ(f.tvExperiments->topLevelItemCount(), 3);
    EXPECT_EQ(f.tvExperiments->topLevelItem(0)->text(0), "Group");
    EXPECT_EQ(f.tvExperiments->topLevelItem(0)->child(0)->text(0), "Two");
    EXPECT_EQ(f.tvExperiments->topLevelItem(1)->text(0), "Loop");  // no sensors left: a group

    struct Case {
        int id;
        bool ok;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(f.SelectID(c.id));
        f.alExperiment->updateAll();
        EXPECT_EQ(f.acOK->isEnabled(), c.ok);
        EXPECT_EQ(f.SelectedID(), c.id);
    }
}

TEST_F(ExperimentChooser, MissingListFileRaisesAndLeavesTheMapEmpty) {
    dm.Experiments[5];
    EXPECT_THROW(TfmExperiment(nullptr, "none.txt"), EFOpenError);
    EXPECT_TRUE(dm.Experiments.empty());
}

TEST_F(ExperimentChooser, ScriptedChoiceAcceptsOnlyAChoosableNode) {
    struct Case {
        int id;
        int result;
    } cases[] = {{2, QDialog::Accepted}, {1, QDialog::Rejected}, {42, QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TfmExperiment f(nullptr, "experiments.txt");
        TfmExperiment::ScriptChoice(c.id);
        EXPECT_EQ(f.exec(), c.result);
        EXPECT_FALSE(TfmExperiment::ScriptChoicePending());
    }
}

TEST_F(ExperimentChooser, WritersAddRenameAndDelete) {
    TfmExperiment f(nullptr, "experiments.txt");
    answers.Clear();
    answers.Cancel();
    f.sbAddClick();
    EXPECT_EQ(dm.Experiments.size(), 4u);

    answers.AnswerText("Новый опыт");
    f.sbAddClick();
    ASSERT_EQ(dm.Experiments.count(5), 1u);
    EXPECT_EQ(dm.Experiments[5].Name, "Новый опыт");
    EXPECT_EQ(answers.Calls()[1].caption, "Ввод данных");
    EXPECT_EQ(answers.Calls()[1].text, "Введите название эксперимента:");
    EXPECT_EQ(answers.Calls()[1].value, "Новый эксперимент");
    EXPECT_TRUE(folder.Read("experiments.txt")
                    .endsWith("4=.\\scenario\\004scn.ini\r\n5=.\\scenario\\005scn.ini\r\n"));
    TIniFile written(folder.Path("Scenario/005scn.ini"));
    EXPECT_EQ(written.ReadSectionValues("General"),
              QStringList({"ID=5", "ParentID=-1", "Name=Новый опыт", "Visible=1", "SensorCount=0"}));

    ASSERT_TRUE(f.SelectID(5));
    answers.AnswerText("Другое имя");
    f.sbEditClick();
    EXPECT_EQ(dm.Experiments[5].Name, "Другое имя");
    EXPECT_EQ(f.tvExperiments->currentItem()->text(0), "Другое имя");
    EXPECT_EQ(TIniFile(folder.Path("Scenario/005scn.ini")).ReadString("General", "Name", ""), "Другое имя");

    answers.Answer(IDNO);
    f.sbDeleteClick();
    EXPECT_EQ(dm.Experiments.count(5), 1u);
    EXPECT_EQ(answers.Calls().back().text, "Вы действительно хотите удалить эксперимент\r\n'Другое имя'?");
    answers.Answer(IDYES);
    f.sbDeleteClick();
    EXPECT_EQ(dm.Experiments.count(5), 0u);
    EXPECT_FALSE(QFile::exists(folder.Path("Scenario/005scn.ini")));
    EXPECT_TRUE(folder.Read("experiments.txt").endsWith("4=.\\scenario\\004scn.ini\r\n"));
    EXPECT_FALSE(f.SelectID(5));
}

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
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

// A box's text as it reads: without the word joiners that keep its paths on one line.
QString Read(QString shown) {
    return shown.remove(QChar(0x2060));
}

}  // namespace

TEST_F(ExperimentChooser, LoadsTheListAndShowsTheTree) {
    dm.Experiments[99];
    TfmExperiment f(nullptr, "Experiments.TXT");
    EXPECT_EQ(f.windowTitle(), "Выбор эксперимента");
    EXPECT_EQ(dm.Experiments.size(), 3u);  // the broken scenario 3 is left out
    EXPECT_EQ(dm.Experiments.count(99), 0u);
    EXPECT_TRUE(f.sbAdd->isHidden() && f.sbEdit->isHidden() && f.sbDelete->isHidden());
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(Read(answers.Calls()[0].text),
              "experiments.txt, строка 3 (.\\scenario\\003scn.ini): Эксперимент 3: замкнутая цепочка "
              "альтернативных датчиков.");
    EXPECT_EQ(answers.Calls()[0].caption, "Ошибка");
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONERROR | MB_LAB_STYLE));

    // The broken scenario is not offered.
    EXPECT_EQ(dm.Experiments.count(3), 0u);
    EXPECT_FALSE(f.SelectID(3));
    ASSERT_EQ(f.tvExperiments->topLevelItemCount(), 2);
    EXPECT_EQ(f.tvExperiments->topLevelItem(0)->text(0), "Group");
    EXPECT_EQ(f.tvExperiments->topLevelItem(0)->child(0)->text(0), "Two");
    EXPECT_EQ(f.tvExperiments->topLevelItem(1)->text(0), "Empty group");

    struct Case {
        int id;
        bool ok;
    } cases[] = {{1, false}, {2, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(f.SelectID(c.id));
        f.alExperiment->updateAll();
        EXPECT_EQ(f.acOK->isEnabled(), c.ok);
        EXPECT_EQ(f.SelectedID(), c.id);
    }
}

// Every unusable entry of the list is named in one message at each opening; none of them can be
// chosen; of two lines with one id the first that reads without an error is used.
TEST_F(ExperimentChooser, UnusableEntriesAreNamedInOneMessageAndCannotBeChosen) {
    struct Case {
        const char* line;     // the list line
        const char* file;     // the scenario's name in Scenario/
        QByteArray content;   // what it holds
        const char* problem;  // how the message names it; empty when the entry is usable
    } cases[] = {
        {"1=.\\scenario\\001scn.ini", nullptr, {}, ""},
        {"2=.\\scenario\\002scn.ini", nullptr, {}, ""},
        {"garbage",
         nullptr,
         {},
         "experiments.txt, строка 3: \"garbage\" не является строкой вида номер=файл."},
        {"5=.\\scenario\\005scn.ini", "005scn.ini", QByteArray("\x01\xfe[\x93]\x00\x7f=\xff\r\n\x1b", 12),
         "experiments.txt, строка 4 (.\\scenario\\005scn.ini): Эксперимент 5: нет раздела [General]."},
        {"6=.\\scenario\\006scn.ini", "006scn.ini",
         "[General]\r\nName=Cut\r\nSensorCount=2\r\n[Sensor0]\r\nName=F727\r\n[Sen",
         "experiments.txt, строка 5 (.\\scenario\\006scn.ini): Эксперимент 6: нет раздела [Sensor1]."},
        {"7=.\\scenario\\007scn.ini", "007scn.ini", "[General]\r\nName=Minus\r\nSensorCount=-5\r\n",
         "experiments.txt, строка 6 (.\\scenario\\007scn.ini): Эксперимент 7: неверное число датчиков (-5)."},
        {"8=.\\scenario\\008scn.ini", "008scn.ini",
         "[General]\r\nName=Self\r\nParentID=8\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n",
         "experiments.txt, строка 7 (.\\scenario\\008scn.ini): Эксперимент 8: ParentID совпадает с номером "
         "самого эксперимента."},
        {"9=.\\scenario\\009scn.ini", "009scn.ini", "[General]\r\nName=Many\r\nSensorCount=5000\r\n",
         "experiments.txt, строка 8 (.\\scenario\\009scn.ini): Эксперимент 9: слишком много датчиков "
         "(5000)."},
        {"2=.\\scenario\\010scn.ini", "010scn.ini",
         "[General]\r\nName=Later two\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n",
         "experiments.txt, строка 9 (.\\scenario\\010scn.ini): Эксперимент 2: номер повторяется, "
         "используется строка 2."},
        {"11=.\\scenario\\nothere.ini",
         nullptr,
         {},
         "experiments.txt, строка 10: Эксперимент 11: файл \".\\scenario\\nothere.ini\" не найден."},
        {"12=.\\scenario\\012scn.ini", "012scn.ini", "[General]\r\nName=Word\r\nSensorCount=x\r\n",
         "experiments.txt, строка 11 (.\\scenario\\012scn.ini): Эксперимент 12: неверное число датчиков "
         "(x)."},
        {"12=.\\scenario\\013scn.ini", "013scn.ini",
         "[General]\r\nName=Twelve\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n", ""},
    };
    QByteArray list;
    QStringList problems;
    for (const Case& c : cases) {
        list += QByteArray(c.line) + "\r\n";
        if (c.file) folder.Write(QStringLiteral("Scenario/") + c.file, c.content);
        if (*c.problem) problems.append(QString::fromUtf8(c.problem));
    }
    folder.Write("experiments.txt", list);

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        answers.Clear();
        TfmExperiment f(nullptr, "experiments.txt");
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(Read(answers.Calls()[0].text).toStdString(), problems.join("\r\n").toStdString());
        EXPECT_EQ(answers.Calls()[0].caption, "Ошибка");
        EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONERROR | MB_LAB_STYLE));

        std::vector<int> ids;
        for (const auto& [id, e] : dm.Experiments) ids.push_back(id);
        EXPECT_EQ(ids, std::vector<int>({1, 2, 12}));
        EXPECT_EQ(dm.Experiments[2].Name, "Two");
        EXPECT_EQ(dm.Experiments[12].Name, "Twelve");
        for (int id : {5, 6, 7, 8, 9, 11}) EXPECT_FALSE(f.SelectID(id)) << id;
    }
    // Nor can a script choose one.
    answers.Clear();
    TfmExperiment f(nullptr, "experiments.txt");
    TfmExperiment::ScriptChoice(9);
    EXPECT_EQ(f.exec(), QDialog::Rejected);
}

TEST(ExperimentChooserText, ALongListOfProblemsIsCut) {
    QStringList problems;
    for (int i = 1; i <= TfmExperiment::kMaxNamedProblems + 5; ++i) problems.append(QString::number(i));
    const QStringList lines = TfmExperiment::ProblemsText(problems).split("\r\n");
    ASSERT_EQ(lines.size(), TfmExperiment::kMaxNamedProblems + 1);
    EXPECT_EQ(lines.front(), "1");
    EXPECT_EQ(lines[TfmExperiment::kMaxNamedProblems - 1], QString::number(TfmExperiment::kMaxNamedProblems));
    EXPECT_EQ(lines.back(), "... и ещё 5");
    EXPECT_EQ(TfmExperiment::ProblemsText({"a", "b"}), "a\r\nb");
}

TEST_F(ExperimentChooser, MissingListFileRaisesAndLeavesTheMapEmpty) {
    dm.Experiments[5];
    EXPECT_THROW(TfmExperiment(nullptr, "none.txt"), EFOpenError);
    EXPECT_TRUE(dm.Experiments.empty());
}

TEST_F(ExperimentChooser, AListOutsideTheFolderOrNoRegularFileIsRefusedUnread) {
    QTemporaryDir outside;
    const QString outsideList = QDir(outside.path()).filePath(QStringLiteral("experiments.txt"));
    ASSERT_TRUE(WriteFile(outsideList, "1=scn.ini\r\n"));
    ASSERT_TRUE(QFile::link(outsideList, folder.Path(QStringLiteral("link.txt"))));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
    const struct {
        QString name;
        const char* says;
    } cases[] = {
        {QStringLiteral("/dev/zero"), "находится вне папки программы"},
        {outsideList, "находится вне папки программы"},
        {QStringLiteral("link.txt"), "находится вне папки программы"},
        {QStringLiteral("pipe.txt"), "не является обычным файлом"},
    };
    for (const auto& c : cases) {
        dm.Experiments[5];
        try {
            TfmExperiment chooser(nullptr, c.name);
            ADD_FAILURE() << c.name.toStdString();
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.says))) << e.Message().toStdString();
        }
        EXPECT_TRUE(dm.Experiments.empty()) << c.name.toStdString();
    }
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
    EXPECT_EQ(dm.Experiments.size(), 3u);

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

// The hidden edit renames an experiment in the file the list names for it, never in a file of its own
// making; a file the list names outside the program folder is not written.
TEST_F(ExperimentChooser, TheHiddenEditWritesTheFileTheListNames) {
    QTemporaryDir outside;
    const QString outsideFile = QDir(outside.path()).filePath(QStringLiteral("far.ini"));
    ASSERT_TRUE(WriteFile(outsideFile, "[General]\r\nName=Far\r\n"));
    folder.Write("experiments.txt", ("6=.\\scenario\\my lab.ini\r\n7=" + outsideFile + "\r\n").toUtf8());
    folder.Write("Scenario/my lab.ini", "[General]\r\nName=Mine\r\nSensorCount=0\r\n");
    TfmExperiment f(nullptr, "experiments.txt");
    ASSERT_TRUE(f.SelectID(6));
    answers.Clear();
    answers.AnswerText("Renamed");
    f.sbEditClick();
    EXPECT_EQ(TIniFile(folder.Path("Scenario/my lab.ini")).ReadString("General", "Name", ""), "Renamed");
    EXPECT_FALSE(QFile::exists(folder.Path("Scenario/006scn.ini")));
    EXPECT_EQ(dm.Experiments[6].Name, "Renamed");

    ASSERT_TRUE(f.SelectID(7));
    answers.Clear();
    answers.AnswerText("Changed");
    f.sbEditClick();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].kind, DialogCall::Message);
    EXPECT_TRUE(answers.Calls()[0].text.contains("находится вне папки программы"))
        << answers.Calls()[0].text.toStdString();
    EXPECT_EQ(TIniFile(outsideFile).ReadString("General", "Name", ""), "Far");
    EXPECT_FALSE(QFile::exists(folder.Path("Scenario/007scn.ini")));
}

// A list line of many megabytes that names no file is reported in a box of readable length.
TEST_F(ExperimentChooser, AHugeLineIsShownShortened) {
    const QByteArray path = ".\\scenario\\" + QByteArray(15 * 1024 * 1024, 'n') + ".ini";
    folder.Write("experiments.txt", "1=.\\scenario\\001scn.ini\r\n11=" + path + "\r\n");
    TfmExperiment f(nullptr, "experiments.txt");
    ASSERT_EQ(answers.Calls().size(), 1u);
    const QString shown = Read(answers.Calls()[0].text);
    EXPECT_LT(shown.size(), 300);
    EXPECT_TRUE(shown.startsWith("experiments.txt, строка 2: Эксперимент 11: файл \".\\scenario\\nnn"))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("nnn.ini\" не найден."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\u2026")));
}

// A path in the chooser's box is shown whole: no line of the box breaks inside it (Qt's line breaking
// would break ".\scenario\..." after its leading dot, and a folder path after each slash), and the
// text reads as given.
TEST(ExperimentChooserText, APathIsNeverBrokenAcrossLines) {
    const struct {
        const char* text;
        const char* path;  // the path in it, whole
    } cases[] = {
        {"experiments.txt, строка 2: Эксперимент 700: файл \".\\scenario\\missing700.ini\" не найден.",
         ".\\scenario\\missing700.ini"},
        {"experiments.txt, строка 4 (..\\scenario\\005scn.ini): Эксперимент 5: нет раздела [General].",
         "..\\scenario\\005scn.ini"},
        {"Файл \"/home/teacher/Лабораторные/scenario/a-1.ini\" находится вне папки программы.",
         "/home/teacher/Лабораторные/scenario/a-1.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString shown = TfmExperiment::ProblemsText({text});
        EXPECT_EQ(Read(shown), text);
        // The path's place in the shown text, joiners included.
        const QString path = QString::fromUtf8(c.path);
        qsizetype start = -1, end = -1;
        for (qsizetype i = 0, read = 0; i <= shown.size(); ++i) {
            if (read == Read(text).indexOf(path) && start < 0) start = i;
            if (read == Read(text).indexOf(path) + path.size()) {
                end = i;
                break;
            }
            if (i < shown.size() && shown.at(i) != QChar(0x2060)) ++read;
        }
        ASSERT_GE(start, 0);
        ASSERT_GT(end, start);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
        while (breaks.toNextBoundary() != -1)
            EXPECT_FALSE(breaks.position() > start && breaks.position() < end)
                << "a line may break at " << breaks.position() << " inside the path";
    }
    // A text without a path is shown as it is.
    EXPECT_EQ(TfmExperiment::ProblemsText({QStringLiteral("Эксперимент 5: номер повторяется.")}),
              QStringLiteral("Эксперимент 5: номер повторяется."));
}

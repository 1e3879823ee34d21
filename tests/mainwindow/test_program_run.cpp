#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "TestFolder.h"

namespace {

// The real program in a program folder and a runtime folder of its own, with its settings file.
struct ProgramFolder {
    QTemporaryDir folder;
    QTemporaryDir runtime;

    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    void Lay() {
        ASSERT_TRUE(folder.isValid() && runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(LayProgram(QStringLiteral(TARVEL_EXE), Path("tarvel")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVEL_CFG), Path("tarvel.cfg")));
    }

    // Runs it offscreen with the boxes recorded into boxes.txt and the given test variables; it must
    // end by itself, normally and with 0.
    void Run(const std::vector<std::pair<QString, QString>>& variables, const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("TARVEL_TEST_RECORD"), Path("boxes.txt"));
        for (const auto& [name, value] : variables) env.insert(name, value);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.start(Path("tarvel"), arguments);
        ASSERT_TRUE(p.waitForStarted());
        const bool finished = p.waitForFinished(60000);  // a bound, not a measurement
        if (!finished) p.kill();
        ASSERT_TRUE(finished) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

}  // namespace

// Starts the real program on its own program folder and runtime folder, opens chapter 1 from the
// command line and closes it through the close question: No first, then Yes. The program must then
// end by itself.
TEST(Program, CommandLineChapterClosesThroughTheCloseQuestion) {
    ProgramFolder program;
    ASSERT_NO_FATAL_FAILURE(program.Lay());
    ASSERT_NO_FATAL_FAILURE(program.Run({{QStringLiteral("TARVEL_TEST_ANSWERS"), QStringLiteral("7 6")},
                                         {QStringLiteral("TARVEL_TEST_CLOSE_MAIN"), QStringLiteral("2")}},
                                        {QStringLiteral("-ID:1"), QStringLiteral("/LOG")}));
    const QTemporaryDir& folder = program.folder;
    const QString record = program.Path("boxes.txt");

    QFile boxes(record);
    ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(boxes.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QString question =
        QStringLiteral("Выход из программы|53124|Вы действительно хотите выйти из программы?");
    EXPECT_EQ(lines, QStringList({question, question}));

    QFile log(folder.filePath(QStringLiteral("tarvel.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The log is Windows-1251: compare the start and stop lines in that encoding.
    EXPECT_TRUE(text.contains("\xC7\xE0\xEF\xF3\xF1\xEA \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB."));
    EXPECT_TRUE(text.contains("\xCE\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB."));
}

// The scripted run: the program writes what it shows and ends by the script's "quit", asking nothing.
// Each step and its result go to the log. Steps due before the start-up's connection wait for it.
TEST(Program, ScriptedRunWritesItsStateAndQuits) {
    ProgramFolder program;
    ASSERT_NO_FATAL_FAILURE(program.Lay());
    const QTemporaryDir& folder = program.folder;
    const QString record = program.Path("boxes.txt");
    QFile script(folder.filePath(QStringLiteral("script.txt")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "0 check 0\n"
        "10 action acNoSuchAction\n"
        "20 state state.json\n"
        "30 quit\n"
        "40 state late.json\n");
    script.close();

    ASSERT_NO_FATAL_FAILURE(program.Run({{QStringLiteral("TARVEL_TEST_ANSWERS"), QString()},
                                         {QStringLiteral("TARVEL_TEST_SCRIPT"), script.fileName()}},
                                        {QStringLiteral("-ID:1"), QStringLiteral("-LOG")}));

    QFile boxes(record);
    ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
    // The steps wait for the start-up's sensor list, and the start-up finds no device here: its notice
    // is the first box, and quitting asks nothing.
    const QString shown = QString::fromUtf8(boxes.readAll());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Внимание|53030|Измерительные устройства не обнаружены!")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Выход из программы"))) << shown.toStdString();

    QFile stateFile(folder.filePath(QStringLiteral("state.json")));
    ASSERT_TRUE(stateFile.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(stateFile.readAll()).object();
    EXPECT_EQ(state[QStringLiteral("title")].toString(), QStringLiteral("Тарвел. Физика"));
    EXPECT_EQ(state[QStringLiteral("rows")].toArray(), QJsonArray());
    EXPECT_EQ(state[QStringLiteral("windows")].toArray(), QJsonArray());
    // Nothing runs after "quit".
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("late.json"))));

    QFile log(folder.filePath(QStringLiteral("tarvel.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    for (const char* line :
         {"Script: 0 check 0: no such row", "Script: 10 action acNoSuchAction: no such action",
          "Script: 20 state state.json: written", "Script: 30 quit: closing"})
        EXPECT_TRUE(text.contains(line)) << line;
}

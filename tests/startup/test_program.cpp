#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "Cp1251.h"
#include "SingleInstance.h"
#include "TestFolder.h"

// The real executable in a program folder of its own, with its own runtime folder.
namespace {

// How long a wait for the program looks, a bound and not a pace: a sanitized build on a busy machine
// starts several times slower.
constexpr int kBoundMs = 120000;

class Program {
public:
    Program() {
        LayProgram(QStringLiteral(TARVEL_EXE), dir_.Path("tarvel"));
        QFile::copy(QFileInfo(QStringLiteral(TARVEL_EXE)).absolutePath() + "/tarvel.cfg",
                    dir_.Path("tarvel.cfg"));
        QDir().mkpath(dir_.Path("run"));
        QFile::setPermissions(dir_.Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_RUNTIME_DIR", dir_.Path("run"));
        env_.insert("QT_QPA_PLATFORM", "offscreen");
    }
    std::unique_ptr<QProcess> Start(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        p->setProgram(dir_.Path("tarvel"));
        p->setArguments(args);
        p->start();
        return p;
    }
    // Waits (bounded) until the running copy listens for a second start.
    bool WaitListening() {
        const QString socket = dir_.Path("run") + "/" + tSingleInstance::kGuid + ".sock";
        return WaitFor([&] { return QFile::exists(socket); });
    }
    QString Log() { return cp1251::Decode(dir_.Read("tarvel.log")); }
    // Waits (bounded) until the log holds n start lines.
    bool WaitStarts(int n) {
        return WaitFor([&] { return Log().count(" Запуск программы.\r\n") >= n; });
    }

private:
    template <class Condition>
    static bool WaitFor(Condition holds) {
        QElapsedTimer waited;
        waited.start();
        while (!holds()) {
            if (waited.elapsed() >= kBoundMs) return false;
            QThread::msleep(20);
        }
        return true;
    }

    TestFolder dir_;
    QProcessEnvironment env_;
};

}  // namespace

TEST(Program, RunsAsOneInstanceAndSurvivesAKilledOwner) {
    Program program;
    auto first = program.Start({"-LOG"});
    ASSERT_TRUE(first->waitForStarted(kBoundMs));
    ASSERT_TRUE(program.WaitListening());
    ASSERT_TRUE(program.WaitStarts(1));  // the lock comes before the log's first line
    const QString logBefore = program.Log();

    auto second = program.Start({"-LOG"});
    ASSERT_TRUE(second->waitForFinished(kBoundMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(program.Log(), logBefore);  // the second copy writes nothing

    ::kill(pid_t(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(kBoundMs));

    auto third = program.Start({"-LOG"});
    ASSERT_TRUE(third->waitForStarted(kBoundMs));
    EXPECT_TRUE(program.WaitStarts(2));  // it runs: the dead copy's lock died with it
    EXPECT_EQ(third->state(), QProcess::Running);
    third->kill();
    third->waitForFinished(10000);
}

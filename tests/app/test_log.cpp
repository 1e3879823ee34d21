/*
 * Checks the program log: lines appear only when the log switch is among the program's arguments,
 * each with a local time stamp in front and a CR LF behind. Each test that opens a log file sets
 * the arguments first, then builds the log in a temporary folder and compares the decoded bytes on
 * disk. WriteLine may leave its lines waiting, so the tests read the file after a Flush, a
 * WriteText or the end of the log's scope.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <chrono>
#include <thread>

#include "AppParams.h"
#include "Cp1251.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "TestFolder.h"

namespace {
// The arguments belong to one shared instance, so the destructor empties them again; otherwise a
// switch set here would still be on in the next test.
struct Switches {
    explicit Switches(const QStringList& args) { tAppParams::GetInstance().SetArguments(args); }
    ~Switches() { tAppParams::GetInstance().SetArguments({}); }
};
const QRegularExpression kStamped(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3} )");
}  // namespace

TEST(LogFile, WithoutTheSwitchNothingIsWritten) {
    TestFolder dir;
    Switches none({});
    tLogFile log(dir.Path("tarvel.log"));
    log.WriteLine("Запуск программы.");
    EXPECT_FALSE(QFile::exists(dir.Path("tarvel.log")));
}

TEST(LogFile, StampsNameTheLocalTimeToTheMillisecond) {
    // Stamps taken across second changes, in this thread and another: each names the local time it
    // was taken at, between the clock readings around it.
    auto check = [] {
        int seconds = 0;
        QDateTime last;
        // 3000 rounds of at least 0.7 ms last 2.1 s or more, enough to cross two second changes;
        // the loop normally stops at the second one.
        for (int i = 0; i < 3000 && seconds < 2; ++i) {
            const QDateTime before = QDateTime::currentDateTime();
            const QString stamp = tLogFile::TimeStamp();
            const QDateTime after = QDateTime::currentDateTime();
            const QDateTime at = QDateTime::fromString(stamp, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
            ASSERT_TRUE(at.isValid()) << stamp.toStdString();
            EXPECT_LE(before, at) << stamp.toStdString();
            EXPECT_LE(at, after) << stamp.toStdString();
            if (last.isValid() && at.time().second() != last.time().second()) ++seconds;
            last = at;
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
        EXPECT_EQ(seconds, 2);
    };
    std::thread other(check);
    check();
    other.join();
}

TEST(LogFile, AppendsStampedWindowsLines) {
    TestFolder dir;
    dir.Write("tarvel.log", "old line\r\n");
    Switches log_({"/log"});
    {
        tLogFile log(dir.Path("tarvel.log"));
        log.WriteLine("Запуск программы.");
        // The text's own CR LF is kept and the log adds another, so the file ends in two breaks
        // and the split gives five parts, the last two empty.
        log.WriteLine(QStringLiteral("Остановка программы.\r\n"));
    }
    const QStringList lines = cp1251::Decode(dir.Read("tarvel.log")).split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "old line");
    EXPECT_TRUE(kStamped.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" Запуск программы."));
    EXPECT_TRUE(lines[2].endsWith(" Остановка программы."));
    EXPECT_EQ(lines[3], "");  // the closing line leaves an empty line behind it
    EXPECT_EQ(lines[4], "");
}

TEST(LogFile, ThreadsWriteWholeLines) {
    TestFolder dir;
    Switches log_({"-LOG"});
    {
        tLogFile log(dir.Path("tarvel.log"));
        auto writer = [&log](QString text) {
            for (int i = 0; i < 500; ++i) log.WriteLine(text);
        };
        // One text is Latin and the other Cyrillic, so a line mixed from both threads would equal
        // neither.
        std::thread a(writer, QString(200, u'a')), b(writer, QString(200, u'б'));
        a.join();
        b.join();
    }
    const QStringList lines = cp1251::Decode(dir.Read("tarvel.log")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1000);
    for (const QString& l : lines) {
        ASSERT_TRUE(kStamped.match(l).hasMatch());
        // The stamp takes 23 characters and the blank after it one, so the text starts at 24.
        const QString text = l.mid(24);
        ASSERT_TRUE(text == QString(200, u'a') || text == QString(200, u'б'));
    }
}

TEST(LogFile, WaitingLinesGoOutInOrderOnFlushTextAndClose) {
    TestFolder dir;
    Switches log_({"-LOG"});
    // Reads the file anew at each call, so it shows what has reached the disk while the log is
    // still open.
    auto lines = [&] { return cp1251::Decode(dir.Read("tarvel.log")).split("\r\n", Qt::SkipEmptyParts); };
    {
        tLogFile log(dir.Path("tarvel.log"));
        log.WriteLine("первая");
        log.Flush();  // as before a message box
        ASSERT_EQ(lines().size(), 1);
        EXPECT_TRUE(lines()[0].endsWith(" первая"));
        // A block larger than one write, then text written as it is: the text comes after the lines.
        for (int i = 0; i < 2000; ++i) log.WriteLine(QString::number(i) + QString(100, u'ж'));
        log.WriteText("как есть\r\n");
        // One flushed line, 2000 numbered ones and the raw text make 2002.
        ASSERT_EQ(lines().size(), 2002);
        EXPECT_EQ(lines().last(), "как есть");
        log.WriteLine("последняя");
    }
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 2003);
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(all[i + 1].endsWith(" " + QString::number(i) + QString(100, u'ж')));
    EXPECT_TRUE(all.last().endsWith(" последняя"));  // written when the log closes
}

TEST(LogFile, OpenFailuresRaiseAndWriteFailuresDoNot) {
    TestFolder dir;
    Switches log_({"-LOG"});
    EXPECT_THROW(tLogFile(dir.Path("no/such/folder/tarvel.log")), Exception);
    {
        tLogFile first(dir.Path("tarvel.log"));
        // The first log must still be open here, since it is what makes the second fail.
        EXPECT_THROW(tLogFile second(dir.Path("tarvel.log")), Exception);  // another writer holds it
    }
    // A full disk: the line is dropped, the caller (a measurement thread) goes on.
    tLogFile full("/dev/full");
    EXPECT_NO_THROW(full.WriteLine("x"));
    // Unlike WriteLine, WriteText reports the failed write to its caller.
    EXPECT_THROW(full.WriteText("x\r\n"), EStreamError);
}

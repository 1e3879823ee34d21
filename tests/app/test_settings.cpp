#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <thread>

#include "Cp1251.h"
#include "Exceptions.h"
#include "Settings.h"
#include "TestFolder.h"
#include "TextFile.h"

TEST(Settings, WholeFileLookupRules) {
    tSettings s(TestData("app/program.cfg"), false);
    s.Load();
    EXPECT_EQ(s.GetSettingByName("timeout"), "5000");  // any case, first line wins
    EXPECT_EQ(s.GetSettingByName("Empty"), "");
    EXPECT_EQ(s.IndexOfName("Empty"), 2);
    EXPECT_EQ(s.GetSettingByName("Eq"), "a=b");
    EXPECT_EQ(s.GetSettingByName("Spaced"), "");  // the blank belongs to the name
    EXPECT_EQ(s.GetSettingByName("Spaced "), " v");
    EXPECT_EQ(s.GetSettingByName("name only"), "");
    EXPECT_EQ(s.GetSettingByName("Ключ"), "Значение");
    EXPECT_EQ(s.GetCount(), 7);
    EXPECT_EQ(s.GetNameByIndex(5), "TIMEOUT");
    EXPECT_EQ(s.GetSettingByIndex(5), "5000");  // looked up by name: the first equal name answers
    EXPECT_THROW(s.GetNameByIndex(7), EListError);
    EXPECT_EQ(SettingInt(s, "Timeout", 1), 5000);
    EXPECT_EQ(SettingInt(s, "Eq", 9), 9);
}

// Numbers read as the device keys are written: a leading zero is no octal prefix.
TEST(Settings, NumbersAreDecimalOrMarkedHexadecimal) {
    const struct {
        const char* text;
        int expected;  // -99: not a number, the default answers
    } cases[] = {
        {"0500", 500},  {"500", 500},   {" 0500 ", 500},      {"-0500", -500}, {"$1F4", 500},
        {"0x1F4", 500}, {"0X1f4", 500}, {"$ffe0", 65504},     {"010", 10},     {"08", 8},
        {"", -99},      {"abc", -99},   {"0x", -99},          {"$", -99},      {"1F4", -99},
        {"0b101", -99}, {"5.0", -99},   {"99999999999", -99},
    };
    for (const auto& c : cases) {
        tSettings s(false);
        s.SetSettingByName("CheckBluetoothTimeout", QString::fromLatin1(c.text));
        EXPECT_EQ(SettingInt(s, "CheckBluetoothTimeout", -99), c.expected) << c.text;
    }
}

TEST(Settings, SetAndAddDifferOnEmptyValues) {
    tSettings s(true);
    s.SetSettingByName("A", "1");
    s.SetSettingByName("b", "2");
    s.SetSettingByName("a", "3");
    EXPECT_EQ(s.Lines(), QStringList({"A=3", "b=2"}));
    s.SetSettingByName("A", "");
    EXPECT_EQ(s.Lines(), QStringList({"b=2"}));
    EXPECT_EQ(s.AddName("c", ""), 1);
    EXPECT_EQ(s.AddName("B", ""), 0);
    EXPECT_EQ(s.Lines(), QStringList({"b=", "c="}));
    s.SetSettingByIndex(1, "x");
    EXPECT_EQ(s.GetSettingByName("C"), "x");
}

TEST(Settings, MissingFileRaisesString1004AndChangesNothing) {
    TestFolder dir;
    tSettings s(dir.Path("absent.cfg"), false);
    s.SetSettingByName("Keep", "1");
    try {
        s.Load();
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Невозможно прочитать настройки из '" + dir.Path("absent.cfg") +
                                   "'.\r\nПричина: Файл не найден.");
    }
    EXPECT_THROW(s.Load(dir.Path("other.cfg")), EFOpenError);
    EXPECT_EQ(s.GetFileName(), dir.Path("absent.cfg"));
    EXPECT_EQ(s.GetSettingByName("Keep"), "1");
}

// The settings files are read whole: one that is no regular file (a pipe would never answer, a device
// never end) or that is larger than the bound is refused unread, with an error naming it, and the
// settings stay as they were. Both forms: the program settings file and a section of the window file.
TEST(Settings, OnlyARegularFileWithinTheBoundIsRead) {
    TestFolder dir;
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.Path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.Path("zero")));
    ASSERT_TRUE(QDir().mkpath(dir.Path("folder")));
    QFile huge(dir.Path("huge"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(tSettings::kMaxBytes + 1));  // sparse: nothing is written
    huge.close();
    // Binary bytes after a section: more of its lines than not hold control characters.
    dir.Write("binary", QByteArray("[Датчик]\r\nA=1\r\n") + QByteArray("\x00\x01\xff\x1b\n\x02\r\n\x03\n\x04", 11));
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"huge", "больше 16777216 байт (16777217 байт)"},
        {"binary", "не является текстовым файлом и не будет открыт."},
        {"pipe", "не является обычным файлом"},
        {"zero", "не является обычным файлом"},
        {"folder", "не является обычным файлом"},
    };
    for (const auto& c : cases) {
        for (const QString& section : {QString(), QStringLiteral("Датчик")}) {
            SCOPED_TRACE(std::string(c.file) + " [" + section.toStdString() + "]");
            const QString file = dir.Path(QString::fromLatin1(c.file));
            tSettings s(file, section, false);
            s.SetSettingByName("Keep", "1");
            try {
                s.Load();
                ADD_FAILURE() << "read";
            } catch (const EFOpenError& e) {
                EXPECT_TRUE(e.Message().contains("\"" + file + "\"")) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.says))) << e.Message().toStdString();
            }
            EXPECT_EQ(s.Lines(), QStringList({"Keep=1"}));
        }
    }
    // Up to the bound the file is read: the helper every reader uses, with a small bound.
    dir.Write("small", "A=1\r\n");
    EXPECT_EQ(textfile::ReadBounded(dir.Path("small"), 5), QByteArray("A=1\r\n"));
    EXPECT_THROW(textfile::ReadBounded(dir.Path("small"), 4), EFOpenError);
}

TEST(Settings, WholeFileSaveWritesWindowsTextAndRecordsTheName) {
    TestFolder dir;
    tSettings s(TestData("app/program.cfg"), false);
    s.Load();
    s.SetSettingByName("LanguageID", "1049");
    s.Save(dir.Path("out.cfg"));
    EXPECT_EQ(s.GetFileName(), dir.Path("out.cfg"));
    QFile original(TestData("app/program.cfg"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(dir.Read("out.cfg"), original.readAll() + "LanguageID=1049\r\n");
}

// A write of the program changes only the names it set since its file was read or last written: a
// line edited by hand between two writes stays, as do comments and every other line; a name the
// program removed goes. Both forms, the program settings file and a section of the window file.
TEST(Settings, AWriteKeepsWhatWasEditedByHandMeanwhile) {
    TestFolder dir;
    dir.Write("tarvel.cfg", "Timeout=300\r\n; by hand\r\nUseFTDI=1\r\nLanguageID=1049\r\n");
    tSettings program(dir.Path("tarvel.cfg"), false);
    program.Load();
    program.SetSettingByName("LanguageID", "1033");
    program.Save();
    EXPECT_EQ(dir.Read("tarvel.cfg"), "Timeout=300\r\n; by hand\r\nUseFTDI=1\r\nLanguageID=1033\r\n");
    dir.Write("tarvel.cfg",
              "Timeout=900\r\n; by hand\r\nUseFTDI=1\r\nLanguageID=1033\r\nExperimentsListFile1=e.txt\r\n");
    program.SetSettingByName("languageid", "1049");
    program.SetSettingByName("UseFTDI", "");
    program.Save();
    EXPECT_EQ(dir.Read("tarvel.cfg"),
              "Timeout=900\r\n; by hand\r\nLanguageID=1049\r\nExperimentsListFile1=e.txt\r\n");
    // Nothing set since: the file stays as the hand left it.
    dir.Write("tarvel.cfg", "Timeout=100\r\n");
    program.Save();
    EXPECT_EQ(dir.Read("tarvel.cfg"), "Timeout=100\r\n");

    dir.Write("tarvel.ini", "[G747_1]\r\nFreq=100\r\nMinX=0\r\n[F727_2]\r\nFreq=10\r\n");
    tSettings window(dir.Path("tarvel.ini"), "G747_1", false);
    window.Load();
    window.SetSettingByName("Freq", "200");
    window.Save();
    dir.Write("tarvel.ini", "[G747_1]\r\nFreq=200\r\nMinX=7\r\n[F727_2]\r\nFreq=20\r\n");
    window.SetSettingByName("Freq", "300");
    window.Save();
    EXPECT_EQ(dir.Read("tarvel.ini"), "[G747_1]\r\nFreq=300\r\nMinX=7\r\n[F727_2]\r\nFreq=20\r\n");
}

// A name edited by hand with capitals of its own keeps them through the program's writes, whichever
// spelling the program sets it by, and reads back as written; a name new to the file is written as
// the program spells it. Both forms, merged into the file as it stands and written whole.
TEST(Settings, ANameKeepsItsSpellingThroughAWrite) {
    TestFolder dir;
    dir.Write("tarvel.cfg", "languageId=1049\r\nTIMEOUT=300\r\n");
    tSettings program(dir.Path("tarvel.cfg"), false);
    program.Load();
    program.SetSettingByName("LanguageID", "1033");
    program.AddName("Timeout", "500");
    program.SetSettingByName("Latency", "16");
    EXPECT_EQ(program.Lines(), QStringList({"languageId=1033", "TIMEOUT=500", "Latency=16"}));
    program.Save();
    EXPECT_EQ(dir.Read("tarvel.cfg"), "languageId=1033\r\nTIMEOUT=500\r\nLatency=16\r\n");
    program.Save(dir.Path("copy.cfg"));
    EXPECT_EQ(dir.Read("copy.cfg"), "languageId=1033\r\nTIMEOUT=500\r\nLatency=16\r\n");
    tSettings again(dir.Path("tarvel.cfg"), false);
    again.Load();
    EXPECT_EQ(again.GetNameByIndex(0), "languageId");
    EXPECT_EQ(again.GetSettingByName("LanguageID"), "1033");

    dir.Write("tarvel.ini", "[G747_1]\r\nfreq=100\r\nMINX=0\r\n[F727_2]\r\nFreq=10\r\n");
    tSettings window(dir.Path("tarvel.ini"), "G747_1", false);
    window.Load();
    window.SetSettingByName("Freq", "200");
    window.SetSettingByName("DeltaX", "5");
    window.Save();
    EXPECT_EQ(dir.Read("tarvel.ini"),
              "[G747_1]\r\nfreq=200\r\nMINX=0\r\nDeltaX=5\r\n[F727_2]\r\nFreq=10\r\n");
    window.Save(dir.Path("other.ini"));
    EXPECT_EQ(dir.Read("other.ini"), "[G747_1]\r\nfreq=200\r\nMINX=0\r\nDeltaX=5\r\n");
    tSettings read(dir.Path("tarvel.ini"), "G747_1", false);
    read.Load();
    EXPECT_EQ(read.Lines(), QStringList({"freq=200", "MINX=0", "DeltaX=5"}));
}

TEST(Settings, AFailedSaveLeavesTheOldFileWhole) {
    TestFolder dir;
    dir.Write("keep.cfg", "A=1\r\n");
    tSettings s(dir.Path("keep.cfg"), false);
    s.Load();
    s.SetSettingByName("A", QString(4096, u'x'));
    // A file size limit makes the write fail half way, as a full disk would.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(s.Save(), EStreamError);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(dir.Read("keep.cfg"), "A=1\r\n");
}

TEST(Settings, SectionForm) {
    TestFolder dir;
    dir.Write("w.ini", cp1251::Encode("[Датчик 1]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\n[Other]\r\nA=9\r\n"));
    tSettings s(dir.Path("w.ini"), "датчик 1", false);
    s.Load();
    EXPECT_EQ(s.Lines(), QStringList({"A=1", "B=2", "C=3", "D=4"}));

    tSettings absent(dir.Path("w.ini"), "Nothing", false);
    absent.Load();
    EXPECT_EQ(absent.GetCount(), 0);

    tSettings fresh(dir.Path("w.ini"), "Датчик 1", false);
    fresh.SetSettingByName("B", "20");
    fresh.SetSettingByName("C", "30");
    fresh.SetSettingByName("E", "50");
    fresh.Save();
    EXPECT_EQ(cp1251::Decode(dir.Read("w.ini")),
              "[Датчик 1]\r\nA=1\r\nB=20\r\nC=30\r\nD=4\r\nE=50\r\n[Other]\r\nA=9\r\n");
}

TEST(Settings, AssignToCopiesAndSelfAssignmentReturns) {
    tSettings a("f.cfg", "Sec", true), b(true);
    a.SetSettingByName("X", "1");
    a.AssignTo(&b);
    EXPECT_EQ(b.GetSection(), "Sec");
    EXPECT_EQ(b.GetFileName(), "f.cfg");
    EXPECT_EQ(b.Lines(), QStringList({"X=1"}));
    a.AssignTo(&a);  // must not deadlock on its own lock
    EXPECT_EQ(a.GetCount(), 1);
}

TEST(Settings, ThreadSafeObjectTakesConcurrentReadersAndWriters) {
    tSettings s(true);
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) s.SetSettingByName(QString("K%1").arg(i % 50), QString::number(i));
    });
    int seen = 0;
    for (int i = 0; i < 2000; ++i) seen += s.GetSettingByName("K1").isEmpty() ? 0 : 1;
    writer.join();
    EXPECT_EQ(s.GetCount(), 50);
    EXPECT_GE(seen, 0);
}

// A file read as text is the text its bytes decode to, read in place in the text's own memory: empty,
// short, Cyrillic at every place of a block, longer than a block; with the same refusals.
TEST(TextFile, TextIsWhatItsBytesDecodeTo) {
    TestFolder dir;
    QByteArray mixed;
    for (int i = 0; i < 300; ++i)
        mixed += i % 19 == 0 ? cp1251::Encode(QStringLiteral("Ёж №")) : QByteArray(1, char('a' + i % 26));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("A=1\r\n"), cp1251::Encode(QStringLiteral("Имя=Опыт\r\n")), mixed,
          QByteArray(4096, 'x') + '\xff'}) {
        dir.Write("t", bytes);
        const QString text = textfile::ReadBoundedCp1251(dir.Path("t"), bytes.size());
        EXPECT_EQ(text, cp1251::Decode(bytes));
        EXPECT_FALSE(text.isNull());
        if (!bytes.isEmpty()) {
            EXPECT_THROW(textfile::ReadBoundedCp1251(dir.Path("t"), bytes.size() - 1), EFOpenError);
        }
    }
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.Path("pipe")).constData(), 0600), 0);
    EXPECT_THROW(textfile::ReadBoundedCp1251(dir.Path("pipe"), -1), EFOpenError);
    EXPECT_THROW(textfile::ReadBoundedCp1251(dir.Path("missing"), -1), EFOpenError);
}

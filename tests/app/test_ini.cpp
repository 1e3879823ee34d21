#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>

#include "Cp1251.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Sanitizers.h"
#include "Settings.h"
#include "SmallDevice.h"
#include "TestFolder.h"

TEST(IniFile, ReadsWithTheProfileRules) {
    TIniFile ini(TestData("app/profile.ini"));
    EXPECT_EQ(ini.ReadString("GENERAL", "name", ""), "Первый");  // trimmed, Windows-1251, first wins
    EXPECT_EQ(ini.ReadString("General", "Quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadInteger("General", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("General", "Name", 7), 7);
    EXPECT_EQ(ini.ReadString("Missing", "Name", "def"), "def");
    EXPECT_EQ(ini.ReadSection("General"), QStringList({"Name", "name", "Quoted", "Hex"}));
    EXPECT_EQ(ini.ReadSectionValues("Other"), QStringList({"Key=1"}));
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_FALSE(ini.ReadSection("Other").contains("Name"));
}

TEST(IniFile, WritesKeepEveryOtherLine) {
    TestFolder dir;
    QFile::copy(TestData("app/profile.ini"), dir.Path("p.ini"));
    QFile::setPermissions(dir.Path("p.ini"), QFile::ReadOwner | QFile::WriteOwner);
    {
        TIniFile ini(dir.Path("p.ini"));
        ini.WriteString("general", "NAME", "Новое");
        ini.WriteString("General", "Added", "x");
        ini.WriteString("New]\r\nSection", "k", "v");
        ini.DeleteKey("Other", "Key");
    }
    const QString text = cp1251::Decode(dir.Read("p.ini"));
    EXPECT_EQ(
        text,
        "; comment line\r\n[General]\r\nName=Новое\r\nname=second\r\nQuoted=\"  spaced  \"\r\nHex=0x1F\r\n"
        "Added=x\r\n\r\n[general]\r\nName=shadowed\r\n[Other]\r\n[New_  Section]\r\nk=v\r\n");
    TIniFile again(dir.Path("p.ini"));
    EXPECT_EQ(again.ReadString("New_  Section", "k", ""), "v");
}

// A write that cannot be saved (a scenario on a full device, in a missing folder) names the file and
// the reason in Russian, and an older file stays as it was.
TEST(IniFile, AFailedWriteNamesTheFileAndTheReason) {
    TestFolder dir;
    const QString missing = dir.Path("missing/scenario.ini");
    TIniFile fresh(missing);
    try {
        fresh.WriteString("General", "Name", "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Невозможно создать файл \"%1\". Файл или папка не найдены.").arg(missing));
    }

    SmallDevice device;
    const QString full = device.Path(QStringLiteral("scenario.ini"));
    const QByteArray old = "[General]\r\nName=old\r\n";
    {
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    device.Fill();
    TIniFile ini(full);
    try {
        ini.WriteString("General", "Name", QString(20000, u'x'));
        ADD_FAILURE() << "written on a full device";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Ошибка записи в файл \"%1\". Нет свободного места на устройстве.").arg(full));
    }
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}

// A window's section is named after its caption and serial number, which may hold ']' or a line
// break: the name it writes must be the name it reads back, also after a second write.
TEST(IniFile, SectionNamesAreLookedUpAsTheyAreWritten) {
    TestFolder dir;
    const QString name = QStringLiteral("T045_00]01\r\n2");
    {
        TIniFile ini(dir.Path("w.ini"));
        ini.WriteString(name, "Freq", "1000");
        ini.WriteString(name, "MinX", "5");
    }
    TIniFile ini(dir.Path("w.ini"));
    EXPECT_EQ(ini.ReadString(name, "Freq", ""), "1000");
    EXPECT_TRUE(ini.SectionExists(name));
    EXPECT_EQ(ini.ReadSectionValues(name), QStringList({"Freq=1000", "MinX=5"}));
    EXPECT_EQ(ini.ReadSections().size(), 1);
}

// A sensor's serial number may hold any control character (a reply damaged on the line): the window
// section named after it is written so that the file stays text, read back under the same name with
// its values (keys and values holding one too), and the file's other sections stay readable. A name
// valid before keeps its bytes.
TEST(IniFile, ASerialNumberWithAControlCharacterNamesASectionThatReadsBack) {
    TestFolder dir;
    const QString file = dir.Path("tarvel.ini");
    dir.Write("tarvel.ini", "[T045_0042]\r\nFreq=10\r\n");
    for (char16_t c = 0; c < 0x20; ++c) {
        SCOPED_TRACE(int(c));
        const QString section = QStringLiteral("F727_0000") + QChar(c) + QStringLiteral("11");
        const QString key = QStringLiteral("Na") + QChar(c) + QStringLiteral("me");
        const QString value = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        {
            tSettings window(file, section, false);
            window.SetSettingByName("Freq", "1000");
            window.SetSettingByName(key, value);
            window.Save();
        }
        EXPECT_TRUE(TIniFile::IsText(cp1251::Decode(dir.Read("tarvel.ini"))));
        tSettings again(file, section, false);
        ASSERT_NO_THROW(again.Load());
        EXPECT_EQ(again.GetSettingByName("Freq"), "1000");
        // A value's control character reads as its escape; tab, form feed and the end-of-file mark
        // were text before and stay as they are.
        const bool text = c == u'\t' || c == u'\f' || c == 0x1A;
        EXPECT_EQ(TIniFile(file).ReadString(section, key, "-").size(), text ? 3 : 6);
        tSettings other(file, "T045_0042", false);
        ASSERT_NO_THROW(other.Load());
        EXPECT_EQ(other.GetSettingByName("Freq"), "10");
    }
    // The first section and one for each character, CR and LF naming the same one as a blank does.
    EXPECT_EQ(TIniFile(file).ReadSections().size(), 32);
    EXPECT_TRUE(cp1251::Decode(dir.Read("tarvel.ini"))
                    .contains(QStringLiteral("[F727_0000\\x0111]\r\nFreq=1000\r\nNa\\x01me=a\\x01b\r\n")));
    // Names without a control character are written as they always were.
    TIniFile plain(dir.Path("plain.ini"));
    plain.WriteString("V347_ 12\t34\\x01", "Key", "va\\lue");
    EXPECT_EQ(dir.Read("plain.ini"), QByteArray("[V347_ 12\t34\\x01]\r\nKey=va\\lue\r\n"));
}

// A window settings file with lines that hold a control character (written by an earlier version
// from a device's reply, or damaged) loses no other line: every other sensor's section is read and
// saved again, and the section named with the character is found under its name, its header written
// back escaped. A file of binary bytes is still refused and left as it is.
TEST(IniFile, ABadLineCostsNoOtherLine) {
    TestFolder dir;
    const QString file = dir.Path("tarvel.ini");
    dir.Write("tarvel.ini", QByteArray("[T045_0042]\r\nFreq=10\r\n[F727_0000\x01"
                                       "11]\r\nFreq=20\r\n[V347_7]\r\nMin\x02X=1\r\nFreq=30\r\n"));
    const struct {
        QString section;
        const char* freq;
    } cases[] = {{QStringLiteral("T045_0042"), "10"},
                 {QStringLiteral("F727_0000") + QChar(1) + QStringLiteral("11"), "20"},
                 {QStringLiteral("V347_7"), "30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        tSettings window(file, c.section, false);
        ASSERT_NO_THROW(window.Load());
        EXPECT_EQ(window.GetSettingByName("Freq"), c.freq);
    }
    tSettings save(file, "T045_0042", false);
    save.SetSettingByName("Freq", "11");
    ASSERT_NO_THROW(save.Save());
    EXPECT_EQ(cp1251::Decode(dir.Read("tarvel.ini")),
              "[T045_0042]\r\nFreq=11\r\n[F727_0000\\x0111]\r\nFreq=20\r\n[V347_7]\r\nMin\x02X=1\r\nFreq=30\r\n");

    QByteArray garbage;
    for (int i = 0; i < 512; ++i) garbage += char((i * 37 + 11) % 256);
    dir.Write("binary.ini", garbage);
    tSettings binary(dir.Path("binary.ini"), "T045_0042", false);
    EXPECT_THROW(binary.Load(), EFOpenError);
    binary.SetSettingByName("Freq", "1");
    EXPECT_THROW(binary.Save(), EFOpenError);
    EXPECT_EQ(dir.Read("binary.ini"), garbage);
}

// A batch writes the file once, with the bytes the same writes one by one leave: replaced, added and
// deleted keys, a key added after another added one, a shadowed section, a new section and a key
// deleted and written again. Until the commit the file is untouched; a batch left without commit changes
// nothing.
TEST(IniFile, BatchWritesTheBytesOfSingleWrites) {
    const auto edit = [](TIniFile& ini) {
        ini.WriteString("general", "NAME", "Новое");
        ini.WriteString("General", "Added", "x");
        ini.WriteString("General", "Added2", "y");
        ini.WriteString("GENERAL", "added", "z");
        ini.WriteString("Other", "a=b", "c");
        ini.WriteString("Table", "Data0", "\"1,2,\"");
        ini.WriteString("Table", "Data1", "\"3,4,\"");
        ini.DeleteKey("General", "Quoted");
        ini.WriteString("General", "Quoted", "back");
        ini.DeleteKey("Other", "Key");
        ini.WriteString("other", "Key", "2");
    };
    TestFolder dir;
    for (const char* name : {"one.ini", "batch.ini", "left.ini"}) {
        QFile::copy(TestData("app/profile.ini"), dir.Path(name));
        QFile::setPermissions(dir.Path(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    const QByteArray original = dir.Read("batch.ini");
    {
        TIniFile ini(dir.Path("one.ini"));
        edit(ini);
    }
    {
        TIniFile ini(dir.Path("batch.ini"));
        TIniFile::Batch batch(ini);
        edit(ini);
        EXPECT_EQ(dir.Read("batch.ini"), original);
        EXPECT_EQ(ini.ReadString("Table", "data1", ""), "3,4,");
        batch.Commit();
    }
    EXPECT_EQ(dir.Read("batch.ini"), dir.Read("one.ini"));
    EXPECT_NE(dir.Read("batch.ini"), original);

    TIniFile left(dir.Path("left.ini"));
    {
        TIniFile::Batch batch(left);
        edit(left);
    }
    EXPECT_EQ(dir.Read("left.ini"), original);
    EXPECT_EQ(left.ReadString("General", "Added", "none"), "none");
}

// A section's lines are the file's lines whatever ends them (CR LF, LF, CR or a mix), with empty lines
// between them, a last line without a break and letters above the lower 128 codes, in a short section
// (its lines copied) and in a long one (its lines parts of the file's one decoded text). The lines
// outlive the file object, each ends in a zero as a text of its own does, and changing one changes no
// other.
TEST(IniFile, SectionLinesAreTheFilesLinesWhateverEndsThem) {
    struct Case {
        const char* name;
        QByteArray (*breakAfter)(int line);
        bool lastBreak;
    };
    const Case cases[] = {
        {"CR LF", [](int) { return QByteArray("\r\n"); }, true},
        {"LF", [](int) { return QByteArray("\n"); }, true},
        {"CR", [](int) { return QByteArray("\r"); }, true},
        {"mixed", [](int i) { return QByteArray(i % 3 == 0   ? "\r\n"
                                                : i % 3 == 1 ? "\n"
                                                             : "\r"); }, true},
        {"CR LF, no last break", [](int) { return QByteArray("\r\n"); }, false},
        {"CR, no last break", [](int) { return QByteArray("\r"); }, false},
    };
    for (const Case& c : cases)
        for (const int rows : {3, 5000}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << rows << " rows");
            QStringList expected;
            QStringList written{"[General]", "Name=Опыт №1", "", "[Table]", "FieldCount=2"};
            for (int i = 0; i < rows; ++i) {
                // Cyrillic at every place of a 16-character block, now and then an empty line.
                const QString row =
                    QStringLiteral("Data%1=%2Температура %3").arg(i).arg(QString(i % 17, u'x')).arg(i);
                expected.append(row);
                written.append(row);
                if (i % 7 == 0) written.append(QString());
            }
            written.append("[After]");
            written.append("Last=ёЁ");
            QByteArray bytes;
            for (int i = 0; i < written.size(); ++i) {
                bytes += cp1251::Encode(written[i]);
                if (c.lastBreak || i + 1 < written.size()) bytes += c.breakAfter(i);
            }
            TestFolder dir;
            dir.Write("s.ini", bytes);
            QStringList table, general;
            QString last;
            {
                const TIniFile ini(dir.Path("s.ini"));
                table = ini.ReadSectionValues("Table");
                general = ini.ReadSectionValues("General");
                last = ini.ReadString("After", "Last", "");
                EXPECT_EQ(ini.ReadString("Table", QStringLiteral("Data%1").arg(rows - 1), ""),
                          expected.back().mid(expected.back().indexOf(u'=') + 1));
            }
            expected.prepend("FieldCount=2");
            EXPECT_EQ(table.size(), expected.size());
            for (qsizetype i = 0; i < std::min(table.size(), expected.size()); ++i)
                ASSERT_EQ(table[i], expected[i]) << "line " << i;
            EXPECT_EQ(general, QStringList({"Name=Опыт №1"}));
            EXPECT_EQ(last, "ёЁ");
            for (const QString& line : std::as_const(table))
                ASSERT_EQ(line.utf16()[line.size()], 0) << line.toStdString();
            QString& first = table[1];
            first += QStringLiteral("-changed");
            EXPECT_EQ(table[1], expected[1] + "-changed");
            EXPECT_EQ(table[2], expected[2]);
        }
}

// A section's header may stand after blanks of any kind (the text is trimmed as a whole); a line that
// begins with anything else is no header, and only CR and LF end a line, never another control.
TEST(IniFile, AHeaderIsALineOfBracketsAfterAnyBlank) {
    TestFolder dir;
    QByteArray bytes = "[A]\r\nk=1\r\n\t[B]\r\nk=2\n [C] \r\nk=3\r\n\xA0[D]\rk=4\r\nx[E]\r\n[F\r\n=[G]\r\n";
    bytes += "Tab=a\tb\x0B\x0C\x1F c\r\n";
    // Breaks at each place of an eight-character block.
    for (int i = 0; i < 16; ++i)
        bytes += "Key" + QByteArray(i, 'x') + "=" + QByteArray::number(i) + (i % 2 ? "\n" : "\r\n");
    dir.Write("h.ini", bytes);
    const TIniFile ini(dir.Path("h.ini"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"A", "B", "C", "D"}));
    for (const char* s : {"A", "B", "C", "D"})
        EXPECT_EQ(ini.ReadString(s, "k", ""), QString::number(s[0] - 'A' + 1)) << s;
    EXPECT_EQ(ini.ReadString("D", "Tab", ""), QStringLiteral("a\tb\x0B\x0C\x1F c"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ini.ReadString("D", "Key" + QString(i, u'x'), ""), QString::number(i)) << i;
    // k, Tab and the sixteen Key lines: "x[E]", "[F" and "=[G]" name no key.
    EXPECT_EQ(ini.ReadSectionValues("D").size(), 18);
}

namespace {

// Sections "S0", "S1", ... of lines "K<i>=<section>", CR LF.
QByteArray LongSections(int sections, int lines) {
    QByteArray bytes;
    bytes.reserve(qsizetype(sections) * (lines * 10 + 12));
    for (int s = 0; s < sections; ++s) {
        bytes += "[S" + QByteArray::number(s) + "]\r\n";
        for (int i = 0; i < lines; ++i)
            bytes += "K" + QByteArray::number(i) + "=" + QByteArray::number(s) + "\r\n";
    }
    return bytes;
}

}  // namespace

// A file of many long sections: each section's lines hold room for its own lines alone, however many
// lines follow; a file of 1,000 sections of 4,096 lines (36 MB) reads within 4 GB of address space
// (`ulimit -v 4000000`; not under the address sanitizer, whose shadow memory alone is larger).
TEST(IniFile, ManyLongSectionsHoldRoomForTheirOwnLines) {
    constexpr int kLines = 4096;
    TestFolder dir;
    {
        constexpr int kSections = 40;
        dir.Write("some.ini", LongSections(kSections, kLines));
        const TIniFile ini(dir.Path("some.ini"));
        ASSERT_EQ(ini.ReadSections().size(), kSections);
        for (const int s : {0, 1, kSections / 2, kSections - 1}) {
            const QStringList lines = ini.ReadSectionValues(QStringLiteral("S%1").arg(s));
            ASSERT_EQ(lines.size(), kLines) << s;
            EXPECT_EQ(lines.last(), QStringLiteral("K%1=%2").arg(kLines - 1).arg(s));
            EXPECT_LE(lines.capacity(), kLines + kLines / 8) << "section " << s;
        }
    }
    // The sanitizer's shadow memory takes more address space than the bound leaves.
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "the address space bound is not tried under the address sanitizer";
    constexpr int kSections = 1000;
    dir.Write("many.ini", LongSections(kSections, kLines));
    const QString path = dir.Path("many.ini");
    // Reads the file in a child process whose address space is bounded to about 4 GB.
    const auto readBounded = [&] {
        const rlimit bound{rlim_t(4000000) * 1024, rlim_t(4000000) * 1024};
        if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(2);
        const TIniFile ini(path);
        _exit(ini.ReadSections().size() == kSections &&
                      ini.ReadSectionValues(QStringLiteral("S999")).size() == kLines
                  ? 0
                  : 1);
    };
    EXPECT_EXIT(readBounded(), testing::ExitedWithCode(0), "");
}

// Every code decodes as it does alone, wherever it stands in a run of the lower 128 codes.
TEST(Cp1251, DecodesEveryCodeWhereverItStands) {
    for (int at = 0; at < 40; ++at)
        for (int code = 0; code < 256; ++code) {
            QByteArray bytes(48, 'a');
            bytes[at] = char(code);
            const QString text = cp1251::Decode(bytes);
            ASSERT_EQ(text.size(), 48);
            ASSERT_EQ(text[at], cp1251::Decode(bytes.mid(at, 1)).at(0)) << at << " " << code;
            ASSERT_EQ(text.left(at), QString(at, u'a'));
            ASSERT_EQ(text.mid(at + 1), QString(47 - at, u'a'));
        }
}

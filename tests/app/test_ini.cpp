#include <gtest/gtest.h>

#include <QFile>

#include "Cp1251.h"
#include "IniFile.h"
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
        "; comment line\r\n[General]\r\nNAME=Новое\r\nname=second\r\nQuoted=\"  spaced  \"\r\nHex=0x1F\r\n"
        "Added=x\r\n\r\n[general]\r\nName=shadowed\r\n[Other]\r\n[New_  Section]\r\nk=v\r\n");
    TIniFile again(dir.Path("p.ini"));
    EXPECT_EQ(again.ReadString("New_  Section", "k", ""), "v");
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

// A batch writes the file once, with the bytes the same writes one by one leave: replaced, added and
// deleted keys, a key added after another added one, a shadowed section, a new section and a key
// deleted and written again. Until the commit the file is untouched; a batch left without commit changes nothing.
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

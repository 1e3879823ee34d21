/*
 * Checks the program's small helpers: reading and rounding numbers, relative comparison, cutting
 * tokens, version strings, command-line switches, file extensions and the name index. Where many
 * inputs matter, a test walks a table and prints the failing input, so a new case is usually one
 * more row. Two pieces of state reach beyond a single call. The decimal separator is set by a
 * SeparatorScope for the length of a block, and the command line lives in the tAppParams
 * singleton, which its test empties at the end.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AppParams.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "SeparatorScope.h"
#include "StringList.h"
#include "Utils.h"
#include "tNameIndex.h"

// Point and comma are both read whichever of them is in use, but a text holding both, such as
// "1.234,5", is refused rather than read as grouped thousands. Spaces around the number are
// allowed.
TEST(Utils, EitherDecimalSeparatorReads) {
    struct Case {
        char16_t sep;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {u',', "3.5", true, 3.5},        {u',', "3,5", true, 3.5},
        {u'.', "3.5", true, 3.5},        {u'.', "3,5", true, 3.5},
        {u'.', " -2.5e3 ", true, -2500}, {u'.', "1.234,5", false, 0},
        {u',', "1.234,5", false, 0},     {u'.', "", false, 0},
        {u'.', "abc", false, 0},         {u'.', "1e", false, 0},
        {u'.', "+7", true, 7},           {u'.', ".5", true, 0.5},
    };
    for (const Case& c : cases) {
        SeparatorScope g{QChar(c.sep)};
        // No row expects -1, so a call that reports success without storing a value fails the
        // comparison below.
        double v = -1;
        EXPECT_EQ(TryStrToFloatAnySep(QString::fromUtf8(c.text), &v), c.ok)
            << c.text << " sep " << char(c.sep);
        // The reporting and the throwing form must agree on each text. After a refusal v is not
        // looked at, so its content then is not part of the contract.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            EXPECT_DOUBLE_EQ(StrToFloatAnySep(QString::fromUtf8(c.text)), c.value);
        } else {
            EXPECT_THROW(StrToFloatAnySep(QString::fromUtf8(c.text)), EConvertError) << c.text;
        }
    }
}

TEST(Utils, FixDecimalSeparatorFollowsTheSeparator) {
    {
        SeparatorScope g{QChar(u',')};
        EXPECT_EQ(FixDecimalSeparator("1.5;2,5"), "1,5;2,5");
    }
    {
        SeparatorScope g{QChar(u'.')};
        EXPECT_EQ(FixDecimalSeparator("1.5;2,5"), "1.5;2.5");
    }
    {
        // With a separator that is neither point nor comma the text comes back unchanged.
        SeparatorScope g{QChar(u'\'')};
        EXPECT_EQ(FixDecimalSeparator("1.5;2,5"), "1.5;2,5");
    }
}

// The fraction goes away from zero from 0.49 on, not from 0.5: 2.49 gives 3 and -2.49 gives -3,
// while 2.48 gives 2 and 0.489 gives 0.
TEST(Utils, RoundToIntUsesTheProgramsThreshold) {
    struct Case {
        double x;
        int expected;
    } cases[] = {{2.49, 3},  {2.48, 2}, {-2.49, -3},          {0.3, 0},   {7.0, 7}, {0.49, 1}, {-0.49, -1},
                 {0.489, 0}, {-0.0, 0}, {1e6 + 0.5, 1000001}, {-7.51, -8}};
    for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

// Every double has a result: past the range of int the nearer end of it, NaN 0 (a calibration file's
// raw value of 1e308 once rounded through a conversion the language leaves undefined).
TEST(Utils, RoundToIntOfEveryDouble) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const double inf = std::numeric_limits<double>::infinity();
    // Rows close to the ends check that rounding comes out right before the limit applies:
    // 2147483646.6 rounds up to exactly the largest int, 2147483646.2 stays one below it.
    struct Case {
        double x;
        int expected;
    } cases[] = {{1e308, kMax},
                 {-1e308, kMin},
                 {inf, kMax},
                 {-inf, kMin},
                 {99999999999.0, kMax},
                 {-2147483649.0, kMin},
                 {2147483647.0, kMax},
                 {2147483646.6, kMax},
                 {-2147483648.0, kMin},
                 {2147483646.2, 2147483646},
                 {-2147483647.3, -2147483647},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

// With a tolerance of 1e-6 a difference of 1e-7 at 1.0 counts as equal and one of 1e-5 does not.
// For two zeros a relative tolerance is itself zero, and neither may come out greater or less.
TEST(Utils, RelativeComparison) {
    EXPECT_FALSE(IsGreater(1.0000001, 1.0, 1e-6));
    EXPECT_TRUE(IsGreater(1.00001, 1.0, 1e-6));
    EXPECT_FALSE(IsGreater(0.0, 0.0, 1e-6));
    EXPECT_FALSE(IsLess(0.0, 0.0, 1e-6));
    EXPECT_TRUE(IsLess(1.0, 1.00001, 1e-6));
    EXPECT_FALSE(IsLess(1.0, 1.0000001, 1e-6));
}

// With false the string is only read; with true the token and its delimiter are cut off. The last
// token has no delimiter and leaves the string empty.
TEST(Utils, ExtractTokenCutsFieldsFromTheFront) {
    QString s = "first;second";
    EXPECT_EQ(ExtractToken(s, u';', false), "first");
    EXPECT_EQ(s, "first;second");
    EXPECT_EQ(ExtractToken(s, u';', true), "first");
    EXPECT_EQ(s, "second");
    EXPECT_EQ(ExtractToken(s, u';', true), "second");
    EXPECT_EQ(s, "");
}

TEST(Utils, VersionStringsComeOnlyFromTheProgramItself) {
    EXPECT_FALSE(GetFileVersionString(ProgramPath(), "FileVersion").isEmpty());
    EXPECT_FALSE(GetFileVersionString(ProgramPath(), "FileDescription").isEmpty());
    EXPECT_TRUE(GetFileVersionString(ProgramPath(), "NoSuchKey").isEmpty());
    EXPECT_TRUE(GetFileVersionString("/bin/sh", "FileVersion").isEmpty());
    EXPECT_FALSE(IsWine());
}

TEST(AppParams, SwitchesMatchTheWholeParameter) {
    struct Case {
        const char* param;
        bool log;
    } cases[] = {{"-LOG", true},   {"/log", true},   {"-Log", true},       {"LOG", false},
                 {"-LOGX", false}, {"--LOG", false}, {"-LOG_PING", false}, {"-", false}};
    for (const Case& c : cases) {
        // Each call replaces the previous list: the "LOG" row expects no match right after "-Log"
        // matched.
        tAppParams::GetInstance().SetArguments({QString::fromUtf8(c.param)});
        EXPECT_EQ(FindCmdLineSwitch("LOG"), c.log) << c.param;
    }
    tAppParams::GetInstance().SetArguments({"-ID:2", "/LOG_MEASURE", "-start_by_bytes"});
    EXPECT_TRUE(FindCmdLineSwitch("LOG_MEASURE"));
    EXPECT_TRUE(FindCmdLineSwitch("START_BY_BYTES"));
    EXPECT_FALSE(FindCmdLineSwitch("LOG"));
    // The parameter list holds them in reverse order without their prefix.
    EXPECT_EQ(tAppParams::GetInstance().Params(), QStringList({"start_by_bytes", "LOG_MEASURE", "ID:2"}));
    // The singleton outlives this test, so the switches are taken out again for whatever runs
    // later in the process.
    tAppParams::GetInstance().SetArguments({});
}

TEST(Paths, ChangeFileExt) {
    EXPECT_EQ(ChangeFileExt("/opt/t/tarvel", ".cfg"), "/opt/t/tarvel.cfg");
    EXPECT_EQ(ChangeFileExt("/opt/t/tarvel.exe", ".log"), "/opt/t/tarvel.log");
    // The dot belongs to the directory. Cutting at the last dot of the whole path would give
    // "/opt/t.ini".
    EXPECT_EQ(ChangeFileExt("/opt/t.d/tarvel", ".ini"), "/opt/t.d/tarvel.ini");
}

TEST(NameIndex, AnswersAsTheScanFromTheTop) {
    // The lines hold what a map could get wrong: names repeated in another case, where the first
    // line wins, a line without "=", an empty name, an empty value and a value that itself
    // contains "=".
    const QStringList lines = {"Data1=one", "no name here", "data1=again", "DATA2=two",
                               "=nameless", "Key=a=b",      "Data2=late",  "Empty="};
    const tNameIndex index(lines);
    for (const QString name : {"Data1", "DATA1", "data2", "", "Key", "Empty", "Missing", "no name here"}) {
        EXPECT_EQ(index.IndexOfName(name), strlist::IndexOfName(lines, name)) << name.toStdString();
        EXPECT_EQ(index.Value(name), strlist::Value(lines, name)) << name.toStdString();
    }
    // Fixed answers as well, since the index and the scan could agree on the same wrong one.
    EXPECT_EQ(index.Value("data1"), "one");
    EXPECT_EQ(index.Value("Key"), "a=b");
    EXPECT_EQ(index.IndexOfName("Missing"), -1);
}

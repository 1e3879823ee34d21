// Whole numbers read from files and settings within the bounds of their use, the notes that name a
// replaced value, and the program settings file's bounded keys.
#include <gtest/gtest.h>

#include "Settings.h"
#include "StringList.h"
#include "tBoundedInt.h"
#include "tProgramSettings.h"

// Each case goes through Read with a note list, Read without one, and Hold, and all three must
// give the same number. A refused value becomes the default and is not clamped to the nearer
// bound: 1001 gives 7, not 1000. An absent or blank key also gives 7, but without a note, since no
// written value was replaced.
TEST(BoundedInt, ReadsWithinTheBoundAndNamesEveryReplacedValue) {
    // The lower bound, the upper bound and the default, in that order; both bounds are themselves
    // accepted, as the cases for 0 and 1000 show.
    const tBoundedInt bound{0, 1000, 7};
    const struct {
        const char* what;
        const char* line;  // null: the key is absent
        int expected;
        const char* note;  // empty: no note
    } cases[] = {
        {"fine", "Count=12", 12, ""},
        {"at the lower bound", "Count=0", 0, ""},
        {"at the upper bound", "Count=1000", 1000, ""},
        {"hexadecimal", "Count=$1F", 31, ""},
        {"blanks around it", "Count= 12 ", 12, ""},
        {"absent", nullptr, 7, ""},
        {"blank", "Count=  ", 7, ""},
        {"past the bound", "Count=2147483647", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"2147483647\" вне допустимых пределов "
         "0..1000, использовано 7. Исправьте значение в файле."},
        {"one past the bound", "Count=1001", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"1001\" вне допустимых пределов 0..1000, "
         "использовано 7. Исправьте значение в файле."},
        {"negative", "Count=-5", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"-5\" вне допустимых пределов 0..1000, "
         "использовано 7. Исправьте значение в файле."},
        {"no number", "Count=abc", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"abc\" не является числом, "
         "использовано 7. Исправьте значение в файле."},
        {"past what an int holds", "Count=99999999999", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"99999999999\" вне допустимых пределов "
         "0..1000, использовано 7. Исправьте значение в файле."},
        {"below what an int holds", "Count=-99999999999", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"-99999999999\" вне допустимых пределов "
         "0..1000, использовано 7. Исправьте значение в файле."},
        {"hexadecimal past what an int holds", "Count=0x1FFFFFFFF", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"0x1FFFFFFFF\" вне допустимых пределов "
         "0..1000, использовано 7. Исправьте значение в файле."},
        {"a fraction", "Count=2.5", 7,
         "Файл \"scn.ini\", раздел [Process], ключ Count: значение \"2.5\" не является целым числом, "
         "использовано 7. Исправьте значение в файле."},
        {"the key as the file writes it", "COUNT=x", 7,
         "Файл \"scn.ini\", раздел [Process], ключ COUNT: значение \"x\" не является числом, "
         "использовано 7. Исправьте значение в файле."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The unrelated line comes first, so the key must be found by its name and the case's
        // line, when there is one, is the last of the list.
        QStringList lines{"Other=5"};
        if (c.line) lines << QString::fromUtf8(c.line);
        QStringList notes;
        EXPECT_EQ(bound.Read(lines, "Count", "/folder/scn.ini", "Process", &notes), c.expected);
        // An empty list joins to an empty text, so a case with an empty note also proves that
        // nothing was reported; a second note would add a line break and fail the comparison.
        EXPECT_EQ(notes.join('\n'), QString::fromUtf8(c.note));
        // The note list is optional, and leaving it out must not change the number returned.
        EXPECT_EQ(bound.Read(lines, "Count", "/folder/scn.ini", "Process", nullptr), c.expected);

        // Holding leaves the value used in the line, so a later plain reader sees the same.
        if (!c.line) continue;
        // Hold works on this copy, so the list that Read was given stays as it was.
        QString line = lines.last();
        EXPECT_EQ(bound.Hold(line, "/folder/scn.ini", "Process", nullptr), c.expected);
        const QString value = strlist::ValueOf(line);
        // A blank value may stay blank, since a later reader falls back to its own default;
        // anything else must now be plain decimal. For "$1F" toInt would give 0, so the check
        // passes only if Hold has rewritten the value as 31.
        EXPECT_EQ(value.trimmed().isEmpty() ? c.expected : value.toInt(), c.expected) << line.toStdString();
    }
}

// The 5000 digits are cut to the first 60 and "..." in the note. Settings have no sections, so the
// note goes from the file name straight to the key, and it gives the name without its folder.
TEST(BoundedInt, NoteShowsOnlyTheStartOfALongValueAndNamesAFileWithoutSections) {
    const tBoundedInt bound{1, 10, 5};
    tSettings settings(false);
    settings.SetFileName("/opt/tarvel/tarvel.cfg");
    settings.SetSettingByName("Timeout", QString(5000, u'9'));
    QStringList notes;
    // This form of Read takes neither file name nor section; the name in the note comes from the
    // settings object.
    EXPECT_EQ(bound.Read(settings, "Timeout", &notes), 5);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0],
              "Файл \"tarvel.cfg\", ключ Timeout: значение \"" + QString(60, u'9') +
                  "...\" вне допустимых пределов 1..10, использовано 5. Исправьте значение в файле.");
}

// Of the eight keys set, four hold values that cannot be used: Timeout is too large, InSize is no
// number, and MaxPackets and CheckBluetoothTimeout are 0. Latency, OutSize, BLEScanTime and
// LanguageID must pass without a note.
TEST(ProgramSettings, EveryTimedOrSizedKeyIsHeldAndNamedOnce) {
    tSettings settings(false);
    settings.SetFileName("tarvel.cfg");
    for (const char* line : {"Timeout=2147483647", "Latency=16", "InSize=abc", "OutSize=128", "MaxPackets=0",
                             "CheckBluetoothTimeout=0", "BLEScanTime=1500", "LanguageID=1049"})
        settings.SetSettingByName(strlist::NameOf(line), strlist::ValueOf(line));
    const QStringList notes = tProgramSettings::Check(settings);
    // Stops the test on a wrong count, because the lines below index the notes up to 3 and expect
    // them in the order Timeout, InSize, MaxPackets, CheckBluetoothTimeout.
    ASSERT_EQ(notes.size(), 4) << notes.join('\n').toStdString();
    EXPECT_TRUE(
        notes[0].startsWith("Файл \"tarvel.cfg\", ключ Timeout: значение \"2147483647\" вне "
                            "допустимых пределов 0..30000, использовано 5000."));
    EXPECT_TRUE(notes[1].startsWith("Файл \"tarvel.cfg\", ключ InSize: значение \"abc\" не является числом"));
    EXPECT_TRUE(notes[2].contains("ключ MaxPackets"));
    EXPECT_TRUE(notes[3].contains("ключ CheckBluetoothTimeout"));

    // Int gives the replacement for a refused value and the written number for an accepted one, so
    // 2147483647 reads as 5000 while Latency stays 16.
    EXPECT_EQ(tProgramSettings::Int(&settings, "Timeout"), 5000);
    EXPECT_EQ(tProgramSettings::Int(&settings, "Latency"), 16);
    EXPECT_EQ(tProgramSettings::Int(&settings, "InSize"), 4096);
    EXPECT_EQ(tProgramSettings::Int(&settings, "OutSize"), 128);
    EXPECT_EQ(tProgramSettings::Int(&settings, "MaxPackets"), 100);
    EXPECT_EQ(tProgramSettings::Int(&settings, "BLEScanTime"), 1500);
    // Without a settings object the key's default is returned.
    EXPECT_EQ(tProgramSettings::Int(nullptr, "Timeout"), 5000);
    // The settings themselves keep what the file says.
    EXPECT_EQ(settings.GetSettingByName("Timeout"), "2147483647");
}

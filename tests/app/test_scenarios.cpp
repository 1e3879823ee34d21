/*
 * Checks the way of an experiment from a numbered list of scenario files, through reading each
 * file into a map by id, to the tree shown for choosing, and the way back when a scenario is added
 * or removed. ReadList yields entries, ResolvePath turns an entry's path into a real one, and
 * LoadExperiment or ReadScenario fills the record; ReadChapter does this for a whole list.
 * Problems come back by different routes: exceptions, returned texts, notes on replaced values, or
 * a list of problem lines. Inputs are stored fixtures, files written into a folder of the test's
 * own, or the shipped program folder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "Cp1251.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "SeparatorScope.h"
#include "Settings.h"
#include "TestFolder.h"
#include "tExperimentTree.h"
#include "tProgramSettings.h"
#include "tScenarioReader.h"
#include "tScenarioWriter.h"

namespace {

QString Scenario(const QString& name) {
    return TestData(QStringLiteral("app/scenarios/") + name);
}

// Reads one fixture as id 1; the error text, empty when none.
QString Load(std::map<int, tMyExperiment>& map, const QString& name) {
    // Only Exception is turned into text; another type would escape and fail the test. The map is
    // the caller's and keeps whatever was read before the throw, so a failed reading can still be
    // examined.
    try {
        tScenarioReader::LoadExperiment(map, 1, Scenario(name));
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

// The expected fields hold after an error too, because the record keeps what was read up to it.
// For missing_section.ini the name and one sensor remain although [Sensor1] is reported, and
// self_parent.ini still shows the parent 1 it is refused for.
TEST(ScenarioReader, ReadsEachFixture) {
    struct Case {
        const char* file;
        const char* name;
        int parent;
        bool visible;
        size_t sensors;
        size_t alternativesOfLast;
        const char* error;
    } cases[] = {
        {"full.ini", "Маятник", 2, true, 2, 2, ""},
        {"group.ini", "Группа", -1, true, 0, 0, ""},
        {"group_zero.ini", "Пустая", -1, true, 0, 0, ""},
        {"hidden.ini", "Скрытый", -1, false, 1, 0, ""},
        {"missing_section.ini", "Два датчика", -1, true, 1, 0, "Эксперимент 1: нет раздела [Sensor1]."},
        {"circular_self.ini", "Круг", -1, true, 0, 0,
         "Эксперимент 1: замкнутая цепочка альтернативных датчиков."},
        {"circular_section.ini", "Круг", -1, true, 0, 0,
         "Эксперимент 1: замкнутая цепочка альтернативных датчиков."},
        {"circular_second.ini", "Второй", -1, true, 1, 0,
         "Эксперимент 1: замкнутая цепочка альтернативных датчиков."},
        {"broken.ini", "Сломанный", -1, true, 1, 0, ""},
        {"too_many.ini", "Много", -1, true, 0, 0, "Эксперимент 1: слишком много датчиков (100000)."},
        {"nothere.ini", "", -1, true, 0, 0, "Эксперимент 1: нет раздела [General]."},
        {"random.bin", "", -1, true, 0, 0, "Эксперимент 1: нет раздела [General]."},
        {"cut.ini", "Маятник", 2, true, 1, 0, "Эксперимент 1: нет раздела [Sensor1]."},
        {"alt_missing.ini", "Alt", -1, true, 0, 0, "Эксперимент 1: нет раздела [Nowhere]."},
        {"self_parent.ini", "Self", 1, true, 0, 0,
         "Эксперимент 1: ParentID совпадает с номером самого эксперимента."},
        {"negative_count.ini", "Minus", -1, true, 0, 0, "Эксперимент 1: неверное число датчиков (-5)."},
        {"word_count.ini", "Word", -1, true, 0, 0, "Эксперимент 1: неверное число датчиков (two)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::map<int, tMyExperiment> map;
        // Leftovers are planted before the reading to show that it starts from an empty record.
        // For nothere.ini, which fails at once, the name must be empty and the three sensors gone.
        map[1].Name = QStringLiteral("stale");
        map[1].Sensors.resize(3);
        EXPECT_EQ(Load(map, QString::fromLatin1(c.file)), QString::fromUtf8(c.error));
        const tMyExperiment& e = map[1];
        EXPECT_EQ(e.ID, 1);
        EXPECT_EQ(e.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(e.ParentID, c.parent);
        EXPECT_EQ(e.Visible, c.visible);
        ASSERT_EQ(e.Sensors.size(), c.sensors);
        // back() on an empty vector is undefined, so alternatives are compared only where a sensor
        // was read. The 0 in the rows without sensors is a filler that is not checked.
        if (c.sensors) {
            EXPECT_EQ(e.Sensors.back().Alternatives.size(), c.alternativesOfLast);
        }
    }
}

TEST(ScenarioReader, ReadsEveryKeyAndSection) {
    std::map<int, tMyExperiment> map;
    // Loading has to succeed before the sensors are indexed below, so a failure ends the test here
    // instead of going on to elements that may not exist.
    ASSERT_EQ(Load(map, "full.ini"), "");
    const tMyExperiment& e = map[1];
    const tMySensor& t = e.Sensors[0];
    EXPECT_EQ(t.Name, "F727");
    EXPECT_EQ(t.ID, 3);
    EXPECT_EQ(t.Freq, 50000);
    EXPECT_DOUBLE_EQ(t.Min, 1.5);
    EXPECT_DOUBLE_EQ(t.Max, 40.5);
    EXPECT_DOUBLE_EQ(t.MinX, -2);
    EXPECT_DOUBLE_EQ(t.MaxX, 60);
    EXPECT_EQ(t.FormatX, "0.00");
    EXPECT_EQ(t.FormatY, "0.0");
    EXPECT_EQ(t.Params, QStringList({"Average=4", "Mode=1"}));
    const tMySensor& v = e.Sensors[1];
    EXPECT_EQ(v.AltSensor, "AltA");
    // Both alternatives lie side by side in the list of the sensor that names AltA, and the last
    // one has an empty list of its own. The size is asserted first because the next lines index
    // the list.
    ASSERT_EQ(v.Alternatives.size(), 2u);
    EXPECT_EQ(v.Alternatives[0].Name, "V648");
    EXPECT_EQ(v.Alternatives[0].Params, QStringList({"Deflection=2"}));
    EXPECT_EQ(v.Alternatives[1].Name, "V649");
    EXPECT_TRUE(v.Alternatives[1].Alternatives.empty());
    EXPECT_EQ(e.Measure, QStringList({"Sensor_CAMERA_AutoOpen=TRUE", "Sensor_F727_Window=MINIMIZE"}));
    EXPECT_EQ(e.Process, QStringList({"UseAutoAdd=TRUE", "WindowArrange=CASCADE"}));
    EXPECT_EQ(e.Table, QStringList({"Columns=2"}));
    EXPECT_EQ(e.Statistic, QStringList({"Mean=1"}));
    EXPECT_EQ(e.SourceData, QStringList({"A=1"}));
    EXPECT_EQ(e.TempData, QStringList({"B=2"}));
}

TEST(ScenarioReader, AbsentAndBrokenValuesKeepTheRecordsDefaults) {
    std::map<int, tMyExperiment> map;
    // A record made on the spot supplies the defaults, so where it is compared against, the
    // expectations follow the type if its initial values change.
    const tMySensor fresh;
    tMySensor absent;
    absent.Name = QStringLiteral("stale");
    // Called by itself, LoadSensor accepts a section that the file lacks and resets the record, so
    // the planted name must vanish. The same absence reached through LoadExperiment is an error,
    // as the table of fixtures above expects.
    tScenarioReader::LoadSensor(TIniFile(Scenario("missing_section.ini")), "Sensor1", absent);
    EXPECT_TRUE(absent.Name.isEmpty());
    EXPECT_EQ(absent.ID, -1);
    EXPECT_EQ(absent.Freq, fresh.Freq);
    // NaN stands for a limit that was not given. It compares unequal even to itself, so it has to
    // be tested with isnan and not with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(absent.Min));
    EXPECT_EQ(absent.MaxX, fresh.MaxX);
    EXPECT_EQ(absent.FormatY, fresh.FormatY);

    // Values that cannot be read raise no error here: each checked field ends as if its key were
    // absent, ID at -1 and Freq at 10000, while the readable name is kept.
    ASSERT_EQ(Load(map, "broken.ini"), "");
    const tMySensor& broken = map[1].Sensors[0];
    EXPECT_EQ(broken.Name, "F727");
    EXPECT_EQ(broken.ID, -1);
    EXPECT_EQ(broken.Freq, 10000);
    EXPECT_TRUE(std::isnan(broken.Min));
    EXPECT_EQ(broken.MaxX, fresh.MaxX);
}

// Every count the processing windows build charts, lists and rows from is held within its bound, so
// no window fills the memory; each replaced value is named by file, section and key.
TEST(ScenarioReader, CountsPastTheirBoundsGiveWayToTheirDefaults) {
    TestFolder dir;
    // The input mixes counts that are too large, negative, hexadecimal or not numbers with ones
    // that must stay, such as ChartCount=2. A default need not be 0: Chart1_SumIntervalCount=-1
    // falls below 1..100 and becomes 5, and Chart1_X_TickCount=5000 becomes 11.
    dir.Write("scn.ini",
              "[General]\r\nName=Counts\r\nSensorCount=1\r\n"
              "[Sensor0]\r\nName=F727\r\nFreq=0\r\n"
              "[Sensor0_Params]\r\nAverage=4\r\n"
              "[Process]\r\nChartCount=2\r\nChart0_FunctionCount=2147483647\r\nChart0_Function0=Y=A*X\r\n"
              "Chart1_FunctionCount=2\r\nChart1_SumIntervalCount=-1\r\nChart1_X_TickCount=5000\r\n"
              "chart1_functioncount=9999999\r\n"
              "[Table]\r\nFieldCount=$7FFFFFFF\r\nRecordCount=2\r\nData0=1\r\nData1=2\r\n"
              "CheckValuesCount=many\r\nField0_FooterCount=6\r\n_Linearization1_Count=-3\r\n"
              "[Statistic]\r\nFieldCount=1\r\nRecordCount=2000000000\r\nFooterRowCount= 3\r\n");
    std::map<int, tMyExperiment> map;
    QStringList notes;
    tScenarioReader::LoadExperiment(map, 1, dir.Path("scn.ini"), &notes);
    const tMyExperiment& e = map[1];
    // Lines keep their order and number, and only the value after the equals sign changes. The
    // last line repeats an earlier key in other letter case; it is left as written and gives no
    // note, while the earlier Chart1_FunctionCount=2 stands.
    EXPECT_EQ(e.Process, QStringList({"ChartCount=2", "Chart0_FunctionCount=0", "Chart0_Function0=Y=A*X",
                                      "Chart1_FunctionCount=2", "Chart1_SumIntervalCount=5",
                                      "Chart1_X_TickCount=11", "chart1_functioncount=9999999"}));
    EXPECT_EQ(e.Table,
              QStringList({"FieldCount=0", "RecordCount=2", "Data0=1", "Data1=2", "CheckValuesCount=0",
                           "Field0_FooterCount=0", "_Linearization1_Count=0"}));
    // "FooterRowCount= 3" loses its blank and comes back as 3. It is within its bound, so no note
    // tells of it.
    EXPECT_EQ(e.Statistic, QStringList({"FieldCount=1", "RecordCount=0", "FooterRowCount=3"}));
    ASSERT_EQ(e.Sensors.size(), 1u);
    EXPECT_EQ(e.Sensors[0].Freq, 10000);
    // The sensor remembers the file and the section it was read from.
    EXPECT_EQ(e.Sensors[0].FileName, dir.Path("scn.ini"));
    EXPECT_EQ(e.Sensors[0].Section, "Sensor0");
    const QString tail = QStringLiteral(". Исправьте значение в файле.");
    // The order of notes is part of the check: Process, Table and Statistic come first and the
    // sensor last, although [Sensor0] stands before them in the file. A note quotes the value as
    // written, so $7FFFFFFF is not turned into decimal, yet it is understood as a number and
    // called out of bounds, whereas "many" is called no number.
    EXPECT_EQ(
        notes,
        QStringList({
            "Файл \"scn.ini\", раздел [Process], ключ Chart0_FunctionCount: значение \"2147483647\" вне "
            "допустимых пределов 0..1000, использовано 0" +
                tail,
            "Файл \"scn.ini\", раздел [Process], ключ Chart1_SumIntervalCount: значение \"-1\" вне "
            "допустимых пределов 1..100, использовано 5" +
                tail,
            "Файл \"scn.ini\", раздел [Process], ключ Chart1_X_TickCount: значение \"5000\" вне "
            "допустимых пределов 0..1000, использовано 11" +
                tail,
            "Файл \"scn.ini\", раздел [Table], ключ FieldCount: значение \"$7FFFFFFF\" вне "
            "допустимых пределов 0..1000, использовано 0" +
                tail,
            "Файл \"scn.ini\", раздел [Table], ключ CheckValuesCount: значение \"many\" не является "
            "числом, использовано 0" +
                tail,
            "Файл \"scn.ini\", раздел [Table], ключ Field0_FooterCount: значение \"6\" вне "
            "допустимых пределов 0..5, использовано 0" +
                tail,
            "Файл \"scn.ini\", раздел [Table], ключ _Linearization1_Count: значение \"-3\" вне "
            "допустимых пределов 0..1000, использовано 0" +
                tail,
            "Файл \"scn.ini\", раздел [Statistic], ключ RecordCount: значение \"2000000000\" вне "
            "допустимых пределов 0..1000000, использовано 0" +
                tail,
            "Файл \"scn.ini\", раздел [Sensor0], ключ Freq: значение \"0\" вне "
            "допустимых пределов 1..1000000000, использовано 10000" +
                tail,
        }));
}

TEST(ScenarioReader, FieldsTimesRecordsStayWithinTheCellBudget) {
    using R = tScenarioReader;
    // The rows allowed depend on the fields: the budget divided by the field count, rounded down.
    // This is the upper bound that the note has to name when the widest table asks for one row too
    // many.
    const QString atMostWide = QString::number(R::kMaxTableCells / R::kMaxFields);
    // The fewest fields that a table of the most rows cannot have.
    const int tooManyFields = R::kMaxTableCells / R::kMaxRecords + 1;
    const QString atMostLong = QString::number(R::kMaxTableCells / tooManyFields);
    struct Case {
        const char* section;
        int fields;
        int records;
        int kept;
        QString note;  // empty when the count stands
    } cases[] = {
        // The widest table at the budget, and one row past it.
        {"Table", R::kMaxFields, R::kMaxTableCells / R::kMaxFields, R::kMaxTableCells / R::kMaxFields, {}},
        {"Table", R::kMaxFields, R::kMaxTableCells / R::kMaxFields + 1, 0, QStringLiteral("допустимых пределов 0..") + atMostWide},
        {"Statistic", R::kMaxFields, R::kMaxTableCells / R::kMaxFields + 1, 0,
         QStringLiteral("допустимых пределов 0..") + atMostWide},
        // The most rows with as many fields as the budget leaves them, and with one more field.
        {"Table", tooManyFields - 1, R::kMaxRecords, R::kMaxRecords, {}},
        {"Table", tooManyFields, R::kMaxRecords, 0, QStringLiteral("допустимых пределов 0..") + atMostLong},
        {"Table", 0, R::kMaxRecords, R::kMaxRecords, {}},  // no fields, no cells
    };
    for (const Case& c : cases) {
        TestFolder dir;
        // FieldCount is written before RecordCount, which fixes the places of the two lines in the
        // list checked below. With SensorCount=0 no sensor sections are needed, so a note can come
        // only from the table.
        dir.Write("scn.ini", QStringLiteral("[General]\r\nName=Cells\r\nSensorCount=0\r\n[%1]\r\n"
                                            "FieldCount=%2\r\nRecordCount=%3\r\n")
                                 .arg(QLatin1String(c.section))
                                 .arg(c.fields)
                                 .arg(c.records)
                                 .toLatin1());
        std::map<int, tMyExperiment> map;
        QStringList notes;
        tScenarioReader::LoadExperiment(map, 1, dir.Path("scn.ini"), &notes);
        const tMyExperiment& e = map[1];
        const QStringList& lines = QLatin1String(c.section) == QLatin1String("Table") ? e.Table : e.Statistic;
        // Index 1 is the RecordCount line, the second of its section. value() gives an empty
        // string when the list is shorter, so a lost line shows as a mismatch instead of an access
        // past the end.
        EXPECT_EQ(lines.value(1), QStringLiteral("RecordCount=%1").arg(c.kept)) << c.fields << "x" << c.records;
        if (!c.note.isEmpty()) {
            // Exactly one note is expected: only the row count gives way, and the field count
            // stays without a word. The assertion also guards the access to notes[0].
            ASSERT_EQ(notes.size(), 1);
            EXPECT_TRUE(notes[0].startsWith(QStringLiteral("Файл \"scn.ini\", раздел [%1], ключ RecordCount: "
                                                           "значение \"%2\" вне ")
                                                .arg(QLatin1String(c.section))
                                                .arg(c.records)))
                << notes[0].toStdString();
            EXPECT_TRUE(notes[0].contains(c.note)) << notes[0].toStdString();
        } else {
            EXPECT_EQ(notes, QStringList());
        }
    }
}

// A list line may name anything: a device, a pipe or a huge file is refused unread with its name, so
// the chooser neither hangs nor runs out of memory; the entry is left empty.
TEST(ScenarioReader, NoRegularFileOrOneTooLargeIsRefusedUnread) {
    TestFolder dir;
    // Opening a pipe for reading normally waits until someone writes to it, and nobody does here.
    // A reader that opened the file before checking its kind would hang in this test.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.Path(QStringLiteral("pipe.ini"))).constData(), 0600), 0);
    QFile huge(dir.Path(QStringLiteral("huge.ini")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte past the limit is the smallest size that must be refused. The refusal is expected
    // to contain this size in digits, which the third case looks for.
    ASSERT_TRUE(huge.resize(tScenarioReader::kMaxScenarioBytes + 1));  // sparse: nothing is written
    huge.close();
    struct Case {
        QString file;
        QString says;
    } cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("не является обычным файлом")},
        {dir.Path(QStringLiteral("pipe.ini")), QStringLiteral("не является обычным файлом")},
        {dir.Path(QStringLiteral("huge.ini")), QString::number(tScenarioReader::kMaxScenarioBytes + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        std::map<int, tMyExperiment> map;
        map[1].Name = QStringLiteral("old");
        // ReadScenario returns the reason as text where LoadExperiment throws, so one bad file
        // need not stop a caller that goes through many. The old name planted above must be gone
        // even though nothing was read.
        const QString refusal = tScenarioReader::ReadScenario(map, 1, c.file);
        EXPECT_TRUE(refusal.contains(c.says)) << refusal.toStdString();
        EXPECT_TRUE(map[1].Name.isEmpty());
    }
}

TEST(ScenarioReader, RealsTakeEitherSeparator) {
    // Every text is read under both separators and must give the same number each time, so a file
    // written with a comma also reads where the point is set, and the other way round.
    for (QChar separator : {QChar(u','), QChar(u'.')}) {
        SeparatorScope scope(separator);
        TestFolder dir;
        struct Case {
            const char* text;
            double min;
        } cases[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"abc", qQNaN()}, {"-0,25", -0.25}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            dir.Write("s.ini", QByteArray("[Sensor0]\r\nMin=") + c.text + "\r\n");
            tMySensor s;
            // The section is asked for as "sensor0" while the file says [Sensor0], so the lookup
            // must ignore letter case. A case-sensitive one would leave Min at NaN and fail the
            // numeric rows.
            tScenarioReader::LoadSensor(TIniFile(dir.Path("s.ini")), "sensor0", s);
            if (std::isnan(c.min))
                EXPECT_TRUE(std::isnan(s.Min));  // not given: the window keeps its own
            else
                EXPECT_DOUBLE_EQ(s.Min, c.min);
            // Max is not in the file, so it must stay NaN whatever Min holds.
            EXPECT_TRUE(std::isnan(s.Max));
        }
    }
}

// An entry that names a folder, a pipe or a device is named as what it is, not as a missing file.
TEST(ScenarioReader, AnEntryThatIsNoRegularFileSaysSo) {
    TestFolder folder;
    ASSERT_TRUE(QDir(folder.Folder()).mkdir("sub"));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("pipe.ini")).constData(), 0600), 0);
    // The first three entries exist but are no regular files, and the fourth does not exist, so
    // the two wordings can be told apart in one reading. The messages quote each path as the list
    // spells it, backslashes included.
    folder.Write("list.txt", "1=.\\sub\r\n2=.\\pipe.ini\r\n3=/dev/null\r\n4=.\\nothere.ini\r\n");
    std::vector<tScenarioReader::ListProblem> found;
    // Unusable entries do not make ReadList throw: it returns no entries and puts one problem for
    // each line into the vector passed to it.
    EXPECT_TRUE(tScenarioReader::ReadList(folder.Path("list.txt"), folder.Folder(), &found).empty());
    QStringList problems;
    for (const auto& p : found) problems.append(p.text);
    const QString kind = QStringLiteral("не является обычным файлом (папка, канал или устройство).");
    EXPECT_EQ(problems,
              QStringList({"list.txt, строка 1: Эксперимент 1: \".\\sub\" " + kind,
                           "list.txt, строка 2: Эксперимент 2: \".\\pipe.ini\" " + kind,
                           "list.txt, строка 3: Эксперимент 3: \"/dev/null\" " + kind,
                           "list.txt, строка 4: Эксперимент 4: файл \".\\nothere.ini\" не найден."}));
}

// A scenario or an experiment list saved in UTF-8 is refused with the encoding it takes, rather than
// read with its Russian names garbled; Windows-1251 text, Russian or not, is read as before.
TEST(ScenarioReader, AFileInUtf8IsRefusedNamingTheEncodingItTakes) {
    const QString text = QStringLiteral("[General]\nName=Закон Ома\nParentID=-1\n");
    // The same Russian text is encoded both ways, so the encoding alone decides between refusal
    // and reading.
    const QByteArray cp1251Text = cp1251::Encode(text);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"utf-8", text.toUtf8(), true},
        {"utf-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), true},
        {"utf-8 mark, Latin text", "\xEF\xBB\xBF[General]\nName=Ohm\n", true},
        {"windows-1251", cp1251Text, false},
        {"Latin only", "[General]\nName=Ohm\n", false},
        {"a lead byte cut off at the end", "[General]\nName=Ohm\xD0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder dir;
        dir.Write(QStringLiteral("s.ini"), c.bytes);
        // For a refused case the list holds a usable entry followed by a line starting with a
        // semicolon that brings in the UTF-8 text. The whole list must be refused for its
        // encoding, even though its first line could be read.
        dir.Write(QStringLiteral("list.txt"), c.refused ? ("1=s.ini\n; " + text.toUtf8()) : QByteArray("1=s.ini\n"));
        std::map<int, tMyExperiment> map;
        const QString refusal = tScenarioReader::ReadScenario(map, 1, dir.Path(QStringLiteral("s.ini")));
        if (!c.refused) {
            EXPECT_EQ(refusal, QString()) << refusal.toStdString();
            EXPECT_NO_THROW(tScenarioReader::ReadList(dir.Path(QStringLiteral("list.txt")), dir.Folder()));
            continue;
        }
        EXPECT_TRUE(refusal.contains(QStringLiteral("записан в кодировке UTF-8"))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QStringLiteral("Windows-1251"))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(dir.Path(QStringLiteral("s.ini")))) << refusal.toStdString();
        // The two readers report the same trouble differently: ReadScenario returned a text above,
        // while ReadList throws EFOpenError. The explicit failure inside the block is reached only
        // when nothing was thrown.
        try {
            tScenarioReader::ReadList(dir.Path(QStringLiteral("list.txt")), dir.Folder());
            ADD_FAILURE() << "the list in UTF-8 was read";
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("list.txt"))) << e.Message().toStdString();
        }
    }
    // Windows-1251 words that happen to begin like UTF-8 (a capital Р or С before a letter) stay Windows-1251.
    EXPECT_FALSE(cp1251::LooksLikeUtf8(cp1251::Encode(QStringLiteral("Работа Сила Рычаг С Р"))));
}

TEST(ScenarioReader, ListKeepsUsableLinesInOrder) {
    std::vector<tScenarioReader::ListProblem> found;
    // Usable entries are returned and the unusable lines go to the vector with their line numbers.
    // Entries carry these numbers as well, so a later error in a scenario can still be traced to
    // its line.
    const auto entries = tScenarioReader::ReadList(Scenario("list.txt"), TestData("app/scenarios"), &found);
    QStringList problems;
    std::vector<int> lines;
    for (const auto& p : found) {
        problems.append(p.text);
        lines.push_back(p.line);
    }
    EXPECT_EQ(lines, std::vector<int>({2, 3, 5, 6}));
    // Id -1 switches a line off without a word; every other unusable line is named.
    EXPECT_EQ(problems,
              QStringList({"list.txt, строка 2: \"x=.\\group.ini\" не является строкой вида номер=файл.",
                           "list.txt, строка 3: \"=.\\group.ini\" не является строкой вида номер=файл.",
                           "list.txt, строка 5: Эксперимент 7: файл \".\\nothere.ini\" не найден.",
                           "list.txt, строка 6: \"no line\" не является строкой вида номер=файл."}));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].line, 8);
    // The name shown to the user takes only the last part of the list's path, so "/a/list.txt"
    // becomes list.txt. The scenario's path stays as the list spells it.
    EXPECT_EQ(tScenarioReader::EntryName("/a/list.txt", entries[2]), "list.txt, строка 8 (sub\\dup2.ini)");
    EXPECT_EQ(entries[0].id, 5);
    EXPECT_EQ(entries[1].id, 3);
    EXPECT_EQ(entries[2].id, 3);
    EXPECT_EQ(entries[2].path, "sub\\dup2.ini");

    // The later of two lines with one id is what remains.
    std::map<int, tMyExperiment> map;
    // Entries must be loaded in list order, since each load replaces the record of its id. Three
    // entries with ids 5, 3 and 3 leave two records, and the empty Measure checks that the second
    // file of id 3 is not merged with the first.
    for (const auto& entry : entries)
        tScenarioReader::LoadExperiment(map, entry.id,
                                        tScenarioReader::ResolvePath(TestData("app/scenarios"), entry.path));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[3].Name, "Второй файл");
    EXPECT_EQ(map[3].ParentID, -1);
    EXPECT_TRUE(map[3].Measure.isEmpty());
    EXPECT_EQ(map[5].Name, "Маятник");
}

TEST(ScenarioReader, MissingListFileRaises) {
    // A missing list is an exception, unlike a missing scenario inside a list, which is only a
    // problem of its line.
    EXPECT_THROW(tScenarioReader::ReadList(Scenario("nothere.txt"), TestData("app/scenarios")), EFOpenError);
}

TEST(ScenarioReader, PathsIgnoreLetterCaseAndBackslashes) {
    const QString folder = TestData("app/scenarios");
    // This is the spelling on disk. The result must use it whatever case the list used, because a
    // file system that tells letter case apart would not open the list's spelling.
    const QString dup2 = QDir(folder).filePath("Sub/Dup2.INI");
    struct Case {
        const char* path;
        QString found;
    } cases[] = {
        {"sub\\dup2.ini", dup2}, {".\\SUB\\DUP2.ini", dup2},
        {"Sub/Dup2.INI", dup2},  {"sub\\..\\full.ini", QDir(folder).filePath("full.ini")},
        {"sub", QString()},      {"sub\\nothere.ini", QString()},
        {"", QString()},
    };
    // An empty result means that no file was found. It is also the answer for an empty path and
    // for "sub", which exists but is a folder. A ".." is worked out, so sub\..\full.ini gives the
    // plain path of full.ini.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tScenarioReader::ResolvePath(folder, QString::fromLatin1(c.path)), c.found);
    }
}

// Build goes through the map in ascending id, and a parent counts only if its node was placed
// before. A leaf 2 that names group 5 therefore stays at the top, as does a leaf whose group is
// hidden or unknown.
TEST(ExperimentTree, PlacesGroupsAndLeaves) {
    struct Item {
        int id;
        int parent;
        int sensors;
        bool visible;
    };
    // The parent here is a position in the list of nodes, or -1 at the top, whereas the parent of
    // an Item is an id. With the nested groups, experiment 5 names group 4, which is the fourth
    // node, so its expected parent is 3.
    struct Node {
        int id;
        int picture;
        int parent;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<Node> nodes;
    } cases[] = {
        {"group with a child, a leaf of an unknown group",
         {{1, -1, 0, true}, {2, 1, 1, true}, {3, 9, 1, true}},
         {{1, 0, -1}, {2, 1, 0}, {3, 1, -1}}},
        {"a leaf before its group stays at the top",
         {{2, 5, 1, true}, {5, -1, 0, true}},
         {{2, 1, -1}, {5, 0, -1}}},
        {"hidden entries are left out",
         {{1, -1, 0, false}, {2, 1, 1, true}, {3, -1, 1, false}},
         {{2, 1, -1}}},
        {"nested groups go back one level",
         {{1, -1, 0, true}, {2, 1, 0, true}, {3, 2, 1, true}, {4, 1, 0, true}, {5, 4, 1, true}},
         {{1, 0, -1}, {2, 0, 0}, {3, 1, 1}, {4, 0, 0}, {5, 1, 3}}},
        {"a group under a leaf's group",
         {{1, -1, 0, true}, {2, 1, 1, true}, {3, 1, 0, true}},
         {{1, 0, -1}, {2, 1, 0}, {3, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int, tMyExperiment> map;
        for (const Item& i : c.items) {
            tMyExperiment& e = map[i.id];
            e.ID = i.id;
            e.ParentID = i.parent;
            e.Name = QString::number(i.id);
            e.Visible = i.visible;
            // The number of sensors decides the kind of node: records with none are expected as
            // groups with picture 0, those with a sensor as leaves with picture 1.
            e.Sensors.resize(i.sensors);
        }
        const auto nodes = tExperimentTree::Build(map);
        ASSERT_EQ(nodes.size(), c.nodes.size());
        for (size_t n = 0; n < nodes.size(); ++n) {
            EXPECT_EQ(nodes[n].id, c.nodes[n].id) << n;
            EXPECT_EQ(nodes[n].picture, c.nodes[n].picture) << n;
            EXPECT_EQ(nodes[n].parent, c.nodes[n].parent) << n;
            EXPECT_EQ(nodes[n].name, QString::number(c.nodes[n].id));
        }
    }
}

TEST(ScenarioWriter, NamesAndIds) {
    // The id is padded with zeros to three digits and never cut, so 7 gives 007 and 1234 keeps all
    // four.
    EXPECT_EQ(tScenarioWriter::ScenarioFileName(7), ".\\scenario\\007scn.ini");
    EXPECT_EQ(tScenarioWriter::ScenarioFileName(1234), ".\\scenario\\1234scn.ini");
    std::map<int, tMyExperiment> map;
    // A new id is one more than the highest in use, but at least 2. An empty map gives 2, ids -5
    // and 1 also give 2, and adding 40 gives 41; the gap between 1 and 40 is not filled.
    EXPECT_EQ(tScenarioWriter::NewId(map), 2);
    map[-5];
    map[1];
    EXPECT_EQ(tScenarioWriter::NewId(map), 2);
    map[40];
    EXPECT_EQ(tScenarioWriter::NewId(map), 41);
}

TEST(ScenarioWriter, AddedScenarioReadsBackAndDeletes) {
    TestFolder dir;
    const QString list = dir.Path("experiments.txt");
    dir.Write("experiments.txt", "1=.\\scenario\\001scn.ini\r\n");
    ASSERT_TRUE(QDir(dir.Folder()).mkpath("scenario"));
    const QString path = tScenarioWriter::ScenarioFileName(7);
    // The file is read back further down while this object still exists, so WriteSection must have
    // its lines on disk by the time it returns.
    TIniFile scenario(dir.Path("scenario/007scn.ini"));
    tScenarioWriter::WriteSection(
        &scenario, "General",
        {"ID=7", "ParentID=-1", "Name=Новый эксперимент", "Visible=1", "SensorCount=0"});
    tScenarioWriter::WriteSection(&scenario, "Process", {"UseAutoAdd=TRUE", "WindowArrange=CASCADE"});
    // Writing the scenario and entering it in the list are separate steps. Both are needed here,
    // because ReadList leaves out an entry whose file does not exist, as it does with id 1.
    tScenarioWriter::AppendToList(list, 7, path);
    EXPECT_EQ(dir.Read("experiments.txt"), "1=.\\scenario\\001scn.ini\r\n7=.\\scenario\\007scn.ini\r\n");

    const auto entries = tScenarioReader::ReadList(list, dir.Folder());
    ASSERT_EQ(entries.size(), 1u);  // the file of id 1 does not exist
    std::map<int, tMyExperiment> map;
    tScenarioReader::LoadExperiment(map, 7, tScenarioReader::ResolvePath(dir.Folder(), entries[0].path));
    EXPECT_EQ(map[7].Name, "Новый эксперимент");
    EXPECT_TRUE(map[7].Sensors.empty());
    EXPECT_EQ(map[7].Process, QStringList({"UseAutoAdd=TRUE", "WindowArrange=CASCADE"}));

    // The answer is the path from the removed line, or an empty string when no line has the id.
    // Removing 7 must restore the list byte for byte, and the line of id 1 stays although its file
    // is absent.
    EXPECT_EQ(tScenarioWriter::RemoveFromList(list, 8), "");
    EXPECT_EQ(tScenarioWriter::RemoveFromList(list, 7), path);
    EXPECT_EQ(dir.Read("experiments.txt"), "1=.\\scenario\\001scn.ini\r\n");
}

// Every list file the default settings name, and every scenario in it, reads without an error, as the
// build lays them out in the program folder.
TEST(ShippedScenarios, AllReadWithoutError) {
    // The macro has to be a string literal, since QStringLiteral accepts nothing else.
    const QString folder = QStringLiteral(TARVEL_PROGRAM_FOLDER);
    tSettings settings(folder + "/tarvel.cfg", false);
    settings.Load();
    // The shipped settings and scenarios hold every count and period within its bound.
    EXPECT_EQ(tProgramSettings::Check(settings), QStringList());
    int lists = 0;
    for (int chapter = 0; chapter < 6; ++chapter) {
        const QString name = settings.GetSettingByName(QStringLiteral("ExperimentsListFile%1").arg(chapter));
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty());
        const auto entries = tScenarioReader::ReadList(folder + u'/' + name, folder);
        // Three entries are the fewest that can make a group with two leaves under it, which is
        // what the leaf count below asks of every list.
        ASSERT_GE(entries.size(), 3u);
        std::map<int, tMyExperiment> map;
        for (const auto& entry : entries) {
            QStringList notes;
            EXPECT_NO_THROW(tScenarioReader::LoadExperiment(
                map, entry.id, tScenarioReader::ResolvePath(folder, entry.path), &notes));
            EXPECT_EQ(notes, QStringList());
            EXPECT_FALSE(map[entry.id].Name.isEmpty());
        }
        const auto nodes = tExperimentTree::Build(map);
        // Build leaves out hidden experiments, so equal sizes also mean that no shipped scenario
        // is hidden.
        EXPECT_EQ(nodes.size(), map.size());
        int leaves = 0;
        // The condition adds 1 for each leaf that hangs under some node. A leaf whose group comes
        // later or is missing has parent -1 and does not count, so a wrongly numbered group would
        // lower the sum.
        for (const auto& n : nodes) leaves += n.picture == tExperimentTree::Leaf && n.parent >= 0;
        EXPECT_GE(leaves, 2);
        ++lists;
    }
    EXPECT_EQ(lists, 6);
}

// A chooser opened again takes an experiment it read before as it is, its lines shared with the
// chosen one's, while the file keeps the stamp it was read with; a file written since, or written too
// close to that reading for its times to tell, is read anew.
TEST(ScenarioReader, AnUnchangedScenarioIsTakenAgainWithItsNotes) {
    // RecordCount=x is wrong on purpose: it gives exactly one note, by which the test can see
    // whether notes come back with a record that is taken again and not read.
    const QByteArray text =
        "[General]\r\nName=Held\r\nSensorCount=0\r\n[Table]\r\nFieldCount=1\r\nRecordCount=x\r\nData0=1\r\n";
    struct Case {
        const char* what;
        qint64 writtenSecondsAgo;  // the file's time when it is first read
        QByteArray rewrite;        // written between the readings (empty: left as it is)
        bool taken;
    };
    const std::vector<Case> cases = {
        {"unchanged", 60, {}, true},
        {"written just before the first reading", 0, {}, false},
        {"rewritten with a row more", 60, text + "Data1=2\r\n", false},
    };
    for (const Case& c : cases) {
        TestFolder dir;
        dir.Write("scn.ini", text);
        const QString file = dir.Path("scn.ini");
        if (c.writtenSecondsAgo > 0) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Moving the time back by a minute makes the file clearly older than its first
            // reading. Without this step the "unchanged" case would fall under the rule for files
            // written just before they are read.
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-c.writtenSecondsAgo),
                                      QFileDevice::FileModificationTime));
        }
        std::map<int, tMyExperiment> first;
        QStringList firstNotes;
        ASSERT_EQ(tScenarioReader::ReadScenario(first, 1, file, &firstNotes), "") << c.what;
        ASSERT_EQ(firstNotes.size(), 1) << c.what;
        if (!c.rewrite.isEmpty()) dir.Write("scn.ini", c.rewrite);
        std::map<int, tMyExperiment> again;
        QStringList notes;
        // The last argument offers the record of the first reading. It goes into a new map, so
        // whatever is found there was either taken from that record or read anew.
        ASSERT_EQ(tScenarioReader::ReadScenario(again, 1, file, &notes, &first[1]), "") << c.what;
        EXPECT_EQ(notes, firstNotes) << c.what;
        // Equal contents would not tell the two ways apart, because a second reading of the same
        // file gives the same lines. Qt lists share their data when copied, so sharing shows that
        // the record was taken over.
        EXPECT_EQ(again[1].Table.isSharedWith(first[1].Table), c.taken) << c.what;
        EXPECT_EQ(again[1].Table.size(), c.rewrite.isEmpty() ? 3 : 4) << c.what;
        EXPECT_EQ(again[1].Name, "Held") << c.what;
    }
}

// The same through a chapter: an entry whose experiment was held is taken again, its problems named
// as when it was read.
TEST(ScenarioReader, AChapterReadAgainTakesItsUnchangedScenarios) {
    TestFolder dir;
    dir.Write("list.txt", "1=a.ini\r\n2=b.ini\r\n");
    // Only this scenario has a bad count, so the chapter must report one note in all.
    dir.Write("a.ini", "[General]\r\nName=A\r\nSensorCount=0\r\n[Table]\r\nFieldCount=1\r\nRecordCount=x\r\n");
    dir.Write("b.ini", "[General]\r\nName=B\r\nSensorCount=0\r\n");
    // Both files are set a minute back, or the second reading would not accept the held
    // experiments.
    for (const char* name : {"a.ini", "b.ini"}) {
        QFile f(dir.Path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    std::map<int, tMyExperiment> held;
    std::vector<tScenarioReader::ListProblem> heldProblems;
    // The first reading is given no held map and so reads both files; its results serve as the
    // held ones for the second.
    tScenarioReader::ReadChapter(dir.Path("list.txt"), dir.Folder(), held, heldProblems);
    ASSERT_EQ(held.size(), 2u);
    std::map<int, tMyExperiment> map;
    std::vector<tScenarioReader::ListProblem> problems;
    size_t notes = 0;
    // Map and problems start empty, so the second result must be complete by itself. Held
    // experiments spare the reading but not the report: the same problem texts are expected, and
    // the note of a.ini is counted again, giving 1.
    tScenarioReader::ReadChapter(dir.Path("list.txt"), dir.Folder(), map, problems, &notes, &held);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_TRUE(map[1].Table.isSharedWith(held[1].Table));
    ASSERT_EQ(problems.size(), heldProblems.size());
    for (size_t i = 0; i < problems.size(); ++i) EXPECT_EQ(problems[i].text, heldProblems[i].text);
    EXPECT_EQ(notes, 1u);
}

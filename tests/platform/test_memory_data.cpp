#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>
#include <limits>

#include "Exceptions.h"
#include "NumberFormat.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"

namespace {

// A table with a data source whose every event is written into one log, in order.
struct TableFixture : ::testing::Test {
    TJvMemoryData table{nullptr};
    TJvDataSource source{nullptr};
    QStringList log;

    void SetUp() override {
        table.AddFieldDef("Inc", ftAutoInc);
        table.AddFieldDef("_T_", ftFloat);
        table.AddFieldDef("Name", ftString, 5);
        table.AddFieldDef("N", ftInteger);
        table.Open();
        source.SetDataSet(&table);
        auto note = [this](const char* name) { return [this, name](TJvMemoryData*) { log << name; }; };
        table.BeforeInsert = note("BeforeInsert");
        table.AfterInsert = note("AfterInsert");
        table.BeforeEdit = note("BeforeEdit");
        table.BeforePost = note("BeforePost");
        table.AfterPost = note("AfterPost");
        table.AfterDelete = note("AfterDelete");
        table.BeforeScroll = note("BeforeScroll");
        source.OnRecordChanged = [this](TJvDataSource* s, TField* f) {
            log << "RecordChanged:" + (f ? f->FieldName() : QString("-")) + (s == &source ? "" : "?");
        };
        source.OnDataSetChanged = [this](TJvDataSource*) { log << "DataSetChanged"; };
        source.OnDataSetScrolled = [this](TJvDataSource*) { log << "Scrolled"; };
    }
    void AddRow(double t) {
        table.Append();
        table.FieldByName("_T_")->SetAsFloat(t);
        table.Post();
    }
    std::string Take() {
        const std::string s = log.join(", ").toStdString();
        log.clear();
        return s;
    }
};

TEST_F(TableFixture, EventOrderOfAppendEditPostMoveDelete) {
    table.Append();
    EXPECT_EQ(Take(), "BeforeInsert, BeforeScroll, DataSetChanged, AfterInsert");
    EXPECT_EQ(table.State(), dsInsert);
    table.FieldByName("_T_")->SetAsFloat(1.5);
    EXPECT_EQ(Take(), "RecordChanged:_T_");
    table.Post();
    EXPECT_EQ(Take(), "BeforePost, AfterPost, DataSetChanged");
    AddRow(2.5);
    Take();
    table.First();
    EXPECT_EQ(Take(), "BeforeScroll, Scrolled");
    table.Edit();
    EXPECT_EQ(Take(), "BeforeEdit");
    table.Edit();  // already editing: nothing
    EXPECT_EQ(Take(), "");
    table.FieldByName("N")->SetAsInteger(4);
    table.Next();  // moving posts the edit first
    EXPECT_EQ(Take(), "RecordChanged:N, BeforePost, AfterPost, DataSetChanged, BeforeScroll, Scrolled");
    table.First();
    EXPECT_EQ(table.FieldByName("N")->AsInteger(), 4);
    Take();
    table.Delete();
    EXPECT_EQ(Take(), "AfterDelete, DataSetChanged");
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("_T_")->AsFloat(), 2.5);  // the next record became current
}

TEST_F(TableFixture, BeforeInsertMayAbortSilently) {
    table.BeforeInsert = [](TJvMemoryData*) { throw EAbort(); };
    EXPECT_THROW(table.Append(), EAbort);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(TableFixture, DisabledControlsHoldEventsBackUntilTheLastEnable) {
    table.DisableControls();
    table.DisableControls();
    AddRow(1);
    AddRow(2);
    table.First();
    table.Next();
    EXPECT_EQ(Take(),
              "BeforeInsert, BeforeScroll, AfterInsert, BeforePost, AfterPost, BeforeInsert, BeforeScroll, "
              "AfterInsert, BeforePost, AfterPost, BeforeScroll, BeforeScroll");
    table.EnableControls();
    EXPECT_TRUE(table.ControlsDisabled());
    EXPECT_EQ(Take(), "");
    table.EnableControls();
    EXPECT_EQ(Take(), "DataSetChanged");
    EXPECT_FALSE(table.ControlsDisabled());
}

TEST_F(TableFixture, AReadingWalkBackWhereItBeganTellsNothing) {
    // A walk that only reads and comes back to the record it began at: the sources hear nothing. Any
    // other end (another record, a write, an edit begun or left, a walk inside a disabling) is told.
    for (int i = 1; i <= 3; ++i) AddRow(i);
    table.SetRecNo(2);
    Take();
    struct tCase {
        const char* name;
        std::function<void()> walk;
        const char* told;
    };
    const std::vector<tCase> cases = {
        {"back where it began", [&] { table.First(); table.Last(); table.SetRecNo(2); }, ""},
        {"ended elsewhere", [&] { table.Last(); }, "DataSetChanged"},
        {"a record written", [&] { table.Edit(); table.FieldByName("N")->SetAsInteger(7); table.Post(); },
         "DataSetChanged"},
        {"an edit left", [&] { table.Edit(); table.Cancel(); }, "DataSetChanged"},
        {"an edit begun", [&] { table.Edit(); }, "DataSetChanged"},
        {"a record appended", [&] { AddRow(9); table.SetRecNo(2); }, "DataSetChanged"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        table.DisableControls();
        c.walk();
        Take();
        table.EnableControlsAfterReading();
        EXPECT_FALSE(table.ControlsDisabled());
        EXPECT_EQ(Take(), c.told);
        table.Cancel();
        table.SetRecNo(2);
        Take();
    }
    // Inside another disabling the walk's end tells nothing yet; the last enable tells.
    table.DisableControls();
    table.DisableControls();
    table.First();
    table.SetRecNo(2);
    table.EnableControlsAfterReading();
    EXPECT_TRUE(table.ControlsDisabled());
    table.EnableControls();
    EXPECT_EQ(Take(), "BeforeScroll, BeforeScroll, DataSetChanged");
}

TEST_F(TableFixture, BatchWritersDetachAndRestoreHandlers) {
    auto saved = table.AfterPost;
    table.AfterPost = nullptr;
    table.AfterDelete = nullptr;
    EXPECT_FALSE(table.AfterPost);
    AddRow(1);
    table.AfterPost = saved;
    table.AfterDelete = saved;
    EXPECT_TRUE(table.AfterPost);
    EXPECT_EQ(Take(),
              "BeforeInsert, BeforeScroll, DataSetChanged, AfterInsert, RecordChanged:_T_, BeforePost, "
              "DataSetChanged");
}

TEST_F(TableFixture, BeginningAndEndFlags) {
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.Eof());
    for (int i = 1; i <= 3; ++i) AddRow(i);
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 1);
    table.Prior();  // before the first record
    EXPECT_TRUE(table.Bof());
    table.Next();
    EXPECT_FALSE(table.Bof());
    EXPECT_EQ(table.RecNo(), 2);
    table.Next();
    EXPECT_FALSE(table.Eof());
    table.Next();  // past the last one
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 3);
    int passes = 0;
    for (table.First(); !table.Eof(); table.Next()) ++passes;
    EXPECT_EQ(passes, 3);
    table.Last();
    EXPECT_TRUE(table.Eof());
}

TEST_F(TableFixture, BookmarksSurviveDeletes) {
    for (int i = 1; i <= 4; ++i) AddRow(i);
    table.SetRecNo(3);
    const TBookmark b = table.GetBookmark();
    table.First();
    table.Delete();
    table.Last();
    table.GotoBookmark(b);
    EXPECT_EQ(table.FieldByName("_T_")->AsFloat(), 3);
    EXPECT_EQ(table.RecNo(), 2);
    table.FreeBookmark(b);
    table.Delete();
    EXPECT_THROW(table.GotoBookmark(b), Exception);
}

TEST_F(TableFixture, EveryBookmarkLeadsToItsRecordAfterScatteredDeletes) {
    constexpr int kRows = 60;
    std::vector<TBookmark> marks;
    for (int i = 0; i < kRows; ++i) {
        table.Append();
        table.FieldByName("_T_")->SetAsFloat(i);
        table.FieldByName("Name")->SetAsString("r" + QString::number(i));
        table.Post();
        marks.push_back(table.GetBookmark());
    }
    // Every third record goes, and one record is edited and one appended and dropped on the way.
    for (int i = kRows - 1; i >= 0; i -= 3) {
        table.SetRecNo(i + 1);
        table.Delete();
        if (i == 30) {
            table.Append();
            table.FieldByName("Name")->SetAsString("gone");
            table.Cancel();
        }
    }
    EXPECT_EQ(table.RecordCount(), kRows - kRows / 3);
    table.SetRecNo(5);
    table.Edit();
    table.FieldByName("_T_")->SetAsFloat(table.FieldByName("_T_")->AsFloat());
    table.Post();
    for (int i = 0; i < kRows; ++i) {
        if ((kRows - 1 - i) % 3 == 0) {
            EXPECT_THROW(table.GotoBookmark(marks[i]), Exception) << i;
            continue;
        }
        table.GotoBookmark(marks[i]);
        EXPECT_EQ(table.FieldByName("_T_")->AsFloat(), i);
        EXPECT_EQ(table.FieldByName("Name")->AsString(), "r" + QString::number(i));
        EXPECT_EQ(table.GetBookmark(), marks[i]);
    }
}

TEST_F(TableFixture, TheBookmarkOfAnEmptyTableLeadsNowhere) {
    const TBookmark none = table.GetBookmark();
    EXPECT_EQ(none, 0);
    AddRow(1);
    AddRow(2);
    table.First();
    table.GotoBookmark(none);
    EXPECT_EQ(table.RecNo(), 1);
}

TEST_F(TableFixture, FieldRules) {
    try {
        table.FieldByName("Missing");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Поле 'Missing' не найдено.");
    }
    EXPECT_EQ(table.FindField("missing"), nullptr);
    EXPECT_EQ(table.FindField("name"), table.Fields(2));
    EXPECT_TRUE(table.Fields(0)->ReadOnly());
    EXPECT_TRUE(table.Fields(3)->IsNumeric());
    EXPECT_FALSE(table.Fields(2)->IsNumeric());

    AddRow(1);
    AddRow(2);
    EXPECT_EQ(table.FieldByName("Inc")->AsInteger(), 2);
    table.Edit();
    EXPECT_THROW(table.FieldByName("Inc")->SetAsInteger(9), Exception);  // auto-increment is read-only
    table.FieldByName("Name")->SetAsString("Длинное имя");
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Длинн");  // cut to the field's size
    table.Fields(1)->SetReadOnly(true);
    EXPECT_THROW(table.Fields(1)->SetAsFloat(3), Exception);
    table.Fields(1)->SetReadOnly(false);
    table.Post();
    EXPECT_THROW(table.Fields(1)->SetAsFloat(3), Exception);  // not in edit mode

    table.Close();  // records go, fields stay; numbering restarts
    EXPECT_EQ(table.FieldCount(), 4);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    AddRow(5);
    EXPECT_EQ(table.FieldByName("Inc")->AsInteger(), 1);
}

TEST_F(TableFixture, TextValuesUseTheDecimalSeparator) {
    const QChar previous = DecimalSeparator();
    SetDecimalSeparator(',');
    table.Append();
    TField* t = table.FieldByName("_T_");
    t->SetAsString("2,5");
    EXPECT_EQ(t->AsFloat(), 2.5);
    EXPECT_THROW(t->SetAsString("2.5x"), EConvertError);
    t->SetAsString("");
    EXPECT_TRUE(t->IsNull());
    t->SetAsFloat(1.25);
    t->SetDisplayFormat("0.0");
    EXPECT_EQ(t->AsString(), "1,25");
    EXPECT_EQ(t->DisplayText(), "1,3");
    EXPECT_THROW(table.FieldByName("N")->SetAsString("abc"), EConvertError);
    SetDecimalSeparator(previous);
}

TEST_F(TableFixture, DeletingFromAnEmptyTableFails) {
    EXPECT_THROW(table.Delete(), Exception);
    table.Append();
    table.Delete();  // a record being inserted is dropped
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(TableFixture, DefinitionsNeedAClosedTable) {
    EXPECT_THROW(table.AddFieldDef("X", ftFloat), Exception);
    table.Close();
    EXPECT_THROW(table.AddFieldDef("_T_", ftFloat), Exception);  // duplicate
    table.ClearFieldDefs();
    EXPECT_EQ(table.FieldCount(), 0);
    table.AddFieldDef("S", ftString);
    EXPECT_EQ(table.Fields(0)->Size(), 20);
}

// A stored value comes back as it went in, of its own type and with its own bits, whether it is kept
// in place (numbers, no value, a null text) or apart (texts, bytes, a NaN, any other type), through
// appends, edits, cancels and deletes that move the later records down.
TEST(MemoryData, EveryValueComesBackAsItWasStored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<QVariant> values = {
        QVariant(),
        QVariant(1.25),
        QVariant(-0.0),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(-std::numeric_limits<double>::infinity()),
        QVariant(std::numeric_limits<double>::denorm_min()),
        QVariant(std::numeric_limits<double>::lowest()),
        QVariant(nan),
        QVariant(-nan),
        QVariant(0),
        QVariant(-1),
        QVariant(std::numeric_limits<int>::min()),
        QVariant(std::numeric_limits<int>::max()),
        QVariant(QString()),
        QVariant(QString("")),
        QVariant(QString("текст")),
        QVariant(QByteArray("\x00\xff", 2)),
        QVariant(qlonglong(1) << 40),
        QVariant(true),
        QVariant(1.5f),
        // texts however they were made: from characters (held by their block alone), with their start
        // cut off, with room reserved beyond them, over characters they do not own
        QVariant(QStringView(u"row 12").toString()),
        QVariant([] {
            QString t = QStringLiteral("ab") + QStringView(u"cdef").toString();
            t.remove(0, 2);
            return t;
        }()),
        QVariant([] {
            QString t;
            t.reserve(100);
            t += QStringView(u"reserved");
            return t;
        }()),
        QVariant(QString::fromRawData(reinterpret_cast<const QChar*>(u"raw"), 3)),
    };
    auto same = [](const QVariant& a, const QVariant& b) {
        if (a.metaType() != b.metaType()) return false;
        if (a.typeId() == QMetaType::Double) {
            const double x = a.toDouble(), y = b.toDouble();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        if (a.typeId() == QMetaType::QString && a.toString().isNull() != b.toString().isNull()) return false;
        return a == b;
    };
    TJvMemoryData table(nullptr);
    table.AddFieldDef("A", ftString);
    table.AddFieldDef("B", ftString);
    table.Open();
    const int n = int(values.size());
    // Record r holds values r and r + 1 (in turn): every value in either field.
    for (int r = 0; r < n; ++r) {
        table.Append();
        table.SetFieldValue(0, values[r]);
        table.SetFieldValue(1, QVariant(values[(r + 1) % n]));
        table.Post();
    }
    for (int r = 0; r < n; ++r) {
        EXPECT_TRUE(same(table.StoredValue(r, 0), values[r])) << r;
        EXPECT_TRUE(same(table.StoredValue(r, 1), values[(r + 1) % n])) << r;
    }
    // An edit holds a copy until it is posted or cancelled.
    table.SetRecNo(4);
    table.Edit();
    table.SetFieldValue(0, values[15]);
    EXPECT_TRUE(same(table.FieldValue(0), values[15]));
    table.Cancel();
    EXPECT_TRUE(same(table.StoredValue(3, 0), values[3]));
    table.Edit();
    table.SetFieldValue(1, values[16]);
    table.Post();
    EXPECT_TRUE(same(table.StoredValue(3, 0), values[3]));
    EXPECT_TRUE(same(table.StoredValue(3, 1), values[16]));
    // Deleting every other record from the front moves the later values down.
    for (int r = 0; r < n / 2; ++r) {
        table.SetRecNo(r + 1);
        table.Delete();
    }
    ASSERT_EQ(table.RecordCount(), n - n / 2);
    for (int r = 0; r < table.RecordCount(); ++r) {
        const int was = 2 * r + 1;
        EXPECT_TRUE(same(table.StoredValue(r, 0), values[was])) << was;
        EXPECT_TRUE(same(table.StoredValue(r, 1), was == 3 ? values[16] : values[(was + 1) % n])) << was;
    }
}

// A text read from the table, or the text it was stored from, changed afterwards leaves the stored
// text as it was; the table dropping its records leaves the texts read from it.
TEST(MemoryData, AStoredTextIsTheTablesOwn) {
    TJvMemoryData table(nullptr);
    table.AddFieldDef("Name", ftString, 40);
    table.Open();
    QString source = QStringView(u"first row").toString();
    table.Append();
    table.SetFieldValue(0, source);
    table.Post();
    source[0] = u'F';
    QString read = table.StoredValue(0, 0).toString();
    EXPECT_EQ(read, "first row");
    read += u'!';
    read[1] = u'I';
    EXPECT_EQ(table.StoredValue(0, 0).toString(), "first row");
    // an edit holds its own copy of the record until it is posted
    table.Edit();
    QVariant edited = table.FieldValue(0);
    table.SetFieldValue(0, QStringView(u"second").toString());
    EXPECT_EQ(table.StoredValue(0, 0).toString(), "second");
    table.Cancel();
    EXPECT_EQ(table.StoredValue(0, 0).toString(), "first row");
    EXPECT_EQ(edited.toString(), "first row");
    const QString kept = table.StoredValue(0, 0).toString();
    table.Close();
    EXPECT_EQ(kept, "first row");
    EXPECT_EQ(edited.toString(), "first row");
    EXPECT_EQ(source, "First row");
}

// Texts stored by a load (SetFieldText) into the table's blocks of texts come back as they were stored,
// beside the numbers of their records, however many blocks they fill (the table told of fewer records
// than come), and through edits, deletes and the table's closing.
// A text handed out ends in a zero after its characters, as a text of its own does: what utf16() and
// a reader of C strings rely on.
bool EndsInZero(const QVariant& value) {
    const QString text = value.toString();
    return text.utf16()[text.size()] == 0;
}

TEST(MemoryData, TextsStoredInBlocksComeBackAsStored) {
    TJvMemoryData table(nullptr);
    table.AddFieldDef("N", ftFloat);
    table.AddFieldDef("Name", ftString, 400);
    table.AddFieldDef("Note", ftString, 400);
    table.Open();
    auto text = [](int r, int field) {
        // lengths from 1 to 300 characters, some not Latin-1
        QString t = QStringLiteral("%1:%2:").arg(field).arg(r);
        const int length = 1 + (r * 37 + field * 11) % 300;
        while (t.size() < length) t += (r % 3 ? QChar(char16_t(u'a' + t.size() % 26)) : QChar(u'ж'));
        return t.left(length);
    };
    const int n = 3000;
    table.Reserve(10);
    QList<QVariant> readEarly;
    for (int r = 0; r < n; ++r) {
        table.Append();
        table.SetFieldValue(0, double(r));
        const QString name = text(r, 1);
        table.SetFieldText(1, QStringView(name));
        table.SetFieldText(2, QStringView(text(r, 2)));
        if (r == 5) table.SetFieldText(2, QStringView(u"written again"));
        table.Post();
        if (r % 500 == 0) readEarly << table.StoredValue(r, 1);
    }
    // a text too long for a block, and an empty one, stored as SetFieldValue stores them
    const QString longText(1'100'000, QChar(u'x'));
    table.Append();
    table.SetFieldText(1, QStringView(longText));
    table.SetFieldText(2, QStringView());
    table.Post();
    ASSERT_EQ(table.RecordCount(), n + 1);
    auto storedAsWritten = [&](int record, int r) {
        EXPECT_EQ(table.StoredValue(record, 0), QVariant(double(r))) << r;
        const QVariant name = table.StoredValue(record, 1), note = table.StoredValue(record, 2);
        EXPECT_EQ(name.typeId(), QMetaType::QString);
        EXPECT_EQ(name.toString(), text(r, 1)) << r;
        EXPECT_EQ(note.toString(), r == 5 ? QString("written again") : text(r, 2)) << r;
        EXPECT_TRUE(EndsInZero(name)) << r;
        EXPECT_TRUE(EndsInZero(note)) << r;
    };
    for (int r = 0; r < n; ++r) storedAsWritten(r, r);
    EXPECT_EQ(table.StoredValue(n, 1).toString(), longText);
    EXPECT_TRUE(EndsInZero(table.StoredValue(n, 1)));
    EXPECT_EQ(table.StoredValue(n, 2), QVariant(QString()));
    // a text read and changed is the reader's own
    QString read = table.StoredValue(7, 1).toString();
    read += u'!';
    read[0] = u'#';
    EXPECT_EQ(table.StoredValue(7, 1).toString(), text(7, 1));
    // an edit, cancelled and posted; a record deleted moves the later ones down
    table.SetRecNo(11);
    table.Edit();
    table.SetFieldText(1, QStringView(u"edited"));
    table.Cancel();
    storedAsWritten(10, 10);
    table.Edit();
    table.SetFieldText(1, QStringView(u"edited"));
    table.Post();
    EXPECT_EQ(table.StoredValue(10, 1).toString(), "edited");
    EXPECT_TRUE(EndsInZero(table.StoredValue(10, 1)));
    table.SetRecNo(1);
    table.Delete();
    for (int r = 1; r < n; ++r)
        if (r != 10) storedAsWritten(r - 1, r);
    // texts read before the table drops its records stay as they were read
    const QString kept = table.StoredValue(100, 2).toString();
    table.Close();
    EXPECT_EQ(kept, text(101, 2));
    for (int i = 0; i < readEarly.size(); ++i) EXPECT_EQ(readEarly[i].toString(), text(i * 500, 1));
    // the table opened again stores texts afresh
    table.Open();
    table.Append();
    table.SetFieldText(1, QStringView(u"again"));
    table.Post();
    EXPECT_EQ(table.StoredValue(0, 1).toString(), "again");
    EXPECT_TRUE(EndsInZero(table.StoredValue(0, 1)));
    EXPECT_EQ(kept, text(101, 2));
    EXPECT_TRUE(EndsInZero(QVariant(kept)));
}

// A number set without a QVariant between (what a load stores) comes back as SetFieldValue's does,
// of its type and with its bits, a NaN included; outside an edit it is refused as SetFieldValue is.
TEST(MemoryData, NumbersSetDirectlyComeBackAsSetFieldValueStoresThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0,
                             -0.0,
                             1.25,
                             -1e308,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             nan,
                             -nan};
    TJvMemoryData table(nullptr);
    table.AddFieldDef("ByValue", ftFloat);
    table.AddFieldDef("ByNumber", ftFloat);
    table.Open();
    EXPECT_THROW(table.SetFieldNumber(1, 1.0), Exception);
    for (double v : values) {
        table.Append();
        table.SetFieldValue(0, v);
        table.SetFieldNumber(1, v);
        table.Post();
    }
    for (int r = 0; r < int(std::size(values)); ++r) {
        const QVariant byValue = table.StoredValue(r, 0), byNumber = table.StoredValue(r, 1);
        ASSERT_EQ(byNumber.typeId(), QMetaType::Double) << r;
        EXPECT_EQ(byValue.typeId(), byNumber.typeId()) << r;
        const double a = byValue.toDouble(), b = byNumber.toDouble();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << r;
        EXPECT_EQ(std::memcmp(&b, &values[r], sizeof b), 0) << r;
    }
}

// A table loaded again writes its texts into the blocks of its last load that no text read from it
// holds any more, where the first of them began; a text still held keeps its block and characters.
TEST(MemoryData, ALoadAgainTakesTheBlocksNoTextReadHolds) {
    TJvMemoryData table(nullptr);
    table.AddFieldDef("Name", ftString, 100);
    const int n = 20000;
    // the first text short, the others longer than the first block was sized from: a second block
    // holds the last records
    auto text = [](const QString& prefix, int r) {
        return r == 0 ? prefix : prefix + QStringLiteral("and a longer text of record ") + QString::number(r);
    };
    auto load = [&](const QString& prefix) {
        table.Close();
        table.Open();
        table.Reserve(n);
        for (int r = 0; r < n; ++r) {
            table.Append();
            table.SetFieldText(0, QStringView(text(prefix, r)));
            table.Post();
        }
        for (int r = 0; r < n; ++r) ASSERT_EQ(table.StoredValue(r, 0).toString(), text(prefix, r));
    };
    load("first ");
    const QChar* const firstPlace = table.StoredValue(0, 0).toString().constData();
    // the last record's text holds the second block
    const QString held = table.StoredValue(n - 1, 0).toString();
    // memory given back by the table would be had by what is allocated next
    table.Close();
    const QByteArray meanwhile(600000, 'x');
    load("second ");
    EXPECT_EQ(table.StoredValue(0, 0).toString().constData(), firstPlace);
    EXPECT_EQ(held, text("first ", n - 1));
    load("third ");
    EXPECT_EQ(held, text("first ", n - 1));
    table.Close();
    EXPECT_EQ(held, text("first ", n - 1));
}

}  // namespace

// A stored record's value written in place: no handler runs and the position stays; the sources hear
// of the record as of a post (once the controls are enabled again); only a table in browse mode takes
// it. The bits of a number read the same for the same value and are none for a value held apart; a
// double held in place is read as itself.
TEST_F(TableFixture, StoredValuesWrittenInPlace) {
    AddRow(1);
    AddRow(2);
    table.First();
    Take();
    table.SetStoredNumber(1, 1, 2.5);
    table.SetStoredValue(1, 2, QVariant(QStringLiteral("abc")));
    EXPECT_EQ(Take(), "DataSetChanged, DataSetChanged");
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.StoredValue(1, 1).toDouble(), 2.5);
    EXPECT_EQ(table.StoredValue(1, 2).toString(), "abc");
    table.DisableControls();
    table.SetStoredValue(0, 3, QVariant(7));
    table.SetStoredNumber(0, 1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Take(), "");
    table.EnableControls();
    EXPECT_EQ(Take(), "DataSetChanged");
    EXPECT_EQ(table.StoredValue(0, 3).toInt(), 7);
    EXPECT_TRUE(std::isnan(table.StoredValue(0, 1).toDouble()));

    EXPECT_EQ(table.StoredNumberBits(1, 1), table.StoredNumberBits(1, 1));
    EXPECT_TRUE(table.StoredNumberBits(1, 1).has_value());
    EXPECT_TRUE(table.StoredNumberBits(0, 3).has_value());  // an int
    EXPECT_FALSE(table.StoredNumberBits(0, 1).has_value());  // a NaN is held apart
    EXPECT_FALSE(table.StoredNumberBits(1, 2).has_value());  // a text
    EXPECT_FALSE(table.StoredNumberBits(5, 1).has_value());  // no such record
    // A double held in place reads as itself; an int, a NaN, a text, a cell with no value and no
    // record give none.
    EXPECT_EQ(table.StoredDouble(1, 1), 2.5);
    table.SetStoredNumber(1, 1, -0.125);
    EXPECT_EQ(table.StoredDouble(1, 1), -0.125);
    EXPECT_FALSE(table.StoredDouble(0, 3).has_value());
    EXPECT_FALSE(table.StoredDouble(0, 1).has_value());
    EXPECT_FALSE(table.StoredDouble(1, 2).has_value());
    EXPECT_FALSE(table.StoredDouble(0, 2).has_value());
    EXPECT_FALSE(table.StoredDouble(5, 1).has_value());

    EXPECT_THROW(table.SetStoredNumber(2, 1, 1), EListError);
    EXPECT_THROW(table.SetStoredNumber(0, 9, 1), EListError);
    table.Edit();
    EXPECT_THROW(table.SetStoredNumber(0, 1, 1), Exception);
    table.Cancel();
    table.Append();
    EXPECT_THROW(table.SetStoredNumber(0, 1, 1), Exception);
    table.Cancel();
}

// The processing table's write operations and commands: values and list rows written into fields,
// the stored rows of a definition, the save point with its photo, the photo cell and its sheet, the
// cell icons and the fill with an increment.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <cmath>
#include <limits>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "NamedControl.h"
#include "ProcessTestSupport.h"
#include "StandInMainWindow.h"
#include "TCanvas.h"
#include "TTabSheet.h"

namespace {


tListRow Row(const QString& caption, const QStringList& subItems, bool selected = false,
             bool focused = false) {
    return tListRow{caption, subItems, selected, focused};
}

QVariant Stored(TfmProcess& w, int record, const QString& field) {
    const TField* f = w.jvmdTable->FindField(field);
    return f ? w.jvmdTable->StoredValue(record, f->Index()) : QVariant();
}

// A photo sheet that confirms with the rows it was given and remembers the picture it showed.
class tConfirmingSheet : public tPhotoSheet {
public:
    void SetImage(const QImage& bitmap) override { shown = bitmap; }
    int ShowModal() override {
        ++opened;
        return result;
    }
    tListRows Points() const override { return points; }
    tListRows Lines() const override { return {}; }
    tListRows Angles() const override { return {}; }
    tListRows Circles() const override { return {}; }

    QImage shown;
    int opened = 0;
    int result = 1;
    tListRows points;
};

}  // namespace

TEST(ProcessTable, ListRowsIntoPrefixedAndNumberedFields) {
    struct Case {
        const char* mode;
        bool append;
        std::vector<tListRow> rows;
        int records;           // records afterwards
        QStringList expected;  // "<record>:<field>=<value>" written; all other cells stay empty
    };
    const std::vector<Case> cases = {
        // Every row appends its record; the plain field ends with the last row's value.
        {"APPEND",
         true,
         {Row("1", {"2,5"}), Row("3", {"4"})},
         2,
         {"0:_P_N=1", "0:_P_N_0=1", "0:_P_X=2.5", "0:_P_X_0=2.5", "1:_P_N=3", "1:_P_N_1=3", "1:_P_X=4",
          "1:_P_X_1=4"}},
        // Edit mode writes only the selected or focused rows, into the current record.
        {"EDIT",
         false,
         {Row("1", {"2"}), Row("3", {"4"}, false, true)},
         1,
         {"0:_P_N=3", "0:_P_N_1=3", "0:_P_X=4", "0:_P_X_1=4"}},
        // With no row selected nothing is written, but the records are still appended.
        {"EDIT", true, {Row("1", {"2"}), Row("3", {"4"})}, 2, {}},
    };
    for (const Case& c : cases) {
        auto w = LoadProcess({{QStringLiteral("tsTable.Mode=") + c.mode},
                              FloatFields({"_P_N", "_P_N_0", "_P_N_1", "_P_X", "_P_X_0", "_P_X_1"})});
        if (!c.append) AddRecord(w->jvmdTable, {});
        w->AddValueTable(c.rows, "_P_", c.append, 2, {"N", "X"});
        ASSERT_EQ(w->jvmdTable->RecordCount(), c.records) << c.mode;
        QStringList written;
        for (int r = 0; r < c.records; ++r)
            for (int i = 0; i < w->jvmdTable->FieldCount(); ++i)
                if (const QVariant v = w->jvmdTable->StoredValue(r, i); v.isValid())
                    written << QStringLiteral("%1:%2=%3")
                                   .arg(r)
                                   .arg(w->jvmdTable->Fields(i)->FieldName())
                                   .arg(v.toDouble());
        EXPECT_EQ(written, c.expected) << c.mode << " append " << c.append;
    }
}

TEST(ProcessTable, UnknownFieldsAreSkippedAndANonNumberEndsTheWrite) {
    auto w = LoadProcess({{"tsTable.Mode=APPEND"}, FloatFields({"_P_X", "_P_X_1"})});
    AddRecord(w->jvmdTable, {});
    int posts = 0;
    const TDataSetNotifyEvent handler = w->jvmdTable->AfterPost;
    w->jvmdTable->AfterPost = [&](TJvMemoryData* d) {
        ++posts;
        handler(d);
    };
    // No field of that name: nothing is posted and nothing raised.
    w->SetFieldValue("_Q", 1);
    w->AddValueTable({Row("5", {})}, "_Q_", false, 1, {"X"});
    EXPECT_EQ(posts, 0);
    // The second row's text is no number: the first row's values stay.
    EXPECT_THROW(w->AddValueTable({Row("7", {}), Row("x", {})}, "_P_", false, 1, {"X"}), EConvertError);
    EXPECT_EQ(Stored(*w, 0, "_P_X").toDouble(), 7);
    EXPECT_FALSE(Stored(*w, 0, "_P_X_1").isValid());
    EXPECT_EQ(posts, 1);
}

TEST(ProcessTable, StoredRowsOfADefinitionAndClearing) {
    QStringList table = FloatFields({"A", "B"});
    // Rows written by the set-up dialog end with a comma; a hidden field stays hidden after clearing.
    table << "RecordCount=2"
          << "Data0=1,2,"
          << "Data1=3,4,5,6"
          << "Field1_Visible=FALSE";
    table.removeAll("Field1_Visible=TRUE");
    auto w = LoadProcess({{"tsTable.Mode=EDIT"}, table});
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(w->jvmdTable->RecordCount(), 2);
        EXPECT_EQ(Stored(*w, 0, "B").toDouble(), 2);
        EXPECT_EQ(Stored(*w, 1, "A").toDouble(), 3);
        EXPECT_FALSE(w->jvmdTable->Fields(1)->Visible());
        EXPECT_THROW(w->jvmdTable->Append(), EAbort);  // the table holds its two rows
        w->jvmdTable->First();
        w->jvmdTable->Edit();
        w->jvmdTable->SetFieldValue(0, 7.0);
        w->jvmdTable->Post();
        w->ClearTable();
    }
}

// "Очистить..." as a person clicks it asks the start's two questions before a record goes; the
// program's own clear (after it asked at the start, or for a writer) asks nothing. The buttons show
// the commands' captions with their dots.
TEST(ProcessTable, APersonsClearAsksTwiceTheProgramsClearNever) {
    auto w = LoadProcess({{"tsTable.TabVisible=TRUE", "tsStat.TabVisible=TRUE"}, FloatFields({"A"})});
    auto* button = w->findChild<QToolButton*>(QStringLiteral("tbTableClearTable"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Очистить..."));
    EXPECT_EQ(NamedControl<QToolButton>(w.get(), QStringLiteral("tbStatClearTable"))->text(),
              QStringLiteral("Очистить..."));
    EXPECT_EQ(NamedControl<QToolButton>(w.get(), QStringLiteral("tbTableDropRecord"))->text(),
              QStringLiteral("Удалить запись..."));
    for (double a : {1.0, 2.0, 3.0}) AddRecord(w->jvmdTable, {a});
    w->alMain->updateAll();
    ASSERT_TRUE(button->isEnabled());
    ScriptedAnswerer answers;
    struct Case {
        const char* name;
        std::vector<int> answers;
        int records;
    };
    for (const Case& c : {Case{"No", {IDNO}, 3}, Case{"Yes, then No", {IDYES, IDNO}, 3},
                          Case{"Yes and Yes", {IDYES, IDYES}, 0}}) {
        SCOPED_TRACE(c.name);
        answers.Clear();
        for (int id : c.answers) answers.Answer(id);
        button->click();
        EXPECT_EQ(w->jvmdTable->RecordCount(), c.records);
        ASSERT_EQ(answers.Calls().size(), c.answers.size());
        EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Очистить таблицу накопленных данных?"));
        if (c.answers.size() > 1) {
            EXPECT_EQ(answers.Calls()[1].text,
                      QStringLiteral("Данные будут безвозвратно утеряны. Вы действительно хотите очистить "
                                     "таблицу накопленных данных?"));
        }
    }
    for (double a : {1.0, 2.0}) AddRecord(w->jvmdTable, {a});
    answers.Clear();
    w->ClearTable();
    EXPECT_EQ(w->jvmdTable->RecordCount(), 0);
    EXPECT_TRUE(answers.Calls().empty());
}

TEST(ProcessTable, SavePointStoresThePhotoAndThePhotoCellOpensTheSheet) {
    QStringList table = FloatFields({"_Camera_Point_X", "_Camera_Point_X_0", "_Camera_Point_Y"});
    table << "Field3_Name=_Camera_Photo"
          << "Field3_Type=BLOB"
          << "Field3_Visible=TRUE";
    table.replace(0, "FieldCount=4");
    tMyExperiment e;
    e.ID = 5;
    e.Process = QStringList{"tsTable.TabVisible=TRUE", "UseAutoAdd=TRUE", "tsTable.Mode=APPEND"};
    e.Table = table;
    tMySensor camera;
    camera.Name = "CAMERA";
    e.Sensors.push_back(camera);
    auto* sheet = new tConfirmingSheet;
    TfmProcess::NewPhotoSheet = [sheet](QWidget*) { return sheet; };
    TfmProcess w(nullptr);
    TfmProcess::NewPhotoSheet = nullptr;
    ASSERT_EQ(w.PhotoDialog, sheet);
    w.LoadExperiment(e);

    // A camera-only experiment with automatic adding offers the save point without a measurement.
    QAction* save = w.Action("acTableSavePoint");
    w.alMain->updateAll();
    EXPECT_TRUE(save->isEnabled());
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    w.imPhoto->setPixmap(QPixmap::fromImage(picture));
    ASSERT_TRUE(w.alMain->Execute(save));
    ASSERT_EQ(w.jvmdTable->RecordCount(), 2);
    EXPECT_TRUE(Stored(w, 0, "_Camera_Photo").isValid());
    EXPECT_FALSE(Stored(w, 1, "_Camera_Photo").isValid());
    EXPECT_EQ(w.jvmdTable->RecNo(), 2);

    TColumnEh* photo = w.dbgeTable->ColumnByFieldName("_Camera_Photo");
    ASSERT_TRUE(photo->OnGetCellParams);
    auto click = [&](int record) {
        w.jvmdTable->SetRecNo(record + 1);
        TColCellParamsEh params;
        photo->OnGetCellParams(photo, true, params);
        EXPECT_TRUE(params.ReadOnly);
    };
    // An empty photo cell opens nothing.
    click(1);
    EXPECT_EQ(sheet->opened, 0);
    sheet->points = {Row("4", {"1", "0", "12,5", "7", "0", "0"}, true)};
    click(0);
    EXPECT_EQ(sheet->opened, 1);
    EXPECT_EQ(sheet->shown.size(), picture.size());
    EXPECT_EQ(sheet->shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(Stored(w, 0, "_Camera_Point_X").toDouble(), 12.5);
    EXPECT_EQ(Stored(w, 0, "_Camera_Point_X_0").toDouble(), 12.5);
    EXPECT_EQ(Stored(w, 0, "_Camera_Point_Y").toDouble(), 7);
    // A cancelled sheet writes nothing.
    sheet->result = 2;
    sheet->points[0].SubItems[2] = "99";
    click(0);
    EXPECT_EQ(Stored(w, 0, "_Camera_Point_X").toDouble(), 12.5);

    // The cells draw the icon of a filled or an empty photo.
    for (int record : {0, 1}) {
        QImage cell(40, 20, QImage::Format_ARGB32);
        cell.fill(Qt::white);
        {
            QPainter painter(&cell);
            TCanvas canvas(painter);
            canvas.Brush = QBrush(Qt::white);
            w.jvmdTable->SetDrawingRecord(record);
            w.dbgeTableDrawColumnCell(w.dbgeTable, canvas, QRect(0, 0, 40, 20), 3, photo, TGridDrawState{});
            w.jvmdTable->SetDrawingRecord(-1);
        }
        // At the cell's top, centred: 0 + 39 / 2 - width / 2.
        const QImage& icon = TfmProcess::ilPhoto()[record == 0 ? 1 : 0];
        QImage expected(icon.size(), QImage::Format_ARGB32);
        expected.fill(Qt::white);
        QPainter(&expected).drawImage(0, 0, icon);
        EXPECT_EQ(cell.copy(39 / 2 - icon.width() / 2, 0, icon.width(), icon.height()), expected) << record;
    }
}

TEST(ProcessTable, SavePointFollowsTheMeasurementAndTheAutoAddKey) {
    struct Case {
        const char* autoAdd;
        bool running;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"TRUE", true, true}, {"true", true, true}, {"TRUE", false, false}, {"FALSE", true, false}};
    StandInMainWindow main;
    for (const Case& c : cases) {
        main.Measuring = c.running;
        auto w = LoadProcess({{QStringLiteral("UseAutoAdd=") + c.autoAdd}, FloatFields({"A"})});
        QAction* save = w->Action("acTableSavePoint");
        w->alMain->updateAll();
        EXPECT_EQ(save->isEnabled(), c.enabled) << c.autoAdd << c.running;
    }
}

// The record "Сохранить точку" leaves for the next values holds no value put in: its number and its
// computed columns do not count, a measured or typed value does.
TEST(ProcessTable, OnlyAValuePutInMakesARecordHoldValues) {
    QStringList table = FloatFields({"N", "_V647", "m", ":Source_R*2"});
    table.replace(table.indexOf("Field0_Type=FLOAT"), "Field0_Type=AUTOINC");
    auto w = LoadProcess({{"UseAutoAdd=TRUE", "tsTable.Mode=APPEND", "tsSourceData.TabVisible=TRUE"},
                          table,
                          {},
                          {"R=10"},
                          {}});
    EXPECT_FALSE(w->RecordHoldsValues());
    AddRecord(w->jvmdTable, {kEmpty, 2.5});
    EXPECT_TRUE(w->RecordHoldsValues());
    {
        StandInMainWindow main;
        main.Measuring = true;
        ASSERT_TRUE(w->alMain->Execute(w->Action("acTableSavePoint")));
    }
    ASSERT_EQ(w->jvmdTable->RecNo(), 2);
    EXPECT_FALSE(w->jvmdTable->Fields(0)->IsNull());
    EXPECT_EQ(Stored(*w, 1, ":Source_R*2").toDouble(), 20);
    EXPECT_FALSE(w->RecordHoldsValues());
    w->jvmdTable->Edit();
    w->jvmdTable->SetFieldValue(2, 0.1);
    w->jvmdTable->Post();
    EXPECT_TRUE(w->RecordHoldsValues());
}

TEST(ProcessTable, FillWithIncrement) {
    ScriptedAnswerer answers;
    auto w = LoadProcess({{}, FloatFields({"Inc", "A"})});
    for (double a : {1, 2, 3, 4}) AddRecord(w->jvmdTable, {kEmpty, a});
    w->jvmdTable->SetRecNo(2);
    QAction* fill = w->Action("acTableFillIncNew");
    // Cancelled: nothing changes.
    answers.Cancel();
    ASSERT_TRUE(w->alMain->Execute(fill));
    EXPECT_FALSE(Stored(*w, 0, "Inc").isValid());
    // A text that is no number is refused and asked again, showing it.
    answers.AnswerText("0,5x");
    answers.Answer(IDOK);
    answers.AnswerText("0,5");
    ASSERT_TRUE(w->alMain->Execute(fill));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Stored(*w, r, "Inc").toDouble(), 0.5 * (r + 1));
    EXPECT_EQ(w->jvmdTable->RecNo(), 2);
    EXPECT_FALSE(w->jvmdTable->ControlsDisabled());
    const auto& calls = answers.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].caption, "Ввод данных");
    EXPECT_EQ(calls[1].text, "Введите шаг инкремента :");
    EXPECT_EQ(calls[2].caption, "Внимание");
    EXPECT_EQ(calls[3].value, "0,5x");
    // Without an "Inc" field the command is off.
    auto other = LoadProcess({{}, FloatFields({"A"})});
    other->alMain->updateAll();
    EXPECT_FALSE(other->Action("acTableFillIncNew")->isEnabled());
}

TEST(ProcessTable, ABatchReturnsToTheCurrentRecord) {
    auto w = LoadProcess({{}, FloatFields({"A"})});
    TJvMemoryData* t = w->jvmdTable;
    for (double a : {1, 2, 3}) AddRecord(t, {a});
    for (bool fails : {false, true}) {
        t->SetRecNo(2);
        auto write = [&] {
            t->Last();
            t->Edit();
            t->SetFieldValue(0, 30.0);
            t->Post();
            if (fails) throw Exception("write failed");
        };
        if (fails)
            EXPECT_THROW(ProcessBatchWrite(t, w.get(), write), Exception);
        else
            ProcessBatchWrite(t, w.get(), write);
        EXPECT_EQ(t->RecNo(), 2) << fails;
    }
    // A record that went in the batch leaves the table where the batch left it.
    ProcessBatchWrite(t, w.get(), [&] {
        t->Delete();
        t->Last();
    });
    EXPECT_EQ(t->RecNo(), 2);
}

TEST(ProcessTable, ClosingWithoutAnExperimentFreesTheWindowAndStopsTheCamera) {
    int stops = 0;
    TfmProcess::StopPhotoGrab = [&](QWidget*) { ++stops; };
    // Taken back however the test ends: a later window would count into stops gone.
    const auto restore = qScopeGuard([] { TfmProcess::StopPhotoGrab = nullptr; });
    for (int id : {5, -1}) {
        QPointer<TfmProcess> w = LoadProcess({{}, FloatFields({"A"})}, id).release();
        w->show();
        stops = 0;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (id == -1) {
            EXPECT_TRUE(w.isNull());
            EXPECT_GE(stops, 1);
        } else {
            // The window of an experiment is only hidden, for its next showing.
            ASSERT_FALSE(w.isNull());
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(stops, 0);
            delete w.data();
        }
    }
}

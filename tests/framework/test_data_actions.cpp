// The sensor window's data actions: taking marked samples into the processing table in every table
// mode, the table field writer, the export's bytes, the table dialog's clearing, period and limits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "MemoryProcessTable.h"
#include "NumberFormat.h"
#include "ProcessTable.h"
#include "Paths.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TestFolder.h"
#include "TextFile.h"
#include "TfmLimits.h"
#include "TfmPlainDatStream.h"
#include "TfmSetFreq.h"
#include "TfmTable.h"
#include "Timer.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// A window whose data lines are given by the test.
class DataWindow : public TfmMeasureMDI {
public:
    using TfmMeasureMDI::TfmMeasureMDI;
    void ExportToList(QStringList* lines) override {
        // A text of Lines made at run time shares its block with every list made from it that stands.
        EarlierListHeld.push_back(!Lines.isEmpty() && !Lines.at(0).isDetached());
        *lines += Lines;
    }
    QStringList Lines;
    // For each list asked for, whether a list made by an earlier call still stood.
    std::vector<bool> EarlierListHeld;
};

struct DataActionsTest : ::testing::Test {
    void SetUp() override {
        SetDecimalSeparator(u'.');
        owner.SetRow(0, QStringLiteral("T045"));
        w = new DataWindow(&owner);
        w->FNotifyClose = false;
        w->FExperimentSensor = QStringLiteral("T045");
        // Sample k stands at time k and reads 10 + k; the static marker stands at time 1.
        line = new Tsp_XYLine(w);
        for (int k = 0; k < 20; ++k) line->AddXY(k, 10 + k);
        lineMarker = new Tsp_LineMarker(w);
        staticMarker = new Tsp_LineMarker(w);
        staticMarker->SetPosition(1);
        hLine = new Tsp_LineMarker(w);
        hStatic = new Tsp_LineMarker(w);
        hLine->SetPosition(7);
        hStatic->SetPosition(2);
    }
    void TearDown() override { delete w->SubWindow(); }
    void Add(int p, int z, int series = 0, bool amplitude = false, bool staticAmplitude = true) {
        lineMarker->SetTag(p);
        staticMarker->SetTag(z);
        line->SetTag(series);
        w->AddPointToTable(nullptr, lineMarker, staticMarker, line, true, amplitude ? hLine : nullptr,
                           amplitude && staticAmplitude ? hStatic : nullptr);
    }
    TestFolder folder;
    ScriptedAnswerer answers;
    TestOwner owner;
    DataWindow* w = nullptr;
    Tsp_XYLine* line = nullptr;
    Tsp_LineMarker *lineMarker = nullptr, *staticMarker = nullptr, *hLine = nullptr, *hStatic = nullptr;
};

// The table's records, one "a,b,c" text each ("" for an empty cell).
QStringList Rows(TJvMemoryData* t) {
    QStringList rows;
    for (int r = 0; r < t->RecordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < t->FieldCount(); ++f) {
            const QVariant v = t->StoredValue(r, f);
            cells << (v.isValid() ? QString::number(v.toDouble()) : QString());
        }
        rows << cells.join(u',');
    }
    return rows;
}

}  // namespace

TEST_F(DataActionsTest, PointsFillTheTableByItsMode) {
    struct Step {
        int p, z, series;
        bool amplitude = false;
        bool staticAmplitude = true;
    };
    struct Case {
        const char* name;
        int mode;
        QStringList columns;
        std::vector<std::vector<double>> records;  // before; NaN stays empty
        std::vector<Step> steps;
        QStringList rows;  // after
        int clears;
        int afterPosts;  // handler runs during the steps
    };
    const double e = std::nan("");
    const QStringList tva = {"_T_T045", "_T045", "_AMP_T045"};
    const QStringList numbered = {"_T_T045", "_T045", "_T_T045_2", "_T045_2"};
    const QStringList pairs = {"_T_T045_1", "_T045_1", "_T_T045_2", "_T045_2"};
    const Case cases[] = {
        {"APPEND appends a row", 1, tva, {}, {{3, 0, 0}}, {"2,13,"}, 0, 1},
        {"APPEND writes the amplitude between the horizontal markers",
         1,
         tva,
         {},
         {{3, 0, 0, true}},
         {"2,13,5"},
         0,
         1},
        {"APPEND without a static horizontal marker takes its position",
         1,
         tva,
         {},
         {{3, 0, 0, true, false}},
         {"2,13,7"},
         0,
         1},
        {"APPEND fills a row with a free cell of the sensor",
         1,
         tva,
         {{e, 5, e}},
         {{4, 0, 0}},
         {"3,14,"},
         0,
         1},
        {"APPEND of a sensor without columns appends nothing", 1, {"_X", "_T_X"}, {}, {{3, 0, 0}}, {}, 0, 0},
        {"APPEND of full rows appends", 1, tva, {{1, 2, 3}}, {{3, 0, 0}}, {"1,2,3", "2,13,"}, 0, 1},
        {"EDIT writes the current record",
         0,
         tva,
         {{1, 2, 3}, {4, 5, 6}},
         {{3, 0, 0}},
         {"1,2,3", "2,13,6"},
         0,
         1},
        {"REWRITE clears and writes the range",
         2,
         tva,
         {{1, 2, 3}},
         {{14, 10, 0}},
         {"9,20,", "10,21,", "11,22,", "12,23,", "13,24,"},
         1,
         1},
        {"REWRITE writes the amplitude in every row",
         2,
         tva,
         {},
         {{2, 3, 1, true}},
         {"1,12,5", "2,13,5"},
         0,
         1},
        {"REWRITE of a later series fills its columns row by row",
         2,
         numbered,
         {{0, 0, e, e}, {1, 1, e, e}, {2, 2, e, e}},
         {{5, 6, 2}},
         {"0,0,4,15", "1,1,5,16", "2,2,,"},
         0,
         1},
        {"REWRITE of a later series beyond the rows appends",
         2,
         numbered,
         {{0, 0, e, e}},
         {{5, 7, 2}},
         {"0,0,4,15", ",,5,16", ",,6,17"},
         0,
         1},
        {"REWRITE of a series without numbered columns starts afresh",
         2,
         tva,
         {{1, 2, 3}},
         {{5, 6, 3}},
         {"4,15,", "5,16,"},
         1,
         1},
        {"REWRITE_APPEND keeps the rows and appends beyond them",
         3,
         tva,
         {{1, 2, 3}},
         {{5, 7, 0}},
         {"4,15,3", "5,16,", "6,17,"},
         0,
         1},
        {"REWRITE_APPEND on an empty table keeps every point",
         3,
         tva,
         {},
         {{5, 7, 0}},
         {"4,15,", "5,16,", "6,17,"},
         0,
         1},
        {"REWRITE_MULTI fills the next free column pair, then starts again",
         4,
         pairs,
         {},
         {{2, 3, 0}, {6, 4, 0}, {8, 8, 0}},
         {"7,18,,"},
         1,
         3},
        {"REWRITE_MULTI second range",
         4,
         pairs,
         {},
         {{2, 3, 0}, {6, 4, 0}},
         {"1,12,3,14", "2,13,4,15", ",,5,16"},
         0,
         2},
        {"a marker beyond the line writes nothing", 2, tva, {{1, 2, 3}}, {{20, 3, 0}}, {"1,2,3"}, 0, 0},
        {"a static marker beyond the line writes nothing",
         3,
         tva,
         {{1, 2, 3}},
         {{2, -1, 0}},
         {"1,2,3"},
         0,
         0},
        {"a moving marker beyond the line writes no point", 1, tva, {}, {{25, 0, 0}}, {}, 0, 0},
        {"other modes write nothing", 5, tva, {{1, 2, 3}}, {{3, 0, 0}}, {"1,2,3"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryProcessTable site(c.columns, c.mode);
        for (const auto& r : c.records) {
            site.Table()->Append();
            for (size_t f = 0; f < r.size(); ++f)
                if (!std::isnan(r[f])) site.Table()->SetFieldValue(int(f), r[f]);
            site.Table()->Post();
        }
        site.AfterPostCalls = 0;
        for (const Step& s : c.steps) Add(s.p, s.z, s.series, s.amplitude, s.staticAmplitude);
        EXPECT_EQ(Rows(site.Table()), c.rows);
        EXPECT_EQ(site.Clears, c.clears);
        EXPECT_EQ(site.AfterPostCalls, c.afterPosts);
        EXPECT_EQ(site.TableShows, int(c.steps.size()));
        EXPECT_TRUE(site.Table()->AfterPost);
        EXPECT_TRUE(site.Table()->AfterDelete);
        EXPECT_FALSE(site.Table()->ControlsDisabled());
        EXPECT_TRUE(w->FMarkedPoints.empty());
    }
}

// A window that stands for no sensor of the experiment has no columns: in no table mode does it write,
// neither into another sensor's columns nor into the time and value columns its bare prefixes match.
TEST_F(DataActionsTest, AWindowOfNoSensorWritesNothing) {
    w->FExperimentSensor.clear();
    for (int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        MemoryProcessTable site({"_T_T045", "_T045", "_AMP_T045"}, mode);
        site.AddRecord({1, 2, 3});
        Add(5, 3, 0, true);
        EXPECT_EQ(Rows(site.Table()), QStringList({"1,2,3"}));
        EXPECT_EQ(site.Clears, 0);
        EXPECT_TRUE(w->FMarkedPoints.empty());
    }
}

TEST_F(DataActionsTest, AFailedWriteRestoresTheTableAndGoesOn) {
    for (int mode : {2, 3, 4}) {
        SCOPED_TRACE(mode);
        MemoryProcessTable site({"_T_T045", "_T045"}, mode);
        site.Table()->FieldByName(QStringLiteral("_T045"))->SetReadOnly(true);
        site.AfterPostCalls = 0;
        lineMarker->SetTag(3);
        staticMarker->SetTag(5);
        line->SetTag(0);
        EXPECT_THROW(w->AddPointToTable(nullptr, lineMarker, staticMarker, line, false, nullptr, nullptr),
                     Exception);
        EXPECT_EQ(site.AfterPostCalls, 1);  // the one recomputation still runs
        EXPECT_TRUE(site.Table()->AfterPost);
        EXPECT_TRUE(site.Table()->AfterDelete);
        EXPECT_FALSE(site.Table()->ControlsDisabled());
        site.Table()->Cancel();
    }
}

TEST_F(DataActionsTest, ATableWithoutAHandlerKeepsNone) {
    MemoryProcessTable site({"_T_T045", "_T045"}, 2);
    site.Table()->AfterPost = nullptr;
    site.Table()->AfterDelete = nullptr;
    Add(3, 4);
    EXPECT_EQ(Rows(site.Table()), QStringList({"2,13", "3,14"}));
    EXPECT_FALSE(site.Table()->AfterPost);
    EXPECT_FALSE(site.Table()->AfterDelete);
    EXPECT_FALSE(site.Table()->ControlsDisabled());
}

TEST_F(DataActionsTest, WithoutATableThePointIsMarked) {
    Add(3, 0);
    Add(7, 0);
    EXPECT_EQ(w->FMarkedPoints, std::vector<int>({3, 7}));
    w->FMarkedPoints.clear();

    // A processing window showing no page takes nothing.
    MemoryProcessTable site({"_T_T045", "_T045"}, 1);
    site.VisibleTabs = 0;
    Add(3, 0);
    EXPECT_EQ(site.Table()->RecordCount(), 0);
    EXPECT_EQ(site.TableShows, 0);
    EXPECT_TRUE(w->FMarkedPoints.empty());

    // A shown chooser without a chosen cell: the warning, nothing written.
    site.VisibleTabs = 1;
    w->cbChoose->addItem(QStringLiteral("1"), QStringLiteral("_T045"));
    w->cbChoose->setCurrentIndex(-1);
    w->cbChoose->show();
    Add(3, 0);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Выберите ячейку таблицы для датчика."));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONWARNING | MB_LAB_STYLE));
    EXPECT_EQ(site.Table()->RecordCount(), 0);

    // The chosen cell takes the value, its time column the time.
    w->cbChoose->setCurrentIndex(0);
    Add(3, 0);
    EXPECT_EQ(Rows(site.Table()), QStringList({"2,13"}));
}

TEST_F(DataActionsTest, EditDuringAMeasurementKeepsTheUsersColumn) {
    MemoryProcessTable site({"_T_T045", "_T045", "X"}, 0);
    site.AddRecord({1, 2, 3});
    TDBGridEh grid(nullptr);
    TJvDataSource source(nullptr);
    source.SetDataSet(site.Table());
    grid.SetDataSource(&source);
    site.SetGrid(&grid);
    // The writes move the selection on; during a measurement the user's column comes back.
    for (const bool measuring : {false, true}) {
        SCOPED_TRACE(measuring);
        owner.PacketClockOn = measuring;
        grid.SetSelectedField(site.Table()->FieldByName(QStringLiteral("X")));
        Add(4, 0);
        EXPECT_EQ(Rows(site.Table()), QStringList({"3,14,3"}));
        ASSERT_TRUE(grid.SelectedField());
        EXPECT_EQ(grid.SelectedField()->FieldName() == QStringLiteral("X"), measuring);
    }
    owner.PacketClockOn = false;
}

TEST_F(DataActionsTest, FieldWriterFollowsTheGridSelection) {
    MemoryProcessTable site({"a", "b", "c"});
    TJvMemoryData* t = site.Table();
    TDBGridEh grid(nullptr);
    TJvDataSource source(nullptr);
    source.SetDataSet(t);
    grid.SetDataSource(&source);
    QList<TField*> fields = {t->FieldByName("a"), t->FieldByName("b")};
    double v = 1;
    TfmMDI::PutFieldValue(&grid, &fields, &v);  // browse state: nothing
    EXPECT_EQ(t->RecordCount(), 0);

    struct Case {
        const char* selected;  // grid's selection before
        double value;
        const char* row;        // the record after
        const char* selection;  // after
    };
    const Case cases[] = {
        {"c", 1, "1,,", "b"},   // not among the fields: the first empty one, then the next
        {"b", 2, "1,2,", "a"},  // the selected one, then the first after the last
        {"c", 3, "1,3,", "a"},  // none empty: the last
        {"a", 4, "4,3,", "b"},
    };
    t->Append();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        grid.SetSelectedField(t->FieldByName(c.selected));
        double value = c.value;
        TfmMDI::PutFieldValue(&grid, &fields, &value);
        QStringList cells;
        for (int f = 0; f < 3; ++f)
            cells << (t->FieldValue(f).isValid() ? QString::number(t->FieldValue(f).toDouble()) : QString());
        EXPECT_EQ(cells.join(u','), c.row);
        EXPECT_EQ(grid.SelectedField()->FieldName(), c.selection);
    }
    QList<TField*> none;
    grid.SetSelectedField(t->FieldByName("c"));
    TfmMDI::PutFieldValue(&grid, &none, &v);
    EXPECT_EQ(grid.SelectedField()->FieldName(), "c");
    t->Post();
}

TEST_F(DataActionsTest, ExportWritesTheDataLines) {
    // Nothing to export: the information box, no file box.
    w->alTools->Trigger(w->acToolsExport);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].kind, DialogCall::Message);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Нет данных для экспорта."));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Информация"));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONINFORMATION));
    answers.Clear();

    w->Lines = {QStringLiteral("t, с\tU, В"), QStringLiteral("0.5\t1.25"), QStringLiteral("1\t-2")};
    const QString file = folder.Path(QStringLiteral("data.txt"));
    answers.AnswerText(file);
    w->alTools->Trigger(w->acToolsExport);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].kind, DialogCall::SaveFile);
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Экспорт данных"));
    // Offered outside the program folder, among the user's own files.
    EXPECT_FALSE(answers.Calls()[0].value.startsWith(QFileInfo(ProgramPath()).absolutePath()))
        << answers.Calls()[0].value.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("t, \xF1\tU, \xC2\r\n0.5\t1.25\r\n1\t-2\r\n"));

    // Cancelled: no file.
    answers.Cancel();
    const QString other = folder.Path(QStringLiteral("other.txt"));
    w->alTools->Trigger(w->acToolsExport);
    EXPECT_FALSE(QFile::exists(other));

    // A file that cannot be written says so.
    EXPECT_THROW(w->SaveExport(folder.Path(QStringLiteral("no/such/folder/data.txt"))), Exception);
}

// "Экспорт" makes the window's lines first only to see whether there are any: they are gone before
// the file box waits for its answer, and the file gets lines made afresh once it is named, rather than
// the program holding a text for every point twice over.
TEST_F(DataActionsTest, ExportHoldsNoLinesWhileItsFileBoxWaits) {
    w->Lines = {QString::fromUtf8("t, с\tU, В"), QString::number(0.5) + u'\t' + QString::number(1.25)};
    const QString file = folder.Path(QStringLiteral("data.txt"));
    answers.AnswerText(file);
    w->alTools->Trigger(w->acToolsExport);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].kind, DialogCall::SaveFile);
    EXPECT_EQ(w->EarlierListHeld, (std::vector<bool>{false, false}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("t, \xF1\tU, \xC2\r\n0.5\t1.25\r\n"));
}

TEST_F(DataActionsTest, PlainStreamWindowExportsItsLines) {
    auto* plain = new TfmPlainDatStream(&owner);
    plain->FNotifyClose = false;
    plain->FFreq = 500000;  // two samples a second
    std::vector<double> first = {1.5, 2.25, 3};
    std::vector<double> second = {-1};
    plain->AddValues(&first, 0, 0);
    plain->AddValues(&second, 2, 0);
    const QString file = folder.Path(QStringLiteral("plain.txt"));
    ASSERT_TRUE(plain->SaveExport(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("t, \xF1\t0\tt, \xF1\t2\r\n"
                                      "0.0\t1.5\t0.0\t-1\r\n"
                                      "0.5\t2.25\t\t\r\n"
                                      "1.0\t3\t\t\r\n"));
    EXPECT_FALSE(w->SaveExport(file));  // no data: nothing written

    // A long run, written a block of lines at a time: every line, byte for byte as the whole text of
    // the lines in Windows-1251 would be.
    std::vector<double> more;
    for (int k = 0; k < 20000; ++k) more.push_back(k * 0.25);
    plain->AddValues(&more, 0, 0);
    QStringList lines;
    plain->ExportToList(&lines);
    ASSERT_GT(lines.size(), 20000);
    ASSERT_TRUE(plain->SaveExport(file));
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_EQ(whole.readAll(), textfile::Cp1251Lines(lines));
    delete plain->SubWindow();
}

TEST_F(DataActionsTest, OnlyTheClearButtonOfTheTableDropsTheMarkedPoints) {
    w->ShowRowCaption(0, QStringLiteral("T045"));
    w->alTools->Execute(w->acToolsTable);  // no data: the box in the common style
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONINFORMATION | MB_LAB_STYLE));

    w->Lines = {QStringLiteral("t, с\tU, В"), QStringLiteral("0.5\t1.25")};
    enum How { Ok, Clear, Escape, CloseBox };
    struct Case {
        How how;
        bool cleared;
    };
    const Case cases[] = {{Ok, false}, {Escape, false}, {CloseBox, false}, {Clear, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.how));
        w->FMarkedPoints = {1, 2};
        QString caption;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfmTable*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            if (c.how == Ok) d->bbOk->click();
            if (c.how == Clear) d->bbCancel->click();
            if (c.how == Escape) d->reject();
            if (c.how == CloseBox) d->close();
        });
        w->alTools->Execute(w->acToolsTable);
        EXPECT_EQ(caption, QStringLiteral("Таблица 0 : T045"));
        EXPECT_EQ(w->FMarkedPoints.empty(), c.cleared);
    }
}

TEST_F(DataActionsTest, PeriodAndTimeAxisDialogs) {
    ScriptedRelay relay;
    w->FFreq = 1000;
    w->FMinFreq = 100;
    w->FMaxFreq = 100000;
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfmSetFreq*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->cbTimeout->setCurrentText(QStringLiteral("10"));
        d->bbOK->click();
    });
    w->alTools->Execute(w->acToolsFreq);
    EXPECT_EQ(w->FFreq, 10000);
    ASSERT_FALSE(relay.Sent.empty());
    EXPECT_EQ(relay.Sent.back().first, QStringLiteral("FREQ=10000"));

    w->SetXLimits(0, 20);
    QString caption, low, high;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfmLimits*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        low = d->lbeLow->text();
        high = d->lbeHigh->text();
        d->lbeLow->setText(QStringLiteral("2.5"));
        d->lbeHigh->setText(QStringLiteral("30"));
        d->bbOK->click();
    });
    w->alXAxis->Execute(w->acChangeXLimits);
    EXPECT_EQ(caption, QStringLiteral("Ось  X"));
    EXPECT_EQ(low, QStringLiteral("0.0"));
    EXPECT_EQ(high, QStringLiteral("20.0"));
    EXPECT_EQ(w->FMinX, 2.5);
    EXPECT_EQ(w->FMaxX, 30);
}

TEST_F(DataActionsTest, PictureOfTheWindow) {
    const QString file = folder.Path(QStringLiteral("window.bmp"));
    answers.AnswerText(file);
    w->alTools->Execute(w->acToolsImage);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Экспорт данных"));
    QImage picture(file, "BMP");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), w->size());
}

// Automatic adding runs inside the main window's packet pass: a missing table cell is asked for once
// the pass is over, from the event loop, and once however many passes meet it before the answer.
TEST_F(DataActionsTest, AutomaticAddingAsksForTheCellOutsideThePass) {
    MemoryProcessTable site({"_T_T045", "_T045"}, 1);
    w->cbChoose->addItem(QStringLiteral("1"), QStringLiteral("_T045"));
    w->cbChoose->setCurrentIndex(-1);
    w->cbChoose->show();
    for (int pass = 0; pass < 3; ++pass) {
        lineMarker->SetTag(3);
        staticMarker->SetTag(0);
        w->AddPointToTable(nullptr, lineMarker, staticMarker, line, false, nullptr, nullptr);
    }
    EXPECT_TRUE(answers.Calls().empty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Выберите ячейку таблицы для датчика."));
    EXPECT_EQ(site.Table()->RecordCount(), 0);
    // Answered, it is asked again at the next pass that meets the missing cell.
    w->AddPointToTable(nullptr, lineMarker, staticMarker, line, false, nullptr, nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answers.Calls().size(), 2u);
}

// A run's paced after-post handler: the first batch recomputes at once, the batches that come within
// the interval together once when it has passed, a record open for editing waits for its post, an
// export's flush runs what waits at once, and once the handler is put back nothing paced runs more.
TEST(PacedAfterPost, BatchesRecomputeTogetherAtAPersonsPace) {
    MemoryProcessTable site({"_T_T045", "_T045"}, 1);
    TJvMemoryData* t = site.Table();
    int runs = 0, records = -1;
    const TDataSetNotifyEvent handler = [&](TJvMemoryData* d) {
        ++runs;
        records = d->RecordCount();
    };
    constexpr int kInterval = 200;
    // The events handled until the condition holds, five seconds at most.
    auto until = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5000) QTest::qWait(5);
        return done();
    };
    t->AfterPost = t->AfterDelete = PacedAfterPost(t, handler, kInterval);
    auto batch = [&](int n) {
        ProcessBatchWrite(t, &site, [&] {
            for (int i = 0; i < n; ++i) {
                t->Append();
                t->Fields(1)->SetAsFloat(i);
                t->Post();
            }
        });
    };
    batch(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(records, 2);
    batch(3);
    batch(4);
    EXPECT_EQ(runs, 1);  // held back
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(until([&] { return runs == 2; }));
    EXPECT_GE(clock.elapsed(), kInterval / 2);
    EXPECT_EQ(records, 9);  // both batches together

    // A record being edited is posted before the work runs on it.
    batch(1);
    t->Edit();
    t->Fields(1)->SetAsFloat(7);
    QTest::qWait(kInterval * 2);
    EXPECT_EQ(runs, 2);
    t->Post();
    EXPECT_TRUE(until([&] { return runs == 3; }));

    // An export runs what waits at once; with nothing waiting, nothing.
    batch(1);
    EXPECT_EQ(runs, 3);
    RunHeldBackAfterPost(t);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(records, 11);
    RunHeldBackAfterPost(t);
    EXPECT_EQ(runs, 4);

    // The stop puts the handler back: what the paced one held back no longer runs on its own.
    batch(1);
    t->AfterPost = t->AfterDelete = handler;
    QTest::qWait(kInterval * 2);
    EXPECT_EQ(runs, 4);
    RunHeldBackAfterPost(t);
    EXPECT_EQ(runs, 4);
}

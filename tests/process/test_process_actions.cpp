// The processing window's actions: dropping a record by table mode, the statistics record from the
// table (its answer-check gate, its variables, single precision) and from a chart's coefficients,
// the grid's text export and the chart legend corners.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "ActionList.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "OutsideReaders.h"
#include "ProcessTable.h"
#include "ProcessTestSupport.h"
#include "TCanvas.h"
#include "TField.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfrProcessCheck.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tChartLegend.h"

namespace {


struct Beeps {
    int count = 0;
    Beeps() {
        TfmProcess::ErrorBeep = [this] { ++count; };
    }
    ~Beeps() {
        TfmProcess::ErrorBeep = [] {};
    }
};

// A check frame answered right (lime) or left unanswered.
void Answer(TfrProcessCheck* f, bool right) {
    f->edCheck->setText(QStringLiteral("7"));
    f->edValue->setText(right ? QStringLiteral("7") : QString());
}

}  // namespace

TEST(ProcessActions, DroppingARecordByTableMode) {
    const struct {
        const char* mode;
        int fixedCount;
        int recordsAfter;
        bool keepsRow;
    } cases[] = {
        {"APPEND", 0, 1, false}, {"EDIT", 0, 1, false}, {"EDIT", 2, 2, true}, {"REWRITE", 0, 1, false}};
    for (const auto& c : cases) {
        QStringList table = FloatFields({"A", "B"});
        table << "Field2_Name=S"
              << "Field2_Type=STRING"
              << "Field2_Size=10"
              << "FieldCount=3";
        table.removeAt(0);
        table << "Field1_ReadOnly=TRUE";
        if (c.fixedCount) table << QStringLiteral("RecordCount=%1").arg(c.fixedCount);
        auto w = LoadProcess({{QStringLiteral("tsTable.Mode=") + c.mode}, table});
        TJvMemoryData* t = w->jvmdTable;
        while (t->RecordCount() < 2) {
            t->Append();
            t->Post();
        }
        for (int r = 0; r < 2; ++r) {
            t->SetRecNo(r + 1);
            t->Edit();
            t->SetFieldValue(0, 1.5 + r);
            t->SetFieldValue(1, 10.0 + r);
            t->SetFieldValue(2, QStringLiteral("s%1").arg(r));
            t->Post();
        }
        t->First();
        ASSERT_TRUE(w->alMain->Trigger(w->acTableDropRecord)) << c.mode;
        ASSERT_EQ(t->RecordCount(), c.recordsAfter) << c.mode << c.fixedCount;
        if (c.keepsRow) {
            EXPECT_FALSE(t->StoredValue(0, 0).isValid());
            EXPECT_EQ(t->StoredValue(0, 1).toDouble(), 10.0);  // read-only
            EXPECT_EQ(t->StoredValue(0, 2).toString(), QStringLiteral("s0"));
        } else {
            EXPECT_EQ(t->StoredValue(0, 0).toDouble(), 2.5);
        }
    }
}

TEST(ProcessActions, StatisticsGateFollowsTheFramesInOrder) {
    const struct {
        const char* name;
        bool firstRequired, firstRight, secondRequired, secondRight, statHasRecord, allowed;
    } cases[] = {
        {"required wrong, then optional right", true, false, false, true, false, true},
        {"optional right, then required wrong", false, true, true, false, false, false},
        {"required wrong with a statistics record", false, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        QStringList table = FloatFields({"A"});
        table << "CheckValuesCount=2"
              << "CheckValues0_Func=:A_1*100"
              << "CheckValues1_Func=:A_1*200"
              << QStringLiteral("CheckValues0_Required=%1").arg(c.firstRequired ? "TRUE" : "FALSE")
              << QStringLiteral("CheckValues1_Required=%1").arg(c.secondRequired ? "TRUE" : "FALSE");
        auto w = LoadProcess({{"tsStat.TabVisible=TRUE"}, table, FloatFields({":A_1"})});
        AddRecord(w->jvmdTable, {1});
        if (c.statHasRecord) AddRecord(w->jvmdStat, {5});
        Answer(w->CheckFrame(0), c.firstRight);
        Answer(w->CheckFrame(1), c.secondRight);
        Beeps beeps;
        const int before = w->jvmdStat->RecordCount();
        ASSERT_TRUE(w->alMain->Trigger(w->acTableAddStat)) << c.name;
        EXPECT_EQ(w->jvmdStat->RecordCount(), before + (c.allowed ? 1 : 0)) << c.name;
        EXPECT_EQ(beeps.count, c.allowed ? 0 : 1) << c.name;
    }
}

TEST(ProcessActions, StatisticsFromTheTableInSinglePrecision) {
    QStringList table = FloatFields({"A", "B", "C"});
    table << "Field1_DisplayFormat=0.0"
          << "Field2_DisplayFormat=0.0";
    auto w =
        LoadProcess({{"tsStat.TabVisible=TRUE"}, table, FloatFields({":A_1", ":B_1*10", ":C_1+1", ":A_2"})});
    Beeps beeps;
    AddRecord(w->jvmdTable, {0.1, 1.26, kEmpty});
    ASSERT_TRUE(w->alMain->Trigger(w->acTableAddStat));
    ASSERT_EQ(w->jvmdStat->RecordCount(), 1);
    EXPECT_EQ(w->jvmdStat->StoredValue(0, 0).toDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.000000000000000"), w->jvmdStat->StoredValue(0, 0).toDouble()),
              QStringLiteral("0.100000001490116"));
    // The display format "0.0" rounds the value the formulas see.
    EXPECT_EQ(w->jvmdStat->StoredValue(0, 1).toDouble(), 13.0);
    // An empty cell with a format counts as 0; a name that is no variable leaves the field empty.
    EXPECT_EQ(w->jvmdStat->StoredValue(0, 2).toDouble(), 1.0);
    EXPECT_FALSE(w->jvmdStat->StoredValue(0, 3).isValid());
    EXPECT_EQ(w->TableValueVariables(), QStringLiteral("A_1=0.1;B_1=1.3;C_1=0.0;"));
}

TEST(ProcessActions, EmptyCellWithoutFormatLeavesTheStatisticEmpty) {
    auto w = LoadProcess({{"tsStat.TabVisible=TRUE"}, FloatFields({"A"}), FloatFields({":A_1+1"})});
    AddRecord(w->jvmdTable, {kEmpty});
    ASSERT_TRUE(w->alMain->Trigger(w->acTableAddStat));
    ASSERT_EQ(w->jvmdStat->RecordCount(), 1);
    EXPECT_FALSE(w->jvmdStat->StoredValue(0, 0).isValid());
}

TEST(ProcessActions, StatisticsFromAChartInDoublePrecision) {
    QStringList process{"tsChart.TabVisible=TRUE", "tsStat.TabVisible=TRUE", "ChartCount=1",
                        "Chart0_Points_X=X",       "Chart0_Points_Y=Y",      "StatChart=1"};
    auto w = LoadProcess({process, FloatFields({"X", "Y"}), FloatFields({":Chart0_A", ":Chart0_B*2"})});
    auto* holder = qobject_cast<TValueListEditor*>(w->FindComponentByName(QStringLiteral("CoeffHolder0")));
    ASSERT_TRUE(holder);
    holder->SetValue(QStringLiteral("A"), QStringLiteral("0.1"));
    holder->SetValue(QStringLiteral("B"), QStringLiteral("2.5"));
    w->pcProcess->setCurrentWidget(w->tsChart);
    ASSERT_EQ(w->ActiveChart(), 0);
    // The handler itself: coefficients written into the holder draw no curve, and the action stays
    // disabled without one.
    w->acChartAddStatExecute();
    ASSERT_EQ(w->jvmdStat->RecordCount(), 1);
    EXPECT_EQ(w->jvmdStat->StoredValue(0, 0).toDouble(), 0.1);
    EXPECT_EQ(w->jvmdStat->StoredValue(0, 1).toDouble(), 5.0);
    EXPECT_EQ(w->pcProcess->currentWidget(), w->tsStat);
}

namespace {

// A two-column table with a display format, an empty cell and a footer row, exported as text.
void ExportSampleGrid(const QString& file) {
    QStringList table = FloatFields({"U", "I"});
    table << "Field1_DisplayFormat=0.00"
          << "FooterRowCount=1"
          << "Field0_FooterCount=1"
          << "Field0_Footer0_Type=AVG"
          << "Field1_FooterCount=1"
          << "Field1_Footer0_Type=TEXT"
          << "Field1_Footer0_Value=среднее";
    auto w = LoadProcess({{}, table});
    AddRecord(w->jvmdTable, {1.5, 0.25});
    AddRecord(w->jvmdTable, {2, kEmpty});
    ScriptedAnswerer answers;
    answers.AnswerText(file);
    w->ExportGridText(w->dbgeTable);
}

}  // namespace

TEST(ProcessActions, GridTextExportMatchesItsGoldenFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.txt"));
    ASSERT_NO_FATAL_FAILURE(ExportSampleGrid(file));
    QFile written(file), golden(QStringLiteral(TARVEL_TEST_DATA "/process/grid_export.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), golden.readAll());
}

// The exported text opens in a spreadsheet as tab-separated Windows-1251: read back through
// LibreOffice Calc's conversion to UTF-8 comma-separated text.
TEST(ProcessActions, GridTextExportOpensInASpreadsheet) {
    const QString office = outside::FindReader({QStringLiteral("soffice"), QStringLiteral("libreoffice")});
    ASSERT_FALSE(office.isEmpty()) << outside::MissingReader(QStringLiteral("LibreOffice")).toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.txt"));
    ASSERT_NO_FATAL_FAILURE(ExportSampleGrid(file));
    // Tab, double quote, Windows-1251, from the first line, default column kinds, English (US) numbers;
    // written back as comma, double quote, UTF-8.
    QString error;
    const QString csv = outside::OfficeConvert(
        office, file, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), dir.path(), &error,
        {QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,34,1,,1033")});
    ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
    QFile sheet(csv);
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(sheet.readAll())
                                  .split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"U,I", "1.5,0.25", "2,", "1.75,среднее"}));
}

namespace {

// The grid's text as a person reads it, made from the grid's own cells: the column titles, every
// record's cells with the texts the grid shows, the footer rows; TAB between cells (a tab or a line
// break inside a text read as a blank), CR LF after every line.
QString ShownText(TDBGridEh* grid) {
    auto cell = [](QString text) {
        for (QChar& ch : text)
            if (ch == u'\t' || ch == u'\r' || ch == u'\n') ch = u' ';
        return text;
    };
    QStringList lines, titles;
    for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
        TColumnEh* col = grid->VisibleColumn(c);
        titles << cell(col->Title().Caption.isEmpty() ? col->Field()->DisplayLabel() : col->Title().Caption);
    }
    lines << titles.join(u'\t');
    TJvMemoryData* t = grid->DataSource()->DataSet();
    for (int r = 0; r < t->RecordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
            TField* f = grid->VisibleColumn(c)->Field();
            cells << cell(f->DisplayTextOf(t->StoredValue(r, f->Index())));
        }
        lines << cells.join(u'\t');
    }
    for (int row = 0; row < grid->FooterRowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
            TColumnEh* col = grid->VisibleColumn(c);
            cells << (row < col->FooterCount() ? cell(col->Footers(row).Value) : QString());
        }
        lines << cells.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The first line where two texts differ, for a readable failure.
QString FirstDifference(const QByteArray& a, const QByteArray& b) {
    const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const QByteArray l = i < x.size() ? x[i] : "(none)", r = i < y.size() ? y[i] : "(none)";
        if (l != r)
            return QStringLiteral("line %1: \"%2\" against \"%3\"")
                .arg(i + 1)
                .arg(cp1251::Decode(l), cp1251::Decode(r));
    }
    return QStringLiteral("the same lines");
}

}  // namespace

// "Экспорт таблицы" of a large table with a text column, numbers by a display format and by all their
// digits, empty cells and two footer rows: the file holds the table as it stood at the press, byte for
// byte as the grid shows it; the window's events go on meanwhile (a timer ticks), and a record a
// measurement adds and a cell it rewrites then are not in the file.
TEST(ProcessActions, TableExportWritesTheTableAsPressedWhileEventsGoOn) {
    QStringList table{"FieldCount=3",
                      "Field0_Name=Name",
                      "Field0_Type=STRING",
                      "Field0_Visible=TRUE",
                      "Field0_DisplayLabel=Имя",
                      "Field1_Name=U",
                      "Field1_Type=FLOAT",
                      "Field1_Visible=TRUE",
                      "Field1_DisplayLabel=U, В",
                      "Field1_DisplayFormat=0.00",
                      "Field2_Name=I",
                      "Field2_Type=FLOAT",
                      "Field2_Visible=TRUE",
                      "FooterRowCount=2",
                      "Field1_FooterCount=2",
                      "Field1_Footer0_Type=AVG",
                      "Field1_Footer1_Type=TEXT",
                      "Field1_Footer1_Value=среднее\tU",
                      "Field2_FooterCount=1",
                      "Field2_Footer0_Type=AVG"};
    auto w = LoadProcess({{}, table});
    TJvMemoryData* t = w->jvmdTable;
    constexpr int kRecords = 30000;
    ProcessBatchWrite(t, nullptr, [&] {
        for (int k = 0; k < kRecords; ++k) {
            t->Append();
            if (k % 7 != 3)
                t->Fields(0)->SetAsString(k % 11 == 0 ? QStringLiteral("опыт\t%1\r\n").arg(k)
                                                      : QStringLiteral("опыт %1").arg(k));
            if (k % 13 != 5) t->Fields(1)->SetAsFloat(std::sin(k * 0.01) * 5);
            if (k % 17 != 8) t->Fields(2)->SetAsFloat(k == 100 ? INFINITY : k * 0.001 + 1e-9 * k);
            t->Post();
        }
    });
    const QByteArray expected = cp1251::Encode(ShownText(w->dbgeTable));
    ASSERT_EQ(expected.count('\n'), 1 + kRecords + 2);
    ASSERT_TRUE(expected.endsWith(cp1251::Encode(QStringLiteral("\tсреднее U\t\r\n"))));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.txt"));
    ScriptedAnswerer answers;
    answers.AnswerText(file);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks > 1) return;
        AddRecord(t, {kEmpty, 1, 2});
        t->SetStoredValue(0, 1, QVariant(123.0));
    });
    timer.start();
    ASSERT_TRUE(w->alMain->Trigger(QStringLiteral("acTableExportTable")));
    timer.stop();
    EXPECT_GT(ticks, 0) << "no event was handled while the export ran";

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes == expected) << FirstDifference(bytes, expected).toStdString();
}

TEST(ProcessActions, LegendStandsInItsCornerOrNotAtAll) {
    Tsp_XYPlot plot(nullptr);
    plot.resize(400, 300);
    Tsp_XYLine line(&plot);
    line.SetPlot(&plot);
    line.SetLegend(QStringLiteral("y(x)"));
    line.AddXY(0, 0);
    QImage picture(400, 300, QImage::Format_RGB32);
    const QRect field = plot.FieldRect();
    const QColor silver(0xC0, 0xC0, 0xC0);
    const struct {
        int position;
        QPoint inside;  // a pixel just inside the box's corner
    } cases[] = {{0, {field.left() + 8, field.top() + 8}},
                 {1, {field.left() + field.width() - 9, field.top() + 8}},
                 {2, {field.left() + field.width() - 9, field.top() + field.height() - 9}},
                 {3, {field.left() + 8, field.top() + field.height() - 9}},
                 {7, {field.left() + 8, field.top() + 8}}};
    for (const auto& c : cases) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        TCanvas canvas(painter);
        DrawChartLegendBox(&plot, canvas, LegendCornerOf(c.position));
        painter.end();
        EXPECT_EQ(picture.pixelColor(c.inside), silver) << c.position;
    }
    // A box reaching below the field or left of it is not drawn at all.
    const struct {
        QSize size;
        tLegendCorner corner;
    } tooSmall[] = {{{400, 40}, tLegendCorner::TopLeft}, {{30, 300}, tLegendCorner::TopRight}};
    bool drawn = false;
    for (const auto& c : tooSmall) {
        Tsp_XYPlot small(nullptr);
        small.setAttribute(Qt::WA_DontShowOnScreen);
        small.resize(c.size);
        small.show();
        Tsp_XYLine points(&small);
        points.SetPlot(&small);
        points.SetLegend(QStringLiteral("y(x)"));
        points.AddXY(0, 0);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        TCanvas canvas(painter);
        DrawChartLegendBox(&small, canvas, c.corner);
        painter.end();
        for (int y = 0; y < 300 && !drawn; ++y)
            for (int x = 0; x < 400 && !drawn; ++x) drawn = picture.pixelColor(x, y) == silver;
    }
    EXPECT_FALSE(drawn);
}

// A '.' or ',' typed into the table becomes the decimal separator, also once a cell's editor is open.
TEST(ProcessActions, TypedSeparatorBecomesTheDecimalSeparatorInTheCellEditor) {
    const QChar saved = DecimalSeparator();
    const struct {
        QChar separator;
        const char* typed;
        const char* shown;
    } cases[] = {{u',', "1.5", "1,5"}, {u'.', "1,5", "1.5"}, {u',', "1,5", "1,5"}, {u'.', "1.5", "1.5"}};
    for (const auto& c : cases) {
        SetDecimalSeparator(c.separator);
        auto w = LoadProcess({{QStringLiteral("tsTable.Mode=EDIT")}, FloatFields({"U"})});
        w->show();
        w->pcProcess->setCurrentWidget(w->tsTable);
        AddRecord(w->jvmdTable, {kEmpty});
        QTableView* view = w->dbgeTable->View();
        const QModelIndex cell = view->model()->index(0, 0);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
        if (!editor) editor = view->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << c.typed;
        editor->clear();
        for (const QChar ch : QString::fromLatin1(c.typed)) QTest::keyClick(editor, ch.toLatin1());
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    SetDecimalSeparator(saved);
}

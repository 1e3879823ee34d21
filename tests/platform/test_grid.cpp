#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "DBGridEhExport.h"
#include "Dialogs.h"
#include "EventCount.h"
#include "Exceptions.h"
#include "GridEhFooter.h"
#include "GridEhModel.h"
#include "NumberFormat.h"
#include "SeparatorScope.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TestFolder.h"

namespace {

struct GridFixture : ::testing::Test {
    QWidget window;
    TJvMemoryData* table = new TJvMemoryData(&window);
    TJvDataSource* source = new TJvDataSource(&window);
    TDBGridEh* grid = new TDBGridEh(&window);
    QChar separator = DecimalSeparator();

    void SetUp() override {
        SetDecimalSeparator(',');
        grid->setObjectName("dbgeTable");
        grid->resize(400, 200);
        table->AddFieldDef("Inc", ftAutoInc);
        table->AddFieldDef("_T_", ftFloat);
        table->AddFieldDef("Hidden", ftInteger);
        table->AddFieldDef("Имя", ftString, 10);
        table->Fields(1)->SetDisplayFormat("0.00");
        table->Fields(1)->SetDisplayLabel("t, с");
        table->Fields(2)->SetVisible(false);
        source->SetDataSet(table);
        grid->SetDataSource(source);
        table->Open();
        for (double t : {0.5, 1.25}) {
            table->Append();
            table->FieldByName("_T_")->SetAsFloat(t);
            table->FieldByName("Имя")->SetAsString(t < 1 ? "a\tb" : "b");
            table->Post();
        }
    }
    void TearDown() override { SetDecimalSeparator(separator); }
    QModelIndex Cell(int row, int shownColumn) const {
        return grid->View()->model()->index(row, shownColumn);
    }
    // The window shown at 400 x 200 and on the screen, the grid's current cell set and every queued
    // event handled: the grid's view, or none where no current cell came.
    QTableView* ShowSettled();
    // Thirty records more, the columns 60 pixels wide (narrower together than the viewport), the window
    // shown at 400 x 200 and on the screen with the newest record current and every queued event
    // handled: the grid's view, or none where the newest record did not become current.
    QTableView* ShowRowsBesideNarrowColumns();
};

TEST_F(GridFixture, ColumnsFollowTheFields) {
    ASSERT_EQ(grid->ColumnCount(), 4);
    EXPECT_EQ(grid->Columns(1)->Field(), table->Fields(1));
    EXPECT_EQ(grid->ColumnByFieldName("_t_"), grid->Columns(1));
    EXPECT_EQ(grid->ColumnByFieldName("nope"), nullptr);
    EXPECT_EQ(grid->VisibleColumnCount(), 3);  // the hidden field's column is not shown
    EXPECT_EQ(grid->View()->model()->rowCount(), 2);
    EXPECT_EQ(Cell(1, 1).data().toString(), "1,25");
    grid->SetSelectedField(table->Fields(3));
    EXPECT_EQ(grid->SelectedField(), table->Fields(3));
    EXPECT_EQ(grid->SelectedIndex(), 3);
}

// The shown columns follow the fields hidden or shown again at the table's next change: one taken out
// in the middle or at the end, one put back between the columns kept or after them. (The "Hidden"
// field's column was made hidden with it.)
TEST_F(GridFixture, ShownColumnsFollowTheFieldsHiddenOrShownAgain) {
    struct Case {
        bool t, name;  // whether "_T_" and "Имя" are visible
        QStringList shown;
    };
    const std::vector<Case> cases = {
        {false, true, {"Inc", "Имя"}}, {true, true, {"Inc", "_T_", "Имя"}}, {true, false, {"Inc", "_T_"}},
        {false, false, {"Inc"}},       {true, true, {"Inc", "_T_", "Имя"}},
    };
    for (const Case& c : cases) {
        table->FieldByName("_T_")->SetVisible(c.t);
        table->FieldByName("Имя")->SetVisible(c.name);
        table->Append();
        table->Post();
        QStringList shown;
        for (int i = 0; i < grid->VisibleColumnCount(); ++i) shown << grid->VisibleColumn(i)->FieldName();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(grid->View()->model()->columnCount(), c.shown.size());
    }
}

TEST_F(GridFixture, TextExportHasTitlesRecordsAndFooters) {
    grid->SetFooterRowCount(2);
    grid->Columns(1)->Footers(0).Value = "Среднее";
    grid->Columns(1)->Footers(1).Value = "0,88";
    grid->Columns(3)->Footers(0).Value = "TEXT";
    const QString expected =
        "Inc\tt, с\tИмя\r\n"
        "1\t0,50\ta b\r\n"
        "2\t1,25\tb\r\n"
        "\tСреднее\tTEXT\r\n"
        "\t0,88\t\r\n";
    EXPECT_EQ(DBGridEhExportText(grid), expected);
    TestFolder folder;
    SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, folder.Path("table.txt"), true);
    EXPECT_EQ(folder.Read("table.txt"), cp1251::Encode(expected));

    SaveDBGridEhToExportFile(TDBGridEhExportAsXLS, grid, folder.Path("table.xls"), true);
    const QByteArray xls = folder.Read("table.xls");
    EXPECT_TRUE(xls.startsWith(QByteArray::fromHex("09080800")));
    EXPECT_TRUE(xls.endsWith(QByteArray::fromHex("0a000000")));
    EXPECT_TRUE(xls.contains(cp1251::Encode("Среднее")));

    EXPECT_THROW(
        SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, folder.Path("no/such/dir/x.txt"), true),
        EFOpenError);
}

// A table of every kind of cell exported under either decimal separator, against the bytes the
// export has always written (the files in the test data): numbers of each display format at their
// rounding edges, beyond 15 digits, no number and the infinities; texts with tabs, line breaks and
// characters Windows-1251 lacks; empty cells, a hidden column, titles and footers.
TEST(GridTextExport, WritesTheSameBytesForEveryKindOfCell) {
    // Each column takes them with a sign of its own (a minus in every other one).
    const std::vector<double> edges = {0,
                                       1.005,
                                       2.675,
                                       0.125,
                                       0.0049,
                                       0.5,
                                       99.995,
                                       0.045,
                                       0.0004,
                                       999.9995,
                                       1e15,
                                       1e20,
                                       1.7976931348623157e308,
                                       1.2345678901234568e17,
                                       250000000000000.5,
                                       60630,
                                       1e-300,
                                       1e-7,
                                       9.5e-5,
                                       0.30000000000000004,
                                       0.3333333333333333,
                                       1234567.891,
                                       NAN,
                                       HUGE_VAL};
    struct Column {
        const char* name;
        TFieldType type;
        const char* format;
    };
    const std::vector<Column> columns = {
        {"Inc", ftAutoInc, ""},
        {"T", ftFloat, "0.000"},
        {"V", ftFloat, ""},
        {"F", ftFloat, "#,##0.00;(#,##0.00);'ноль'"},
        {"E", ftFloat, "0.00E+00"},
        {"N", ftInteger, ""},
        {"M", ftInteger, "000"},
        {"S", ftString, ""},
        {"D", ftDateTime, ""},
        {"Hidden", ftFloat, "0.0"},
        {"G", ftFloat, "0.0 \"В\tмм\""},
        {"Q", ftFloat, "#.##"},
        {"W", ftFloat, "0.##########"},
    };
    const QStringList texts = {"a\tb", "строка\r\nдве", "", "☃ €", "x;y", "\"q\""};
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        SeparatorScope scope(QChar::fromLatin1(separator));
        QWidget window;
        auto* table = new TJvMemoryData(&window);
        auto* source = new TJvDataSource(&window);
        auto* grid = new TDBGridEh(&window);
        for (size_t i = 0; i < columns.size(); ++i) {
            table->AddFieldDef(columns[i].name, columns[i].type);
            TField* f = table->Fields(int(i));
            f->SetDisplayFormat(QString::fromUtf8(columns[i].format));
            f->SetDisplayLabel(i == 1 ? "t, с" : i == 2 ? "U,\tВ" : "");
        }
        table->FieldByName("Hidden")->SetVisible(false);
        source->SetDataSet(table);
        grid->SetDataSource(source);
        table->Open();
        for (int k = 0; k < 400; ++k) {
            table->Append();
            for (size_t i = 1; i < columns.size(); ++i) {
                if ((k + int(i)) % 17 == 0) continue;  // an empty cell
                TField* f = table->Fields(int(i));
                const double wave = std::sin(k * 0.37 + double(i)) * 5 * std::pow(10.0, k % 13 - 6);
                const double v = k < int(edges.size()) ? edges[size_t(k)] * (i % 2 ? 1 : -1)
                                 : k % 3               ? wave
                                                       : k * 0.001 + 0.0005 * double(i % 3);
                switch (columns[i].type) {
                    case ftFloat:
                        f->SetAsFloat(v);
                        break;
                    case ftInteger:
                        f->SetAsInteger(k * 7919 % 2001 - 1000);
                        break;
                    case ftString:
                        f->SetAsString(texts[k % texts.size()] + QString::number(k));
                        break;
                    case ftDateTime:
                        f->SetAsDateTime(QDateTime(QDate(2026, 12, 17), QTime(k % 24, k % 60, k * 7 % 60)));
                        break;
                    default:
                        break;
                }
            }
            table->Post();
        }
        grid->SetFooterRowCount(2);
        grid->Columns(1)->Footers(0).Value = "Среднее";
        grid->Columns(2)->Footers(1).Value = "0,88\t1";
        grid->Columns(7)->Footers(0).Value = "конец\r\n";
        TestFolder folder;
        SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, folder.Path("table.txt"), true);
        const QString golden = QStringLiteral(TARVEL_TEST_DATA "/platform/grid_export_%1.txt")
                                   .arg(separator == ',' ? "comma" : "point");
        QFile expected(golden);
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << golden.toStdString();
        const QByteArray bytes = folder.Read("table.txt");
        EXPECT_EQ(bytes, expected.readAll());
        EXPECT_EQ(bytes, cp1251::Encode(DBGridEhExportText(grid)));
    }
}

// A table whose text runs to many times the part the export writes at once: every record once, in its
// order, whatever part its line falls in, in the file as in the text.
TEST(GridTextExport, ALargeTableIsWrittenWholeAcrossItsParts) {
    SeparatorScope scope(',');
    QWidget window;
    auto* table = new TJvMemoryData(&window);
    auto* source = new TJvDataSource(&window);
    auto* grid = new TDBGridEh(&window);
    table->AddFieldDef("N", ftInteger);
    table->AddFieldDef("T", ftFloat);
    table->AddFieldDef("S", ftString);
    table->Fields(1)->SetDisplayFormat("0.000");
    source->SetDataSet(table);
    grid->SetDataSource(source);
    table->Open();
    QString expected = "N\tT\tS\r\n";
    for (int k = 0; k < 30000; ++k) {
        table->Append();
        table->Fields(0)->SetAsInteger(k);
        table->Fields(1)->SetAsFloat(k * 0.001);
        table->Fields(2)->SetAsString("строка " + QString::number(k));
        table->Post();
        expected +=
            QStringLiteral("%1\t%2,%3\tстрока %1\r\n").arg(k).arg(k / 1000).arg(k % 1000, 3, 10, QChar('0'));
    }
    TestFolder folder;
    SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, folder.Path("table.txt"), true);
    EXPECT_TRUE(folder.Read("table.txt") == cp1251::Encode(expected));
    EXPECT_TRUE(DBGridEhExportText(grid) == expected);
}

TEST_F(GridFixture, MovedColumnsKeepTheirPlaceWhileTheFieldsStay) {
    grid->MoveColumn(3, 0);
    EXPECT_EQ(grid->Columns(0)->FieldName(), "Имя");
    EXPECT_EQ(grid->Columns(1)->FieldName(), "Inc");
    table->Append();
    table->Post();
    EXPECT_EQ(grid->Columns(0)->FieldName(), "Имя");
    EXPECT_EQ(Cell(1, 2).data().toString(), "1,25");
    EXPECT_TRUE(DBGridEhExportText(grid).startsWith("Имя\tInc\tt, с\r\n"));
    EXPECT_THROW(grid->MoveColumn(0, 4), EListError);
    // Other fields: the columns follow them in their order again.
    table->Close();
    table->AddFieldDef("More", ftFloat);
    table->Open();
    EXPECT_EQ(grid->Columns(0)->FieldName(), "Inc");
    EXPECT_EQ(grid->ColumnCount(), 5);
}

TEST_F(GridFixture, EditsGoThroughTheTable) {
    QStringList log;
    table->BeforePost = [&](TJvMemoryData*) { log << "BeforePost"; };
    table->BeforeScroll = [&](TJvMemoryData*) { log << "BeforeScroll"; };
    source->OnRecordChanged = [&](TJvDataSource*, TField* f) { log << "Changed:" + f->FieldName(); };
    grid->View()->setCurrentIndex(Cell(0, 1));
    log.clear();
    ASSERT_TRUE(grid->View()->model()->setData(Cell(0, 1), "3,5"));
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->Fields(1)->AsFloat(), 3.5);
    grid->View()->setCurrentIndex(Cell(1, 1));  // leaving the row posts it
    EXPECT_EQ(log.join(","), "Changed:_T_,BeforePost,BeforeScroll");
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecNo(), 2);

    ScriptedAnswerer answers;
    EXPECT_FALSE(grid->View()->model()->setData(Cell(1, 1), "x1"));
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(table->Fields(1)->AsFloat(), 1.25);
    EXPECT_FALSE(grid->View()->model()->flags(Cell(0, 0)) & Qt::ItemIsEditable);  // auto-increment
    grid->SetReadOnly(true);
    EXPECT_FALSE(grid->View()->model()->flags(Cell(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridFixture, KeyPressMayReplaceOrSwallowTheKey) {
    window.show();
    grid->OnKeyPress = [](TDBGridEh*, QChar& key) {
        if (key == '.') key = DecimalSeparator();
        if (key == 'q') key = QChar();
    };
    grid->View()->setCurrentIndex(Cell(0, 1));
    grid->SetEditorMode(true);
    ASSERT_TRUE(grid->EditorMode());
    auto* editor = grid->View()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    for (QChar c : QString("7.q5")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(editor->text(), "7,5");
    grid->SetEditorMode(false);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(table->Fields(1)->AsFloat(), 7.5);
}

TEST_F(GridFixture, TitleButtonsAndLeavingTheGrid) {
    std::vector<int> titleClicks;
    grid->Columns(1)->Title().TitleButton = true;
    grid->OnTitleBtnClick = [&](TDBGridEh*, int col, TColumnEh* c) {
        EXPECT_EQ(c, grid->Columns(1));
        titleClicks.push_back(col);
    };
    emit grid->View()->horizontalHeader()->sectionClicked(1);
    emit grid->View()->horizontalHeader()->sectionClicked(2);  // no title button there
    EXPECT_EQ(titleClicks, std::vector<int>{1});

    int exits = 0;
    grid->OnExit = [&](TDBGridEh*) { ++exits; };
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    grid->View()->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != grid->View()) GTEST_SKIP() << "no keyboard focus on this platform";
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
}

TEST_F(GridFixture, CellParametersCanRefuseTheEditor) {
    window.show();
    bool askedForEditor = false;
    grid->Columns(3)->OnGetCellParams = [&](TColumnEh*, bool editMode, TColCellParamsEh& params) {
        if (!editMode) return;
        askedForEditor = true;
        params.ReadOnly = true;
    };
    grid->View()->setCurrentIndex(Cell(0, 2));
    grid->SetEditorMode(true);
    EXPECT_TRUE(askedForEditor);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(GridFixture, NoRefreshWhileControlsAreDisabled) {
    table->DisableControls();
    table->Append();
    table->Post();
    EXPECT_EQ(grid->View()->model()->rowCount(), 2);
    table->EnableControls();
    EXPECT_EQ(grid->View()->model()->rowCount(), 3);
}

// On the screen, the rows of deleted records leave the view once the event loop comes round (or
// before anything paints the rows), and the current cell and the selection end as they would have
// with the rows taken out at once.
TEST_F(GridFixture, DeletedRecordsLeaveTheShownGridWithTheCurrentRowInPlace) {
    window.show();
    table->Append();
    table->Post();
    QApplication::processEvents();
    QTableView* view = grid->View();
    ASSERT_EQ(view->currentIndex().row(), 2);
    const int column = view->currentIndex().column();
    struct Case {
        const char* name;
        int deletes, appends;
        bool grabFirst;
    };
    for (const Case& c : {Case{"the last record deleted", 1, 0, false},
                          Case{"the last record deleted and one appended", 1, 1, false},
                          Case{"two deleted and one appended", 2, 1, false},
                          Case{"the last record deleted, the grid grabbed at once", 1, 0, true}}) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < c.deletes; ++k) {
            table->Last();
            table->Delete();
        }
        for (int k = 0; k < c.appends; ++k) {
            table->Append();
            table->Post();
        }
        if (c.grabFirst) {
            grid->GrabBitmap(true);
            EXPECT_EQ(view->model()->rowCount(), table->RecordCount());
        }
        QApplication::processEvents();
        EXPECT_EQ(view->model()->rowCount(), table->RecordCount());
        EXPECT_EQ(view->currentIndex().row(), table->CurrentIndex());
        EXPECT_EQ(view->currentIndex().column(), column);
        // The grid keeps one cell selected: the current one.
        EXPECT_TRUE(view->selectionModel()->isSelected(view->currentIndex()));
        EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 1);
        table->Append();
        table->Post();
        QApplication::processEvents();
    }
}

// Lets the event loop run until `done` holds (false when it did not within five seconds).
template <class Done>
bool WaitUntil(Done done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 5000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The events the program has queued all handled, those they queue in turn too.
void Settle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Records that came one after another show together a moment later: their showing is waited for.
    auto showingDue = [] {
        const QWidgetList widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) {
            const auto* grid = qobject_cast<TDBGridEh*>(w);
            return grid && grid->ShowingDue();
        });
    };
    do {
        while (dispatcher->processEvents(QEventLoop::AllEvents)) {
        }
    } while (showingDue() && dispatcher->processEvents(QEventLoop::WaitForMoreEvents));
}

// Whether the window is on the screen (its first exposure come), so that what the screen shows of it
// is what it painted.
bool Exposed(const QWidget& window) {
    return window.windowHandle() && window.windowHandle()->isExposed();
}

QTableView* GridFixture::ShowSettled() {
    window.resize(400, 200);
    window.show();
    QTableView* view = grid->View();
    if (!WaitUntil([&] { return Exposed(window) && view->currentIndex().isValid(); })) return nullptr;
    Settle();
    return view;
}

QTableView* GridFixture::ShowRowsBesideNarrowColumns() {
    for (int k = 0; k < 30; ++k) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(k * 0.5);
        table->FieldByName("Имя")->SetAsString(QStringLiteral("r%1").arg(k));
        table->Post();
    }
    QTableView* view = grid->View();
    for (int c = 0; c < grid->VisibleColumnCount(); ++c) view->setColumnWidth(c, 60);
    window.resize(400, 200);
    window.show();
    if (!WaitUntil([&] { return Exposed(window) && view->currentIndex().row() == table->RecordCount() - 1; }))
        return nullptr;
    Settle();
    return view;
}

// What the screen shows of `part`, painted bit by bit as it changed, is what painting it afresh gives.
bool ScreenShows(QWidget* part) {
    QWidget* window = part->window();
    const QRect r(part->mapTo(window, QPoint()), part->size());
    const QImage onScreen =
        window->screen()->grabWindow(window->winId()).toImage().copy(r).convertToFormat(QImage::Format_RGB32);
    return onScreen == part->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The vertical scroll bar's range, page, step and value and where the rows stand are those the table
// view's whole geometry update gives them (as a fresh layout of the view sets them).
void ExpectTheBarOfAWholeLayout(QTableView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    const auto state = [&] {
        return std::vector<int>{bar->minimum(), bar->maximum(), bar->pageStep(), bar->singleStep(),
                                bar->value(),   view->verticalHeader()->offset()};
    };
    const std::vector<int> shown = state();
    QMetaObject::invokeMethod(view, "updateGeometries");
    EXPECT_EQ(shown, state()) << "minimum, maximum, page, step, value, offset";
}

// A step of a test, by its name.
struct NamedStep {
    const char* name;
    std::function<void()> act;
};

// Takes each step in turn: the rows move by it (the bar's value changes), then `check` says what the
// moved rows must show.
void MoveRowsByEach(std::span<const NamedStep> steps, const QScrollBar* bar,
                    const std::function<void()>& check) {
    for (const NamedStep& step : steps) {
        SCOPED_TRACE(step.name);
        const int value = bar->value();
        step.act();
        Settle();
        EXPECT_NE(bar->value(), value);
        check();
    }
}

// Turns the mouse wheel over the view's rows, `steps` notches up (below zero, down).
void Wheel(QAbstractItemView* view, int steps) {
    const QPoint at(20, 20);
    QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &e);
}

// The region a widget painted, over the paints since it was last cleared.
struct PaintedRegion : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region |= static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// Counts the paints of a widget.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// On the screen, the current row follows each record appended, one at a time, and stays in sight at
// the bottom, the scroll bar at its end, its slider shorter with each record as a fresh painting shows
// it (and its range and page those of a whole layout of the view); the rows and the footers, whose texts the table's handler sets after each post (some changing at
// every post, some now and then, some never), show what a fresh painting of them shows.
TEST_F(GridFixture, CurrentRowFollowsTheNewestRecordOnTheScreen) {
    grid->SetFooterRowCount(2);
    grid->Columns(1)->Footers(0).Value = "Среднее";
    int posts = 0;
    table->AfterPost = [&](TJvMemoryData*) {
        ++posts;
        grid->Columns(1)->Footers(1).Value = QString::number(posts * 0.25);
        grid->Columns(3)->Footers(1).Value = posts % 3 ? grid->Columns(3)->Footers(1).Value : QString::number(posts / 3);
        grid->Columns(3)->Footers(0).Value = posts % 5 ? QString() : QStringLiteral("x");
    };
    window.resize(400, 200);
    window.show();
    QWidget* footer = grid->findChild<GridEhFooter*>();
    ASSERT_NE(footer, nullptr);
    QTableView* view = grid->View();
    ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == 1; }));
    const int column = view->currentIndex().column();
    for (int k = 0; k < 40; ++k) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(k);
        table->Post();
        const int last = table->RecordCount() - 1;
        ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == last; })) << k;
        EXPECT_EQ(view->currentIndex().column(), column);
        EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{view->currentIndex()});
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex()))) << k;
        Settle();
        if (view->verticalScrollBar()->isVisible()) {
            EXPECT_TRUE(ScreenShows(view->verticalScrollBar())) << k;
        }
        {
            SCOPED_TRACE(k);
            ExpectTheBarOfAWholeLayout(view);
        }
        EXPECT_TRUE(ScreenShows(footer)) << k;
        EXPECT_TRUE(ScreenShows(view->viewport())) << k;
    }
    table->AfterPost = nullptr;
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
}

// Records appended one every 20 ms (values measured into the table) show together, the rows drawn at
// most once every 50 ms; once the posts stop every record is in the grid, the newest current and in
// sight, the rows and the footer as a fresh painting shows them. A text typed into a cell while a
// showing waits shows at once, with what came before it.
TEST_F(GridFixture, SpacedRecordsShowTogetherAndNoneIsLost) {
    grid->SetFooterRowCount(1);
    int posts = 0;
    table->AfterPost = [&](TJvMemoryData*) { grid->Columns(1)->Footers(0).Value = QString::number(++posts); };
    auto add = [&](double t) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(t);
        table->Post();
    };
    // The view scrolled: the newest record stands at its bottom.
    for (int k = 0; k < 40; ++k) add(k);
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    auto newestShown = [&] {
        return !grid->ShowingDue() && view->currentIndex().row() == table->RecordCount() - 1;
    };
    ASSERT_TRUE(WaitUntil(newestShown));
    Settle();
    const int before = table->RecordCount();
    PaintCount paints(view->viewport());
    constexpr int kPosts = 30;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    int sent = 0;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        add(1000 + sent);
        if (++sent == kPosts) pace.stop();
    });
    QElapsedTimer posting;
    posting.start();
    pace.start(20);
    ASSERT_TRUE(WaitUntil([&] { return sent == kPosts && newestShown(); }));
    Settle();
    // (at most one drawing in every 50 ms, and one for the first post)
    EXPECT_LE(paints.paints, posting.elapsed() / 50 + 1);
    EXPECT_EQ(table->RecordCount(), before + kPosts);
    EXPECT_EQ(grid->RowCount(), before + kPosts);
    EXPECT_EQ(view->model()->index(view->currentIndex().row(), 1).data().toString(), "1029,00");
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
    EXPECT_EQ(grid->Columns(1)->Footers(0).Value, QString::number(posts));
    EXPECT_TRUE(ScreenShows(view->viewport()));
    EXPECT_TRUE(ScreenShows(grid->findChild<GridEhFooter*>()));

    // Two posts at once: the second one's showing waits; a text typed into the newest record's cell
    // shows at once, and the newest row with it.
    add(2000);
    Settle();
    add(2001);
    ASSERT_TRUE(grid->ShowingDue());
    grid->SetSelectedField(table->FieldByName("_T_"));
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(view, &digit);
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // (what is queued handled, no timer waited for)
    while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
    }
    EXPECT_FALSE(grid->ShowingDue());
    EXPECT_EQ(view->currentIndex().row(), table->RecordCount() - 1);
    EXPECT_EQ(view->currentIndex().data().toString(), "7,00");
    EXPECT_TRUE(ScreenShows(view->viewport()));
    table->AfterPost = nullptr;
}

// A record that comes while the showing of the one before it waits is there for a click: the row under
// the last one shown takes it, as the showing will show it. A picture of the rows taken meanwhile shows
// such a record's row as the screen shows it after the showing.
TEST_F(GridFixture, ARecordWaitingForItsShowingIsReachedByAClickAndAPicture) {
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    auto add = [&](double t) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(t);
        table->Post();
    };
    add(7);
    add(8);
    ASSERT_TRUE(grid->ShowingDue());
    EXPECT_EQ(grid->RowCount(), 4);
    const QImage waiting = grid->GrabBitmap(true);
    ASSERT_TRUE(WaitUntil([&] { return !grid->ShowingDue(); }));
    Settle();
    // (the newest record's cell beside the current one, the same before and after the showing)
    const QRect cell = view->visualRect(view->model()->index(3, 1));
    ASSERT_TRUE(view->viewport()->rect().contains(cell));
    EXPECT_NE(view->currentIndex().column(), 1);
    EXPECT_EQ(waiting.copy(cell), grid->GrabBitmap(true).copy(cell));

    add(9);
    add(10);
    ASSERT_TRUE(grid->ShowingDue());
    const int h = view->rowHeight(0);
    const QPoint at(5, view->rowViewportPosition(0) + 5 * h + h / 2);
    const QPoint global = view->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
    EXPECT_EQ(view->currentIndex().row(), 5);
    EXPECT_EQ(view->model()->index(5, 1).data().toString(), "10,00");
    ASSERT_TRUE(WaitUntil([&] { return !grid->ShowingDue(); }));
    EXPECT_EQ(view->currentIndex().row(), 5);
    EXPECT_EQ(table->RecNo(), 6);
}

// A column's cells show in the font its cell parameters give (bold here), the other columns' cells in the
// grid's own.
TEST_F(GridFixture, CellParametersGiveTheCellsFont) {
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    const int shown = 2;  // the column of "Имя" (the hidden field's column is not shown)
    ASSERT_EQ(grid->VisibleColumn(shown), grid->ColumnByFieldName("Имя"));
    const QRect names(view->columnViewportPosition(shown), 0, view->columnWidth(shown),
                      view->viewport()->height());
    const QRect times(view->columnViewportPosition(1), 0, view->columnWidth(1), view->viewport()->height());
    const QImage plain = view->viewport()->grab().toImage();
    grid->ColumnByFieldName("Имя")->OnGetCellParams = [](TColumnEh*, bool, TColCellParamsEh& params) {
        params.Font.setBold(true);
    };
    view->viewport()->update();
    Settle();
    const QImage bold = view->viewport()->grab().toImage();
    EXPECT_NE(plain.copy(names), bold.copy(names));
    EXPECT_EQ(plain.copy(times), bold.copy(times));
    EXPECT_TRUE(ScreenShows(view->viewport()));
}

// A cell whose background lets what lies under it show shows the viewport's background and the panel
// the style draws under its row (an alternate row's colour) through it, on the screen and in a fresh
// painting, whatever the cell showed before; a cell that covers itself shows its own background alone.
TEST_F(GridFixture, ASeeThroughCellShowsWhatLiesUnderIt) {
    for (double t : {2.0, 3.0}) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(t);
        table->Post();
    }
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    // (the second row is an alternate one and not the current one)
    ASSERT_EQ(view->currentIndex().row(), 3);
    const int shown = 2;  // the column of "Имя"
    ASSERT_EQ(grid->VisibleColumn(shown), grid->ColumnByFieldName("Имя"));
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0, 0, 200));
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
    // (the cells green first: what they leave behind does not show through)
    QColor background(Qt::green);
    grid->ColumnByFieldName("Имя")->OnGetCellParams = [&](TColumnEh*, bool, TColCellParamsEh& params) {
        params.Background = background;
    };
    view->viewport()->update();
    Settle();
    const QColor seeThrough(255, 0, 0, 128);
    background = seeThrough;
    view->viewport()->update();
    Settle();
    // The colours laid one over the other: the viewport's background, the panel, the cell's.
    auto laid = [&](std::initializer_list<QColor> colours) {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        for (const QColor& c : colours) p.fillRect(image.rect(), c);
        p.end();
        return image.pixelColor(0, 0).rgb();
    };
    // Away from the cells' texts: left of the numbers (set right), right of the names.
    auto at = [&](int row, int column) {
        const int left = view->columnViewportPosition(column);
        return QPoint(column == shown ? left + view->columnWidth(column) - 4 : left + 4,
                      view->rowViewportPosition(row) + view->rowHeight(row) / 2);
    };
    const QImage fresh = view->viewport()->grab().toImage();
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    auto onScreen = [&](const QPoint& p) {
        return screen.pixelColor(view->viewport()->mapTo(&window, p)).rgb();
    };
    const struct {
        int row, column;
        QRgb expected;
    } cases[] = {
        {1, shown, laid({Qt::white, QColor(0, 0, 200), seeThrough})},
        {0, shown, laid({Qt::white, seeThrough})},
        {1, 1, laid({Qt::white})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
        EXPECT_EQ(fresh.pixelColor(at(c.row, c.column)).rgb(), c.expected);
        EXPECT_EQ(onScreen(at(c.row, c.column)), c.expected);
    }
    EXPECT_TRUE(ScreenShows(view->viewport()));
}

// The grid lines show the colour the style gives them for the view's palette, on the screen, and
// again after the palette changes.
TEST_F(GridFixture, GridLinesTakeTheColourOfThePalette) {
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    // The line right of the first column, beside the first row.
    const QPoint at(view->columnViewportPosition(0) + view->columnWidth(0) - 1,
                    view->rowViewportPosition(0) + 2);
    auto shown = [&] {
        QWidget* port = view->viewport();
        const QPoint inWindow = port->mapTo(&window, at);
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(inWindow).rgb();
    };
    auto styled = [&] {
        QStyleOption option;
        option.initFrom(view);
        return QColor::fromRgba(QRgb(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)))
            .rgb();
    };
    EXPECT_EQ(shown(), styled());
    const QRgb before = styled();
    view->setPalette(QPalette(QColor(200, 40, 40)));
    ASSERT_NE(styled(), before);
    Settle();
    EXPECT_EQ(shown(), styled());
    EXPECT_TRUE(ScreenShows(view->viewport()));
}

// Texts written into records before the event loop comes round show on the screen: the fields of a
// record appended (set after it began, then posted), and a field of a record above it changed in the
// same turn, in a column other than the current cell's (the selection paints only that cell of its row).
TEST_F(GridFixture, RecordsWrittenBeforeTheLoopComesRoundShowOnTheScreen) {
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    auto append = [&](double t, const QString& name) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(t);
        table->FieldByName("Имя")->SetAsString(name);
        table->Post();
    };
    const NamedStep steps[] = {
        {"a record appended", [&] { append(7.5, "c"); }},
        {"a record appended, the first one changed",
         [&] {
             append(8.25, "d");
             // (the field shown apart from the current cell's column)
             const bool nameCurrent =
                 grid->VisibleColumn(view->currentIndex().column()) == grid->ColumnByFieldName("Имя");
             table->First();
             table->Edit();
             if (nameCurrent)
                 table->FieldByName("_T_")->SetAsFloat(0.75);
             else
                 table->FieldByName("Имя")->SetAsString("zz");
             table->Post();
         }},
        {"the first record changed, a record appended",
         [&] {
             table->First();
             table->Edit();
             table->FieldByName("Имя")->SetAsString("yy");
             table->FieldByName("_T_")->SetAsFloat(0.25);
             table->Post();
             append(9, "e");
         }},
    };
    for (const NamedStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        Settle();
        ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == table->CurrentIndex(); }));
        Settle();
        EXPECT_TRUE(ScreenShows(view->viewport()));
    }
    EXPECT_GE(view->viewport()->height(), view->verticalHeader()->length());
}

// The footer's cells show what a fresh painting of them shows after each post, whatever changed before
// it: one text alone (only what lies within its frame paints again), texts in both rows at once, a text
// as its column widens (the cells right of it move), a column narrowed (past the last one the
// background shows), a text emptied, one wider than its cell, nothing at all.
TEST_F(GridFixture, FooterCellsShowAFreshPaintingAsTheirTextsAndPlacesChange) {
    grid->SetFooterRowCount(2);
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    GridEhFooter* footer = grid->findChild<GridEhFooter*>();
    ASSERT_NE(footer, nullptr);
    auto text = [&](int column, int row) -> QString& { return grid->Columns(column)->Footers(row).Value; };
    const NamedStep steps[] = {
        {"the first texts",
         [&] {
             text(1, 0) = "1,5";
             text(1, 1) = "0,25";
             text(3, 0) = "abc";
             text(3, 1) = "7";
         }},
        {"one text", [&] { text(1, 1) = "0,375"; }},
        {"texts in both rows",
         [&] {
             text(0, 0) = "3";
             text(1, 0) = "12,75";
             text(1, 1) = "0,5";
             text(3, 1) = "8";
         }},
        {"a column widened",
         [&] {
             view->setColumnWidth(1, view->columnWidth(1) + 30);
             text(1, 0) = "13";
         }},
        {"a column narrowed",
         [&] {
             view->setColumnWidth(3, 40);
             text(3, 1) = "9";
         }},
        {"a text emptied", [&] { text(1, 1) = QString(); }},
        {"a text wider than its cell", [&] { text(3, 1) = "123456789,125"; }},
        {"a text changed, its cell painted in part before the post",
         [&] {
             text(1, 0) = "77";
             const QRect cell = footer->CellRect(1, 0);
             footer->repaint(cell.adjusted(0, 0, -cell.width() / 2, 0));
         }},
        {"nothing changed", [] {}},
    };
    int k = 0;
    for (const NamedStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(++k);
        table->Post();
        ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == table->RecordCount() - 1; }));
        Settle();
        EXPECT_TRUE(ScreenShows(footer));
    }
    EXPECT_LT(view->horizontalHeader()->length(), footer->width());
}

// Columns narrower than the viewport: past them the viewport shows its background alone. Whatever moves
// the rows (records appended, keys, the scroll bar, the wheel; the titles shown or hidden), the screen
// shows what a fresh painting of the rows shows, the current cell where the keys put it.
TEST_F(GridFixture, RowsMovedBesideTheColumnsShowAFreshPainting) {
    QTableView* view = ShowRowsBesideNarrowColumns();
    ASSERT_NE(view, nullptr);
    ASSERT_LT(view->horizontalHeader()->length(), view->viewport()->width() - 100);
    QScrollBar* bar = view->verticalScrollBar();
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, m), release(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
    };
    auto wheel = [&](int steps) { Wheel(view, steps); };
    const NamedStep cases[] = {
        {"a record appended", [&] {
             table->Append();
             table->FieldByName("_T_")->SetAsFloat(99);
             table->Post();
         }},
        {"Up past the top row", [&] {
             for (int n = 0; n < 12; ++n) key(Qt::Key_Up);
         }},
        {"PageUp", [&] { key(Qt::Key_PageUp); }},
        {"PageDown", [&] { key(Qt::Key_PageDown); }},
        {"the bar a step up", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"the bar a step down", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"the wheel up", [&] { wheel(1); }},
        {"the wheel down", [&] { wheel(-1); }},
        {"the titles hidden, the bar a step up", [&] {
             view->horizontalHeader()->hide();
             Settle();
             bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
         }},
        {"the titles hidden, the wheel up and down", [&] {
             wheel(1);
             wheel(-2);
         }},
        {"the titles hidden, a record appended", [&] {
             key(Qt::Key_End, Qt::ControlModifier);
             Settle();
             table->Append();
             table->FieldByName("_T_")->SetAsFloat(100);
             table->Post();
         }},
        {"the titles shown, Ctrl+Home", [&] {
             view->horizontalHeader()->show();
             key(Qt::Key_Home, Qt::ControlModifier);
         }},
        {"Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }},
    };
    // The bars shown at all times by the style flash for nothing when the rows move (a timer each).
    ASSERT_FALSE(view->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar));
    EventCount timers(QEvent::Timer);
    bar->installEventFilter(&timers);
    view->horizontalScrollBar()->installEventFilter(&timers);
    MoveRowsByEach(cases, bar, [&] {
        EXPECT_EQ(table->CurrentIndex(), view->currentIndex().row());
        EXPECT_TRUE(ScreenShows(view->viewport()));
        EXPECT_EQ(timers.count, 0);
    });
    // A style whose bars show only while they move: they flash, the rows move as before.
    struct Transient : QProxyStyle {
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returned) const override {
            return hint == SH_ScrollBar_Transient ? 1 : QProxyStyle::styleHint(hint, option, widget, returned);
        }
    } transient;
    view->setStyle(&transient);
    Settle();
    for (int steps : {1, -1, 2}) {
        SCOPED_TRACE(steps);
        const int value = bar->value(), flashes = timers.count;
        wheel(steps);
        Settle();
        EXPECT_NE(bar->value(), value);
        EXPECT_GT(timers.count, flashes);
        EXPECT_TRUE(ScreenShows(view->viewport()));
    }
    view->setStyle(nullptr);
}

// Rows that come, go or change beside columns narrower than the viewport paint the columns' part
// alone (past the columns the viewport shows its background, the same before and after), and the
// screen shows what a fresh painting of the viewport shows.
TEST_F(GridFixture, RowsThatChangeBesideTheColumnsPaintTheColumnsPartAlone) {
    QTableView* view = ShowRowsBesideNarrowColumns();
    ASSERT_NE(view, nullptr);
    const int columns = view->horizontalHeader()->length();
    ASSERT_LT(columns, view->viewport()->width() - 100);
    PaintedRegion painted;
    view->viewport()->installEventFilter(&painted);
    const NamedStep cases[] = {
        {"a record appended",
         [&] {
             table->Append();
             table->FieldByName("_T_")->SetAsFloat(99);
             table->Post();
         }},
        {"two records appended",
         [&] {
             for (double t : {100.0, 101.0}) {
                 table->Append();
                 table->FieldByName("_T_")->SetAsFloat(t);
                 table->Post();
             }
         }},
        {"the last record deleted",
         [&] {
             table->Last();
             table->Delete();
         }},
        {"the last record edited",
         [&] {
             table->Last();
             table->Edit();
             table->FieldByName("_T_")->SetAsFloat(7);
             table->Post();
         }},
    };
    for (const NamedStep& step : cases) {
        SCOPED_TRACE(step.name);
        painted.region = QRegion();
        step.act();
        Settle();
        EXPECT_FALSE(painted.region.isEmpty());
        EXPECT_LT(painted.region.boundingRect().right(), columns);
        EXPECT_TRUE(ScreenShows(view->viewport()));
    }
}

// A record appended moves the scroll bar's slider and shortens it: the bar paints the slider's old and
// new places alone, and the screen shows what a fresh painting of the bar shows.
TEST_F(GridFixture, ScrollBarPaintsTheSlidersPlacesAloneWhenOnlyTheSliderMoves) {
    QTableView* view = ShowRowsBesideNarrowColumns();
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    PaintedRegion painted;
    bar->installEventFilter(&painted);
    int paints = 0;
    for (int k = 0; k < 10; ++k) {
        painted.region = QRegion();
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(200 + k);
        table->Post();
        Settle();
        ASSERT_EQ(bar->value(), bar->maximum()) << k;
        if (!painted.region.isEmpty()) {
            ++paints;
            EXPECT_LT(painted.region.boundingRect().height(), bar->height() / 2) << k;
        }
        EXPECT_TRUE(ScreenShows(bar)) << k;
    }
    EXPECT_GT(paints, 0);
}

// Records appended one at a time up to 12, then the last one deleted until one is left, `check` after
// each step with its number (negative on the way back); whether the vertical bar showed on the way.
bool GrowAndShrinkByOne(TJvMemoryData* table, QScrollBar* bar, const std::function<void(int)>& check) {
    bool shown = false;
    for (int k = 0; k < 12; ++k) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(k);
        table->Post();
        check(k);
        shown = shown || bar->isVisible();
    }
    while (table->RecordCount() > 1) {
        table->Last();
        table->Delete();
        check(-table->RecordCount());
    }
    return shown;
}

// The vertical scroll bar shows when the rows outgrow the viewport and goes when they fit again, one
// record at a time; the bars and the viewport stand where a fresh layout of the view puts them.
TEST_F(GridFixture, TheScrollBarComesAndGoesWithTheRows) {
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_FALSE(bar->isVisible());
    EXPECT_TRUE(GrowAndShrinkByOne(table, bar, [&](int step) {
        Settle();
        EXPECT_EQ(bar->isVisible(), bar->maximum() > 0) << step;
        ExpectTheBarOfAWholeLayout(view);
        const std::vector<QRect> laid{view->viewport()->geometry(), bar->geometry()};
        QMetaObject::invokeMethod(view, "_q_showOrHideScrollBars");
        EXPECT_EQ(laid, (std::vector<QRect>{view->viewport()->geometry(), bar->geometry()})) << step;
        EXPECT_TRUE(ScreenShows(view->viewport())) << step;
    }));
    EXPECT_FALSE(bar->isVisible());
}

// With the columns as wide as the viewport without the vertical bar, the two bars come together as the
// rows outgrow the view and go together once the rows fit the view without either, one record at a
// time: the bars stand where the table view's whole geometry update puts them, and the newest row,
// the current one, shows whole above the horizontal bar.
TEST_F(GridFixture, TheBarsComeAndGoTogetherWithTheRows) {
    QTableView* view = ShowSettled();
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = view->verticalScrollBar();
    const int room = view->maximumViewportSize().width() - 1, columns = grid->VisibleColumnCount();
    for (int c = 0; c < columns; ++c)
        view->setColumnWidth(c, c < columns - 1 ? room / columns : room - (columns - 1) * (room / columns));
    Settle();
    ASSERT_FALSE(bar->isVisible());
    EXPECT_TRUE(GrowAndShrinkByOne(table, bar, [&](int step) {
        Settle();
        SCOPED_TRACE(step);
        ExpectTheBarOfAWholeLayout(view);
        EXPECT_EQ(bar->isVisible(), bar->maximum() > 0);
        EXPECT_EQ(view->horizontalScrollBar()->isVisible(), bar->isVisible());
        if (step >= 0) {
            const QRect current = view->visualRect(view->currentIndex());
            EXPECT_TRUE(view->viewport()->rect().contains(current))
                << "newest row at " << current.y() << "+" << current.height() << " in "
                << view->viewport()->height();
        }
    }));
    EXPECT_FALSE(bar->isVisible());
}

// The footer and the scroll bars paint every pixel of themselves (what lies under them is not painted
// when they change): the window looks the same as when what lies under them is painted first.
TEST_F(GridFixture, FooterAndScrollBarsCoverWhatLiesUnderThem) {
    grid->SetFooterRowCount(2);
    grid->Columns(1)->Footers(0).Value = "Среднее";
    grid->Columns(1)->Footers(1).Value = "0,88";
    for (int k = 0; k < 30; ++k) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(k * 0.5);
        table->Post();
    }
    for (int c = 0; c < grid->ColumnCount(); ++c)
        grid->View()->setColumnWidth(c, 200);  // a horizontal scroll bar
    window.resize(400, 200);
    window.show();
    QTableView* view = grid->View();
    ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == table->RecordCount() - 1; }));
    QWidget* footer = grid->findChild<GridEhFooter*>();
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    ASSERT_TRUE(view->horizontalScrollBar()->isVisible());
    const std::vector<QWidget*> parts{footer, view->verticalScrollBar(), view->horizontalScrollBar()};
    for (QWidget* part : parts) EXPECT_TRUE(part->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage opaque = window.grab().toImage();
    for (QWidget* part : parts) part->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QImage underPainted = window.grab().toImage();
    EXPECT_EQ(opaque, underPainted);
}

// Where two pictures of the same size differ: how many pixels, where they lie and the first few.
std::string PixelsApart(const QImage& a, const QImage& b) {
    int count = 0;
    QRect where;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (++count <= 4)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                             QColor(a.pixel(x, y)).name().toStdString() + " vs " +
                             QColor(b.pixel(x, y)).name().toStdString();
                where |= QRect(x, y, 1, 1);
            }
    if (!count) return "";
    return std::to_string(count) + " pixels within (" + std::to_string(where.x()) + "," +
           std::to_string(where.y()) + " " + std::to_string(where.width()) + "x" + std::to_string(where.height()) +
           "):" + first;
}

// The grid lines the grid fills are the pixels the table view strokes with its pen, over the regions
// a change paints (a new row with the cell the selection left, parts of rows, the space under the
// rows, the whole) and wherever the view stands (scrolled down or across, a column or the titles
// hidden, few rows, right to left).
TEST_F(GridFixture, GridLinesAreThePixelsTheTableViewStrokes) {
    for (int k = 0; k < 30; ++k) {
        table->Append();
        table->FieldByName("_T_")->SetAsFloat(k * 0.5);
        table->Post();
    }
    window.resize(400, 200);
    window.show();
    QTableView* view = grid->View();
    QWidget* port = view->viewport();
    ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == table->RecordCount() - 1; }));
    // Left to right the grid fills the lines: the table view's pen is none.
    ASSERT_EQ(view->gridStyle(), Qt::NoPen);
    // The region painted into a picture, the lines as the grid draws them or stroked by the table view.
    auto painted = [&](const QRegion& region, bool stroked) {
        const Qt::PenStyle own = view->gridStyle();
        if (stroked) view->setGridStyle(Qt::SolidLine);
        QImage image(port->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        port->render(&image, QPoint(), region);
        view->setGridStyle(own);
        return image;
    };
    struct tPlace {
        const char* name;
        std::function<void()> set;
    };
    const std::vector<tPlace> places{
        {"at the newest row", [] {}},
        {"at the top", [&] { view->verticalScrollBar()->setValue(0); }},
        {"scrolled across", [&] {
             for (int c = 0; c < grid->ColumnCount(); ++c) view->setColumnWidth(c, 150);
             view->horizontalScrollBar()->setValue(1);
         }},
        {"a column hidden", [&] { view->setColumnHidden(1, true); }},
        {"titles hidden", [&] { view->horizontalHeader()->hide(); }},
        {"few rows", [&] {
             for (int k = 0; k < 27; ++k) table->Delete();
         }},
        {"right to left", [&] { view->setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const tPlace& place : places) {
        SCOPED_TRACE(place.name);
        place.set();
        Settle();
        const int h = view->rowHeight(0), w = port->width();
        const QRect current = view->visualRect(view->currentIndex());
        const std::vector<QRegion> regions{
            QRegion(port->rect()),
            QRegion(0, port->height() - h, w, h) + QRegion(current.translated(0, -h)),
            QRegion(current.adjusted(-1, -1, 1, 1)),
            QRegion(3, h / 2, w / 2, 2 * h) + QRegion(w / 2 + 7, 3 * h + 1, w / 3, h / 3),
            QRegion(0, 2 * h - 1, w, 2) + QRegion(0, 5 * h - 1, 1, 3) + QRegion(w - 2, 0, 2, port->height()) +
                QRegion(0, 3 * h + 5, w, 1),
        };
        for (size_t i = 0; i < regions.size(); ++i)
            EXPECT_EQ(PixelsApart(painted(regions[i], false), painted(regions[i], true)), "")
                << "region " << i;
    }
}

// The column titles on the screen show the selected cell's column as a full repaint of them does,
// while the selected cell moves down with the records appended and across with the arrow keys.
TEST_F(GridFixture, ColumnTitlesOnTheScreenFollowTheSelectedCell) {
    window.resize(400, 200);
    window.show();
    QTableView* view = grid->View();
    QHeaderView* header = view->horizontalHeader();
    auto onScreen = [&] {
        const QRect r(header->mapTo(&window, QPoint()), header->size());
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .copy(r)
            .convertToFormat(QImage::Format_RGB32);
    };
    auto repainted = [&] { return header->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    auto shown = [&] { return onScreen() == repainted(); };
    ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == 1; }));
    view->setFocus();
    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier), release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
    };
    const int first = view->currentIndex().column();
    EXPECT_TRUE(WaitUntil(shown));
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        for (int n = 0; n < 3; ++n) {
            table->Append();
            table->Post();
            const int last = table->RecordCount() - 1;
            ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().row() == last; }));
            EXPECT_TRUE(WaitUntil(shown)) << n;
        }
        key(k);
        ASSERT_TRUE(WaitUntil([&] { return view->currentIndex().column() != first || k == Qt::Key_Left; }));
        EXPECT_TRUE(WaitUntil(shown));
    }
    EXPECT_NE(view->currentIndex().column(), first);
}

// A table far larger than the rows the view holds at once: the scroll bar, where the view looks, the
// current record and the selected cell follow keys, clicks, the wheel and the scroll bar over the
// whole table, across the edges of the rows the view holds.
struct LargeGridFixture : ::testing::Test {
    static constexpr int kRecords = 100000;
    QWidget window;
    TJvMemoryData* table = new TJvMemoryData(&window);
    TJvDataSource* source = new TJvDataSource(&window);
    TDBGridEh* grid = new TDBGridEh(&window);
    QTableView* view = grid->View();

    void SetUp() override {
        table->AddFieldDef("N", ftInteger);
        table->AddFieldDef("Text", ftString, 10);
        source->SetDataSet(table);
        grid->SetDataSource(source);
        table->Open();
        table->DisableControls();
        for (int r = 0; r < kRecords; ++r) Add(r);
        table->EnableControls();
        window.resize(400, 300);
        grid->resize(400, 300);
        window.show();
        QApplication::processEvents();
    }
    void Add(int r) {
        table->Append();
        table->Fields(0)->SetAsInteger(r);
        table->Fields(1)->SetAsString(QStringLiteral("r%1").arg(r));
        table->Post();
    }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, m), release(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        QApplication::processEvents();
    }
    // The record whose row the view shows at `y` on its viewport (-1 for none).
    int ShownAt(int y) const {
        const QModelIndex i = view->indexAt(QPoint(5, y));
        return i.isValid() ? i.sibling(i.row(), 0).data().toString().toInt() : -1;
    }
    int RowHeight() const { return view->verticalHeader()->defaultSectionSize(); }
    // What the screen shows of the rows, painted bit by bit as they changed, is what painting them all
    // afresh gives.
    bool ScreenShowsTheRows() { return ScreenShows(view->viewport()); }
    int FullRows() const { return view->viewport()->height() / RowHeight(); }
};

TEST_F(LargeGridFixture, CurrentRecordAndScrollBarFollowTheWholeTable) {
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(FullRows(), 2);
    EXPECT_LT(view->model()->rowCount(), kRecords);  // the view holds fewer rows than the table
    EXPECT_EQ(bar->maximum(), kRecords - bar->pageStep());
    EXPECT_EQ(bar->pageStep(), FullRows());
    EXPECT_EQ(grid->RowCount(), kRecords);
    // Each case goes on from where the one before left the grid; `record` is the current record after
    // it, `top` the record the view shows in its first row (-1: not checked).
    struct Case {
        const char* name;
        std::function<void()> act;
        int record, top;
    };
    const int page = FullRows();
    auto keys = [this](Qt::Key k, int times, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [=, this] {
            for (int n = 0; n < times; ++n) Key(k, m);
        };
    };
    const int pages = 2 * GridEhModel::kSpan / page + 1;  // past the rows the view holds at first
    const Case cases[] = {
        {"shown after the records came: the last record, at the bottom", [] {}, kRecords - 1,
         kRecords - page},
        {"Ctrl+Home, then Ctrl+End: the last record, at the bottom",
         [&] {
             Key(Qt::Key_Home, Qt::ControlModifier);
             Key(Qt::Key_End, Qt::ControlModifier);
         },
         kRecords - 1, kRecords - page},
        {"Up", keys(Qt::Key_Up, 1), kRecords - 2, kRecords - page},
        {"Ctrl+Home: the first record, at the top", keys(Qt::Key_Home, 1, Qt::ControlModifier), 0, 0},
        {"PageDown, page after page", keys(Qt::Key_PageDown, pages), pages * page, -1},
        {"PageUp", keys(Qt::Key_PageUp, 1), (pages - 1) * page, -1},
        {"Down, record after record", keys(Qt::Key_Down, GridEhModel::kSpan),
         (pages - 1) * page + GridEhModel::kSpan, -1},
        {"Up, record after record", keys(Qt::Key_Up, 2 * GridEhModel::kSpan),
         (pages - 1) * page - GridEhModel::kSpan, -1},
        {"the scroll bar dragged to the middle: the current record stays",
         [&] {
             bar->setValue(kRecords / 2);
             QApplication::processEvents();
         },
         (pages - 1) * page - GridEhModel::kSpan, kRecords / 2},
        {"a click into the third row shown",
         [&] {
             const QPoint at(5, 2 * RowHeight() + RowHeight() / 2);
             const QPoint global = view->viewport()->mapToGlobal(at);
             QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                 Qt::NoModifier);
             QApplication::sendEvent(view->viewport(), &press);
             QApplication::sendEvent(view->viewport(), &release);
             QApplication::processEvents();
         },
         kRecords / 2 + 2, kRecords / 2},
        {"a text typed into the current record's cell goes into that record",
         [&] {
             grid->SetSelectedField(table->Fields(1));
             grid->SetEditorMode(true);
             auto* editor = view->viewport()->findChild<QLineEdit*>();
             ASSERT_NE(editor, nullptr);
             editor->setText("edited");
             grid->SetEditorMode(false);
             EXPECT_EQ(table->StoredValue(kRecords / 2 + 2, 1).toString(), "edited");
             grid->SetSelectedField(table->Fields(0));
         },
         kRecords / 2 + 2, kRecords / 2},
        {"the record written by the program shows its new text",
         [&] {
             table->Edit();
             table->Fields(1)->SetAsString("written");
             table->Post();
             QApplication::processEvents();
             EXPECT_EQ(view->currentIndex().sibling(view->currentIndex().row(), 1).data().toString(),
                       "written");
         },
         kRecords / 2 + 2, kRecords / 2},
        {"the wheel turned down",
         [&] {
             const QPoint at(5, 5);
             QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view->viewport(), &wheel);
             QApplication::processEvents();
         },
         kRecords / 2 + 2, kRecords / 2 + QApplication::wheelScrollLines()},
        {"the scroll bar dragged to its end: the last records shown",
         [&] {
             bar->setValue(bar->maximum());
             QApplication::processEvents();
         },
         kRecords / 2 + 2, kRecords - page},
        {"a record appended with the view at the end is shown, current",
         [&] {
             Key(Qt::Key_End, Qt::ControlModifier);
             Add(kRecords);
             WaitUntil([&] {
                 return table->CurrentIndex() == kRecords && ShownAt(page * RowHeight() - 2) == kRecords;
             });
         },
         kRecords, kRecords + 1 - page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(table->CurrentIndex(), c.record);
        if (c.top >= 0) {
            EXPECT_EQ(bar->value(), c.top);
            EXPECT_EQ(ShownAt(1), c.top);
        }
        // The selected cell is the current record's, where it shows.
        const QModelIndex current = view->currentIndex();
        const QRect r = view->visualRect(current);
        if (view->viewport()->rect().contains(r)) {
            EXPECT_EQ(ShownAt(r.center().y()), c.record);
            EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{current});
        } else {
            EXPECT_NE(c.top, -1) << "the current record out of sight after a key";
        }
        EXPECT_EQ(bar->maximum(), table->RecordCount() - bar->pageStep());
        EXPECT_TRUE(WaitUntil([&] { return ScreenShowsTheRows(); }));
    }
}

// Tables larger than the rows the view holds at once (5,000 and 100,000 records), the view looking
// far from the current record: after the table is cleared, reloaded, or cut by the program to no more
// rows than the view holds whole, the screen shows the table's rows as a fresh painting does, the
// scroll bar counts the table's records, and the current record is the table's, its cell selected and
// in sight (none in an empty table). A text typed into an open cell goes into its record when the
// program cuts the table.
TEST(LargeGrid, TheScreenFollowsTheTableAfterAClearAReloadAndACut) {
    for (const int records : {5000, 100000}) {
        SCOPED_TRACE(records);
        QWidget window;
        auto* table = new TJvMemoryData(&window);
        auto* source = new TJvDataSource(&window);
        auto* grid = new TDBGridEh(&window);
        QTableView* view = grid->View();
        table->AddFieldDef("N", ftInteger);
        table->AddFieldDef("Text", ftString, 10);
        source->SetDataSet(table);
        grid->SetDataSource(source);
        // The program's writes, in a batch as the program writes many records.
        auto fill = [&](int count) {
            table->DisableControls();
            for (int r = 0; r < count; ++r) {
                table->Append();
                table->Fields(0)->SetAsInteger(r);
                table->Fields(1)->SetAsString(QStringLiteral("r%1").arg(r));
                table->Post();
            }
            table->First();
            table->EnableControls();
        };
        table->Open();
        fill(records);
        window.resize(400, 300);
        grid->resize(400, 300);
        window.show();
        QApplication::processEvents();
        QScrollBar* bar = view->verticalScrollBar();
        const int height = view->verticalHeader()->defaultSectionSize();
        auto shownAt = [&](int y) {
            const QModelIndex i = view->indexAt(QPoint(5, y));
            return i.isValid() ? i.sibling(i.row(), 0).data().toString().toInt() : -1;
        };
        // The first record current, the view dragged far from it.
        auto lookAway = [&] {
            grid->ChooseRow(0);
            QApplication::processEvents();
            bar->setValue(table->RecordCount() - GridEhModel::kSpan / 4);
            QApplication::processEvents();
            ASSERT_GT(shownAt(1), GridEhModel::kSpan);
            // Over a window of the table the current cell is out of it.
            if (table->RecordCount() > 2 * GridEhModel::kSpan) {
                ASSERT_FALSE(view->currentIndex().isValid());
            }
        };
        auto cut = [&](int left) {
            table->DisableControls();
            while (table->RecordCount() > left) {
                table->Last();
                table->Delete();
            }
            table->EnableControls();
        };
        struct Case {
            const char* name;
            std::function<void()> act;
        };
        const Case cases[] = {
            {"reloaded",
             [&] {
                 table->Close();
                 table->Open();
                 fill(records);
             }},
            {"cut to 2,000 records", [&] { cut(2000); }},
            {"reloaded again",
             [&] {
                 table->Close();
                 table->Open();
                 fill(records);
             }},
            {"cut to 2,048 records, the last ones one at a time",
             [&] {
                 cut(2 * GridEhModel::kSpan + 100);
                 while (table->RecordCount() > 2 * GridEhModel::kSpan) {
                     table->Last();
                     table->Delete();
                 }
             }},
            {"cleared",
             [&] {
                 table->Close();
                 table->Open();
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_NO_FATAL_FAILURE(lookAway());
            c.act();
            Settle();
            ASSERT_TRUE(WaitUntil([&] { return ScreenShows(view->viewport()); }));
            EXPECT_EQ(grid->RowCount(), table->RecordCount());
            EXPECT_EQ(bar->maximum(), std::max(0, table->RecordCount() - bar->pageStep()));
            // The rows shown are the table's, from the one the scroll bar says.
            for (int y = 1; y < view->viewport()->height(); y += height) {
                const int record = shownAt(y);
                if (record < 0) {
                    EXPECT_GE(bar->value() + y / height, table->RecordCount()) << y;
                    continue;
                }
                EXPECT_EQ(record, bar->value() + y / height) << y;
                EXPECT_EQ(table->StoredValue(record, 0).toInt(), record);
            }
            // The current record is the table's, its cell selected and in sight.
            const QModelIndex current = view->currentIndex();
            if (table->RecordCount() == 0) {
                EXPECT_EQ(table->CurrentIndex(), -1);
                EXPECT_FALSE(current.isValid());
                EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
                continue;
            }
            ASSERT_TRUE(current.isValid());
            EXPECT_EQ(shownAt(view->visualRect(current).center().y()), table->CurrentIndex());
            EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(current)));
            EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{current});
        }

        // An open cell, the view away from the top: the program cuts the table to fewer rows than the
        // view holds whole; the typed text is in its record.
        table->Close();
        table->Open();
        fill(records);
        QApplication::processEvents();
        const int edited = 2 * GridEhModel::kSpan - 40;
        grid->ChooseRow(edited);
        QApplication::processEvents();
        ASSERT_EQ(table->CurrentIndex(), edited);
        ASSERT_GT(bar->value(), 0);
        grid->SetSelectedField(table->Fields(1));
        grid->SetEditorMode(true);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("typed"));
        cut(2 * GridEhModel::kSpan - 10);
        Settle();
        auto* open = view->viewport()->findChild<QLineEdit*>();
        const bool kept = open && open->isVisible() && open->text() == QStringLiteral("typed");
        EXPECT_TRUE(kept || table->StoredValue(edited, 1).toString() == QStringLiteral("typed"))
            << table->StoredValue(edited, 1).toString().toStdString();
        EXPECT_EQ(table->StoredValue(edited - 1, 1).toString(), QStringLiteral("r%1").arg(edited - 1));
        EXPECT_EQ(table->CurrentIndex(), table->RecordCount() - 1);
        EXPECT_TRUE(WaitUntil([&] { return ScreenShows(view->viewport()); }));
    }
}

// Over a window of the table, columns narrower than the viewport: the rows moved by records appended,
// keys, the scroll bar and the wheel show on the screen what a fresh painting of them shows.
TEST_F(LargeGridFixture, RowsMovedBesideTheColumnsShowAFreshPainting) {
    for (int c = 0; c < grid->VisibleColumnCount(); ++c) view->setColumnWidth(c, 70);
    Key(Qt::Key_End, Qt::ControlModifier);
    Settle();
    ASSERT_LT(view->horizontalHeader()->length(), view->viewport()->width() - 100);
    QScrollBar* bar = view->verticalScrollBar();
    auto wheel = [&](int steps) { Wheel(view, steps); };
    const NamedStep cases[] = {
        {"records appended", [&] {
             for (int n = 0; n < 3; ++n) {
                 Add(table->RecordCount());
                 Settle();
                 ASSERT_TRUE(ScreenShowsTheRows()) << n;
             }
         }},
        {"Up past the top row", [&] {
             for (int n = 0; n < FullRows() + 2; ++n) Key(Qt::Key_Up);
         }},
        {"PageUp", [&] { Key(Qt::Key_PageUp); }},
        {"the bar a step down", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"the wheel up", [&] { wheel(1); }},
        {"Ctrl+End", [&] { Key(Qt::Key_End, Qt::ControlModifier); }},
    };
    MoveRowsByEach(cases, bar, [&] { EXPECT_TRUE(ScreenShowsTheRows()); });
}

// The scroll bar paints again when what it shows changes, and not for a record appended at the end of
// a long table, whose slider stays where it stands; the screen shows it as a fresh painting does.
TEST_F(LargeGridFixture, ScrollBarPaintsAgainOnlyWhenWhatItShowsChanges) {
    QScrollBar* bar = view->verticalScrollBar();
    PaintCount count(bar);
    struct Case {
        const char* name;
        std::function<void()> act;
        bool paints;
    };
    // What the screen shows, the painting of a fresh picture not counted.
    auto shows = [&] {
        const int paints = count.paints;
        const bool shown = ScreenShows(bar);
        count.paints = paints;
        return shown;
    };
    auto append = [&](int records) {
        return [=, this, &shows] {
            for (int n = 0; n < records; ++n) {
                Add(table->RecordCount());
                Settle();
                ASSERT_EQ(bar->value(), bar->maximum()) << n;
                ASSERT_TRUE(shows()) << n;
                ExpectTheBarOfAWholeLayout(view);
            }
        };
    };
    const Case cases[] = {
        {"Ctrl+Home: the slider at the top", [this] { Key(Qt::Key_Home, Qt::ControlModifier); }, true},
        {"Down within the first page: the view stays", [this] { Key(Qt::Key_Down); }, false},
        {"Ctrl+End: the slider at the bottom", [this] { Key(Qt::Key_End, Qt::ControlModifier); }, true},
        {"records appended one by one at the end", append(30), false},
        {"PageUp: the view leaves the end",
         [this] {
             Key(Qt::Key_PageUp);
             Key(Qt::Key_PageUp);
         },
         true},
        {"a record appended: the view goes to the end again", append(1), true},
        {"a taller window: the bar longer",
         [this] {
             window.resize(400, 500);
             grid->resize(400, 500);
         },
         true},
        {"records appended after it", append(5), false},
        {"a picture of the bar taken between a move and its painting",
         [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
             QApplication::sendEvent(view, &press);
             bar->grab();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settle();
        count.paints = 0;
        c.act();
        Settle();
        EXPECT_EQ(count.paints > 0, c.paints) << count.paints;
        EXPECT_TRUE(shows());
    }
}

}  // namespace

#include "TJvRollOut.h"

namespace {

TEST(RollOut, CollapsesToAStripAndBack) {
    TJvRollOut panel(nullptr);
    panel.resize(200, 300);
    EXPECT_FALSE(panel.Collapsed());
    panel.SetCollapsed(!panel.Collapsed());
    EXPECT_TRUE(panel.Collapsed());
    EXPECT_EQ(panel.width(), panel.CollapsedWidth());
    EXPECT_TRUE(panel.Content()->isHidden());
    panel.SetCollapsed(false);
    EXPECT_EQ(panel.width(), 200);
    EXPECT_FALSE(panel.Content()->isHidden());
}

}  // namespace

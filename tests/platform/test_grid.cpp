/*
 * Drives a data grid together with an in-memory table and a data source, and checks what comes out
 * in the grid's columns, its Qt model and its exported text. The fixture tests start from a small
 * table of two records and four fields, one of them hidden, while the larger export tests build
 * their own table, source and grid. Changes are mostly made through the table and then read back
 * through the grid, or typed into the view and read back from the table's fields. Column numbers
 * come in two kinds: the grid's own columns count the hidden one, the view's model does not. A
 * last test covers a panel that collapses sideways.
 */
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
#include "GridTestSupport.h"
#include "NumberFormat.h"
#include "SeparatorScope.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TestFolder.h"

namespace {

// Lookup by field name ignores case, so "_t_" finds the column of "_T_", and an unknown name gives
// null instead of throwing. The selected index counts the hidden column: the last field is 3 here,
// although the view shows it as its column 2.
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
    // One step of the sequence: the visibility to set on the two fields, and the columns then
    // expected from left to right.
    struct Case {
        bool t, name;  // whether "_T_" and "Имя" are visible
        QStringList shown;
    };
    // The order matters, as each case starts from the columns the one before it left. In turn they
    // take out the middle column, put it back between the others, take off the last, leave only
    // "Inc", and bring two back after it.
    const std::vector<Case> cases = {
        {false, true, {"Inc", "Имя"}}, {true, true, {"Inc", "_T_", "Имя"}}, {true, false, {"Inc", "_T_"}},
        {false, false, {"Inc"}},       {true, true, {"Inc", "_T_", "Имя"}},
    };
    for (const Case& c : cases) {
        table->FieldByName("_T_")->SetVisible(c.t);
        table->FieldByName("Имя")->SetVisible(c.name);
        // Posting a record is the table change that makes the grid take up the new visibility; the
        // checks below rely on it.
        table->Append();
        table->Post();
        QStringList shown;
        for (int i = 0; i < grid->VisibleColumnCount(); ++i) shown << grid->VisibleColumn(i)->FieldName();
        EXPECT_EQ(shown, c.shown);
        // The model has to drop a hidden column altogether, so its column count must agree with
        // the grid's own list.
        EXPECT_EQ(grid->View()->model()->columnCount(), c.shown.size());
    }
}

TEST_F(GridFixture, TextExportHasTitlesRecordsAndFooters) {
    grid->SetFooterRowCount(2);
    grid->Columns(1)->Footers(0).Value = "Среднее";
    grid->Columns(1)->Footers(1).Value = "0,88";
    grid->Columns(3)->Footers(0).Value = "TEXT";
    // The hidden column leaves no tab behind in titles, records or footers. A footer row keeps its
    // blank cells: the second one has text only in the middle of three columns, hence a tab on
    // either side of "0,88".
    const QString expected =
        "Inc\tt, с\tИмя\r\n"
        "1\t0,50\ta b\r\n"
        "2\t1,25\tb\r\n"
        "\tСреднее\tTEXT\r\n"
        "\t0,88\t\r\n";
    EXPECT_EQ(DBGridEhExportText(grid), expected);
    TestFolder folder;
    SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, folder.Path("table.txt"), true);
    // The text function returns Unicode, while the file holds the same text in Windows-1251.
    EXPECT_EQ(folder.Read("table.txt"), cp1251::Encode(expected));

    // The workbook is checked only at its first and last four bytes and for one footer text, so a
    // change to what lies between them can pass here.
    SaveDBGridEhToExportFile(TDBGridEhExportAsXLS, grid, folder.Path("table.xls"), true);
    const QByteArray xls = folder.Read("table.xls");
    EXPECT_TRUE(xls.startsWith(QByteArray::fromHex("09080800")));
    EXPECT_TRUE(xls.endsWith(QByteArray::fromHex("0a000000")));
    EXPECT_TRUE(xls.contains(cp1251::Encode("Среднее")));

    // The export doesn't create missing folders; failing to open the file reaches the caller as an
    // exception.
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
    // A column's position is part of the test: the index picks the sign of its numbers, its empty
    // cells, its title and its footer.
    struct Column {
        const char* name;
        TFieldType type;
        const char* format;
    };
    // Inserting or reordering entries shifts those indexes and changes the output, so the expected
    // files would no longer match.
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
    // The record number is appended to each text, so the empty entry still gives a cell with
    // content: record 2 gets "2". Cells that are really empty come from the skipped ones below.
    const QStringList texts = {"a\tb", "строка\r\nдве", "", "☃ €", "x;y", "\"q\""};
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        // The separator is set before any value is formatted, and each pass builds a fresh table
        // and grid under it.
        SeparatorScope scope(QChar::fromLatin1(separator));
        QWidget window;
        auto* table = new TJvMemoryData(&window);
        auto* source = new TJvDataSource(&window);
        auto* grid = new TDBGridEh(&window);
        for (size_t i = 0; i < columns.size(); ++i) {
            // The field can be reached as soon as it is defined, which lets its format and label
            // be set before the table opens.
            table->AddFieldDef(columns[i].name, columns[i].type);
            TField* f = table->Fields(int(i));
            f->SetDisplayFormat(QString::fromUtf8(columns[i].format));
            // The second label has a tab inside it, so a title must cope with the character that
            // also separates the cells.
            f->SetDisplayLabel(i == 1 ? "t, с" : i == 2 ? "U,\tВ" : "");
        }
        table->FieldByName("Hidden")->SetVisible(false);
        source->SetDataSet(table);
        grid->SetDataSource(source);
        table->Open();
        // The first 24 records take the edge values in order; the rest take computed ones. Nothing
        // is random, so both passes see the same data.
        for (int k = 0; k < 400; ++k) {
            table->Append();
            for (size_t i = 1; i < columns.size(); ++i) {
                // The gaps run diagonally, so a record never loses its whole row. Column 1 is
                // empty at record 16 and misses 1e-300, but column 2 is empty at record 15 and
                // still gets it.
                if ((k + int(i)) % 17 == 0) continue;  // an empty cell
                TField* f = table->Fields(int(i));
                // The power of ten cycles from -6 to 6, which gives both signs and sizes from tiny
                // fractions up to about five million.
                const double wave = std::sin(k * 0.37 + double(i)) * 5 * std::pow(10.0, k % 13 - 6);
                // Past the edges, every third record gets a small value made to fall on a rounding
                // boundary. Record 24 in column 1 is 0.024 + 0.0005 = 0.0245, halfway between two
                // results of the "0.000" format. Among the edges, record 1 is 1.005 in column 1
                // and -1.005 in column 2.
                const double v = k < int(edges.size()) ? edges[size_t(k)] * (i % 2 ? 1 : -1)
                                 : k % 3               ? wave
                                                       : k * 0.001 + 0.0005 * double(i % 3);
                switch (columns[i].type) {
                    case ftFloat:
                        f->SetAsFloat(v);
                        break;
                    case ftInteger:
                        // Spreads the integers over -1000 to 1000: record 0 gives -1000, and
                        // record 1 gives 7919 % 2001 - 1000 = 916.
                        f->SetAsInteger(k * 7919 % 2001 - 1000);
                        break;
                    case ftString:
                        f->SetAsString(texts[k % texts.size()] + QString::number(k));
                        break;
                    case ftDateTime:
                        // The date is fixed so that the output doesn't depend on the clock. Each
                        // part of the time stays in range: record 25 is 01:25:55, and record 0 is
                        // exactly midnight.
                        f->SetAsDateTime(QDateTime(QDate(2026, 12, 17), QTime(k % 24, k % 60, k * 7 % 60)));
                        break;
                    default:
                        break;
                }
            }
            table->Post();
        }
        // Two of the footers carry a tab and a line break, the characters that would otherwise
        // split a cell or a line of the export.
        grid->SetFooterRowCount(2);
        grid->Columns(1)->Footers(0).Value = "Среднее";
        grid->Columns(2)->Footers(1).Value = "0,88\t1";
        grid->Columns(7)->Footers(0).Value = "конец\r\n";
        TestFolder folder;
        SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, folder.Path("table.txt"), true);
        const QString golden = QStringLiteral(TARVEL_TEST_DATA "/platform/grid_export_%1.txt")
                                   .arg(separator == ',' ? "comma" : "point");
        QFile expected(golden);
        // A missing expected file ends the whole test here, so the other separator isn't tried
        // either.
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << golden.toStdString();
        const QByteArray bytes = folder.Read("table.txt");
        EXPECT_EQ(bytes, expected.readAll());
        // Ties the two ways of exporting together: the file must be the encoded form of the text
        // function's result, not merely match the stored bytes.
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
    // The expected text is built beside the records with integer arithmetic, so it doesn't lean on
    // the number formatting under test.
    QString expected = "N\tT\tS\r\n";
    for (int k = 0; k < 30000; ++k) {
        table->Append();
        table->Fields(0)->SetAsInteger(k);
        table->Fields(1)->SetAsFloat(k * 0.001);
        table->Fields(2)->SetAsString("строка " + QString::number(k));
        table->Post();
        // The first marker occurs twice and both are filled with the record number. The fraction
        // is padded to three digits: record 7 gives "0,007" and record 12345 gives "12,345".
        expected +=
            QStringLiteral("%1\t%2,%3\tстрока %1\r\n").arg(k).arg(k / 1000).arg(k % 1000, 3, 10, QChar('0'));
    }
    TestFolder folder;
    SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, folder.Path("table.txt"), true);
    // Compared as a plain condition, so a mismatch doesn't print 30000 lines twice.
    EXPECT_TRUE(folder.Read("table.txt") == cp1251::Encode(expected));
    EXPECT_TRUE(DBGridEhExportText(grid) == expected);
}

TEST_F(GridFixture, MovedColumnsKeepTheirPlaceWhileTheFieldsStay) {
    // The hidden column moves along with the others: the order becomes "Имя", "Inc", "_T_",
    // "Hidden", which puts "_T_" at view column 2 for the check below.
    grid->MoveColumn(3, 0);
    EXPECT_EQ(grid->Columns(0)->FieldName(), "Имя");
    EXPECT_EQ(grid->Columns(1)->FieldName(), "Inc");
    table->Append();
    table->Post();
    EXPECT_EQ(grid->Columns(0)->FieldName(), "Имя");
    EXPECT_EQ(Cell(1, 2).data().toString(), "1,25");
    EXPECT_TRUE(DBGridEhExportText(grid).startsWith("Имя\tInc\tt, с\r\n"));
    // Four columns have places 0 to 3, so 4 is refused; it doesn't mean "after the last".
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
    // Choosing the starting cell may already have logged a scroll; only what the edit causes
    // should be compared.
    log.clear();
    // Writing to the model puts the table into edit state and changes the field, but the record
    // isn't posted yet.
    ASSERT_TRUE(grid->View()->model()->setData(Cell(0, 1), "3,5"));
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->Fields(1)->AsFloat(), 3.5);
    grid->View()->setCurrentIndex(Cell(1, 1));  // leaving the row posts it
    // The order is the rule under test: the changed record is posted before the table moves to
    // another one.
    EXPECT_EQ(log.join(","), "Changed:_T_,BeforePost,BeforeScroll");
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecNo(), 2);

    // Has to be in place before the bad text is entered, since refusing "x1" raises one dialog.
    // The field then keeps its 1,25.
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
    // The handler gets the key by reference: changing it replaces the character typed, and setting
    // it to null drops it.
    grid->OnKeyPress = [](TDBGridEh*, QChar& key) {
        if (key == '.') key = DecimalSeparator();
        if (key == 'q') key = QChar();
    };
    grid->View()->setCurrentIndex(Cell(0, 1));
    grid->SetEditorMode(true);
    ASSERT_TRUE(grid->EditorMode());
    // The view creates its cell editor as a child of the viewport, so it can only be found once
    // editing has begun.
    auto* editor = grid->View()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // The key code is 0, so only the event's text carries the character. Of "7.q5" the point
    // becomes a comma and the q vanishes, leaving "7,5".
    for (QChar c : QString("7.q5")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(editor->text(), "7,5");
    // Leaving editor mode also commits the text, which is how 7.5 reaches the field.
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
    // The header's signal is emitted directly, so no mouse position or shown window is needed for
    // this half.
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
    // Some platforms never give a test window the focus, and without it there is no exit to count.
    // The title clicks above have been checked by then.
    if (QApplication::focusWidget() != grid->View()) GTEST_SKIP() << "no keyboard focus on this platform";
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
}

TEST_F(GridFixture, CellParametersCanRefuseTheEditor) {
    window.show();
    bool askedForEditor = false;
    // The hook belongs to grid column 3, which the view shows as column 2 because of the hidden
    // one before it. Calls that aren't about editing are left alone.
    grid->Columns(3)->OnGetCellParams = [&](TColumnEh*, bool editMode, TColCellParamsEh& params) {
        if (!editMode) return;
        askedForEditor = true;
        params.ReadOnly = true;
    };
    grid->View()->setCurrentIndex(Cell(0, 2));
    grid->SetEditorMode(true);
    // Shows that the refusal came through the hook, and not from an editor that was never asked
    // for.
    EXPECT_TRUE(askedForEditor);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(GridFixture, NoRefreshWhileControlsAreDisabled) {
    table->DisableControls();
    table->Append();
    table->Post();
    EXPECT_EQ(grid->View()->model()->rowCount(), 2);
    // Enabling the controls brings the grid up to date at once, with no turn of the event loop in
    // between.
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
    // One round of changes made before the event loop runs; grabFirst has the grid painted before
    // that.
    struct Case {
        const char* name;
        int deletes, appends;
        bool grabFirst;
    };
    // Deleting one record and appending one leaves the count as it was, so that case can't be
    // settled by comparing row counts alone.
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
            // Grabbing paints the rows, so the deleted one must be gone straight away, before any
            // events are processed.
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
        // Leaves the next round a settled grid with at least three records, enough for the case
        // that deletes two.
        table->Append();
        table->Post();
        QApplication::processEvents();
    }
}

}  // namespace

#include "TJvRollOut.h"

namespace {

// Expanding must bring back the width the panel had before it collapsed, here 200, so that width
// has to outlast the collapsed state.
TEST(RollOut, CollapsesToAStripAndBack) {
    TJvRollOut panel(nullptr);
    panel.resize(200, 300);
    EXPECT_FALSE(panel.Collapsed());
    panel.SetCollapsed(!panel.Collapsed());
    EXPECT_TRUE(panel.Collapsed());
    EXPECT_EQ(panel.width(), panel.CollapsedWidth());
    // The panel is never shown, so its content wouldn't count as visible in either state; isHidden
    // tells whether it was hidden explicitly.
    EXPECT_TRUE(panel.Content()->isHidden());
    panel.SetCollapsed(false);
    EXPECT_EQ(panel.width(), 200);
    EXPECT_FALSE(panel.Content()->isHidden());
}

}  // namespace

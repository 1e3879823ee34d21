#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "GridEhModel.h"
#include "GridTestSupport.h"

namespace {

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
        {"records appended",
         [&] {
             for (int n = 0; n < 3; ++n) {
                 Add(table->RecordCount());
                 Settle();
                 ASSERT_TRUE(ScreenShowsTheRows()) << n;
             }
         }},
        {"Up past the top row",
         [&] {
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

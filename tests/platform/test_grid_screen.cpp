#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>
#include <string>

#include "EventCount.h"
#include "GridEhFooter.h"
#include "GridTestSupport.h"

namespace {

// The region a widget painted, over the paints since it was last cleared.
struct PaintedRegion : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region |= static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};
// On the screen, the current row follows each record appended, one at a time, and stays in sight at
// the bottom, the scroll bar at its end, its slider shorter with each record as a fresh painting shows
// it (and its range and page those of a whole layout of the view); the rows and the footers, whose texts the
// table's handler sets after each post (some changing at every post, some now and then, some never), show
// what a fresh painting of them shows.
TEST_F(GridFixture, CurrentRowFollowsTheNewestRecordOnTheScreen) {
    grid->SetFooterRowCount(2);
    grid->Columns(1)->Footers(0).Value = "Среднее";
    int posts = 0;
    table->AfterPost = [&](TJvMemoryData*) {
        ++posts;
        grid->Columns(1)->Footers(1).Value = QString::number(posts * 0.25);
        grid->Columns(3)->Footers(1).Value =
            posts % 3 ? grid->Columns(3)->Footers(1).Value : QString::number(posts / 3);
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
        {"a record appended",
         [&] {
             table->Append();
             table->FieldByName("_T_")->SetAsFloat(99);
             table->Post();
         }},
        {"Up past the top row",
         [&] {
             for (int n = 0; n < 12; ++n) key(Qt::Key_Up);
         }},
        {"PageUp", [&] { key(Qt::Key_PageUp); }},
        {"PageDown", [&] { key(Qt::Key_PageDown); }},
        {"the bar a step up", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"the bar a step down", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"the wheel up", [&] { wheel(1); }},
        {"the wheel down", [&] { wheel(-1); }},
        {"the titles hidden, the bar a step up",
         [&] {
             view->horizontalHeader()->hide();
             Settle();
             bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
         }},
        {"the titles hidden, the wheel up and down",
         [&] {
             wheel(1);
             wheel(-2);
         }},
        {"the titles hidden, a record appended",
         [&] {
             key(Qt::Key_End, Qt::ControlModifier);
             Settle();
             table->Append();
             table->FieldByName("_T_")->SetAsFloat(100);
             table->Post();
         }},
        {"the titles shown, Ctrl+Home",
         [&] {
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
            return hint == SH_ScrollBar_Transient ? 1
                                                  : QProxyStyle::styleHint(hint, option, widget, returned);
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
           std::to_string(where.y()) + " " + std::to_string(where.width()) + "x" +
           std::to_string(where.height()) + "):" + first;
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
        {"scrolled across",
         [&] {
             for (int c = 0; c < grid->ColumnCount(); ++c) view->setColumnWidth(c, 150);
             view->horizontalScrollBar()->setValue(1);
         }},
        {"a column hidden", [&] { view->setColumnHidden(1, true); }},
        {"titles hidden", [&] { view->horizontalHeader()->hide(); }},
        {"few rows",
         [&] {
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
}  // namespace

#pragma once
// The grid tests' grid, and what they wait for and compare on the screen: a grid of three shown
// columns (one hidden) over a table of two records, in a window of the test's own.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "NumberFormat.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"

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
// Lets the event loop run until `done` holds (false when it did not within five seconds).
template <class Done>
inline bool WaitUntil(Done done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 5000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The events the program has queued all handled, those they queue in turn too.
inline void Settle() {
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
inline bool Exposed(const QWidget& window) {
    return window.windowHandle() && window.windowHandle()->isExposed();
}

inline QTableView* GridFixture::ShowSettled() {
    window.resize(400, 200);
    window.show();
    QTableView* view = grid->View();
    if (!WaitUntil([&] { return Exposed(window) && view->currentIndex().isValid(); })) return nullptr;
    Settle();
    return view;
}

inline QTableView* GridFixture::ShowRowsBesideNarrowColumns() {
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
inline bool ScreenShows(QWidget* part) {
    QWidget* window = part->window();
    const QRect r(part->mapTo(window, QPoint()), part->size());
    const QImage onScreen =
        window->screen()->grabWindow(window->winId()).toImage().copy(r).convertToFormat(QImage::Format_RGB32);
    return onScreen == part->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The vertical scroll bar's range, page, step and value and where the rows stand are those the table
// view's whole geometry update gives them (as a fresh layout of the view sets them).
inline void ExpectTheBarOfAWholeLayout(QTableView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    const auto state = [&] {
        return std::vector<int>{bar->minimum(),    bar->maximum(), bar->pageStep(),
                                bar->singleStep(), bar->value(),   view->verticalHeader()->offset()};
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
inline void MoveRowsByEach(std::span<const NamedStep> steps, const QScrollBar* bar,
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
inline void Wheel(QAbstractItemView* view, int steps) {
    const QPoint at(20, 20);
    QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &e);
}

// Counts the paints of a widget.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

/*
 * Drives the main window by script steps and checks what each step did to it. The text form of a
 * script is tested alone, through Parse, which gives the steps and a list of complaints. The tests
 * that act on a window mostly fill a Step by hand and pass it to Run, so that no clock is involved
 * and the returned text, the one that tells success from refusal, can be compared in full. The
 * last test goes the whole way instead: a script file is read by the runner and its steps fall due
 * in the event loop. Widgets, snapshots and files in the test's folder are then looked at to see
 * that the answer was true.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QJsonArray>
#include <QTreeWidget>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "DataModule.h"
#include "HubTestSupport.h"
#include "TfmExperiment.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tScriptRunner.h"

// A bad line costs that line alone: it adds one error and no step, and the lines after it are
// still read. The sixteen lines here give seven steps, eight errors and one blank line that is
// neither.
TEST(ScriptRunner, ParsesStepsAndNamesBadLines) {
    const QString script = QStringLiteral(
        "0 state start.json\n"
        "\n"
        "  250   check  2 \r\n"
        "300 action acMeasureConnect\n"
        "400 grab pictures/main window.png\n"
        "x action acMeasureStart\n"
        "-5 quit\n"
        "500 jump 3\n"
        "600 export\n"
        "700 quit now\n"
        "800\n"
        "900 quit\n"
        "950 experiment 201\n"
        "+6000 action acMeasureStop\n"
        "+ quit\n"
        "+-5 quit\n");
    QStringList errors;
    const std::vector<tScriptRunner::Step> steps = tScriptRunner::Parse(script, &errors);
    struct Expected {
        int line;
        qint64 ms;
        bool afterPrevious;
        const char* verb;
        const char* argument;
    };
    // The third line has extra blanks and a carriage return, which must not reach the verb or the
    // argument. The grab line shows the other side: a blank inside the argument is kept, so a file
    // name may hold one.
    const Expected expected[] = {{1, 0, false, "state", "start.json"},
                                 {3, 250, false, "check", "2"},
                                 {4, 300, false, "action", "acMeasureConnect"},
                                 {5, 400, false, "grab", "pictures/main window.png"},
                                 {12, 900, false, "quit", ""},
                                 {13, 950, false, "experiment", "201"},
                                 {14, 6000, true, "action", "acMeasureStop"}};
    // Stops the test on a mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].line, expected[i].line);
        EXPECT_EQ(steps[i].ms, expected[i].ms);
        EXPECT_EQ(steps[i].afterPrevious, expected[i].afterPrevious);
        EXPECT_EQ(steps[i].verb, QString::fromLatin1(expected[i].verb));
        EXPECT_EQ(steps[i].argument, QString::fromUtf8(expected[i].argument));
    }
    ASSERT_EQ(errors.size(), 8);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("line 6: the time is no number")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("line 7: the time is no number")));
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("line 8: no known verb")));
    EXPECT_TRUE(errors[3].startsWith(QStringLiteral("line 9: the argument is missing")));
    EXPECT_TRUE(errors[4].startsWith(QStringLiteral("line 10: quit takes no argument")));
    // A time with nothing after it is reported as an unknown verb, not as a missing argument.
    EXPECT_TRUE(errors[5].startsWith(QStringLiteral("line 11: no known verb")));
    // A plus needs digits straight after it: both a bare "+" and "+-5" are refused as times.
    EXPECT_TRUE(errors[6].startsWith(QStringLiteral("line 15: the time is no number")));
    EXPECT_TRUE(errors[7].startsWith(QStringLiteral("line 16: the time is no number")));
}

TEST_F(HubFixture, ScriptStepsActOnTheMainWindow) {
    main->AddDevice(bench.Open(SimHub()));
    // The row is made by hand in place of a connection. Column 0 is the caption and column 1
    // becomes the first of the snapshot's subitems.
    auto* row = new QTreeWidgetItem(main->lvSensors, {QStringLiteral("0"), QStringLiteral("T045")});
    row->setCheckState(0, Qt::Unchecked);
    // The list made, it takes clicks.
    main->lvSensors->setEnabled(true);
    auto* window = new RecordingWindow(main.get(), 2);
    window->setWindowTitle(QStringLiteral("Напряжение"));
    auto* plot = new Tsp_XYPlot(window);
    plot->setObjectName(QStringLiteral("Plot0"));
    auto* series = new Tsp_XYLine(plot);
    series->SetPlot(plot);
    series->setObjectName(QStringLiteral("Line0"));
    // The x values are 0.5 apart, which the snapshot's count of gaps below depends on.
    series->AddXY(0.5, 1.25);
    series->AddXY(1.0, -2.0);
    series->AddXY(1.5, 3.0);

    // No file of that name is written, so the runner has no script of its own and does just what
    // Run is given.
    tScriptRunner runner(main.get(), folder.Path(QStringLiteral("none.txt")));
    struct Case {
        const char* verb;
        const char* argument;
        bool file;  // the argument names a file in the test's folder
        const char* result;
    };
    // Besides the good steps, each kind of refusal has its own text: a row past the end of the
    // list, an unknown action, and an action that exists but is disabled.
    const Case cases[] = {
        {"check", "0", false, "checked"},
        {"check", "7", false, "no such row"},
        {"action", "acNoSuchAction", false, "no such action"},
        {"action", "acMeasureStop", false, "disabled, not run"},
        {"action", "acServiceEditExperiments", false, "done"},
        {"export", "out.txt", true, "no data"},
        {"grab", "main.png", true, "saved"},
    };
    main->mdiArea->setActiveSubWindow(window->SubWindow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        tScriptRunner::Step step;
        step.verb = QString::fromLatin1(c.verb);
        step.argument = QString::fromLatin1(c.argument);
        if (c.file) step.argument = folder.Path(step.argument);
        EXPECT_EQ(runner.Run(step), QString::fromLatin1(c.result));
    }
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    // QImage is null for a missing or unreadable file, so this proves that a real picture was
    // written, beyond the step's own word "saved".
    EXPECT_FALSE(QImage(folder.Path(QStringLiteral("main.png"))).isNull());

    // The snapshot is taken after the steps, so it shows the tick and the window that the first
    // case brought about.
    const QJsonObject state = tScriptRunner::State(*main);
    EXPECT_EQ(state[QStringLiteral("title")].toString(), QStringLiteral("Тарвел. Физика"));
    const QJsonArray rows = state[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][QStringLiteral("caption")].toString(), QStringLiteral("0"));
    EXPECT_TRUE(rows[0][QStringLiteral("checked")].toBool());
    EXPECT_EQ(rows[0][QStringLiteral("subitems")].toArray()[0].toString(), QStringLiteral("T045"));
    const QJsonArray windows = state[QStringLiteral("windows")].toArray();
    // Checking row 0 opened its sensor's window behind the one already open.
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[1][QStringLiteral("caption")].toString(), QStringLiteral("0 : T045"));
    EXPECT_EQ(windows[1][QStringLiteral("tag")].toInt(), 0);
    const QJsonObject w = windows[0].toObject();
    EXPECT_EQ(w[QStringLiteral("class")].toString(), QStringLiteral("RecordingWindow"));
    EXPECT_EQ(w[QStringLiteral("caption")].toString(), QStringLiteral("Напряжение"));
    EXPECT_EQ(w[QStringLiteral("tag")].toInt(), 2);
    // The window's tag 2 is resolved to a device and a port: the first device, port 2.
    EXPECT_EQ(w[QStringLiteral("channel")][QStringLiteral("device")].toInt(), 0);
    EXPECT_EQ(w[QStringLiteral("channel")][QStringLiteral("port")].toInt(), 2);
    const QJsonArray plots = w[QStringLiteral("plots")].toArray();
    ASSERT_EQ(plots.size(), 1);
    const QJsonObject s = plots[0][QStringLiteral("series")].toArray()[0].toObject();
    EXPECT_EQ(s[QStringLiteral("name")].toString(), QStringLiteral("Line0"));
    EXPECT_EQ(s[QStringLiteral("count")].toInt(), 3);
    // A point is written as an x, y pair, so the first and last entries are the ends of the series
    // as added above.
    EXPECT_EQ(s[QStringLiteral("first")].toArray(), QJsonArray({0.5, 1.25}));
    EXPECT_EQ(s[QStringLiteral("last")].toArray(), QJsonArray({1.5, 3.0}));
    // Neither step is one up: two gaps.
    EXPECT_EQ(s[QStringLiteral("gaps")].toInt(), 2);
    EXPECT_EQ(s[QStringLiteral("doubles")].toInt(), 0);

    // A window past the last device shows no channel.
    window->Tag = 9;
    // The snapshot is taken anew, since the earlier one was made while the tag was still 2.
    EXPECT_TRUE(
        tScriptRunner::State(*main)[QStringLiteral("windows")][0][QStringLiteral("channel")].isNull());
}

// The check and uncheck steps log what the row did with the tick: an empty port's row does not take it,
// and the locked list takes none, as it takes no click.
TEST_F(HubFixture, CheckStepsLogWhetherTheRowTookTheTick) {
    main->AddDevice(bench.Open(SimHub()));
    for (const char* model : {"T045", "NULL"}) {
        // The count is read before the item joins the list, so the rows are numbered 0 and 1. The
        // tree owns them.
        auto* row = new QTreeWidgetItem(
            main->lvSensors,
            {QString::number(main->lvSensors->topLevelItemCount()), QString::fromLatin1(model)});
        row->setCheckState(0, Qt::Unchecked);
    }
    tScriptRunner runner(main.get(), folder.Path(QStringLiteral("none.txt")));
    struct Case {
        const char* verb;
        const char* row;
        const char* result;
        Qt::CheckState after;  // the row's mark afterwards
        bool locked = false;   // the list is locked, as during a run
    };
    // The cases are one sequence, each starting from the marks the earlier ones left. Repeating a
    // check or uncheck gives the same answer and no change. Near the end row 0 is unchecked, a
    // locked check leaves it so, an unlocked one ticks it, and a locked uncheck leaves it ticked.
    const Case cases[] = {
        {"check", "0", "checked", Qt::Checked},         {"check", "0", "checked", Qt::Checked},
        {"uncheck", "0", "unchecked", Qt::Unchecked},   {"uncheck", "0", "unchecked", Qt::Unchecked},
        {"check", "1", "refused", Qt::Unchecked},       {"uncheck", "1", "unchecked", Qt::Unchecked},
        {"uncheck", "5", "no such row", Qt::Unchecked},
        {"check", "0", "refused, the list is locked", Qt::Unchecked, true},
        {"check", "0", "checked", Qt::Checked},
        {"uncheck", "0", "refused, the list is locked", Qt::Checked, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.verb << ' ' << c.row << (c.locked ? " locked" : ""));
        // Set for every case, not just the locked ones, so that a lock does not last into the next
        // case.
        main->lvSensors->setEnabled(!c.locked);
        tScriptRunner::Step step;
        step.verb = QString::fromLatin1(c.verb);
        step.argument = QString::fromLatin1(c.row);
        EXPECT_EQ(runner.Run(step), QString::fromLatin1(c.result));
        const int index = QString::fromLatin1(c.row).toInt();
        // Row 5 does not exist among the two, and topLevelItem would give null for it.
        if (index < main->lvSensors->topLevelItemCount()) {
            EXPECT_EQ(main->lvSensors->topLevelItem(index)->checkState(0), c.after);
        }
    }
}

// The close step closes a window of its own beside the main window as its close button does (its close
// handler runs), unless a modal box holds that button: one of the whole program, or one over that window.
TEST_F(HubFixture, CloseStepClosesAWindowOfItsOwnUnlessABoxHoldsIt) {
    struct Floating : QWidget {
        using QWidget::QWidget;
        int closes = 0;
        // Counts close events, which a plain hide would not send. The base handler accepts the
        // event, so the window does close.
        void closeEvent(QCloseEvent* e) override {
            ++closes;
            QWidget::closeEvent(e);
        }
    };
    // The dialog flag makes it a top-level window although the main window is its parent and
    // owner. Closing hides it without deleting it, so each case can show it again.
    auto* floating = new Floating(main.get(), Qt::Dialog);
    floating->setWindowTitle(QStringLiteral("Зависимость"));
    floating->show();
    tScriptRunner runner(main.get(), folder.Path(QStringLiteral("none.txt")));
    auto close = [&](const QString& caption) {
        tScriptRunner::Step step;
        step.verb = QStringLiteral("close");
        step.argument = caption;
        return runner.Run(step);
    };
    struct Case {
        const char* box;  // the modal box open meanwhile
        Qt::WindowModality modality;
        bool overFloating;  // the box belongs to the floating window, else to the main window
        const char* result;
    };
    // A window-modal box blocks its parent and the windows above that, not the parent's other
    // children. The main window's own box therefore leaves the floating window free to close.
    const Case cases[] = {
        {"the program's", Qt::ApplicationModal, false, "refused, a modal box is open"},
        {"the window's own", Qt::WindowModal, true, "refused, a modal box is open"},
        {"the main window's", Qt::WindowModal, false, "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        floating->show();
        // The box lives for one turn of the loop, so it cannot hold the next case. The cast gives
        // both branches one common type.
        QDialog box(c.overFloating ? static_cast<QWidget*>(floating) : main.get());
        // Set before the box is shown, because Qt applies a change of modality on the next show.
        box.setWindowModality(c.modality);
        box.show();
        const int before = floating->closes;
        EXPECT_EQ(close(QStringLiteral("Зависимость")), QString::fromLatin1(c.result));
        const bool closed = QLatin1String(c.result) == QLatin1String("closed");
        EXPECT_EQ(floating->isVisible(), !closed);
        EXPECT_EQ(floating->closes, before + (closed ? 1 : 0));
    }
    // The last case left the window closed: the object still exists, but a hidden window is not
    // found by its caption.
    EXPECT_EQ(close(QStringLiteral("Зависимость")), QStringLiteral("no such window"));
    EXPECT_EQ(close(QStringLiteral("Обработка")), QStringLiteral("no such window"));
}

// A chooser that is already open (the start-up opens one) takes the scripted choice itself or is
// cancelled, and quitting cancels a modal dialog left open instead of waiting in its loop.
TEST_F(HubFixture, AnOpenChooserTakesTheChoiceAndQuitCancelsIt) {
    TdmMain dm;
    dmMain = &dm;
    // Declared after dm, so it is destroyed first and the global pointer is cleared before its
    // target goes, also when an assertion leaves the test early.
    struct Reset {
        ~Reset() { dmMain = nullptr; }
    } reset;
    ASSERT_TRUE(QDir(folder.Folder()).mkpath(QStringLiteral("scenario")));
    // Experiment 1 has no sensors and serves as a group; experiment 2 names it as parent and has
    // one sensor, so it can be chosen.
    folder.Write(QStringLiteral("experiments.txt"), "1=.\\scenario\\1.ini\r\n2=.\\scenario\\2.ini\r\n");
    folder.Write(QStringLiteral("scenario/1.ini"), "[General]\r\nName=Group\r\n");
    folder.Write(QStringLiteral("scenario/2.ini"),
                 "[General]\r\nName=Two\r\nParentID=1\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n");
    tScriptRunner runner(main.get(), folder.Path(QStringLiteral("none.txt")));
    auto run = [&](const char* verb, const char* argument) {
        tScriptRunner::Step step;
        step.verb = QString::fromLatin1(verb);
        step.argument = QString::fromLatin1(argument);
        return runner.Run(step);
    };

    TfmExperiment chooser(main.get(), QStringLiteral("experiments.txt"));
    // open returns at once, unlike exec, so the steps below meet a chooser that is already
    // showing.
    chooser.open();
    // A refused choice leaves the chooser open, and the next step uses the same one.
    EXPECT_EQ(run("experiment", "1"), QStringLiteral("not in the open chooser"));  // a group
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(run("experiment", "2"), QStringLiteral("chosen in the open chooser"));
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.SelectedID(), 2);
    EXPECT_FALSE(chooser.isVisible());

    TfmExperiment cancelled(main.get(), QStringLiteral("experiments.txt"));
    cancelled.open();
    EXPECT_EQ(run("experiment", "cancel"), QStringLiteral("cancelled"));
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);

    TfmExperiment left(main.get(), QStringLiteral("experiments.txt"));
    left.open();
    // Called directly, without a quit step: it must end the dialog as rejected, as a cancel does.
    tScriptRunner::CancelModalDialogs();
    EXPECT_FALSE(left.isVisible());
    EXPECT_EQ(left.result(), QDialog::Rejected);
}

// A step due before the start-up's connection waits for the list it makes; when the window closes
// before that connection, the list never comes and the waiting step is refused (not run), while the
// steps after it go on.
TEST_F(HubFixture, AStepWaitingForAListThatNeverComesIsRefused) {
    const QString early = folder.Path(QStringLiteral("early.json"));
    const QString after = folder.Path(QStringLiteral("after.json"));
    // The second step is timed from the first, so it can run only when the first has been dealt
    // with. Both paths go into one arg call, which fills them in a single pass, so a percent sign
    // in a path is not taken for a place marker.
    folder.Write(QStringLiteral("script.txt"),
                 QStringLiteral("0 state %1\n+0 state %2\n").arg(early, after).toUtf8());
    main->show();
    // Without a start-up still due, the first step would have nothing to wait for and the test
    // would prove nothing.
    ASSERT_TRUE(main->IsStartupDue());
    tScriptRunner runner(main.get(), folder.Path(QStringLiteral("script.txt")));
    // The first step falls due and waits for the start-up's list.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(early));
    main->CloseWithoutQuestion();
    EXPECT_FALSE(main->IsStartupDue());
    QElapsedTimer bound;
    bound.start();
    // Waits for the second step's file, at most ten seconds, while events keep the runner going.
    while (!QFile::exists(after) && bound.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(QFile::exists(after));
    // Checked after the second file exists: by then the first step is settled, so its missing file
    // means refused and not merely late.
    EXPECT_FALSE(QFile::exists(early));
}

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "ActionList.h"
#include "Exceptions.h"
#include "Timer.h"

namespace {

// Runs the event loop until it has waited once (an idle moment) and the bound has passed.
void RunIdle() {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// A window's table of actions makes every row's action in the member named like it, with the hint as
// its tips (the caption without '&' where there is none), its short-cuts and its handlers.
struct TableOwner {
    void Run() { ++runs; }
    void Update() { ++updates; }
    QAction* acFirst = nullptr;
    QAction* acSecond = nullptr;
    int runs = 0;
    int updates = 0;
};

TEST(ActionList, ATableMakesTheMembersAndALookUpOfAnUnknownNameThrows) {
    TActionList list;
    list.setObjectName(QStringLiteral("alTest"));
    TableOwner owner;
    using O = TableOwner;
    const tActionRow<O> rows[] = {
        {TARVEL_ACTION(O, acFirst), "&Первое...", "Подсказка", "Ctrl+D; Ctrl+В", &O::Run, &O::Update},
        {TARVEL_ACTION(O, acSecond), "&Второе", ""},
    };
    AddActions(&list, &owner, rows);
    ASSERT_NE(owner.acFirst, nullptr);
    EXPECT_EQ(owner.acFirst->objectName(), QStringLiteral("acFirst"));
    EXPECT_EQ(owner.acFirst->statusTip(), QStringLiteral("Подсказка"));
    EXPECT_EQ(owner.acFirst->toolTip(), QStringLiteral("Подсказка"));
    EXPECT_EQ(owner.acFirst->shortcuts(), QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+D")),
                                                               QKeySequence(QStringLiteral("Ctrl+В"))}));
    EXPECT_EQ(owner.acSecond->toolTip(), QStringLiteral("Второе"));
    EXPECT_TRUE(owner.acSecond->shortcuts().isEmpty());
    EXPECT_TRUE(list.Execute(owner.acFirst));
    EXPECT_EQ(owner.runs, 1);
    EXPECT_EQ(owner.updates, 1);
    EXPECT_EQ(list.Named(QStringLiteral("acSecond")), owner.acSecond);

    // A name the list does not know: Find answers null for the scripted run, every other look-up throws.
    EXPECT_EQ(list.Find(QStringLiteral("acThird")), nullptr);
    for (const std::function<void()>& lookUp : std::vector<std::function<void()>>{
             [&] { list.Named(QStringLiteral("acThird")); }, [&] { list.Execute(QStringLiteral("acThird")); },
             [&] { list.Trigger(QStringLiteral("acThird")); }}) {
        try {
            lookUp();
            ADD_FAILURE() << "an unknown action's name is passed over";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("acThird"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("alTest"))) << e.Message().toStdString();
        }
    }
}

TEST(ActionList, ExecuteRunsOnlyWhenEnabledAndNotSuspended) {
    TActionList list;
    QAction* a =
        list.Add(QStringLiteral("acTest"), QStringLiteral("&Test"), QKeySequence(QStringLiteral("Ctrl+T")));
    int runs = 0;
    list.SetExecute(a, [&](QAction* sender) {
        EXPECT_EQ(sender, a);
        ++runs;
    });
    EXPECT_EQ(list.Find(QStringLiteral("acTest")), a);
    EXPECT_EQ(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));

    EXPECT_TRUE(list.Execute(a));
    a->setEnabled(false);
    EXPECT_FALSE(list.Execute(a));
    a->setEnabled(true);
    list.SetSuspended(true);
    EXPECT_FALSE(list.Execute(a));
    a->trigger();
    list.SetSuspended(false);
    a->trigger();  // the menu and tool bar road
    EXPECT_EQ(runs, 2);
    // A name the list does not know is an error, not an action that did not run.
    EXPECT_THROW(list.Execute(QStringLiteral("acMissing")), Exception);
    EXPECT_EQ(runs, 2);
}

TEST(ActionList, ATriggerMarksACheckableActionBeforeItRunsAndARefusedOneKeepsItsMark) {
    TActionList list;
    QAction* a = list.Add(QStringLiteral("acToggle"), QStringLiteral("Toggle"));
    a->setCheckable(true);
    bool allowed = true;
    list.SetUpdate(a, [&](QAction* sender) { sender->setEnabled(allowed); });
    std::vector<bool> seen;
    list.SetExecute(a, [&](QAction* sender) { seen.push_back(sender->isChecked()); });

    // The handler reads the mark the press gave.
    EXPECT_TRUE(list.Trigger(a));
    EXPECT_TRUE(list.Trigger(QStringLiteral("acToggle")));
    EXPECT_EQ(seen, std::vector<bool>({true, false}));
    EXPECT_THROW(list.Trigger(QStringLiteral("acMissing")), Exception);

    // Refused presses run nothing and leave the mark: an action its update turns off (the state the
    // idle pass shows is brought up to date before the press, as it is before a click), a suspended
    // list.
    allowed = false;
    EXPECT_FALSE(list.Trigger(a));
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(a->isChecked());
    // A press on an action shown disabled before the idle pass enabled it again is a press on what the
    // person sees after that pass.
    allowed = true;
    a->setEnabled(false);
    EXPECT_TRUE(list.Trigger(a));
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(list.Trigger(a));
    EXPECT_FALSE(a->isChecked());
    allowed = true;
    a->setEnabled(true);
    list.SetSuspended(true);
    a->trigger();
    list.SetSuspended(false);
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(seen.size(), 4u);

    // In an exclusive group the press moves the mark to the action pressed.
    QAction* b = list.Add(QStringLiteral("acOther"), QStringLiteral("Other"));
    b->setCheckable(true);
    list.SetExecute(b, [&](QAction* sender) { seen.push_back(sender->isChecked()); });
    QActionGroup group(nullptr);
    group.addAction(a);
    group.addAction(b);
    a->setChecked(true);
    EXPECT_TRUE(list.Trigger(b));
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(seen.back(), true);
}

TEST(ActionList, ExecuteUpdatesFirstAndUpdatesRunOnIdle) {
    TActionList list;
    QAction* a = list.Add(QStringLiteral("acTest"), QStringLiteral("Test"));
    bool allowed = false;
    int updates = 0;
    list.SetUpdate(a, [&](QAction* sender) {
        ++updates;
        sender->setEnabled(allowed);
    });
    int runs = 0;
    list.SetExecute(a, [&](QAction*) { ++runs; });

    // The update turns the action off before it could run.
    EXPECT_FALSE(list.Execute(a));
    EXPECT_EQ(runs, 0);
    allowed = true;
    EXPECT_TRUE(list.Execute(a));

    allowed = false;
    RunIdle();
    EXPECT_FALSE(a->isEnabled());
    allowed = true;
    list.updateAll();
    EXPECT_TRUE(a->isEnabled());

    // A suspended list keeps its actions as they are.
    list.SetSuspended(true);
    allowed = false;
    const int before = updates;
    RunIdle();
    list.updateAll();
    EXPECT_EQ(updates, before);
    EXPECT_TRUE(a->isEnabled());
}

TEST(ActionList, IdlePassesAreBoundedAndShowTheLastChange) {
    TActionList first, second;
    QAction* a = first.Add(QStringLiteral("acA"), QStringLiteral("A"));
    QAction* b = second.Add(QStringLiteral("acB"), QStringLiteral("B"));
    bool allowed = true;
    int updates = 0;
    first.SetUpdate(a, [&](QAction* sender) {
        ++updates;
        sender->setEnabled(allowed);
    });
    second.SetUpdate(b, [&](QAction* sender) { sender->setEnabled(allowed); });
    int idles = 0;
    QObject counting;  // ends the count with the test
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &counting, [&] { ++idles; });

    // A burst of events, each followed by an idle moment, each changing the state: the lists are
    // updated together, far less often than the loop goes idle, however slowly the burst runs.
    QElapsedTimer burst;
    burst.start();
    QEventLoop loop;
    int left = 201;  // the last change turns the actions off
    std::function<void()> next = [&] {
        allowed = !allowed;
        if (--left > 0)
            QTimer::singleShot(1, &loop, next);
        else
            loop.quit();
    };
    QTimer::singleShot(0, &loop, next);
    loop.exec();
    const qint64 spent = burst.elapsed();
    EXPECT_GE(idles, 200);
    EXPECT_GE(updates, 1);
    EXPECT_LE(updates, 2 + spent / TActionList::IDLE_PASS_MS);
    EXPECT_LT(updates, idles);

    // The last change shows within one bound, in both lists.
    ASSERT_FALSE(allowed);
    QEventLoop settle;
    QTimer::singleShot(3 * TActionList::IDLE_PASS_MS, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());

    // A quiet program is not woken for passes: only the events the loops leave behind and the one
    // below come, where passes every bound would be twenty.
    const int quiet = updates;
    QEventLoop rest;
    QTimer::singleShot(20 * TActionList::IDLE_PASS_MS, &rest, &QEventLoop::quit);
    rest.exec();
    EXPECT_LE(updates, quiet + 3);

    // A scripted step takes the state at once.
    allowed = true;
    TActionList::UpdateEveryList();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
}

TEST(ActionList, AnIdlePassGoesThroughTheListsWithUpdateHandlersAlone) {
    // A window's lists of actions without update handlers stand between two lists with them: a pass
    // goes through the two one after the other (the passes are numbered across every list's). A list
    // given its first update handler after passes have run is gone through from then on, by the idle
    // pass and by a scripted step's.
    TActionList first;
    QAction* a = first.Add(QStringLiteral("acA"), QStringLiteral("A"));
    std::vector<std::unique_ptr<TActionList>> bare;
    for (int i = 0; i < 10; ++i) {
        bare.push_back(std::make_unique<TActionList>());
        QAction* plain = bare.back()->Add(QStringLiteral("acPlain"), QStringLiteral("Plain"));
        bare.back()->SetExecute(plain, [](QAction*) {});
    }
    TActionList late;
    QAction* b = late.Add(QStringLiteral("acB"), QStringLiteral("B"));
    quint64 firstPass = 0, latePass = 0;
    first.SetUpdate(a, [&](QAction*) { firstPass = first.PassUnderWay(); });
    TActionList::UpdateEveryList();
    ASSERT_NE(firstPass, 0u);
    EXPECT_EQ(latePass, 0u);

    bool allowed = true;
    late.SetUpdate(b, [&](QAction* sender) {
        latePass = late.PassUnderWay();
        sender->setEnabled(allowed);
    });
    TActionList::UpdateEveryList();
    EXPECT_EQ(latePass, firstPass + 1);
    allowed = false;
    for (int i = 0; i < 50 && b->isEnabled(); ++i) RunIdle();
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(latePass, firstPass + 1);

    // A list that goes away between two passes is left out of the next.
    bare.clear();
    TActionList::UpdateEveryList();
    EXPECT_EQ(latePass, firstPass + 1);
}

TEST(ActionList, IdlePassesRunWithTheTicksOfAPacketTimer) {
    // A measurement's only events are the packet timer's ticks, 50 ms apart, each taking a few
    // milliseconds of work, changing the state and asking for a frame. A pass is due IDLE_PASS_MS
    // after the last one; the next tick comes within IDLE_PASS_LATE_MS of that time and the pass runs
    // with it: the program goes idle after each tick and its frame, never once more for a pass of its
    // own between two ticks, and passes once a tick.
    TActionList list;
    QAction* a = list.Add(QStringLiteral("acA"), QStringLiteral("A"));
    int ticks = 0, updates = 0;
    list.SetUpdate(a, [&](QAction* sender) {
        ++updates;
        sender->setEnabled(ticks % 2 == 0);
    });
    int idles = 0;
    QObject counting;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &counting,
                     [&] { ++idles; });
    QEventLoop loop;
    QTimer packets;
    packets.setTimerType(Qt::PreciseTimer);
    packets.setInterval(50);
    QObject::connect(&packets, &QTimer::timeout, &loop, [&] {
        QElapsedTimer work;
        work.start();
        while (work.elapsed() < 4) {
        }
        // (the frame it asks for comes as an event of its own)
        QMetaObject::invokeMethod(
            &loop, [] {}, Qt::QueuedConnection);
        if (++ticks == 21) loop.quit();
    });
    packets.start();
    loop.exec();
    packets.stop();
    // A pass with each of the 21 ticks (a tick held up on a busy machine may let the timer come
    // first now and then; a pass between every two ticks would make about 30 passes and 63 idles).
    EXPECT_GE(updates, 15);
    EXPECT_LE(updates, 27);
    EXPECT_LE(idles, 2 * 21 + 14) << updates << " passes";
    // The last change shows by the next idle moment due.
    QEventLoop settle;
    QTimer::singleShot(2 * (TActionList::IDLE_PASS_MS + TActionList::IDLE_PASS_LATE_MS), &settle,
                       &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(a->isEnabled(), ticks % 2 == 0);
}

TEST(Timer, EnablingARunningTimerDoesNotRestartItANewIntervalDoes) {
    TTimer t(nullptr, 100000, false);
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.StartCount(), 0);
    t.SetEnabled(true);
    EXPECT_TRUE(t.Running());
    EXPECT_EQ(t.StartCount(), 1);
    t.SetEnabled(true);
    EXPECT_EQ(t.StartCount(), 1);
    t.SetInterval(100000);
    EXPECT_EQ(t.StartCount(), 1);
    t.SetInterval(200000);
    EXPECT_EQ(t.StartCount(), 2);
    EXPECT_EQ(t.Interval(), 200000);
    t.SetInterval(0);
    EXPECT_FALSE(t.Running());
    EXPECT_TRUE(t.Enabled());
    t.SetInterval(5);
    t.SetEnabled(false);
    EXPECT_FALSE(t.Running());
    // A disabled timer takes a new interval without starting.
    t.SetInterval(7);
    EXPECT_FALSE(t.Running());

    int ticks = 0;
    QObject::connect(&t, &TTimer::OnTimer, [&] { ++ticks; });
    t.Trigger();
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, TicksWhileEnabled) {
    TTimer t(nullptr, 1, true);
    QEventLoop loop;
    QObject::connect(&t, &TTimer::OnTimer, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // bound only
    loop.exec();
    EXPECT_TRUE(t.Running());
}

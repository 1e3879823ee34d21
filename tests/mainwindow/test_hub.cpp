/*
 * Posts lab messages and checks what the hub makes of them in the open windows, the sensor list,
 * the simulated devices and the message boxes. Most tests open RecordingWindow objects on the
 * fixture's main form, send a message with PostLab and look at the outcome at once, because the
 * message has been handled by the time PostLab returns. The message's two numbers carry things
 * such as a window's tag, a channel or a state, and its two object fields carry a window or a
 * marker. Where an object has to die between posting and handling, the test posts the event by
 * hand and deletes the object before it delivers the event.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include "ActionList.h"
#include "DataModule.h"
#include "HubTestSupport.h"
#include "LabMessages.h"
#include "Timer.h"
#include "tActionsSuspended.h"
#include "tBusyGuard.h"

namespace {

// Keeps the order of the calls and drops their markers, so a case can state its expectation as a
// plain list of names; an empty list means the window was not called.
std::vector<QString> CallNames(const RecordingWindow& w) {
    std::vector<QString> names;
    for (const auto& c : w.Calls) names.push_back(c.first);
    return names;
}

// Rows of the sensor list as sensor discovery makes them: caption the channel, then the model code.
void AddRows(TfmMain& main, const QStringList& models) {
    for (int i = 0; i < models.size(); ++i) {
        // The item adds itself to the tree it is constructed with, so row i lands at index i. It
        // starts checked so that a later uncheck can be seen.
        auto* row = new QTreeWidgetItem(main.lvSensors, {QString::number(i), models[i]});
        row->setCheckState(0, Qt::Checked);
    }
}

// Counts the messages that reach it: the hub passes every message on.
class Receiver : public QObject {
public:
    int Count = 0;
    void customEvent(QEvent* e) override {
        // Other custom events are ignored, so they cannot make up for a lab message that was lost.
        if (e->type() == tLabMessageEvent::EventType()) ++Count;
    }
};

}  // namespace

TEST_F(HubFixture, MarkerMovesReachTheOtherWindows) {
    RecordingWindow* windows[] = {new RecordingWindow(main.get(), 0), new RecordingWindow(main.get(), 1),
                                  new RecordingWindow(main.get(), 2)};
    Tsp_LineMarker marker(nullptr);
    struct Case {
        uint32_t message;
        // Tag of the window the move comes from, which is left out; -1 matches no window here, so
        // all three are called.
        qintptr sender;
        bool withMarker;
        // Expected calls, indexed by window tag. A move from tag 1 gives {stat}, {}, {stat}.
        std::vector<QString> calls[3];
    };
    const QString line = QStringLiteral("line"), stat = QStringLiteral("static");
    const Case cases[] = {
        {WM_LAB_LINE_MARKER_MOVED, -1, true, {{line}, {line}, {line}}},  // the camera window's
        {WM_LAB_STATIC_MARKER_MOVED, 1, true, {{stat}, {}, {stat}}},
        {WM_LAB_LINE_MARKER_MOVED, 2, true, {{line}, {line}, {}}},
        {WM_LAB_LINE_MARKER_MOVED, 0, false, {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " from " << c.sender);
        for (RecordingWindow* w : windows) w->Calls.clear();
        // The second number says whether a marker comes with the message and the object is the
        // marker itself; with 0 and null no window is called.
        PostLab(c.message, c.sender, c.withMarker ? 1 : 0, nullptr, c.withMarker ? &marker : nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(CallNames(*windows[i]), c.calls[i]) << i;
            for (const auto& call : windows[i]->Calls) EXPECT_EQ(call.second, &marker);
        }
    }

    // A marker gone before its message is handled moves nothing.
    for (RecordingWindow* w : windows) w->Calls.clear();
    auto* gone = new Tsp_LineMarker(nullptr);
    // The number still announces a marker, unlike the last case above, so here the hub must notice
    // from the object itself that it is gone.
    auto* e = new tLabMessageEvent(WM_LAB_LINE_MARKER_MOVED, 0, 1);
    e->LParamObject = gone;
    QCoreApplication::postEvent(qApp, e);
    delete gone;
    QCoreApplication::sendPostedEvents();
    for (RecordingWindow* w : windows) EXPECT_TRUE(w->Calls.empty());
}

// The current experiment's Process lines decide whether an added point is passed on to the windows
// other than the sender, tag 1. The key is found in any line and in any letter case, as experiment
// 6 shows, but its value has to be 1: both "0" and "yes" leave the windows alone. So do -1, which
// selects no experiment, and 8, which is given no lines here.
TEST_F(HubFixture, AddedPointsFollowTheSynchronisedScenario) {
    TdmMain module;
    dmMain = &module;
    module.Experiments[5].Process = {QStringLiteral("Syncronized=0")};
    module.Experiments[6].Process = {QStringLiteral("Other=1"), QStringLiteral("SYNCRONIZED=1")};
    module.Experiments[7].Process = {QStringLiteral("Syncronized=yes")};
    RecordingWindow* windows[] = {new RecordingWindow(main.get(), 0), new RecordingWindow(main.get(), 1),
                                  new RecordingWindow(main.get(), 2)};
    struct Case {
        int experiment;
        bool synchronised;
    };
    for (const Case c : {Case{-1, false}, Case{5, false}, Case{6, true}, Case{7, false}, Case{8, false}}) {
        SCOPED_TRACE(c.experiment);
        main->ExperimentID = c.experiment;
        for (RecordingWindow* w : windows) w->Calls.clear();
        PostLab(WM_LAB_POINT_ADDED, 1, 0);
        EXPECT_EQ(windows[0]->Calls.size(), c.synchronised ? 1u : 0u);
        EXPECT_TRUE(windows[1]->Calls.empty());
        EXPECT_EQ(windows[2]->Calls.size(), c.synchronised ? 1u : 0u);
    }
    // The global points at a local object, so it is reset before that object goes out of scope.
    dmMain = nullptr;
}

TEST_F(HubFixture, WindowsOfOneModelChooseDistinctCells) {
    struct Case {
        const char* name;
        int items;  // the sender's table cells
        int chosen;
        // The windows of the model take the lowest free cells in turn. With 4 cells and the sender
        // on 1 they get 0 and 2; with 2 cells and the sender on 0 the first gets 1 and the second,
        // with nothing left, -1.
        int expected[2];  // the choices of the two other windows of its model
    };
    const Case cases[] = {{"sender chose cell 1 of 4", 4, 1, {0, 2}},
                          {"sender chose cell 0 of 2", 2, 0, {1, -1}},
                          {"sender chose nothing of 2", 2, -1, {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sender = new RecordingWindow(main.get(), 0, "V347");
        auto* other = new RecordingWindow(main.get(), 1, "T045");
        RecordingWindow* same[] = {new RecordingWindow(main.get(), 2, "V347"),
                                   new RecordingWindow(main.get(), 3, "V347")};
        for (RecordingWindow* w : {sender, other, same[0], same[1]}) {
            for (int i = 0; i < c.items; ++i) w->cbChoose->addItem(QStringLiteral("_V%1").arg(i));
            w->cbChoose->show();
            // Everyone starts on the last cell, so the T045 window shows that it was left alone by
            // still standing there.
            w->cbChoose->setCurrentIndex(c.items - 1);
        }
        sender->cbChoose->setCurrentIndex(c.chosen);
        PostLab(WM_LAB_CHOICE_CHANGED, 0, 0, sender);
        EXPECT_EQ(same[0]->cbChoose->currentIndex(), c.expected[0]);
        EXPECT_EQ(same[1]->cbChoose->currentIndex(), c.expected[1]);
        EXPECT_EQ(other->cbChoose->currentIndex(), c.items - 1);
        EXPECT_EQ(sender->cbChoose->currentIndex(), c.chosen);

        // A sender without the chooser hides the choosers of its model.
        sender->cbChoose->hide();
        PostLab(WM_LAB_CHOICE_CHANGED, 0, 0, sender);
        // isHidden tells whether the widget itself was hidden; isVisible would also be false
        // merely because its window is not on screen.
        EXPECT_TRUE(same[0]->cbChoose->isHidden());
        EXPECT_TRUE(same[1]->cbChoose->isHidden());
        EXPECT_FALSE(other->cbChoose->isHidden());
        // The next case reuses tags 0 to 3 on the same main form, and windows left over from this
        // one would take cells too.
        for (RecordingWindow* w : {sender, other, same[0], same[1]}) delete w;
    }
}

TEST_F(HubFixture, PointModeFollowsTheSender) {
    RecordingWindow* windows[] = {new RecordingWindow(main.get(), 0), new RecordingWindow(main.get(), 1),
                                  new RecordingWindow(main.get(), 2)};
    // The numbers are Qt::CheckState values: unchecked, checked and partially checked.
    for (int state : {0, 2, 1}) {
        for (RecordingWindow* w : windows) w->chMode->setCheckState(Qt::Checked);
        // The sender starts in a state of its own, so writing 0 or 2 back to it would show.
        windows[1]->chMode->setCheckState(Qt::PartiallyChecked);
        PostLab(WM_LAB_POINT_MODE_CHANGED, 1, state);
        EXPECT_EQ(windows[0]->chMode->checkState(), state);
        EXPECT_EQ(windows[1]->chMode->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(windows[2]->chMode->checkState(), state);
    }
}

TEST_F(HubFixture, SerialNumberGoesToTheWindowsDevice) {
    main->AddDevice(bench.Open(SimDirect()));
    auto* w = new RecordingWindow(main.get(), 0);
    // Only one device is added, so tag 1 has none behind it and the number 99 must not be sent.
    auto* past = new RecordingWindow(main.get(), 1);
    w->FSerialNumber = QStringLiteral("4711");
    past->FSerialNumber = QStringLiteral("99");
    PostLab(WM_LAB_SET_SERIAL, 0, 0, w);
    PostLab(WM_LAB_SET_SERIAL, 0, 0, past);
    // From a window that has closed before the message is handled: nothing.
    auto* closed = new RecordingWindow(main.get(), 0);
    closed->FSerialNumber = QStringLiteral("13");
    auto* e = new tLabMessageEvent(WM_LAB_SET_SERIAL, 0, 0);
    e->WParamObject = closed;
    QCoreApplication::postEvent(qApp, e);
    delete closed;
    QCoreApplication::sendPostedEvents();

    std::vector<std::string> serials;
    for (const std::string& r : bench.Host(0).Requests())
        if (r.rfind("N ", 0) == 0) serials.push_back(r);
    // One request in all: the window's 4711 is padded with zeros to eight digits, and neither 99
    // nor 13 follows it.
    EXPECT_EQ(serials, std::vector<std::string>{"N 00004711"});
}

TEST_F(HubFixture, ClosedWindowUnchecksItsRow) {
    AddRows(*main, {QStringLiteral("T045"), QStringLiteral("V347"), QStringLiteral("D012")});
    main->XYWindowA = 1;
    main->XYWindowB = 2;
    PostLab(WM_LAB_WINDOW_CLOSED, 2, 0);
    EXPECT_EQ(main->lvSensors->topLevelItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(main->lvSensors->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(main->XYWindowA, 1);
    // The field that held the closed window's tag becomes -100, while the one naming another
    // window keeps its value.
    EXPECT_EQ(main->XYWindowB, -100);
    // Negative tags (camera, dependency window, windows closed by hot-plug) and rows that do not exist.
    for (qintptr c : {-1, -3, 7}) PostLab(WM_LAB_WINDOW_CLOSED, c, 0);
    EXPECT_EQ(main->lvSensors->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(main->lvSensors->topLevelItem(1)->checkState(0), Qt::Checked);
    PostLab(WM_LAB_WINDOW_CLOSED, 1, 0);
    EXPECT_EQ(main->XYWindowA, -100);
}

TEST_F(HubFixture, WindowSuspendsEveryFormsActionsAndHoldsTheDevices) {
    auto* w = new RecordingWindow(main.get(), 0);
    PostLab(WM_LAB_SUSPEND_ACTIONS, 0, 1);
    EXPECT_TRUE(main->alMain->Suspended());
    EXPECT_TRUE(w->alTools->Suspended());
    EXPECT_TRUE(main->IsBusy());
    PostLab(WM_LAB_SUSPEND_ACTIONS, 0, 0);
    EXPECT_FALSE(main->alMain->Suspended());
    EXPECT_FALSE(w->alTools->Suspended());
    EXPECT_FALSE(main->IsBusy());

    // The busy guard nests.
    {
        const tBusyGuard outer(*main);
        {
            const tBusyGuard inner(*main);
            EXPECT_TRUE(main->IsBusy());
        }
        // The inner guard has ended by now; a plain flag cleared by it would already read as idle
        // here.
        EXPECT_TRUE(main->IsBusy());
    }
    EXPECT_FALSE(main->IsBusy());
}

// A long exchange holds the actions for its scope: they are held as it begins and free again as soon as
// it returns, before anything else runs, and one exchange ending inside another leaves them held.
TEST_F(HubFixture, AnExchangeHoldsTheActionsExactlyForItsScope) {
    auto* w = new RecordingWindow(main.get(), 0);
    // True only if all three are held together. After the release each is checked separately,
    // since a mere negation would pass with just one of them free.
    auto held = [&] { return main->alMain->Suspended() && w->alTools->Suspended() && main->IsBusy(); };
    {
        const tActionsSuspended outer(0);
        EXPECT_TRUE(held());
        {
            const tActionsSuspended inner(1);
            EXPECT_TRUE(held());
        }
        EXPECT_TRUE(held());
    }
    EXPECT_FALSE(main->alMain->Suspended());
    EXPECT_FALSE(w->alTools->Suspended());
    EXPECT_FALSE(main->IsBusy());
    // The actions are not only marked free: one really runs, with no event processed since the
    // guard ended.
    EXPECT_TRUE(main->alMain->Execute(QStringLiteral("acServiceEditExperiments")));

    // Also when the exchange ends by an exception.
    try {
        const tActionsSuspended hold(0);
        // Unwinding destroys the guard before the handler is entered, so the checks below already
        // see the actions free.
        throw Exception(QStringLiteral("no reply"));
    } catch (const Exception&) {
    }
    EXPECT_FALSE(main->alMain->Suspended());
    EXPECT_FALSE(main->IsBusy());
}

// A channel number counts four ports to a hub, so channel 6 is port 2 of the second hub (6 = 4 +
// 2), and channel 8 is the first one past both hubs.
TEST_F(HubFixture, FrequencyGoesToThePortOfTheChannelsHub) {
    main->AddDevice(bench.Open(SimHub("HUB_A")));
    main->AddDevice(bench.Open(SimHub("HUB_B")));
    // All three windows share channel 6, so only the model and the order of creation tell them
    // apart.
    auto* t045 = new RecordingWindow(main.get(), 6, "T045");
    auto* v347 = new RecordingWindow(main.get(), 6, "V347");
    auto* v347again = new RecordingWindow(main.get(), 6, "V347");
    PostLab(WM_LAB_SET_FREQ, 6, 20000);
    PostLab(WM_LAB_SET_FREQ, 8, 30000);  // past the last device: nothing
    const std::vector<std::string> a = bench.Host(0).Requests();
    const std::vector<std::string> b = bench.Host(1).Requests();
    EXPECT_EQ(std::count_if(a.begin(), a.end(), [](const std::string& r) { return r.rfind("FREQ", 0) == 0; }),
              0);
    EXPECT_NE(std::find(b.begin(), b.end(), "FREQ 2 20000"), b.end());
    EXPECT_EQ(std::find(b.begin(), b.end(), "FREQ 0 30000"), b.end());
    // The first V347 window of the channel asks for its new value range.
    ASSERT_EQ(v347->Replies.size(), 2u);
    EXPECT_EQ(v347->Replies[0].first, QStringLiteral("MIN_VALUE=?"));
    EXPECT_EQ(v347->Replies[1].first, QStringLiteral("MAX_VALUE=?"));
    EXPECT_TRUE(t045->Replies.empty());
    EXPECT_TRUE(v347again->Replies.empty());
}

TEST_F(HubFixture, ErrorsAndLostSensorsStopTheMeasurement) {
    AddRows(*main, {QStringLiteral("T045"), QStringLiteral("V347"), QStringLiteral("D012")});
    int stops = 0;
    QAction* stop = main->Action(QStringLiteral("acMeasureStop"));
    // Counting replaces the real stop, so a case shows whether the hub executed the action without
    // a measurement having to run.
    main->alMain->SetExecute(stop, [&](QAction*) { ++stops; });
    // The case sets whether a measurement runs; no device runs here to enable the action.
    main->alMain->SetUpdate(stop, [](QAction*) {});
    struct Case {
        uint32_t message;
        qintptr wParam;
        bool running;  // the stop action is enabled
        int stops;
        QString box;  // empty: none
    };
    const QString lost = QStringLiteral(
        "Внимание! Измерения были остановлены.\r\nДатчик D012 (№ 2 в списке) был отключен в процессе "
        "проведения измерений.");
    const QString sendFailed = QStringLiteral("Ошибка посылки данных измерительному устройству.");
    const QString receiveFailed = QStringLiteral("Ошибка получения данных от измерительного устройства.");
    // Send and receive errors raise their box whether or not a measurement runs, but stop only a
    // running one. A lost sensor matters only while measuring: idle, it gives neither stop nor
    // box. The last two messages do neither even while running.
    const Case cases[] = {
        {WM_LAB_SEND_ERROR, 0, true, 1, sendFailed},
        {WM_LAB_SEND_ERROR, 0, false, 0, sendFailed},
        {WM_LAB_RECEIVE_ERROR, 1, true, 1, receiveFailed},
        {WM_LAB_RECEIVE_ERROR, 2, false, 0, receiveFailed},
        {WM_LAB_SENSOR_LOST, 2, true, 1, lost},
        {WM_LAB_SENSOR_LOST, 2, false, 0, QString()},
        {WM_LAB_FORCED_STOP, 2, true, 0, QString()},
        {WM_LAB_CAMERA_NOTIFY, 0, true, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << (c.running ? " running" : " idle"));
        stops = 0;
        // Boxes recorded by the case before would otherwise be counted in this one.
        answers.Clear();
        stop->setEnabled(c.running);
        PostLab(c.message, c.wParam, 0);
        EXPECT_EQ(stops, c.stops);
        // The box waits for a person: it is raised from the event loop once the handler has returned.
        EXPECT_TRUE(answers.Calls().empty());
        QCoreApplication::sendPostedEvents();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(answers.Calls().empty());
        } else {
            ASSERT_EQ(answers.Calls().size(), 1u);
            EXPECT_EQ(answers.Calls()[0].text, c.box);
            EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
            EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONWARNING | MB_OK | MB_LAB_STYLE));
        }
    }
}

// Whether a measurement runs is read from the start action: enabled means idle, so the packet
// leaves the clock off; disabled means measuring, so the same packet starts it.
TEST_F(HubFixture, PacketsRunTheMeasurementClockOnlyWhileMeasuring) {
    QAction* start = main->Action(QStringLiteral("acMeasureStart"));
    start->setEnabled(true);
    PostLab(WM_LAB_PACKET_READY, 0, 0);
    EXPECT_FALSE(main->tmStartTime->Enabled());
    start->setEnabled(false);
    PostLab(WM_LAB_PACKET_READY, 0, 0);
    EXPECT_TRUE(main->tmStartTime->Enabled());
    // The clock is turned off again so that no tick follows the test.
    main->tmStartTime->SetEnabled(false);
}

TEST_F(HubFixture, HubPassesEveryMessageOn) {
    Receiver receiver;
    // The messages are addressed to the receiver itself; one swallowed by the hub on the way would
    // leave the count below 3.
    for (uint32_t m : {WM_LAB_PACKET_READY, WM_LAB_WINDOW_CLOSED, WM_LAB_FORCED_STOP})
        PostLab(m, -1, 0, nullptr, nullptr, &receiver);
    EXPECT_EQ(receiver.Count, 3);
}

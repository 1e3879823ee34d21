/*
 * Drives the sensor tuning command against simulated devices and checks what the user and the
 * device each see. A test opens a device, creates a window on its sensor and posts the tuning
 * message for that window, then reads the results from three places: the watcher of the progress
 * window, the recorded message boxes and the request log of the simulated host. Replies to boxes
 * are queued before the message is posted, because the boxes open while it is being handled.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <functional>

#include "ActionList.h"
#include "HubTestSupport.h"
#include "LabMessages.h"
#include "TfmCancellableProgress.h"

namespace {

// The sensor's own tuning time is in milliseconds, while the number posted with the message is a
// time-out in seconds. So 300 here ends well inside a time-out of 300, and 600000 (600 s) outlasts
// it.
sim::DeviceConfig Tuned(int tuningMs, int result) {
    sim::DeviceConfig d = SimDirect("L003");
    d.sensors[0].tuningMs = tuningMs;
    d.sensors[0].tuningResult = result;
    return d;
}

// Watches the tuning's progress window: what the main window holds while it shows, and whether the
// user closes it.
class ProgressWatch : public QObject {
public:
    ProgressWatch(TfmMain& main, bool close, std::function<void()> onShow = {})
        : main_(main), close_(close), onShow_(std::move(onShow)) {
        // A filter on the application sees the events of all objects, so the progress window is
        // caught without the test holding a pointer to it. Qt drops the filter when the watcher is
        // destroyed.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* p = qobject_cast<TfmCancellableProgress*>(watched);
        if (!p || event->type() != QEvent::Show) return false;
        ++Shown;
        Text = p->lbText->text();
        Maximum = p->pb->maximum();
        BusyWhileShown = main_.IsBusy();
        SuspendedWhileShown = main_.alMain->Suspended();
        // Closing waits for the event loop, so the window is not closed inside its own show event.
        // With the window as context, the call is dropped if the window goes first.
        if (close_) QTimer::singleShot(0, p, [p] { p->close(); });
        if (onShow_) QTimer::singleShot(0, this, onShow_);
        // False lets the event go on to the window; the watcher only looks.
        return false;
    }
    int Shown = 0;
    QString Text;
    int Maximum = -1;
    bool BusyWhileShown = false;
    bool SuspendedWhileShown = false;

private:
    TfmMain& main_;
    bool close_;
    std::function<void()> onShow_;
};

// Compares whole requests, so counting "T" does not pick up "C 6 TUNING".
int Count(const std::vector<std::string>& requests, const std::string& r) {
    return static_cast<int>(std::count(requests.begin(), requests.end(), r));
}

}  // namespace

TEST_F(HubFixture, TuningShowsTheSensorsResult) {
    struct Case {
        int result;
        QString text;
        QString caption;
        unsigned flags;
    };
    const Case cases[] = {
        {0, QStringLiteral("Настройка датчика успешно завершена."), QStringLiteral("Информация"),
         MB_ICONINFORMATION | MB_OK | MB_LAB_STYLE},
        {3, QStringLiteral("Настройка датчика закончилась неудачей.\r\nКод ошибки: 0x03"),
         QStringLiteral("Внимание"), MB_ICONWARNING | MB_OK | MB_LAB_STYLE},
        {0xAB, QStringLiteral("Настройка датчика закончилась неудачей.\r\nКод ошибки: 0xAB"),
         QStringLiteral("Внимание"), MB_ICONWARNING | MB_OK | MB_LAB_STYLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Each case starts with no devices and no recorded boxes, so index 0 is the new sensor and
        // exactly one box is expected.
        main->Devices.clear();
        answers.Clear();
        main->AddDevice(bench.Open(Tuned(300, c.result)));
        auto* w = new RecordingWindow(main.get(), 0, "L003");
        ProgressWatch watch(*main, false);
        PostLab(WM_LAB_TUNE_SENSOR, 0, 300, w);

        EXPECT_EQ(watch.Shown, 1);
        EXPECT_EQ(watch.Text, QStringLiteral("Идет настройка датчика..."));
        EXPECT_EQ(watch.Maximum, 300);
        EXPECT_TRUE(watch.BusyWhileShown);
        EXPECT_TRUE(watch.SuspendedWhileShown);
        EXPECT_FALSE(main->IsBusy());
        EXPECT_FALSE(main->alMain->Suspended());
        // A merely hidden window would still be found as a child, so this checks that it is gone.
        EXPECT_FALSE(main->findChild<TfmCancellableProgress*>());
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].text, c.text);
        EXPECT_EQ(answers.Calls()[0].caption, c.caption);
        EXPECT_EQ(answers.Calls()[0].flags, c.flags);
        delete w;
    }
}

TEST_F(HubFixture, CancelledTuningStopsTheSensor) {
    main->AddDevice(bench.Open(Tuned(600000, 0)));
    auto* w = new RecordingWindow(main.get(), 0, "L003");
    ProgressWatch watch(*main, true);
    answers.Answer(IDYES);  // "cancel the process?"
    PostLab(WM_LAB_TUNE_SENSOR, 0, 300, w);

    EXPECT_EQ(watch.Shown, 1);
    EXPECT_FALSE(main->findChild<TfmCancellableProgress*>());
    EXPECT_FALSE(main->alMain->Suspended());
    // The confirmation comes first, then the report, which has the same text as a tuning that ran
    // out of time.
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Вы уверены что хотите отменить процесс?"));
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Настройка датчика закончилась неудачей.\r\nВремя ожидания истекло."));
    EXPECT_EQ(answers.Calls()[1].caption, QStringLiteral("Внимание"));
    const std::vector<std::string> requests = RequestsUpTo(bench.Host(0), "T");
    EXPECT_EQ(Count(requests, "C 6 TUNING"), 1);
    EXPECT_EQ(Count(requests, "T"), 1);
}

TEST_F(HubFixture, TuningAsksToWaitLongerWhenItsTimeIsUp) {
    main->AddDevice(bench.Open(Tuned(600000, 0)));
    auto* w = new RecordingWindow(main.get(), 0, "L003");
    answers.Answer(IDYES);                 // wait longer
    answers.Answer(IDNO);                  // no more
    PostLab(WM_LAB_TUNE_SENSOR, 0, 0, w);  // a time-out of no seconds is up at once

    // Traced: the question is answered yes, asked again at once and answered no, then the failure
    // is reported. That makes three boxes.
    ASSERT_EQ(answers.Calls().size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(answers.Calls()[i].text, QStringLiteral("Время ожидания истекло. Ожидать далее?"));
        EXPECT_EQ(answers.Calls()[i].caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(answers.Calls()[i].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE));
    }
    EXPECT_EQ(answers.Calls()[2].text,
              QStringLiteral("Настройка датчика закончилась неудачей.\r\nВремя ожидания истекло."));
    EXPECT_EQ(Count(RequestsUpTo(bench.Host(0), "T"), "T"), 1);
    EXPECT_FALSE(main->alMain->Suspended());
}

TEST_F(HubFixture, TuningNeedsADirectSensorThatTakesTheCommand) {
    // The order of opening sets the indexes used below: 1 falls on the hub, 4 on the direct sensor
    // after it, and 5 past the last sensor.
    main->AddDevice(bench.Open(SimHub()));
    main->AddDevice(bench.Open(Tuned(300, 0)));
    auto* onHub = new RecordingWindow(main.get(), 1, "L003");
    auto* past = new RecordingWindow(main.get(), 5, "L003");
    auto* mute = new RecordingWindow(main.get(), 4, "L003");
    ProgressWatch watch(*main, false);

    PostLab(WM_LAB_TUNE_SENSOR, 0, 300, onHub);
    PostLab(WM_LAB_TUNE_SENSOR, 0, 300, past);
    // A window closed before its message is handled.
    auto* closed = new RecordingWindow(main.get(), 4, "L003");
    // The event is built by hand so that the window can be deleted between posting and delivery.
    // Qt owns the event once it is posted.
    auto* e = new tLabMessageEvent(WM_LAB_TUNE_SENSOR, 0, 300);
    e->WParamObject = closed;
    QCoreApplication::postEvent(qApp, e);
    delete closed;
    QCoreApplication::sendPostedEvents();
    // A sensor that does not take the command.
    bench.Host(1).SetFault(sim::Fault::Silent);
    PostLab(WM_LAB_TUNE_SENSOR, 0, 300, mute);

    // One watcher spans all four messages, so zero here covers each of them.
    EXPECT_EQ(watch.Shown, 0);
    EXPECT_TRUE(answers.Calls().empty());
    for (const std::string& r : bench.Host(0).Requests()) EXPECT_EQ(r.find("TUNING"), std::string::npos) << r;
    // The tuning never began, so there is nothing to stop.
    EXPECT_EQ(Count(bench.Host(1).Requests(), "T"), 0);
    EXPECT_FALSE(main->alMain->Suspended());
    EXPECT_FALSE(main->IsBusy());
}

TEST_F(HubFixture, TuningEndsQuietlyWhenTheMainWindowClosesMeanwhile) {
    main->AddDevice(bench.Open(Tuned(600000, 0)));
    auto* w = new RecordingWindow(main.get(), 0, "L003");
    main->show();
    // The close runs from the event loop while the progress window is up, so the device goes away
    // in the middle of the tuning.
    ProgressWatch watch(*main, false, [this] { main->close(); });
    answers.Answer(IDYES);  // "leave the program?"
    PostLab(WM_LAB_TUNE_SENSOR, 0, 300, w);

    EXPECT_EQ(watch.Shown, 1);
    EXPECT_TRUE(main->Devices.empty());
    // The question about leaving is the only box: no result is reported for the interrupted
    // tuning.
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Вы действительно хотите выйти из программы?"));
    EXPECT_FALSE(main->findChild<TfmCancellableProgress*>());
    EXPECT_FALSE(main->IsBusy());
}

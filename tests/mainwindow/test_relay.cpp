#include <gtest/gtest.h>

#include "HubTestSupport.h"
#include "tCommandRelay.h"

namespace {

// A device whose transport code is none of the four: the device layer raises on every request.
class UnknownTransportDevice : public tDevice {
public:
    explicit UnknownTransportDevice(tSettings* settings) : tDevice(QStringLiteral("x"), 4, settings, false) {
        HubMode = false;
    }
};

}  // namespace

TEST_F(HubFixture, ChannelMapOverDevicesInOrder) {
    struct Case {
        int channel;
        int device;  // index into the devices, -1 none
        int port;
    };
    struct Layout {
        const char* name;
        std::vector<sim::DeviceConfig> devices;
        std::vector<Case> cases;
    };
    const Layout layouts[] = {
        {"direct sensor, 4-port hub",
         {SimDirect(), SimHub()},
         {{0, 0, 0}, {1, 1, 0}, {3, 1, 2}, {4, 1, 3}, {5, -1, -1}, {-1, -1, -1}, {-3, -1, -1}}},
        {"two hubs",
         {SimHub("HUB_A"), SimHub("HUB_B")},
         {{3, 0, 3}, {4, 1, 0}, {5, 1, 1}, {7, 1, 3}, {8, -1, -1}}},
        {"no devices", {}, {{0, -1, -1}, {-3, -1, -1}}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        main->Devices.clear();
        std::vector<tDevice*> devices;
        for (const sim::DeviceConfig& c : l.devices) {
            std::shared_ptr<tDevice> d = bench.Open(c);
            ASSERT_TRUE(d);
            devices.push_back(d.get());
            main->AddDevice(d);
        }
        for (const Case& c : l.cases) {
            SCOPED_TRACE(c.channel);
            int port = 99;
            tDevice* d = main->GetDeviceByChannel(c.channel, port);
            EXPECT_EQ(d, c.device < 0 ? nullptr : devices[c.device]);
            EXPECT_EQ(port, c.port);
            EXPECT_EQ(main->GetDeviceByChannel(c.channel), d);
        }
    }
}

TEST_F(HubFixture, RelayAnswersTheWindowThroughItsDevice) {
    EXPECT_EQ(tCommandRelay::Instance(), main.get());
    main->AddDevice(bench.Open(SimDirect()));
    main->AddDevice(bench.Open(SimHub()));
    auto* direct = new RecordingWindow(main.get(), 0);
    auto* onHub = new RecordingWindow(main.get(), 2);

    EXPECT_EQ(main->RelayCommand(direct, QStringLiteral("MIN_FREQ=?"), CMD_REPLY_TEXT), 1);
    ASSERT_EQ(direct->Replies.size(), 1u);
    EXPECT_EQ(direct->Replies[0], std::make_pair(QStringLiteral("MIN_FREQ=?"), QStringLiteral("1000")));
    EXPECT_TRUE(direct->ShowErrors);

    // Channel 2 is port 1 of the hub; the window's own SendCommand takes the same road.
    onHub->SendCommand(QStringLiteral("FREQ=5000"), CMD_REPLY_NONE);
    onHub->SendCommand(QStringLiteral("FREQ=?"), CMD_REPLY_TEXT);
    ASSERT_EQ(onHub->Replies.size(), 2u);
    EXPECT_EQ(onHub->Replies[0].second.trimmed(), QStringLiteral("CONNECT: Ok."));
    EXPECT_EQ(onHub->Replies[1].second, QStringLiteral("5000"));
    const std::vector<std::string> requests = bench.Host(1).Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "CONNECT 1 9 FREQ=5000"), requests.end());
    EXPECT_TRUE(direct->Replies.size() == 1u);

    // An empty command goes on as an empty text.
    direct->Replies.clear();
    main->RelayCommand(direct, QString(), CMD_REPLY_NONE);
    ASSERT_EQ(direct->Replies.size(), 1u);
    EXPECT_EQ(direct->Replies[0].first, QString());
}

TEST_F(HubFixture, RelayFailureRules) {
    // A hub whose port 1 holds no sensor, and a second hub that never answers.
    sim::DeviceConfig hub = SimHub();
    hub.sensors.erase(hub.sensors.begin() + 1);
    main->AddDevice(bench.Open(hub));
    main->AddDevice(bench.Open(SimHub("MUTE")));
    bench.Host(1).SetFault(sim::Fault::Silent);

    QWidget elsewhere;  // a window of another main window's area is no sender of this one
    auto* area = new QMdiArea(&elsewhere);
    (void)area;
    auto* stranger = new RecordingWindow(&elsewhere, 0);
    auto* past = new RecordingWindow(main.get(), 8);
    auto* noSensor = new RecordingWindow(main.get(), 1);
    auto* mute = new RecordingWindow(main.get(), 5);

    EXPECT_EQ(main->RelayCommand(stranger, QStringLiteral("FREQ=?"), CMD_REPLY_TEXT), 0);
    EXPECT_EQ(main->RelayCommand(nullptr, QStringLiteral("FREQ=?"), CMD_REPLY_TEXT), 0);
    EXPECT_EQ(main->RelayCommand(past, QStringLiteral("FREQ=?"), CMD_REPLY_TEXT), 0);
    EXPECT_TRUE(stranger->Replies.empty());
    EXPECT_TRUE(past->Replies.empty());

    // A failed device request still reaches the window, with what the device answered.
    EXPECT_EQ(main->RelayCommand(noSensor, QStringLiteral("FREQ=?"), CMD_REPLY_TEXT), 0);
    ASSERT_EQ(noSensor->Replies.size(), 1u);
    EXPECT_EQ(noSensor->Replies[0].second.trimmed(), QStringLiteral("CONNECT: Error"));

    // An exchange that brought no reply at all is reported as the direct dialect's failure, so a
    // setting command is not taken as accepted.
    EXPECT_EQ(main->RelayCommand(mute, QStringLiteral("FREQ=500"), CMD_REPLY_NONE), 0);
    ASSERT_EQ(mute->Replies.size(), 1u);
    EXPECT_EQ(mute->Replies[0].second, QStringLiteral("CONNECT: Error #14").leftJustified(39, u' '));

    // A direct sensor that acknowledges but never sends the data that follows: the command failed,
    // and the window must not hear the acknowledgement.
    main->AddDevice(bench.Open(SimDirect()));
    bench.Host(2).SetFault(sim::Fault::Short);
    auto* cut = new RecordingWindow(main.get(), 8);
    EXPECT_EQ(main->RelayCommand(cut, QStringLiteral("FREQ=500"), CMD_REPLY_NONE), 0);
    ASSERT_EQ(cut->Replies.size(), 1u);
    EXPECT_EQ(cut->Replies[0].second, QStringLiteral("CONNECT: Error #14").leftJustified(39, u' '));

    // Without devices nothing is relayed.
    main->Devices.clear();
    EXPECT_EQ(main->RelayCommand(noSensor, QStringLiteral("FREQ=?"), CMD_REPLY_TEXT), 0);
    EXPECT_EQ(noSensor->Replies.size(), 1u);
    EXPECT_TRUE(answers.Calls().empty());
}

TEST_F(HubFixture, RelayShowsExceptionsAndGoesOn) {
    tSettings settings;
    main->AddDevice(std::make_shared<UnknownTransportDevice>(&settings));
    main->AddDevice(bench.Open(SimDirect()));
    auto* broken = new RecordingWindow(main.get(), 0);
    auto* raising = new RecordingWindow(main.get(), 1);
    raising->Raise = true;

    // The device layer raises: the error box shows it, the window hears nothing.
    EXPECT_EQ(main->RelayCommand(broken, QStringLiteral("FREQ=?"), CMD_REPLY_TEXT), 0);
    EXPECT_TRUE(broken->Replies.empty());
    // A reply handler raises: shown as well; the request itself succeeded.
    EXPECT_EQ(main->RelayCommand(raising, QStringLiteral("FREQ=?"), CMD_REPLY_TEXT), 1);
    EXPECT_EQ(raising->Replies.size(), 1u);
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("tDevice::SendRequest: неизвестный тип устройства."));
    EXPECT_EQ(answers.Calls()[1].text, QStringLiteral("handler failed."));
    EXPECT_EQ(answers.Calls()[1].flags, unsigned(MB_OK | MB_ICONERROR));
}

TEST_F(HubFixture, RelayIsTheMainWindowWhileItLives) {
    main.reset();
    EXPECT_EQ(tCommandRelay::Instance(), nullptr);
}

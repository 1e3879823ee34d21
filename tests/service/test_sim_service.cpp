// The simulated devices' service side: firmware blocks kept and one refused, the device's own
// parameter, and the identification request ended by CR LF.
#include <gtest/gtest.h>

#include "SimConfig.h"
#include "SimDevice.h"

namespace {

// The request goes in whole at time 0 and the replies are drained at once. Callers give an
// explicit length so that the closing zero is part of the string: "BOOT 4096 0AFF" is 14
// characters, hence 15.
std::string Ask(sim::SimDevice& d, const std::string& request) {
    d.Input(request, 0);
    std::string out;
    d.TakeReplies(out);
    return out;
}

// Strips the padding of a fixed-width reply. It would also strip a lone zero status byte, so
// replies of a direct sensor are compared untrimmed.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

TEST(SimService, AHubKeepsItsFirmwareBlocksAndRefusesTheChosenOne) {
    const sim::Config cfg = sim::ParseConfig("[device]\nkind = hub\nports = 1\nboot_refuse = 2\n");
    ASSERT_EQ(cfg.devices.size(), 1u);
    sim::SimDevice hub(cfg.devices[0]);
    EXPECT_EQ(Trimmed(Ask(hub, std::string("BOOT 4096 0AFF\0", 15))), "BOOT: Ok.");
    // The refusal counts blocks from 1, so this second one fails. It is still recorded, marked
    // refused, and the closing block with address -1 is recorded too, which makes three.
    EXPECT_EQ(Trimmed(Ask(hub, std::string("BOOT 4098 10\0", 13))), "BOOT: Error");
    EXPECT_EQ(Trimmed(Ask(hub, std::string("BOOT -1 00\0", 11))), "BOOT: Ok.");
    const auto& blocks = hub.Service().Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].address, 4096);
    EXPECT_EQ(blocks[0].bytes, (std::vector<unsigned char>{0x0A, 0xFF}));
    EXPECT_TRUE(blocks[1].refused);
    EXPECT_EQ(blocks[2].address, -1);
}

TEST(SimService, ADirectSensorAnswersItsBlocksWithAStatusByte) {
    const sim::Config cfg = sim::ParseConfig("[device]\nkind = sensor\nboot_refuse = 1\n");
    sim::SimDevice sensor(cfg.devices[0]);
    // The refused block answers with byte 3 and an accepted one with byte 0, with no text or
    // padding.
    EXPECT_EQ(Ask(sensor, std::string("B 0 01\0", 7)), std::string(1, '\3'));
    EXPECT_EQ(Ask(sensor, std::string("B 1 02\0", 7)), std::string(1, '\0'));
}

TEST(SimService, TheParameterIsReadPaddedAndSetWithoutAReply) {
    const sim::Config cfg = sim::ParseConfig("[device]\nkind = hub\nports = 1\ndevice_freq = 1000\n");
    sim::SimDevice hub(cfg.devices[0]);
    const std::string reply = Ask(hub, std::string("FREQ=?\0", 7));
    EXPECT_EQ(reply.size(), 39u);
    EXPECT_EQ(Trimmed(reply), "1000");
    EXPECT_EQ(Ask(hub, std::string("FREQ=500\0", 9)), "");
    EXPECT_EQ(Trimmed(Ask(hub, std::string("FREQ=?\0", 7))), "500");
}

TEST(SimService, AnIdentificationRequestEndedByCrLfGetsOneReply) {
    const sim::Config cfg =
        sim::ParseConfig("[device]\nkind = hub\nports = 4\n[sensor]\nport = 2\nmodel = F727\n");
    sim::SimDevice hub(cfg.devices[0]);
    // Exactly 39 bytes means one reply: a CR LF taken as a further request would lengthen it.
    const std::string reply = Ask(hub, std::string("ID 2\r\n\0", 7));
    EXPECT_EQ(reply.size(), 39u);
    EXPECT_EQ(reply.rfind("F727", 0), 0u);
    EXPECT_EQ(Trimmed(Ask(hub, std::string("ID 1\r\n\0", 7))), "ERROR");
}

// The direct-protocol frame around a sensor's bytes: filler, the empty-block marker, the carry of an
// incomplete value, sequence numbers, failure counting, and the sizes the read loops derive; and the
// road of the thread's messages to the application object.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include "AppParams.h"
#include "DeviceTestSupport.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "MeasureThread.h"
#include "MessagePoster.h"
#include "PacketFramer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs one block through the framer: the bytes "read", and the packet (empty when it failed).
Bytes Block(tPacketFramer& f, const Bytes& read, bool ok = true) {
    f.Begin();
    EXPECT_LE(static_cast<int>(read.size()), f.Room());
    std::copy(read.begin(), read.end(), f.ReadPointer());
    tPacket p = f.Finish(static_cast<int>(read.size()), ok);
    Bytes out(p.Data, p.Data + p.Size);
    delete[] p.Data;
    return out;
}

// A block of size 12 with the given data after FE, sequence, F0.
Bytes Frame(uint8_t sequence, const Bytes& data, int size = 12) {
    Bytes b(size, 0xF7);
    b[0] = 0xFE;
    b[1] = sequence;
    b[2] = 0xF0;
    std::copy(data.begin(), data.end(), b.begin() + 3);
    b[size - 1] = 0xFF;
    return b;
}

}  // namespace

TEST(PacketFramer, EmptyBlocksCarriesAndTerminators) {
    tPacketFramer f(12);
    // Nothing read, nothing carried: the empty-block marker.
    EXPECT_EQ(Block(f, {}), Frame(0, {0xF4}));
    // A block ending inside a value: the bytes after the last terminator open the next packet.
    EXPECT_EQ(Block(f, {0x12, 0x3C, 0x45, 0x67}), Frame(1, {0x12, 0x3C}));
    EXPECT_EQ(f.Carried(), 2);
    EXPECT_EQ(f.Room(), 12 - 4 - 2);
    EXPECT_EQ(Block(f, {0x8C, 0x0C}), Frame(2, {0x45, 0x67, 0x8C, 0x0C}));
    // No terminator at all: everything is carried, the packet holds only filler.
    EXPECT_EQ(Block(f, {0x12, 0x34}), Frame(3, {}));
    // Carried bytes with nothing new stay carried.
    EXPECT_EQ(Block(f, {}), Frame(4, {}));
    EXPECT_EQ(Block(f, {0x56, 0xCC}), Frame(5, {0x12, 0x34, 0x56, 0xCC}));
    // Any byte of 0xF0 and above ends a value (0xF6: the sensor-lost symbol).
    EXPECT_EQ(Block(f, {0x12, 0xF6}), Frame(6, {0x12, 0xF6}));
    EXPECT_EQ(f.Carried(), 0);
    // A full block: room for exactly B - 4 bytes.
    EXPECT_EQ(Block(f, {1, 2, 3, 4, 5, 6, 0x7C, 8}), Frame(7, {1, 2, 3, 4, 5, 6, 0x7C}));
    EXPECT_EQ(f.Carried(), 1);
}

TEST(PacketFramer, SequenceNumbersAndFailures) {
    tPacketFramer f(8);
    for (int i = 0; i < 299; ++i) EXPECT_TRUE(Block(f, {0x0C}, false).empty());
    EXPECT_EQ(f.Failures(), 299);
    Block(f, {}, false);
    EXPECT_EQ(f.Failures(), 300);
    // A failed block uses up its number; a good one resets the count.
    EXPECT_EQ(f.Sequence(), 300 % 256);
    EXPECT_EQ(Block(f, {0x0C}), Frame(300 % 256, {0x0C}, 8));
    EXPECT_EQ(f.Failures(), 0);
    // A wait ended by a stop gives its block back without using up a number.
    f.Begin();
    f.Abandon();
    EXPECT_EQ(f.Sequence(), 301 % 256);
    while (f.Sequence() != 255) Block(f, {0x0C});
    EXPECT_EQ(Block(f, {0x0C})[1], 255);
    EXPECT_EQ(Block(f, {0x0C})[1], 0);
    // A failed read keeps the incomplete value it had carried.
    Block(f, {0x12});
    EXPECT_TRUE(Block(f, {}, false).empty());
    EXPECT_EQ(Block(f, {0x3C}), Frame(3, {0x12, 0x3C}, 8));
}

TEST(PacketFramer, ARunTooLongToCarryIsDroppedUpToItsEnd) {
    TestFolder folder;
    TestLog log(folder);
    tPacketFramer f(400);
    const Bytes broken(300, 0x11);
    EXPECT_EQ(Block(f, broken), Frame(0, {}, 400));
    EXPECT_EQ(f.Carried(), 0);
    // The rest of the broken run, through its terminator, goes too; the next value is whole.
    EXPECT_EQ(Block(f, {0x11, 0x11, 0x3C, 0x12, 0x3C, 0x45}), Frame(1, {0x12, 0x3C}, 400));
    EXPECT_EQ(f.Carried(), 1);
    // Exactly the longest carry still travels.
    Bytes longest(254, 0x11);
    EXPECT_EQ(Block(f, longest), Frame(2, {}, 400));
    EXPECT_EQ(f.Carried(), 255);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Value without end: 300 bytes dropped")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Value without end: 3 more bytes dropped")));

    // The smallest block carries nothing: an incomplete value there is dropped, never overflows.
    tPacketFramer small(tPacketFramer::MIN_BLOCK_SIZE);
    EXPECT_EQ(small.Room(), 1);
    EXPECT_EQ(Block(small, {0x12}), Frame(0, {}, 5));
    EXPECT_EQ(small.Room(), 1);
    EXPECT_EQ(Block(small, {0x3C}), Frame(1, {0xF4}, 5));  // only the end of the dropped value came
    EXPECT_EQ(Block(small, {0x0C}), Frame(2, {0x0C}, 5));
}

TEST(PacketFramer, MeasureLogEntries) {
    TestFolder folder;
    TestLog log(folder);
    tPacketFramer f(12);
    Block(f, {0x12, 0x3C, 0x4A});  // no dump without LOG_MEASURE
    EXPECT_FALSE(log.Text().contains(QStringLiteral("transfer_size")));
    tAppParams::GetInstance().SetArguments({QStringLiteral("-LOG"), QStringLiteral("-log_measure")});
    Block(f, {0xBC, 0x51});
    Block(f, {}, false);
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(
        QStringLiteral("\r\ntransfer_size=2\r\nfooter_size=1\r\nsize=12\r\n0x4A 0xBC 0x51 \r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("_footer_size=1\r\n0x51\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ReadTimeout"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Invalid data recv :")));
}

TEST(MeasureSizes, BlockSizesAndHubPacketSizes) {
    EXPECT_EQ(tMeasureThread::DirectBlockSize(38400, 100), 403);
    EXPECT_EQ(tMeasureThread::DirectBlockSize(115200, 100), 1209);
    EXPECT_EQ(tMeasureThread::DirectBlockSize(921600, 25), 38707);
    EXPECT_EQ(tMeasureThread::DirectBlockSize(100, 100), 1);

    struct Case {
        std::string reply;
        int size;
    };
    const Case cases[] = {
        {"PACKET_SIZE=512", 512},      {"\r\n  PACKET_SIZE=256\t", 256},
        {"xACKET_SIZE=64", 64},         // the first character is not looked at
        {"PACKET_SIZE=abc", 0},         // not a number
        {" ERROR PACKET_SIZE=512", 0},  // not at the second character
        {"PACKET_SIZE=", 0},           {"PACKET_SIZE=-5", 0},
        {"PACKET_SIZE=2", 0},       // no room for a frame
        {"PACKET_SIZE=100000", 0},  // more than the link brings within a read
        {"PACKET_SIZE=65536", 65536},
    };
    for (const Case& c : cases) {
        QByteArray reply = QByteArray::fromStdString(c.reply);
        reply.append(39 - reply.size(), ' ');
        EXPECT_EQ(tMeasureThread::HubPacketSize(reply), c.size) << c.reply;
    }
}

namespace {
// Sees the WM_LAB_ messages that reach the application object, as the main window's hub will.
class MessageWatcher : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == tLabMessageEvent::EventType()) {
            auto* m = static_cast<tLabMessageEvent*>(e);
            seen.push_back({m->Message, m->WParam, m->LParam});
        }
        return false;
    }
    std::vector<std::array<qintptr, 3>> seen;
};
}  // namespace

TEST(MessagePoster, ThreadsPostToTheApplicationObject) {
    MessageWatcher watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
    std::thread poster([] {
        PostLabMessage(WM_LAB_PACKET_READY, 4097, 0);
        PostLabMessage(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_DATA, 0);
    });
    poster.join();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::instance()->removeEventFilter(&watcher);
    const std::vector<std::array<qintptr, 3>> expected = {{0x8066, 4097, 0}, {0x8065, 2, 0}};
    EXPECT_EQ(watcher.seen, expected);
    EXPECT_EQ(WM_LAB_SEND_ERROR, 0x8064u);
    EXPECT_EQ(WM_LAB_WINDOW_CLOSED, 0x81F4u);
    EXPECT_EQ(WM_LAB_FORCED_STOP, 0x83EBu);
}

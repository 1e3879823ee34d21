// The block transfer: blocks of at most 56 bytes that never span records, the closing block at
// address -1, the progress texts, and the question on a refused block.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "Dialogs.h"
#include "Exceptions.h"
#include "tFirmwareTransfer.h"

namespace {

// One block as the device got it. The defaulted equality lets a test compare whole vectors of
// blocks, progress text included.
struct Block {
    int address;
    int size;
    QString progress;
    bool operator==(const Block&) const = default;
};

// gtest finds this operator through the argument's namespace, so a failed comparison prints
// address, size and text instead of raw memory. The address comes out in decimal.
std::ostream& operator<<(std::ostream& os, const Block& b) {
    return os << b.address << '/' << b.size << ' ' << b.progress.toStdString();
}

std::vector<uint8_t> Bytes(int n, int first = 0) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
    return v;
}

// Takes the blocks as a device does and notes the progress text each one was sent under; refuses
// the block numbered refuse (1 the first).
struct Receiver {
    QLabel text;
    QProgressBar bar;
    std::vector<Block> blocks;
    std::vector<QString> hex;
    // The count is at least 1 when it is compared with this, so 0 refuses no block.
    int refuse = 0;
    // The callback captures this object and the transfer gets pointers to its label and bar, so
    // the Receiver has to outlive the transfer.
    tFirmwareTransfer Transfer() {
        return tFirmwareTransfer(
            [this](int address, const QString& data, QString& reply) {
                // Two hex digits make one byte, hence the halved length. The label is read during
                // the call, so its text has to be set before the block goes out.
                blocks.push_back({address, static_cast<int>(data.size() / 2), text.text()});
                hex.push_back(data);
                // The question expected on a refusal shows this reply without its trailing blanks,
                // so they have to be trimmed on the way.
                reply = QStringLiteral("BOOT: Error #5   ");
                // The block is already noted at this point, so a refused one counts too.
                return static_cast<int>(blocks.size()) != refuse;
            },
            &text, &bar);
    }
};

}  // namespace

// 100 bytes split into 56 + 44, the second block at 0x1000 + 56 = 0x1038; 112 bytes give two full
// blocks and no empty third. The two 16-byte records adjoin and would fit one block together, yet
// go separately.
TEST(FirmwareTransfer, BlocksFollowTheRecordsInOrderAndEndAtMinusOne) {
    struct Case {
        const char* name;
        std::map<int, std::vector<uint8_t>> records;
        std::vector<Block> blocks;
    };
    const QString w = QStringLiteral("Запись по адресу 0x");
    const std::vector<Case> cases = {
        {"100 bytes at 0x1000",
         {{0x1000, Bytes(100)}},
         {{0x1000, 56, w + "001000, размер данных 56"},
          {0x1038, 44, w + "001038, размер данных 44"},
          {-1, 1, w + "FFFFFFFF, размер данных 1"}}},
        {"two records of 16 bytes",
         {{0x0800, Bytes(16)}, {0x0810, Bytes(16, 16)}},
         {{0x0800, 16, w + "000800, размер данных 16"},
          {0x0810, 16, w + "000810, размер данных 16"},
          {-1, 1, w + "FFFFFFFF, размер данных 1"}}},
        {"exactly two blocks",
         {{0x123456, Bytes(112)}},
         {{0x123456, 56, w + "123456, размер данных 56"},
          {0x12348E, 56, w + "12348E, размер данных 56"},
          {-1, 1, w + "FFFFFFFF, размер данных 1"}}},
    };
    for (const Case& c : cases) {
        FirmwareImage image;
        image.Records = c.records;
        for (const auto& [a, bytes] : c.records) image.ByteCount += static_cast<int>(bytes.size());
        Receiver r;
        // QProgressBar ignores values above its maximum, which is 100 unless set, and the 112-byte
        // image needs more.
        r.bar.setMaximum(image.ByteCount);
        r.Transfer().WriteImage(image);
        EXPECT_EQ(r.blocks, c.blocks) << c.name;
        EXPECT_EQ(r.hex.back(), QStringLiteral("00")) << c.name;
        EXPECT_EQ(r.bar.value(), image.ByteCount) << c.name;
    }
}

TEST(FirmwareTransfer, BytesGoAsUpperCaseHexInFileOrder) {
    Receiver r;
    r.Transfer().WriteFirmwareRecord({0x0A, 0xFF, 0x10, 0x00}, 4, 0x20);
    // A record written by itself brings no closing block; that one comes with WriteImage.
    ASSERT_EQ(r.hex.size(), 1u);
    EXPECT_EQ(r.hex[0], QStringLiteral("0AFF1000"));
}

TEST(FirmwareTransfer, ARefusedBlockAnsweredYesIsSkippedAndNoEndsTheTransfer) {
    FirmwareImage image;
    image.Records = {{0x0800, Bytes(16)}, {0x0810, Bytes(16)}, {0x0820, Bytes(16)}};
    {
        ScriptedAnswerer answers;
        answers.Answer(IDYES);
        Receiver r;
        r.refuse = 2;
        r.Transfer().WriteImage(image);
        // Three records, the refused one among them, and the closing block.
        EXPECT_EQ(r.blocks.size(), 4u);
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].text,
                  QStringLiteral("Запись по адресу 0x000810, размер данных 16 не удалась\r\n"
                                 "BOOT: Error #5\r\nПродолжить?"));
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_LAB_STYLE));
    }
    {
        ScriptedAnswerer answers;
        answers.Answer(IDNO);
        Receiver r;
        r.refuse = 2;
        try {
            r.Transfer().WriteImage(image);
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Загрузка прошивки не удалась."));
        }
        // Nothing after the refused block, and no closing block.
        ASSERT_EQ(r.blocks.size(), 2u);
        EXPECT_EQ(r.blocks.back().address, 0x0810);
    }
}

// S-record files read into the firmware image, and the image's C source dump.
#include <gtest/gtest.h>

#include <QFile>

#include "Exceptions.h"
#include "FirmwareImage.h"
#include "TestFolder.h"

namespace {

QString Fixture(const char* name) {
    return TestData(QStringLiteral("service/") + QString::fromLatin1(name));
}

// Reads into a new image each time and returns the exception's text. A file that reads without an
// exception gives "no error", so a missing exception fails the comparison instead of going
// unnoticed.
QString ReadError(const QString& path) {
    FirmwareImage image;
    try {
        ReadSRecordFile(path, image);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

}  // namespace

TEST(SRecordFile, BadFilesRaiseWithTheirLineNumbers) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"header_only.s19", "Файл S-record не содержит данных прошивки!\n"},
        // A comment and a blank line before the record count as lines 1 and 2.
        {"checksum.s19", "Ошибка контрольной суммы S-record в строке 3\n"},
        {"out_of_range.s19", "Адрес вне допустимого диапазона в строке 2\n"},
        {"parse.s19", "Ошибка разбора S-record в строке 2\n"},
        {"data.s19", "Ошибка разбора данных S-record в строке 2\n"},
        // A line of 600 characters is still one line, however it is read: the record stands on line 3.
        {"long_line.s19", "Ошибка контрольной суммы S-record в строке 3\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadError(Fixture(c.file)), QString::fromUtf8(c.message)) << c.file;
}

TEST(SRecordFile, MissingFileRaisesWithItsPath) {
    const QString path = Fixture("no_such_file.s19");
    // The path stands in the message in full, and the closing line feed is part of the compared
    // text.
    EXPECT_EQ(ReadError(path), QStringLiteral("Невозможно открыть файл прошивки ") + path + u'\n');
}

TEST(SRecordFile, ReadsRecordsOfEveryKindUpToTheEndRecord) {
    FirmwareImage image;
    ReadSRecordFile(Fixture("two_records.s19"), image);
    std::vector<uint8_t> first(16), second(16);
    for (int i = 0; i < 16; ++i) first[i] = static_cast<uint8_t>(i), second[i] = static_cast<uint8_t>(16 + i);
    // The record after S9 is not read.
    const std::map<int, std::vector<uint8_t>> expected{{0x0800, first}, {0x0810, second}};
    EXPECT_EQ(image.Records, expected);
    EXPECT_EQ(image.ByteCount, 32);
    EXPECT_EQ(image.LowestAddress, 0x0800u);
}

TEST(SRecordFile, RecordsForTheSameMemoryAreRefusedWithTheLineNumber) {
    // The line number is that of the later record, the one refused, whether it replaces the
    // earlier one, covers part of it or starts before it.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"replaced.s19", "S-record перекрывает предыдущую запись в строке 2\n"},
        {"overlap_partial.s19", "S-record перекрывает предыдущую запись в строке 2\n"},
        {"overlap_before.s19", "S-record перекрывает предыдущую запись в строке 2\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(Fixture(c.file)), QString::fromUtf8(c.message)) << c.file;

    // Records that only touch each other are read, every byte counted once.
    FirmwareImage image;
    ReadSRecordFile(Fixture("adjacent.s19"), image);
    // The first record ends at 0x0800 + 3 = 0x0803, exactly where the second begins. Equal end and
    // start must not count as an overlap; 3 + 2 bytes give 5.
    const std::map<int, std::vector<uint8_t>> expected{{0x0800, {1, 2, 3}}, {0x0803, {7, 8}}};
    EXPECT_EQ(image.Records, expected);
    EXPECT_EQ(image.ByteCount, 5);
}

TEST(SRecordFile, AFailedReadLeavesNoDataOfAnEarlierFile) {
    FirmwareImage image;
    ReadSRecordFile(Fixture("two_records.s19"), image);
    // The same image is used again on purpose: the failed read must clear the earlier records, not
    // leave them to be taken for the new file's data.
    EXPECT_THROW(ReadSRecordFile(Fixture("header_only.s19"), image), Exception);
    EXPECT_TRUE(image.Records.empty());
    // With no records the lowest address stands at the limit, so any real address would be lower.
    EXPECT_EQ(image.LowestAddress, FirmwareImage::kAddressLimit);
}

TEST(FirmwareDump, TwentyFiveBytesMakeTwoFullLinesAndOneWithoutItsComma) {
    FirmwareImage image;
    ReadSRecordFile(Fixture("dump25.s19"), image);
    QFile expected(Fixture("dump25.inc"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so the line ends are compared byte for byte
    // too. Lines hold 12 bytes, so 25 bytes split into 12, 12 and 1.
    EXPECT_EQ(FirmwareDump(image), expected.readAll());

    TestFolder folder;
    WriteFirmwareDump(image, folder.Path(QStringLiteral("firmware.inc")));
    // The written file must hold the same bytes as the dump in memory.
    EXPECT_EQ(folder.Read(QStringLiteral("firmware.inc")), FirmwareDump(image));
}

TEST(FirmwareDump, AWholeNumberOfLinesKeepsTheLastComma) {
    FirmwareImage image;
    // The image is filled by hand, so the lowest address and the byte count have to be set to
    // agree with the record.
    image.LowestAddress = 0x20;
    image.Records[0x20] = std::vector<uint8_t>(12, 0xAB);
    image.ByteCount = 12;
    // Twelve bytes fill one line exactly, and its last comma stays, which a C initialiser list
    // allows. The address is padded to four hex digits: 0x20 becomes 0x0020.
    EXPECT_EQ(FirmwareDump(image), QByteArray("static DWORD Addr = 0x0020;\r\nstatic BYTE Data[] = {\r\n") +
                                       QByteArray(" 0xAB,").repeated(12) + "\r\n};\r\n");
}

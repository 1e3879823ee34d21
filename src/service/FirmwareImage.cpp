#include "FirmwareImage.h"

#include <QFile>
#include <iterator>

#include "Exceptions.h"
#include "StringTable.h"
#include "TextFile.h"

namespace {

// One read of a text line, as the C library reads it: up to the line end or 511 characters.
constexpr qsizetype kMaxRead = 511;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads `digits` hex digits at pos into value; false when they are not all there.
bool ReadHex(const QByteArray& line, qsizetype& pos, int digits, uint32_t& value) {
    if (pos + digits > line.size()) return false;
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = HexDigit(line[pos + i]);
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    pos += digits;
    value = v;
    return true;
}

[[noreturn]] void Fail(const char* format, int line) {
    // The format is a string table entry: its text in the interface language is told.
    throw Exception(
        ActiveStrOf(QString::fromUtf8(format)).replace(QLatin1String("%d"), QString::number(line)));
}

struct Read {
    int line;  // the number of the file's line the read comes from, counted from 1
    QByteArray text;
};

// The lines of the file as successive reads of at most kMaxRead characters each; the reads of one
// long line all carry that line's number.
std::vector<Read> Reads(const QByteArray& text) {
    std::vector<Read> reads;
    qsizetype pos = 0;
    int line = 1;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        qsizetype length = end < 0 ? text.size() - pos : end - pos + 1;
        length = std::min(length, kMaxRead);
        QByteArray read = text.mid(pos, length);
        pos += length;
        const bool lineEnds = read.endsWith('\n');
        if (lineEnds) read.chop(1);
        if (read.endsWith('\r')) read.chop(1);
        reads.push_back({line, read});
        if (lineEnds) ++line;
    }
    return reads;
}

}  // namespace

void FirmwareImage::Clear() {
    LowestAddress = kAddressLimit;
    ByteCount = 0;
    Records.clear();
}

FirmwareImage& TheFirmwareImage() {
    static FirmwareImage image;
    return image;
}

void ReadSRecordFile(const QString& path, FirmwareImage& image) {
    image.Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(LoadStr(6196).arg(path));
    const std::vector<Read> reads = Reads(file.readAll());
    file.close();

    for (const Read& read : reads) {
        const int number = read.line;
        const QByteArray& line = read.text;
        if (line.size() < 2 || line[0] != 'S') continue;
        const char type = line[1];
        if (type == '7' || type == '8' || type == '9') break;
        if (type < '1' || type > '3') continue;
        const int addressDigits = (type - '1' + 2) * 2;

        qsizetype pos = 2;
        uint32_t count = 0;
        uint32_t address = 0;
        if (!ReadHex(line, pos, 2, count) || !ReadHex(line, pos, addressDigits, address) || count >= 256)
            Fail("Ошибка разбора S-record в строке %d\n", number);
        if (address >= FirmwareImage::kAddressLimit)
            Fail("Адрес вне допустимого диапазона в строке %d\n", number);

        uint32_t sum = count + (address >> 24 & 0xFF) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) +
                       (address & 0xFF);
        const int dataBytes = static_cast<int>(count) - addressDigits / 2 - 1;
        std::vector<uint8_t> record;
        for (int i = 0; i < dataBytes; ++i) {
            uint32_t byte = 0;
            if (!ReadHex(line, pos, 2, byte)) Fail("Ошибка разбора данных S-record в строке %d\n", number);
            record.push_back(static_cast<uint8_t>(byte));
            sum += byte;
        }
        uint32_t checksum = 0;
        if (!ReadHex(line, pos, 2, checksum) || ((sum + checksum) & 0xFF) != 0xFF)
            Fail("Ошибка контрольной суммы S-record в строке %d\n", number);
        // Two records for the same memory would leave it to the order of the file which bytes the
        // device gets; such a file is refused.
        const int start = static_cast<int>(address);
        const int end = start + static_cast<int>(record.size());
        auto next = image.Records.lower_bound(start);
        const bool overlapsNext = next != image.Records.end() && (next->first == start || next->first < end);
        bool overlapsPrevious = false;
        if (next != image.Records.begin()) {
            const auto previous = std::prev(next);
            overlapsPrevious = previous->first + static_cast<int>(previous->second.size()) > start;
        }
        if (overlapsNext || overlapsPrevious)
            Fail("S-record перекрывает предыдущую запись в строке %d\n", number);
        image.ByteCount += static_cast<int>(record.size());
        if (!record.empty()) image.LowestAddress = std::min(image.LowestAddress, address);
        image.Records.emplace(start, std::move(record));
    }
    if (image.ByteCount == 0) throw Exception(LoadStr(6197));
}

QByteArray FirmwareDump(const FirmwareImage& image) {
    QByteArray out = "static DWORD Addr = 0x" +
                     QByteArray::number(image.LowestAddress, 16).toUpper().rightJustified(4, '0') + ";\r\n";
    out += "static BYTE Data[] = {\r\n";
    QByteArray line;
    for (const auto& [address, bytes] : image.Records) {
        for (uint8_t b : bytes) {
            line += " 0x" + QByteArray::number(b, 16).toUpper().rightJustified(2, '0') + ',';
            if (line.size() > 70) {
                out += line + "\r\n";
                line.clear();
            }
        }
    }
    if (!line.isEmpty()) {
        line.chop(1);
        out += line + "\r\n";
    }
    out += "};\r\n";
    return out;
}

void WriteFirmwareDump(const FirmwareImage& image, const QString& fileName) {
    textfile::WriteBytes(fileName, FirmwareDump(image));
}

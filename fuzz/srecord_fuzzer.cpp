// Fuzz target of the S-record reader: the input is a firmware file, read into an image and dumped as
// C source. Besides the sanitizers' findings it checks that a refused file raises only the program's
// own exception and that an accepted one holds data inside the address range, counted as read.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "Exceptions.h"
#include "FirmwareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes files: one file in a folder of the run's own, rewritten for every input.
    static QTemporaryDir dir;
    static const QString fileName = dir.filePath(QStringLiteral("firmware.s19"));
    {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FirmwareImage image;
    try {
        ReadSRecordFile(fileName, image);
    } catch (const Exception&) {
        return 0;
    }
    if (image.ByteCount <= 0) std::abort();
    long long held = 0;
    for (const auto& [address, bytes] : image.Records) {
        if (address < 0 || uint32_t(address) >= FirmwareImage::kAddressLimit) std::abort();
        if (!bytes.empty() && uint32_t(address) < image.LowestAddress) std::abort();
        held += static_cast<long long>(bytes.size());
    }
    if (held > image.ByteCount) std::abort();
    const QByteArray dump = FirmwareDump(image);
    if (!dump.startsWith("static DWORD Addr = 0x") || !dump.endsWith("};\r\n")) std::abort();
    return 0;
}

#pragma once
// Writes a firmware image into a device block by block: each record in blocks of at most 56 bytes
// (a block never spans two records), then one byte 0x00 at address -1 that tells the device the
// image is complete. The progress panel shows every block's address and size; a block the device
// refuses is offered for skipping, and declining ends the transfer with the failure of the whole update.
#include <QString>
#include <functional>
#include <vector>

#include "FirmwareImage.h"

class QLabel;
class QProgressBar;
class tDevice;

class tFirmwareTransfer {
public:
    // Sends one block (its bytes as upper-case hex text); false with the device's reply on refusal.
    using BlockWriter = std::function<bool(int address, const QString& hexData, QString& reply)>;

    static constexpr int kBlockBytes = 56;

    // text and bar may be null; the writer is the device's BOOT request unless given.
    tFirmwareTransfer(tDevice* device, QLabel* text, QProgressBar* bar);
    tFirmwareTransfer(BlockWriter writer, QLabel* text, QProgressBar* bar);

    // Every record in address order, then the closing block.
    void WriteImage(const FirmwareImage& image);
    // count bytes of data from address on.
    void WriteFirmwareRecord(const std::vector<uint8_t>& data, unsigned count, int address);

    // "Запись по адресу 0x0008A0, размер данных 56": the address as 32 bits, at least six digits.
    static QString ProgressText(int address, int size);

private:
    void SendBlock(const QString& hex, int address);

    BlockWriter writer_;
    QLabel* text_;
    QProgressBar* bar_;
};

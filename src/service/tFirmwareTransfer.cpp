/*
 * Cuts image records into blocks of hex text and hands them one at a time to the writer, updating
 * the label and bar before each write. A refused block raises a question: yes carries on with the
 * next block, while no throws out of the whole loop. The closing block is then never sent.
 */
#include "tFirmwareTransfer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"
#include "Utils.h"

tFirmwareTransfer::tFirmwareTransfer(tDevice* device, QLabel* text, QProgressBar* bar)
    : tFirmwareTransfer([device](int address, const QString& hex,
                                 QString& reply) { return device->WriteFirmwareBlock(address, hex, reply); },
                        text, bar) {}

tFirmwareTransfer::tFirmwareTransfer(BlockWriter writer, QLabel* text, QProgressBar* bar)
    : writer_(std::move(writer)), text_(text), bar_(bar) {}

QString tFirmwareTransfer::ProgressText(int address, int size) {
    return LoadStrFmt(15013, {IntToHex(static_cast<uint32_t>(address), 6), QString::number(size)});
}

void tFirmwareTransfer::WriteImage(const FirmwareImage& image) {
    for (const auto& [address, bytes] : image.Records)
        WriteFirmwareRecord(bytes, static_cast<unsigned>(bytes.size()), address);
    WriteFirmwareRecord({0x00}, 1, -1);
}

void tFirmwareTransfer::WriteFirmwareRecord(const std::vector<uint8_t>& data, unsigned count, int address) {
    QString hex;
    // The cap keeps a count larger than the data from reading past its end.
    const unsigned n = std::min<unsigned>(count, static_cast<unsigned>(data.size()));
    for (unsigned i = 0; i < n; ++i) {
        hex += IntToHex(data[i], 2);
        // The progress panel repaints and the user's input is taken while the bytes are prepared.
        QCoreApplication::processEvents();
        // Two hex digits a byte: a 130-byte record at 0x100 goes out as 56 bytes at 0x100, 56 at
        // 0x138 and, after the loop, 18 at 0x170.
        if (hex.size() == kBlockBytes * 2) {
            SendBlock(hex, address);
            hex.clear();
            address += kBlockBytes;
        }
    }
    if (!hex.isEmpty()) SendBlock(hex, address);
}

void tFirmwareTransfer::SendBlock(const QString& hex, int address) {
    const int size = static_cast<int>(hex.size() / 2);
    const QString progress = ProgressText(address, size);
    if (text_) text_->setText(progress);
    if (bar_) {
        // A new bar stands below its minimum; the closing block goes past the image's byte count.
        const int done = std::max(bar_->value(), bar_->minimum());
        // QProgressBar ignores a value above its maximum, so without the cap the bar could stop
        // short.
        bar_->setValue(std::min(done + size, bar_->maximum()));
    }
    QString reply;
    if (writer_(address, hex, reply)) return;
    const QString question = LoadStrFmt(15014, {progress, TrimReply(reply)});
    // A skipped block returns like a written one and stays counted on the bar.
    if (MessageBox(question, LoadStr(20001), MB_YESNO | MB_LAB_STYLE) != IDYES)
        throw Exception(LoadStr(15015));
}

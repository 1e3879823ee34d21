#pragma once
// A firmware image read from a Motorola S-record file: the data records by start address, ascending,
// each with its bytes in file order. One image serves the whole program; every file read replaces it.
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

struct FirmwareImage {
    // Addresses at or above this are outside the devices' memory; also the start value of the lowest
    // address before a read.
    static constexpr uint32_t kAddressLimit = 0x40000000;

    uint32_t LowestAddress = kAddressLimit;
    // Data bytes read.
    int ByteCount = 0;
    std::map<int, std::vector<uint8_t>> Records;

    void Clear();
};

// The program-wide image.
FirmwareImage& TheFirmwareImage();

// Reads an S-record file into image (emptied first). Lines not beginning with 'S' and the S0, S4-S6
// records are skipped; S1-S3 are data records; S7-S9 end the data. Raises with the line number of a
// malformed record, an address out of range, a checksum error or a record that overlaps an earlier
// one, and when no data byte was read.
void ReadSRecordFile(const QString& path, FirmwareImage& image);

// The image as C source: its lowest address and every data byte of its records in address order,
// twelve to a line, CR LF line ends.
QByteArray FirmwareDump(const FirmwareImage& image);
// Writes the dump into the file, replacing it; raises when it cannot be written.
void WriteFirmwareDump(const FirmwareImage& image, const QString& fileName);

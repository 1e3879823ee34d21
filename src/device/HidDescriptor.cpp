/*
 * Walks the items of a report descriptor once and adds up the bits of each report, separately for
 * input, output and feature reports. Global items set the size, count and report id that the
 * following main items use; the longest report of each kind then gives its length in bytes.
 */
#include "HidDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Item types and the tags this parser needs.
enum : uint8_t { TYPE_MAIN = 0, TYPE_GLOBAL = 1, TYPE_LOCAL = 2 };
enum : uint8_t { MAIN_INPUT = 0x8, MAIN_OUTPUT = 0x9, MAIN_FEATURE = 0xB };
enum : uint8_t {
    GLOBAL_REPORT_SIZE = 0x7,
    GLOBAL_REPORT_ID = 0x8,
    GLOBAL_REPORT_COUNT = 0x9,
    GLOBAL_PUSH = 0xA,
    GLOBAL_POP = 0xB
};

struct Globals {
    uint32_t ReportSize = 0;
    uint32_t ReportCount = 0;
    uint32_t ReportId = 0;
};

// The longest report of one kind in bytes with its number byte; -1 when it is beyond any USB report.
int Bytes(const std::map<uint32_t, uint64_t>& bitsById) {
    // A kind without any main item gives 0 rather than 1, so a missing report is not taken for one
    // that holds only its number byte.
    if (bitsById.empty()) return 0;
    uint64_t most = 0;
    for (const auto& [id, bits] : bitsById) most = std::max(most, bits);
    // Rounds up to whole bytes and adds the number byte: 512 bits give 64 + 1 = 65, and 9 bits
    // give 2 + 1 = 3.
    const uint64_t bytes = (most + 7) / 8 + 1;
    return bytes > 65536 ? -1 : static_cast<int>(bytes);
}

}  // namespace

bool ParseHidReportDescriptor(const uint8_t* d, size_t size, tHidReportLengths& lengths) {
    // Cleared before parsing; after a false return it may be partly filled and must not be used.
    lengths = tHidReportLengths{};
    Globals g;
    std::vector<Globals> stack;
    std::map<uint32_t, uint64_t> input, output, feature;
    size_t at = 0;
    while (at < size) {
        const uint8_t prefix = d[at];
        if (prefix == 0xFE) {  // long item: size, tag, data; carries nothing the lengths need
            if (at + 3 > size) return false;
            const size_t skip = 3 + d[at + 1];
            if (at + skip > size) return false;
            at += skip;
            continue;
        }
        const size_t dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (at + 1 + dataSize > size) return false;
        uint32_t value = 0;
        // Item data is little-endian: the bytes 00 01 give 256.
        for (size_t i = 0; i < dataSize; ++i) value |= static_cast<uint32_t>(d[at + 1 + i]) << (8 * i);
        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        at += 1 + dataSize;
        if (type == TYPE_GLOBAL) {
            switch (tag) {
                case GLOBAL_REPORT_SIZE:
                    g.ReportSize = value;
                    break;
                case GLOBAL_REPORT_COUNT:
                    g.ReportCount = value;
                    break;
                case GLOBAL_REPORT_ID:
                    // Refusing 0 keeps key 0 of the maps for main items that come before any
                    // report id.
                    if (value == 0 || value > 255) return false;
                    g.ReportId = value;
                    lengths.NumberedReports = true;
                    break;
                case GLOBAL_PUSH:
                    stack.push_back(g);
                    break;
                case GLOBAL_POP:
                    if (stack.empty()) return false;
                    g = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;
            }
        } else if (type == TYPE_MAIN) {
            // Widened first, as the product of two 32-bit values from the descriptor can exceed 32
            // bits.
            const uint64_t bits = static_cast<uint64_t>(g.ReportSize) * g.ReportCount;
            if (tag == MAIN_INPUT)
                input[g.ReportId] += bits;
            else if (tag == MAIN_OUTPUT)
                output[g.ReportId] += bits;
            else if (tag == MAIN_FEATURE)
                feature[g.ReportId] += bits;
        }
    }
    lengths.Input = Bytes(input);
    lengths.Output = Bytes(output);
    lengths.Feature = Bytes(feature);
    return lengths.Input >= 0 && lengths.Output >= 0 && lengths.Feature >= 0;
}

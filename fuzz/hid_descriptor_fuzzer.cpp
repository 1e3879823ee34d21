// Fuzz target of the HID report descriptor parser. Input: the descriptor as a device hands it over.
// Besides the sanitizers' findings it checks that accepted lengths lie within what one USB report can
// carry, that a parse is repeatable, and that an End Collection item after a whole descriptor changes
// nothing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "HidDescriptor.h"

namespace {
bool Same(const tHidReportLengths& a, const tHidReportLengths& b) {
    return a.Input == b.Input && a.Output == b.Output && a.Feature == b.Feature &&
           a.NumberedReports == b.NumberedReports;
}
bool InRange(int length) {
    return length >= 0 && length <= 65536;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tHidReportLengths lengths;
    const bool ok = ParseHidReportDescriptor(data, size, lengths);
    tHidReportLengths again;
    if (ParseHidReportDescriptor(data, size, again) != ok || !Same(lengths, again)) std::abort();
    if (!ok) return 0;
    if (!InRange(lengths.Input) || !InRange(lengths.Output) || !InRange(lengths.Feature)) std::abort();
    std::vector<uint8_t> closed(data, data + size);
    closed.push_back(0xC0);
    tHidReportLengths longer;
    if (!ParseHidReportDescriptor(closed.data(), closed.size(), longer) || !Same(lengths, longer))
        std::abort();
    return 0;
}

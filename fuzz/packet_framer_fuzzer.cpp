// Fuzz target of the direct-protocol packet framer. Input: the first byte picks the block size; then
// each block is two header bytes (bit 7: the read failed, bit 6: a stop abandons the block, the other
// 14 bits: how many bytes follow, of which the read brings what fits) and those bytes. Besides the
// sanitizers' findings it checks the frame of every packet, the running sequence number, that packet
// data ends at a value terminator, and that the packets carry only bytes the reads brought, in order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PacketFramer.h"

namespace {
constexpr uint8_t FILLER = 0xF7;
constexpr uint8_t EMPTY = 0xF4;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int blockSize = tPacketFramer::MIN_BLOCK_SIZE + data[0] * 2;
    size_t at = 1;
    tPacketFramer framer(blockSize);
    std::vector<uint8_t> fed;  // every byte the reads brought, without the ones a packet never shows
    size_t matched = 0;        // how far the packets' bytes have been found in fed, in order
    uint8_t sequence = 0;
    while (at + 2 <= size) {
        const uint8_t header = data[at];
        const bool failed = header & 0x80;
        const bool stopped = header & 0x40;
        const size_t wanted = static_cast<size_t>((header & 0x3F) << 8 | data[at + 1]);
        at += 2;
        framer.Begin();
        const int room = framer.Room();
        if (room < 1 || framer.Carried() > tPacketFramer::MAX_CARRY) std::abort();
        if (stopped) {
            framer.Abandon();
            if (framer.Sequence() != sequence) std::abort();
            continue;
        }
        // The block's bytes are all consumed from the input; the read brings what fits.
        const size_t given = std::min(wanted, size - at);
        const size_t n = std::min(given, static_cast<size_t>(room));
        uint8_t* into = framer.ReadPointer();
        for (size_t i = 0; i < n; ++i) {
            // Filler inside the data would make the data's end unknowable to this check.
            const uint8_t b = data[at + i] == FILLER ? FILLER + 1 : data[at + i];
            into[i] = b;
            if (b != EMPTY) fed.push_back(b);
        }
        at += given;
        tPacket packet = framer.Finish(static_cast<int>(n), !failed);
        ++sequence;
        if (framer.Sequence() != sequence) std::abort();
        if (failed != (packet.Data == nullptr)) std::abort();
        if (!packet.Data) continue;
        const uint8_t* p = packet.Data;
        if (packet.Size != blockSize || p[0] != 0xFE || p[1] != static_cast<uint8_t>(sequence - 1) ||
            p[2] != 0xF0 || p[blockSize - 1] != 0xFF)
            std::abort();
        int last = blockSize - 2;
        while (last > 2 && p[last] == FILLER) --last;
        // Data may be empty: an incomplete value is carried, a broken run dropped.
        if (last > 2 && !tPacketFramer::IsTerminator(p[last])) std::abort();
        for (int i = 3; i <= last; ++i) {
            if (p[i] == EMPTY) continue;
            while (matched < fed.size() && fed[matched] != p[i]) ++matched;
            if (matched == fed.size()) std::abort();
            ++matched;
        }
        delete[] packet.Data;
    }
    return 0;
}

#pragma once
// The frame a measurement thread builds around the bytes of a directly attached sensor, one block of
// size B at a time:
//   FE, sequence, F0 (port 0), carried bytes, new bytes, F7 filler, FF
// Each packet's data ends at a value terminator; an incomplete value at the end of a block is carried
// unchanged to the start of the next one. A block that brought nothing holds the single byte F4.
#include <cstdint>

#include "DeviceTypes.h"

class tPacketFramer {
public:
    // The smallest block: the frame's four bytes and room for one new byte.
    static constexpr int MIN_BLOCK_SIZE = 5;
    // The carried count travels in one byte.
    static constexpr int MAX_CARRY = 255;

    explicit tPacketFramer(int blockSize);
    ~tPacketFramer();
    tPacketFramer(const tPacketFramer&) = delete;
    tPacketFramer& operator=(const tPacketFramer&) = delete;

    // A byte that ends a value: bits 2 and 3 set, or 0xF0 and above.
    static bool IsTerminator(uint8_t b) { return (b & 0x0C) == 0x0C || b >= 0xF0; }

    // Starts the next block: the frame and the carried bytes are in place; the new bytes go to
    // ReadPointer(), at most Room() of them.
    void Begin();
    uint8_t* ReadPointer() const { return block_ + 3 + carried_; }
    int Room() const { return size_ - 4 - carried_; }
    // Ends the block with the bytes the read brought. A good read gives the packet to queue; a failed
    // one frees the block and gives a null packet. Either way the sequence number moves on.
    tPacket Finish(int read, bool ok);
    // Frees the block being built without using up its number (a wait ended by a stop).
    void Abandon();

    // Consecutive failed blocks; a good one resets the count.
    int Failures() const { return failures_; }
    uint8_t Sequence() const { return sequence_; }
    int Carried() const { return carried_; }

private:
    int DropBrokenRest(int read);

    int size_;
    int maxCarry_;
    uint8_t* block_ = nullptr;
    uint8_t carry_[1280];
    int carried_ = 0;
    uint8_t sequence_ = 0;
    int failures_ = 0;
    // A run without a value terminator was too long to carry: its rest is dropped up to the next one.
    bool dropping_ = false;
};

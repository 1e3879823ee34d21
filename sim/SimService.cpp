/*
 * Receives the firmware blocks sent to a simulated device and answers its FREQ requests.
 * SetServiceKey fills the ServiceConfig with which SimService is built. Boot parses a block,
 * numbers it by its place in blocks_, compares that number with refuseBlock, stores the block and,
 * if a record file is named, appends a line to it. Text that cannot be parsed is neither stored
 * nor counted.
 */
#include "SimService.h"

#include <cstdio>
#include <fstream>

namespace sim {
namespace {

// "12x" fails because used is 2 of 3 characters, yet out already holds 12, so callers must check
// the result first.
bool ToLongLong(const std::string& v, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(v, &used, 10);
        return used == v.size();
    } catch (...) {
        return false;
    }
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool SetServiceKey(ServiceConfig& config, const std::string& key, const std::string& value) {
    long long v = 0;
    // The comma makes the whole expression true after the assignment, so a stored 0 still counts
    // as accepted.
    if (key == "boot_refuse")
        return ToLongLong(value, v) && v >= 0 && (config.refuseBlock = static_cast<int>(v), true);
    if (key == "boot_record") return config.bootRecord = value, true;
    if (key == "device_freq")
        return ToLongLong(value, v) && v > 0 && (config.freq = static_cast<int>(v), true);
    return false;
}

bool SimService::Boot(const std::string& args) {
    const size_t blank = args.find(' ');
    if (blank == std::string::npos) return false;
    FirmwareBlock block;
    const std::string hex = args.substr(blank + 1);
    if (!ToLongLong(args.substr(0, blank), block.address) || hex.empty() || hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = Hex(hex[i]), lo = Hex(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        block.bytes.push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    // The block is not in blocks_ yet, hence the + 1: with refuseBlock 2 and one block stored, 1 +
    // 1 matches. Numbers start at 1, so 0 refuses none.
    block.refused = static_cast<int>(blocks_.size()) + 1 == config_.refuseBlock;
    blocks_.push_back(block);
    if (!config_.bootRecord.empty()) {
        std::ofstream record(config_.bootRecord, std::ios::app);
        record << block.address << ' ' << hex << (block.refused ? " refused" : "") << '\n';
    }
    return !block.refused;
}

bool SimService::Freq(const std::string& request, std::string& reply) {
    reply.clear();
    if (request == "FREQ=?") {
        reply = std::to_string(config_.freq);
        return true;
    }
    if (request.rfind("FREQ=", 0) != 0) return false;
    long long v = 0;
    // A bad value such as "FREQ=0" keeps the old setting, but the request still counts as handled.
    if (ToLongLong(request.substr(5), v) && v > 0) config_.freq = static_cast<int>(v);
    return true;
}

}  // namespace sim

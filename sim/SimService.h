#pragma once
// A simulated device's service side: the firmware blocks it receives ("BOOT <address> <hex>" on a
// hub, "B ..." on a directly attached sensor), one of which it can refuse, and the device's own
// sampling parameter read with "FREQ=?" and set with "FREQ=<n>" (no reply).
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct ServiceConfig {
    int refuseBlock = 0;     // the block (1 the first) the device refuses; 0 none
    std::string bootRecord;  // a file that receives every block as "<address> <hex>[ refused]"
    int freq = 10000;        // the device's own sampling parameter
};

// boot_refuse, boot_record, device_freq; key in lower case. False when the key is none of them or
// its value is bad.
bool SetServiceKey(ServiceConfig& config, const std::string& key, const std::string& value);

struct FirmwareBlock {
    long long address = 0;
    std::vector<unsigned char> bytes;
    bool refused = false;
};

class SimService {
public:
    explicit SimService(ServiceConfig config) : config_(std::move(config)) {}

    // The text after the request's word; false when the device refuses the block or cannot read it.
    bool Boot(const std::string& args);
    // Every block received, in order, the refused one included.
    const std::vector<FirmwareBlock>& Blocks() const { return blocks_; }

    // Answers "FREQ=?" and "FREQ=<n>": true when the request is one of them; reply holds the answer
    // to send (empty for a setting).
    bool Freq(const std::string& request, std::string& reply);

private:
    ServiceConfig config_;
    std::vector<FirmwareBlock> blocks_;
};

}  // namespace sim

#pragma once
// One simulated device as the program meets it on a link: a hub with sensors on ports 0-3 speaking the
// hub dialect, or a directly attached sensor speaking the direct dialect. Bytes go in with Input; what
// the device sends (replies and the sample stream due by the given time) comes out of Output. Not
// thread-safe: hosts guard it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SimConfig.h"
#include "SimSensor.h"
#include "SimService.h"
#include "SimTuning.h"

namespace sim {

class SimDevice {
public:
    explicit SimDevice(DeviceConfig config);

    const DeviceConfig& Config() const { return config_; }
    bool IsHub() const { return config_.hub; }
    // A hub holds carrier detect off, a directly attached sensor holds it on.
    bool CarrierDetect() const { return !config_.hub; }
    SimSensor* Sensor(int port);
    int PortCount() const { return static_cast<int>(ports_.size()); }

    void Input(const uint8_t* data, size_t size, uint64_t nowUs);
    void Input(const std::string& bytes, uint64_t nowUs) {
        Input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nowUs);
    }
    // Appends everything the device has sent by nowUs. The first `taken` bytes of out are read already:
    // they hold no room of the receive buffer.
    void Output(std::string& out, uint64_t nowUs, size_t taken = 0);
    // Appends only the replies not yet taken, without the stream (a report-based link sends a reply
    // in reports of its own).
    void TakeReplies(std::string& out) {
        out += pending_;
        pending_.clear();
    }
    // When the output grows next without further input (streaming), or UINT64_MAX.
    uint64_t NextOutputUs() const;

    bool Streaming() const { return streaming_; }
    // True once a vanishing device has gone: hosts then break the link.
    bool Vanished() const { return vanished_; }
    void SetFault(Fault fault) { config_.fault = fault; }
    Fault GetFault() const { return config_.fault; }
    // Requests the device has received, as text (NUL and CR LF endings removed), for tests.
    const std::vector<std::string>& Requests() const { return requests_; }
    // The firmware blocks received and the device's own parameter.
    SimService& Service() { return service_; }

private:
    void HubRequest(const std::string& request, uint64_t nowUs);
    void RelayWhileStreaming(const std::string& request);
    void DirectRequest(const std::string& request, uint64_t nowUs);
    void Send(std::string bytes);
    // Spoils bytes as the device's fault says; false when they are not sent at all.
    bool ApplyFault(std::string& bytes, bool shorten);
    void StartStream(uint8_t mask, uint64_t nowUs, bool once);
    void StopStream();
    // The samples of a sensor due by untilUs, or the fault's marker byte in place of each; returns how
    // many.
    size_t TakeSamples(SimSensor& sensor, uint64_t untilUs, std::string& out);
    std::string HubPacket();
    void Stream(std::string& out, uint64_t nowUs, size_t taken);

    DeviceConfig config_;
    std::vector<std::unique_ptr<SimSensor>> ports_;  // by port (hub) or one (direct)
    std::string input_;
    std::string pending_;  // replies not yet taken
    std::vector<std::string> requests_;
    bool streaming_ = false;
    bool once_ = false;
    bool vanished_ = false;
    uint8_t mask_ = 0;
    uint64_t startUs_ = 0;
    uint64_t packets_ = 0;
    uint8_t sequence_ = 0;
    std::vector<std::string> portData_;  // hub: sampled values not yet packed, per port
    uint32_t noise_ = 12345;
    SimTuning tuning_;  // a direct sensor's tuning after "TUNING"
    SimService service_;
};

}  // namespace sim

#pragma once
// One simulated sensor: its identification, the commands a window relays to it, and its sample
// stream. New commands are added with AddCommand (calibration tables, firmware blocks, parameters).
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "SimConfig.h"

namespace sim {

struct SimModel;

class SimSensor {
public:
    // How a relayed reply is framed: nothing, one byte, a 39-byte text, or a length and that many bytes;
    // or the command is rejected with the status byte in data (the hub relays it as an error text).
    struct Reply {
        enum Kind { None, Byte, Text, Variable, Rejected } kind = None;
        std::string data;
    };
    // name: the whole command ("MIN_FREQ=?") or its head ("FREQ", the text before '=' or ' ');
    // arg: the text after the head's '=' or ' ' (empty for whole-command entries).
    using Handler = std::function<Reply(SimSensor& sensor, const std::string& arg)>;

    explicit SimSensor(SensorConfig config);

    const SensorConfig& Config() const { return config_; }
    SensorConfig& Config() { return config_; }
    // "Model,Version,Date,Ports,Serial,Speed" for INFO and ID.
    std::string IdentText(char separator) const;

    void AddCommand(const std::string& name, Handler handler);
    Reply Command(const std::string& text);
    // The bytes that follow the relay's acknowledgement. A command with no reply data still sends its
    // zero length byte to a direct link; through a hub it sends nothing.
    static std::string Frame(const Reply& reply, bool direct);

    // Streaming: the samples due between the start and elapsedUs, encoded, as whole values; returns
    // how many.
    void StartStream();
    size_t TakeSamples(uint64_t elapsedUs, std::string& out);
    // Passes over the samples due by elapsedUs without making them (they were lost on the way).
    void SkipSamples(uint64_t elapsedUs);
    uint64_t NextSampleUs() const { return nextSample_ * static_cast<uint64_t>(config_.freq); }
    std::string Sample(uint64_t index) const;
    // The samples that have left the device (packed into a hub packet or sent on a direct link).
    uint64_t Sent() const { return sent_; }
    void CountSent(uint64_t n) { sent_ += n; }
    double Value(uint64_t index, int channel) const;

    // The state a sensor's model keeps (SimModelTable), made on first use.
    template <class T>
    T& ModelState() {
        if (!std::any_cast<T>(&modelState_)) modelState_ = T{};
        return *std::any_cast<T>(&modelState_);
    }
    template <class T>
    const T* ModelState() const {
        return std::any_cast<T>(&modelState_);
    }

private:
    SensorConfig config_;
    std::map<std::string, Handler> whole_;
    std::map<std::string, Handler> heads_;
    uint64_t nextSample_ = 0;
    uint64_t sent_ = 0;
    const SimModel* model_ = nullptr;
    std::any modelState_;

    double WaveValue(uint64_t index, int channel) const;
};

}  // namespace sim

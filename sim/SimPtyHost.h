#pragma once
// A simulated device behind a pseudo-terminal: the program opens SlavePath() as its serial port. A
// thread of the host answers requests and streams samples on the master side.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "SimDevice.h"

namespace sim {

class SimPtyHost {
public:
    // Raises std::runtime_error when no pseudo-terminal can be had.
    explicit SimPtyHost(DeviceConfig config);
    ~SimPtyHost();
    SimPtyHost(const SimPtyHost&) = delete;
    SimPtyHost& operator=(const SimPtyHost&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    // The tty name the program uses as the port's id ("pts/3").
    std::string DevID() const;
    bool CarrierDetect() const { return device_.CarrierDetect(); }
    void SetFault(Fault fault);
    // Another sensor takes the link: the directly attached sensor answers with this serial number.
    void SetSensorSerial(const std::string& serial);
    // The device disappears: the master side closes, and the port's reads and writes fail.
    void Vanish();
    std::vector<std::string> Requests();

private:
    void Run();

    SimDevice device_;
    std::mutex mutex_;
    int master_ = -1;
    int slave_ = -1;  // held open so the line keeps its settings between the program's opens
    int wake_[2] = {-1, -1};
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace sim

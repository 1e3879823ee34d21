#pragma once
// The replies a simulated model's command handler gives, and the device-file keys of its model.
#include <string>

#include "SimSensor.h"

namespace sim {

inline SimSensor::Reply Text(const std::string& s) {
    return {SimSensor::Reply::Text, s};
}
inline SimSensor::Reply Byte(char c) {
    return {SimSensor::Reply::Byte, std::string(1, c)};
}
inline SimSensor::Reply NoData() {
    return {SimSensor::Reply::None, {}};
}

// A device-file key of the sensor's model, or def when the file does not give it.
inline std::string ModelKey(const SimSensor& s, const char* key, const char* def) {
    const auto it = s.Config().modelKeys.find(key);
    return it == s.Config().modelKeys.end() ? std::string(def) : it->second;
}

}  // namespace sim

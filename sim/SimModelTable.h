#pragma once
// The simulated sensor models by their code (the device file's "model = F729"). A model adds its
// commands to every sensor of its code with SimSensor::AddCommand (after the common ones, so it may
// replace them), keeps its state in the sensor (SimSensor::ModelState), may shape the sensor's stream,
// and may read device-file keys of its own. Each group of models lives in a file of its own and is
// named once in the registration list of SimModelTable.cpp.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace sim {

class SimSensor;

struct SimModel {
    // Adds the model's commands to a new sensor of this model.
    std::function<void(SimSensor& sensor)> addCommands;
    // The value a channel sends at a sample index, given the value of the sensor's wave there; none:
    // the wave's value.
    std::function<double(const SimSensor& sensor, uint64_t index, int channel, double wave)> value;
    // The model's device-file keys, in lower case; their values are kept in SensorConfig::modelKeys.
    std::vector<std::string> keys;
};

class SimModelTable {
public:
    // The table with every group of the registration list.
    static const SimModelTable& Instance();

    // The model of each of the codes; a later entry for a code replaces an earlier one.
    void Add(std::initializer_list<const char*> codes, const SimModel& model);
    const SimModel* Find(const std::string& code) const;
    // Whether some model reads this device-file key (lower case).
    bool KnowsKey(const std::string& key) const;

private:
    std::vector<SimModel> models_;
    std::map<std::string, size_t> byCode_;
};

// The groups of models, one function per file.
void RegisterStreamModels(SimModelTable& table);
void RegisterOscilloscopeModels(SimModelTable& table);

}  // namespace sim

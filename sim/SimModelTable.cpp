/*
 * Builds one table of sensor models on first use, then looks a model up by its code or tells
 * whether a model reads a given device-file key.
 */
#include "SimModelTable.h"

#include <algorithm>

#include "SimCombinedModels.h"
#include "SimEnteredSettings.h"
#include "SimHubChannels.h"
#include "SimIonMeters.h"
#include "SimPositionModels.h"
#include "SimPressureModels.h"
#include "SimReadinessModels.h"

namespace sim {

const SimModelTable& SimModelTable::Instance() {
    // Built once, by the first caller; the order of the calls counts, as a code added again goes
    // to the later model.
    static const SimModelTable table = [] {
        SimModelTable t;
        // The registration list: a new group of models adds its line here.
        RegisterStreamModels(t);
        RegisterOscilloscopeModels(t);
        RegisterIonModels(t);
        RegisterHubChannelModels(t);
        RegisterPressureModels(t);
        RegisterEnteredSettingModels(t);
        RegisterReadinessModels(t);
        RegisterPositionModels(t);
        RegisterCombinedModels(t);
        return t;
    }();
    return table;
}

void SimModelTable::Add(std::initializer_list<const char*> codes, const SimModel& model) {
    // Codes map to positions, not pointers, since models_ may move its elements as it grows; the
    // codes of one call share a single copy.
    models_.push_back(model);
    for (const char* code : codes) byCode_[code] = models_.size() - 1;
}

const SimModel* SimModelTable::Find(const std::string& code) const {
    const auto it = byCode_.find(code);
    return it == byCode_.end() ? nullptr : &models_[it->second];
}

bool SimModelTable::KnowsKey(const std::string& key) const {
    return std::any_of(models_.begin(), models_.end(), [&](const SimModel& m) {
        return std::find(m.keys.begin(), m.keys.end(), key) != m.keys.end();
    });
}

}  // namespace sim

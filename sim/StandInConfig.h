#pragma once
// Where the stand-in libraries find the simulated devices: the file beside the library, else beside
// the executable.
#include <string>

#include "SimConfig.h"

namespace sim {
// The file's path for the library that holds the given symbol.
std::string StandInConfigPath(const void* symbolInLibrary);
// Loads it; a missing file gives no devices.
Config LoadStandInConfig(const void* symbolInLibrary);
}  // namespace sim

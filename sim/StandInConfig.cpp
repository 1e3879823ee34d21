#include "StandInConfig.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>

namespace sim {
namespace {
std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}
}  // namespace

std::string StandInConfigPath(const void* symbolInLibrary) {
    Dl_info info{};
    if (dladdr(symbolInLibrary, &info) && info.dli_fname) {
        std::string p = Folder(info.dli_fname) + "/" + CONFIG_FILE;
        if (Exists(p)) return p;
    }
    char exe[PATH_MAX] = {};
    // readlink adds no terminator, so the length it returns bounds the string.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Unlike the library's folder, this one is returned without checking that the file exists.
    if (n > 0) return Folder(std::string(exe, static_cast<size_t>(n))) + "/" + CONFIG_FILE;
    return CONFIG_FILE;
}

Config LoadStandInConfig(const void* symbolInLibrary) {
    Config cfg;
    std::vector<std::string> errors;
    const std::string path = StandInConfigPath(symbolInLibrary);
    if (LoadConfigFile(path, cfg, &errors))
        for (const std::string& e : errors) std::fprintf(stderr, "%s: %s\n", path.c_str(), e.c_str());
    return cfg;
}

}  // namespace sim

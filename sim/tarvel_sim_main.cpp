// tarvel-sim: serves the simulated devices of a device file whose transport is "pty", each on a
// pseudo-terminal of its own, and prints one line per device: its number, the terminal's path and
// what it is. Runs until interrupted.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SimConfig.h"
#include "SimPtyHost.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: %s [device-file]   (default: %s)\n", argv[0], sim::CONFIG_FILE);
        return 2;
    }
    // Interrupts are taken with sigwait; the host threads inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const std::string path = argc == 2 ? argv[1] : sim::CONFIG_FILE;
    sim::Config cfg;
    std::vector<std::string> errors;
    if (!sim::LoadConfigFile(path, cfg, &errors)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    for (const std::string& e : errors) std::fprintf(stderr, "%s: %s\n", path.c_str(), e.c_str());
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts;
    int index = 0;
    for (const sim::DeviceConfig& d : cfg.devices) {
        ++index;
        if (d.transport != "pty") continue;
        try {
            hosts.push_back(std::make_unique<sim::SimPtyHost>(d));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "device %d: %s\n", index, e.what());
            return 1;
        }
        std::printf("%d %s %s %s\n", index, hosts.back()->SlavePath().c_str(), d.hub ? "hub" : "sensor",
                    d.hub ? d.name.c_str() : d.sensors.at(0).model.c_str());
    }
    std::fflush(stdout);
    if (hosts.empty()) {
        std::fprintf(stderr, "%s has no device with transport=pty\n", path.c_str());
        return 1;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}

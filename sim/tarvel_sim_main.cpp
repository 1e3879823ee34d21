// tarvel-sim: serves the simulated devices of a device file whose transport is "pty", each on a
// pseudo-terminal of its own, and prints one line per device: its number, the terminal's path and
// what it is. With --sysfs <folder> the devices are presented as FTDI converters of the kernel's
// ftdi_sio driver instead, in a sysfs tree laid out in that folder (the program reads it when
// TARVEL_TEST_SYSFS names it), device n in USB port n of bus 1. Runs until interrupted.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SimConfig.h"
#include "SimKernelFTDI.h"
#include "SimPtyHost.h"

int main(int argc, char** argv) {
    std::string sysfs;
    if (argc >= 3 && std::string(argv[1]) == "--sysfs") {
        sysfs = argv[2];
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: %s [--sysfs folder] [device-file]   (default: %s)\n", argv[0],
                     sim::CONFIG_FILE);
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
    std::unique_ptr<sim::SimKernelFTDI> kernel;
    int index = 0;
    size_t served = 0;
    for (const sim::DeviceConfig& d : cfg.devices) {
        ++index;
        if (d.transport != "pty") continue;
        const sim::SimPtyHost* host = nullptr;
        try {
            if (!sysfs.empty()) {
                if (!kernel) kernel = std::make_unique<sim::SimKernelFTDI>(sysfs);
                host = &kernel->Add(d, std::to_string(index));
            } else {
                hosts.push_back(std::make_unique<sim::SimPtyHost>(d));
                host = hosts.back().get();
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "device %d: %s\n", index, e.what());
            return 1;
        }
        ++served;
        std::printf("%d %s %s %s\n", index, host->SlavePath().c_str(), d.hub ? "hub" : "sensor",
                    d.hub ? d.name.c_str() : d.sensors.at(0).model.c_str());
    }
    std::fflush(stdout);
    if (served == 0) {
        std::fprintf(stderr, "%s has no device with transport=pty\n", path.c_str());
        return 1;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}

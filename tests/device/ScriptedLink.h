#pragma once
// A serial line that answers whole requests from a script, for the dialect exchanges: it records
// every write call, every read's total time-out and every purge.
#include <deque>
#include <string>
#include <vector>

#include "Device.h"
#include "SerialLink.h"

class ScriptedLink : public tSerialLink {
public:
    // A request (as written, NUL included; or the lone stop byte) and the bytes answered to it. An
    // entry with an empty request is there to be read at once.
    void Expect(const std::string& request, const std::string& reply) {
        if (request.empty())
            input += reply;
        else
            script.push_back({request, reply});
    }

    bool GetTimeouts(tCommTimeouts& t) override {
        t = timeouts;
        return true;
    }
    bool SetTimeouts(const tCommTimeouts& t) override {
        timeouts = t;
        return true;
    }
    bool Write(const uint8_t* data, uint32_t count, uint32_t& written) override {
        writeSizes.push_back(count);
        pending.append(reinterpret_cast<const char*>(data), count);
        written = count;
        for (;;) {
            size_t end = pending.empty()                            ? std::string::npos
                         : static_cast<uint8_t>(pending[0]) == 0xFF ? 0
                                                                    : pending.find('\0');
            if (end == std::string::npos) break;
            std::string request = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            if (request == std::string(1, '\0')) {  // the hub's empty command
                ++emptyCommands;
                input += std::string(39, ' ');
                continue;
            }
            requests.push_back(request);
            if (!script.empty() && script.front().first == request) {
                input += script.front().second;
                script.pop_front();
            }
        }
        return true;
    }
    bool Read(uint8_t* data, uint32_t count, uint32_t& read) override {
        readTimeouts.push_back(static_cast<int>(timeouts.ReadTotalTimeoutConstant));
        read = static_cast<uint32_t>(std::min<size_t>(count, input.size()));
        std::copy(input.begin(), input.begin() + read, data);
        input.erase(0, read);
        return true;
    }
    bool Purge(uint32_t flags) override {
        purges.push_back(flags);
        if (flags & (ftdi::PURGE_RXCLEAR | ftdi::PURGE_RXABORT)) input.clear();
        return true;
    }
    bool SetLineSpeed(int baud) override {
        speeds.push_back(baud);
        return true;
    }

    std::deque<std::pair<std::string, std::string>> script;
    std::string pending, input;
    tCommTimeouts timeouts{0, 0, 500, 0, 500};
    std::vector<std::string> requests;
    std::vector<uint32_t> writeSizes;
    std::vector<int> readTimeouts;
    std::vector<uint32_t> purges;
    std::vector<int> speeds;
    int emptyCommands = 0;
};

// A COM device whose line is a ScriptedLink.
class ScriptedDevice : public tDevice {
public:
    explicit ScriptedDevice(bool hub) : tDevice(QStringLiteral("1"), DEVICE_TYPE_COM, nullptr, false) {
        auto l = std::make_unique<ScriptedLink>();
        line = l.get();
        Link = std::move(l);
        Handle = line;
        HubMode = hub;
    }
    ScriptedLink* line;
};

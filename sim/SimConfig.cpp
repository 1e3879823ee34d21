/*
 * Turns the text of a device file into a Config, the list of devices with their sensors.
 * ParseConfig walks the lines and applies a hub sensor's keys at once, but gathers a device's keys
 * until its section ends. A key of a directly attached device is offered to SetDeviceKey first and
 * then to SetSensorKey, which tries its own names, the setters of the other modules and finally
 * the model table. False from these setters means an unknown key or a bad value, and if nobody
 * takes the key an error is noted with its line number. Errors do not stop the parsing, so the
 * caller receives whatever could be read.
 */
#include "SimConfig.h"

#include "SimModelTable.h"
#include "SimMultiSensor.h"
#include "SimText.h"

#include <iconv.h>
#include <algorithm>
#include <cctype>

#include <fstream>
#include <sstream>

namespace sim {
namespace {

// Texts are written in UTF-8 and sent as a device sends them, in Windows-1251; a text that is not
// UTF-8 is taken to be Windows-1251 already.
std::string ToWire(const std::string& text) {
    // Pure ASCII is the same in both encodings and needs no conversion. The cast matters where
    // char is signed, as bytes from 0x80 up would then be negative and pass the test.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text;
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    // Windows-1251 takes one byte per character and UTF-8 at least one, so the input's size is
    // enough for the output.
    std::string in = text, out(text.size(), '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t left = in.size(), room = out.size();
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    // Text that is not valid UTF-8, or holds a character that cannot be converted, comes back
    // unchanged rather than half converted.
    if (r == static_cast<size_t>(-1)) return text;
    // iconv has lowered room by the bytes it wrote, so what remains of it is the unused tail.
    out.resize(out.size() - room);
    return out;
}

// A location id as the FTDI stand-in reads it: decimal, 0x hexadecimal or 0 octal, 32 bits.
bool IsLocation(const std::string& v) {
    // stoull would also accept leading blanks and a sign, and "-1" would wrap to a huge number, so
    // the first character must be a digit.
    if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0]))) return false;
    try {
        size_t used = 0;
        // Base 0 picks the base from the prefix: "0x10" is 16 and "010" is 8. Comparing used with
        // the length refuses trailing characters, as in "12ab" or "08", where the octal reading
        // stops after the 0.
        const unsigned long long x = std::stoull(v, &used, 0);
        return used == v.size() && x <= 0xFFFFFFFFull;
    } catch (...) {
        // stoull throws when the number does not fit its type; that counts as no location.
        return false;
    }
}

// "FFE0,180A": 16-bit identifiers in hexadecimal.
bool ToIds(const std::string& v, std::vector<uint16_t>& ids) {
    // Clearing first makes the key replace the default list instead of adding to it; an empty
    // value gives an empty list and counts as good.
    ids.clear();
    std::istringstream in(v);
    std::string item;
    while (std::getline(in, item, ',')) {
        int x = 0;
        if (!ToInt("0x" + Trim(item), x) || x < 0 || x > 0xFFFF) return false;
        ids.push_back(static_cast<uint16_t>(x));
    }
    return true;
}

// "FFE1:6,FFE2:2": characteristic and its action bits, both hexadecimal.
bool ToActions(const std::string& v, std::map<uint16_t, uint32_t>& actions) {
    actions.clear();
    std::istringstream in(v);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t colon = item.find(':');
        int id = 0, bits = 0;
        if (colon == std::string::npos || !ToInt("0x" + Trim(item.substr(0, colon)), id) ||
            !ToInt("0x" + Trim(item.substr(colon + 1)), bits) || id < 0 || id > 0xFFFF)
            return false;
        // "FFE1:6" stores 6 under 0xFFE1; if a characteristic is named twice, the later entry
        // wins.
        actions[static_cast<uint16_t>(id)] = static_cast<uint32_t>(bits);
    }
    return true;
}

// Sensor keys, shared by [sensor] sections and directly attached [device] sections.
bool SetSensorKey(SensorConfig& s, const std::string& rawKey, const std::string& v) {
    const std::string key = Lower(rawKey);
    // Tests for the prefix "param." at position 0; substr(6) then skips its six characters.
    if (key.rfind("param.", 0) == 0) {
        s.params[rawKey.substr(6)] = v;  // parameter names keep their case
        return true;
    }
    if (key == "port") return ToInt(v, s.port);
    // The comma stores the text and then yields true, so any value is accepted for this key and
    // the others written this way.
    if (key == "state") return s.state = v, true;
    if (key == "model") return s.model = v, true;
    if (key == "version") return s.version = v, true;
    if (key == "date") return s.date = v, true;
    if (key == "serial") return s.serial = v, true;
    if (key == "ports") return ToInt(v, s.ports);
    if (key == "speed") return ToInt(v, s.speed);
    if (key == "channels") return ToInt(v, s.channels) && s.channels >= 1 && s.channels <= 16;
    if (key == "coding") return s.coding = Lower(v), s.coding == "decimal" || s.coding == "digital";
    if (key == "wave") return s.wave = Lower(v), true;
    if (key == "amplitude") return ToDouble(v, s.amplitude);
    if (key == "offset") return ToDouble(v, s.offset);
    if (key == "wave_period_ms") return ToDouble(v, s.wavePeriodMs) && s.wavePeriodMs > 0;
    if (key == "decimals") return ToInt(v, s.decimals) && s.decimals >= 0 && s.decimals <= 6;
    if (key == "freq") return ToInt(v, s.freq) && s.freq > 0;
    if (key == "min_freq") return ToInt(v, s.minFreq);
    if (key == "max_freq") return ToInt(v, s.maxFreq);
    if (key == "min_value") return s.minValue = v, true;
    if (key == "max_value") return s.maxValue = v, true;
    if (key == "caption") return s.caption = v, true;
    if (key == "units") return s.units = v, true;
    // The setters are asked in turn and the first to take the key ends the search, so a key taken
    // here does not reach the model table.
    if (SetMotionKey(s, key, v)) return true;
    if (SetMultiSensorKey(s, key, v)) return true;
    if (SetCalibrationKey(s.calibration, key, v)) return true;
    if (SetDigitalKey(s, key, v)) return true;
    if (SetSubChannelKey(s, key, v)) return true;
    if (SetTwoQuantityKey(s, key, v)) return true;
    if (SetCalibratedModelKey(s, key, v)) return true;
    if (SetSingleLineKey(s, key, v)) return true;
    // The table is asked by key alone, without the sensor's model, since "model" may come later in
    // the section. The value is kept as text for the model's set-up to read.
    if (SimModelTable::Instance().KnowsKey(key)) return s.modelKeys[key] = v, true;
    return false;
}

bool SetDeviceKey(DeviceConfig& d, const std::string& rawKey, const std::string& v) {
    const std::string key = Lower(rawKey);
    if (key == "transport")
        return d.transport = Lower(v), d.transport == "ftdi" || d.transport == "ble" || d.transport == "pty";
    if (key == "id") return d.id = v, true;
    if (key == "kind") return d.hub = Lower(v) == "hub", Lower(v) == "hub" || Lower(v) == "sensor";
    if (key == "fault") {
        d.fault = FaultFromName(Lower(v));
        // FaultFromName returns None both for "none" and for an unknown word, so the word itself
        // is compared to tell them apart.
        return d.fault != Fault::None || Lower(v) == "none";
    }
    if (key == "vanish_after_ms") return ToInt(v, d.vanishAfterMs);
    // HubPacket spends four bytes on the start, the sequence number, one port marker and the end;
    // a packet of 8 leaves four for values.
    if (key == "packet_size") return ToInt(v, d.packetSize) && d.packetSize >= 8;
    // Stream divides by the packet period and steps through time with it, so zero would divide by
    // zero or loop without end.
    if (key == "packet_ms") return ToInt(v, d.packetMs) && d.packetMs > 0;
    if (key == "separator") return d.separator = Lower(v) == "tab" ? '\t' : ',', true;
    if (key == "mtu") return ToInt(v, d.mtu) && d.mtu >= 0 && d.mtu <= 65535;
    if (key == "ble_services") return ToIds(v, d.bleServices);
    if (key == "ble_characteristics") return ToIds(v, d.bleCharacteristics);
    if (key == "ble_actions") return ToActions(v, d.bleActions);
    if (key == "ble_fail") return d.bleFail = Lower(v), true;
    if (SetServiceKey(d.service, key, v)) return true;
    // The keys below describe a hub. For a direct device, false hands them on to SetSensorKey,
    // where version, date, serial and ports describe the sensor.
    if (!d.hub) return false;
    if (key == "name") return d.name = v, true;
    if (key == "version") return d.version = v, true;
    if (key == "date") return d.date = v, true;
    if (key == "serial") return d.serial = v, true;
    if (key == "ports") {
        // LIST answers one 39-byte entry per port, for at most four ports.
        int ports = 0;
        // Read into a local first, so a bad count leaves d.ports as it was.
        if (!ToInt(v, ports) || ports < 0 || ports > 4) return false;
        d.ports = ports;
        return true;
    }
    return false;
}

}  // namespace

// Compares lower-case names exactly, so callers lower the text first; a name not listed gives
// None.
Fault FaultFromName(const std::string& name) {
    if (name == "silent") return Fault::Silent;
    if (name == "garbage") return Fault::Garbage;
    if (name == "short") return Fault::Short;
    if (name == "broken") return Fault::Broken;
    if (name == "vanish") return Fault::Vanish;
    if (name == "lost") return Fault::Lost;
    if (name == "empty") return Fault::Empty;
    return Fault::None;
}

Config ParseConfig(const std::string& text, std::vector<std::string>* errors) {
    Config cfg;
    enum { None, Radio, Device, Sensor, Camera } section = None;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // The line is passed in because pending keys are judged long after they were read. Without an
    // error list the message is dropped.
    auto error = [&](int at, const std::string& what) {
        if (errors) errors->push_back("line " + std::to_string(at) + ": " + what);
    };
    // A device's keys are applied when its section ends, so that "kind" may stand anywhere in it.
    struct Pending {
        int line;
        std::string key, value;
    };
    std::vector<Pending> pending;
    // Runs parallel to cfg.devices, so both grow together. A dropped device stays in the list
    // until the end, which gives the [sensor] sections that follow it a device to belong to.
    std::vector<bool> dropped;  // by device: a device the stand-ins could not offer
    auto flush = [&]() {
        if (pending.empty()) return;
        DeviceConfig& d = cfg.devices.back();
        // The kind goes first: it decides whether the hub's keys are allowed and whether the
        // device needs a sensor of its own.
        for (const Pending& p : pending)
            if (Lower(p.key) == "kind" && !SetDeviceKey(d, p.key, p.value)) error(p.line, "bad kind");
        // Must come before the second pass, which writes sensor keys into sensors.front().
        if (!d.hub && d.sensors.empty()) d.sensors.emplace_back();
        for (const Pending& p : pending) {
            if (Lower(p.key) == "kind") continue;
            bool ok = SetDeviceKey(d, p.key, p.value);
            if (!ok && !d.hub) ok = SetSensorKey(d.sensors.front(), p.key, p.value);
            if (!ok) error(p.line, "bad key or value \"" + p.key + "=" + p.value + "\"");
        }
        // Checked only after all keys are applied, since transport and id may stand in either
        // order. An empty id is let through.
        if (d.transport == "ftdi" && !d.id.empty() && !IsLocation(d.id)) {
            for (const Pending& p : pending)
                if (Lower(p.key) == "id")
                    error(p.line, "FTDI location id \"" + d.id + "\" is not a number: device skipped");
            dropped.back() = true;
        }
        pending.clear();
    };
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment anywhere in the line, so a value cannot contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            // Closes the previous section while its device is still the last in the list; it also
            // settles hub, which the test for a [sensor] heading needs.
            flush();
            // With no closing bracket the length is still huge, so the rest of the line is the
            // name: "[device" reads as "device".
            std::string name = Lower(Trim(line.substr(1, line.find(']') - 1)));
            if (name == "device") {
                cfg.devices.emplace_back();
                dropped.push_back(false);
                section = Device;
            } else if (name == "sensor" && !cfg.devices.empty() && cfg.devices.back().hub) {
                cfg.devices.back().sensors.emplace_back();
                section = Sensor;
            } else if (name == "bluetooth") {
                section = Radio;
            } else if (name == "camera") {
                section = Camera;  // read by the stand-in camera library
            } else {
                error(number, "unexpected section [" + name + "]");
                section = None;
            }
            continue;
        }
        // Comes before the search for '=', so camera lines may have any form.
        if (section == Camera) continue;
        // Splits at the first '=', so a value may contain more of them.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error(number, "no '=' in \"" + line + "\"");
            continue;
        }
        std::string key = Trim(line.substr(0, eq));
        std::string value = ToWire(Trim(line.substr(eq + 1)));
        if (section == Device) {
            pending.push_back({number, key, value});
        } else if (section == Radio && Lower(key) == "radio") {
            cfg.radio = Lower(value) != "off";
        } else if (section == Sensor && SetSensorKey(cfg.devices.back().sensors.back(), key, value)) {
        } else {
            // Keys before the first section, or below a refused heading, end here as well, because
            // section is None.
            error(number, "bad key or value \"" + line + "\"");
        }
    }
    // No heading follows the last section, so its keys are applied here.
    flush();
    // Goes from the back, so that an erase does not shift the indices still to be visited.
    for (size_t i = dropped.size(); i-- > 0;)
        if (dropped[i]) cfg.devices.erase(cfg.devices.begin() + static_cast<long>(i));
    // SimDevice takes sensors.at(0) of a direct device, which throws on an empty list, so each one
    // must leave here with a sensor.
    for (DeviceConfig& d : cfg.devices)
        if (!d.hub && d.sensors.empty()) d.sensors.emplace_back();
    return cfg;
}

// False means the file could not be opened, and config is then untouched. Otherwise config is
// replaced as a whole and the result is true, even when lines were reported in errors.
bool LoadConfigFile(const std::string& path, Config& config, std::vector<std::string>* errors) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    config = ParseConfig(s.str(), errors);
    return true;
}

}  // namespace sim

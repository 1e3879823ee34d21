// Every device file shipped in sim/devices: it reads without complaint, and each simulated sensor in it
// answers a caption and has its units given (empty only for a quantity without a unit), so that no
// window's axis is left without them. The folder is listed when the test runs, so a file added later
// is checked as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SimConfig.h"
#include "SimTwoQuantity.h"

namespace {

namespace fs = std::filesystem;

struct Section {
    std::string head;  // "[device]", "[sensor]", ...
    int line = 0;
    std::map<std::string, std::string> keys;  // lower-case key -> trimmed value
};

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::vector<Section> ReadSections(const std::string& text) {
    std::vector<Section> sections;
    std::istringstream in(text);
    std::string raw;
    for (int n = 1; std::getline(in, raw); ++n) {
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        if (line.front() == '[') {
            sections.push_back({Lower(line), n, {}});
        } else if (const size_t eq = line.find('='); eq != std::string::npos && !sections.empty()) {
            sections.back().keys[Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
        }
    }
    return sections;
}

std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> items;
    size_t from = 0;
    for (size_t comma; (comma = s.find(',', from)) != std::string::npos; from = comma + 1)
        items.push_back(Trim(s.substr(from, comma - from)));
    items.push_back(Trim(s.substr(from)));
    return items;
}

bool Has(const Section& s, const std::string& key) {
    return s.keys.count(key) != 0;
}

std::string Value(const Section& s, const std::string& key) {
    const auto it = s.keys.find(key);
    return it == s.keys.end() ? std::string() : it->second;
}

// The sensors whose channels answer their built-in captions and units (ch<c>. keys may replace them).
bool HasBuiltInTexts(const std::string& model) {
    return model == "W747" || model == "W749";
}

// What one sensor section lacks, as messages.
std::vector<std::string> MissingTexts(const Section& s) {
    std::vector<std::string> missing;
    auto need = [&](const std::string& caption, const std::string& units) {
        if (Value(s, caption).empty()) missing.push_back("no " + caption);
        if (!Has(s, units)) missing.push_back("no " + units + " key");
    };
    const std::string model = Value(s, "model");
    if (Has(s, "sub_captions")) {
        // Sub-channel sensors: one caption and one unit an entry.
        const std::vector<std::string> captions = SplitList(Value(s, "sub_captions"));
        for (const std::string& c : captions)
            if (c.empty()) missing.push_back("an empty entry of sub_captions");
        if (!Has(s, "sub_units"))
            missing.push_back("no sub_units key");
        else if (SplitList(Value(s, "sub_units")).size() != captions.size())
            missing.push_back("sub_units not one a sub-caption");
        return missing;
    }
    bool perChannel = false;
    for (const auto& [key, value] : s.keys)
        if (key.rfind("ch", 0) == 0 && key.size() > 8 && key.compare(key.size() - 8, 8, ".hw_name") == 0)
            perChannel = true;
    if (perChannel) {
        // Multichannel devices: every channel answers for itself; the six channels of a motion block
        // are asked for their ranges only.
        const int channels = std::max(1, std::atoi(Value(s, "channels").c_str()));
        for (int c = 0; c < channels; ++c) {
            const std::string ch = "ch" + std::to_string(c) + ".";
            if (Value(s, ch + "hw_name") == "R773") {
                c += 5;
                continue;
            }
            need(ch + "caption", ch + "units");
        }
        return missing;
    }
    if (HasBuiltInTexts(model)) {
        for (const auto& [key, value] : s.keys)
            if (key.rfind("ch", 0) == 0 && key.find(".caption") != std::string::npos && value.empty())
                missing.push_back("an empty " + key);
        return missing;
    }
    need("caption", "units");
    if (sim::IsTwoQuantityModel(model)) need("ch1.caption", "ch1.units");
    return missing;
}

std::vector<fs::path> DeviceFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TARVEL_SIM_DEVICES_DIR)))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(SimDeviceFiles, EveryFileReadsWithoutComplaint) {
    const std::vector<fs::path> files = DeviceFiles();
    ASSERT_FALSE(files.empty()) << TARVEL_SIM_DEVICES_DIR;
    for (const fs::path& file : files) {
        sim::Config config;
        std::vector<std::string> errors;
        EXPECT_TRUE(sim::LoadConfigFile(file.string(), config, &errors)) << file;
        EXPECT_TRUE(errors.empty()) << file << ": " << (errors.empty() ? "" : errors.front());
        EXPECT_FALSE(config.devices.empty()) << file;
    }
}

TEST(SimDeviceFiles, EverySensorAnswersItsCaptionAndUnits) {
    int sensors = 0;
    for (const fs::path& file : DeviceFiles()) {
        for (const Section& s : ReadSections(ReadFile(file))) {
            const bool sensor =
                s.head == "[sensor]" || (s.head == "[device]" && Value(s, "kind") == "sensor");
            // A port that shows NULL or ERROR holds no sensor.
            if (!sensor || !Value(s, "state").empty()) continue;
            ++sensors;
            for (const std::string& m : MissingTexts(s))
                ADD_FAILURE() << file.filename().string() << ":" << s.line << " " << Value(s, "model") << ": "
                              << m;
        }
    }
    EXPECT_GT(sensors, 0);
}

// The devices of one file are told apart by their ids and serial numbers: no two devices of a file share
// either (a file's sensors on hub ports are not devices and may repeat a serial).
TEST(SimDeviceFiles, EveryDeviceOfAFileHasItsOwnIdAndSerial) {
    for (const fs::path& file : DeviceFiles()) {
        std::map<std::string, int> seen;  // "id 4101", "serial 00000300" -> the line of its device
        for (const Section& s : ReadSections(ReadFile(file))) {
            if (s.head != "[device]") continue;
            for (const std::string key : {"id", "serial"}) {
                if (Value(s, key).empty()) continue;
                const auto [it, added] = seen.emplace(key + " " + Value(s, key), s.line);
                if (!added)
                    ADD_FAILURE() << file.filename().string() << ":" << s.line << " repeats the " << it->first
                                  << " of the device at line " << it->second;
            }
        }
    }
}

// The rule itself, on sections that break it.
TEST(SimDeviceFiles, TheRuleFindsWhatASectionLacks) {
    const struct {
        const char* text;
        size_t missing;
    } cases[] = {
        {"[sensor]\nmodel=F727\ncaption=t\nunits=°C\n", 0},
        {"[sensor]\nmodel=K500\ncaption=Значение\nunits=\n", 0},
        {"[sensor]\nmodel=F727\nunits=°C\n", 1},
        {"[sensor]\nmodel=F727\ncaption=\nunits=°C\n", 1},
        {"[sensor]\nmodel=F727\ncaption=t\n", 1},
        {"[sensor]\nmodel=KF47\ncaption=F\nunits=Н\n", 2},
        {"[sensor]\nmodel=KF47\ncaption=F\nunits=Н\nch1.caption=X\nch1.units=мм\n", 0},
        {"[sensor]\nmodel=L547\nsub_captions=A, B\nsub_units=°C, %\n", 0},
        {"[sensor]\nmodel=L547\nsub_captions=A, \nsub_units=°C\n", 2},
        {"[sensor]\nmodel=LD49\nchannels=2\nch0.hw_name=G079\nch0.caption=E\nch0.units=лк\n", 2},
        {"[sensor]\nmodel=LD47\nchannels=7\nch0.hw_name=R773\nch6.caption=E\nch6.units=лк\n", 0},
        {"[sensor]\nmodel=W749\n", 0},
        {"[sensor]\nmodel=W749\nch2.caption=\n", 1},
    };
    for (const auto& c : cases) {
        const std::vector<Section> sections = ReadSections(c.text);
        ASSERT_EQ(sections.size(), 1u) << c.text;
        EXPECT_EQ(MissingTexts(sections.front()).size(), c.missing) << c.text;
    }
}

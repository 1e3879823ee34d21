/*
 * Simulates one sensor: it answers text commands, frames the replies and produces the sample
 * stream. The constructor fills two handler maps from the general commands, the feature modules
 * and last the model found in the table; Command picks a handler and Frame turns its reply into
 * bytes. For the stream, StartStream resets a sample index, TakeSamples or SkipSamples moves it on
 * with time, and Sample encodes the values of one index. Commands and samples share config_, so a
 * written setting shows in later samples.
 */
#include "SimSensor.h"

#include <cmath>

#include "SimCalibratedModels.h"
#include "SimCalibration.h"
#include "SimCoding.h"
#include "SimDigital.h"
#include "SimModelTable.h"
#include "SimMotion.h"
#include "SimMultiSensor.h"
#include "SimParameters.h"
#include "SimReplies.h"
#include "SimSingleLine.h"
#include "SimSubChannels.h"
#include "SimText.h"
#include "SimTwoQuantity.h"

namespace sim {
namespace {}  // namespace

SimSensor::SimSensor(SensorConfig config) : config_(std::move(config)) {
    // These helpers capture which member to read, not its value, and get the sensor as an
    // argument, so "FREQ=?" answers a rate set later by "FREQ=".
    auto field = [](std::string SensorConfig::*member) {
        return [member](SimSensor& s, const std::string&) { return Text(s.config_.*member); };
    };
    auto number = [](int SensorConfig::*member) {
        return [member](SimSensor& s, const std::string&) { return Text(std::to_string(s.config_.*member)); };
    };
    AddCommand("MIN_FREQ=?", number(&SensorConfig::minFreq));
    AddCommand("MAX_FREQ=?", number(&SensorConfig::maxFreq));
    AddCommand("FREQ=?", number(&SensorConfig::freq));
    AddCommand("MIN_VALUE=?", field(&SensorConfig::minValue));
    AddCommand("MAX_VALUE=?", field(&SensorConfig::maxValue));
    AddCommand("CAPTION=?", field(&SensorConfig::caption));
    AddCommand("UNITS=?", field(&SensorConfig::units));
    AddCommand("FREQ", [](SimSensor& s, const std::string& arg) {
        // freq is the time between samples in microseconds. Zero, negative or unreadable input
        // leaves it alone, and the reply does not tell the difference.
        if (int v = 0; sim::ToInt(arg, v, 10) && v > 0) s.config_.freq = v;
        return NoData();
    });
    AddCommand("PARAM_COUNT", [](SimSensor& s, const std::string&) {
        return Text(std::to_string(s.config_.params.size()));
    });
    AddCommand("PARAM", [](SimSensor& s, const std::string& arg) {
        int i = 0;
        if (!sim::ToInt(arg, i, 10) || i < 0) return Text("");
        auto it = s.config_.params.begin();
        for (size_t k = 0; k < static_cast<size_t>(i) && it != s.config_.params.end(); ++k) ++it;
        return Text(it == s.config_.params.end() ? "" : it->first);
    });
    // The order matters: a name registered again replaces its earlier handler, so later modules
    // win over earlier ones and the model's own commands win over them all.
    AddMultiSensorCommands(*this);
    AddCalibrationCommands(*this);
    AddDigitalCommands(*this);
    AddMotionCommands(*this);
    AddParameterCommands(*this);
    AddTwoQuantityCommands(*this);
    AddCalibratedModelCommands(*this);
    AddSubChannelCommands(*this);
    AddSingleLineCommands(*this);
    // Stays null for a model the table does not know; the sensor then has the general commands and
    // the plain wave.
    model_ = SimModelTable::Instance().Find(config_.model);
    if (model_ && model_->addCommands) model_->addCommands(*this);
}

std::string SimSensor::IdentText(char separator) const {
    const std::string sep(1, separator);
    return config_.model + sep + config_.version + sep + config_.date + sep + std::to_string(config_.ports) +
           sep + config_.serial + sep + std::to_string(config_.speed);
}

void SimSensor::AddCommand(const std::string& name, Handler handler) {
    // Names with '=' or a space must match the complete text, as "STEP=+" does; others are heads
    // that may carry an argument, as "FREQ" in "FREQ=500". PARAM_COUNT takes none and is matched
    // whole.
    bool whole =
        name.find('=') != std::string::npos || name.find(' ') != std::string::npos || name == "PARAM_COUNT";
    (whole ? whole_ : heads_)[name] = std::move(handler);
}

SimSensor::Reply SimSensor::Command(const std::string& text) {
    // Complete texts go first, so a registered "FREQ=?" is not taken for a write of the value "?".
    if (auto it = whole_.find(text); it != whole_.end()) return it->second(*this, {});
    // "FREQ=500" splits at position 4 into "FREQ" and "500". Without a separator the whole text is
    // the head and the argument is empty.
    size_t p = text.find_first_of("= ");
    std::string head = text.substr(0, p);
    std::string arg = p == std::string::npos ? std::string() : text.substr(p + 1);
    // Parameters: "NAME=?" reads, "NAME=value" writes.
    if (auto it = config_.params.find(head);
        it != config_.params.end() && p != std::string::npos && text[p] == '=') {
        if (arg == "?") return Text(it->second);
        it->second = arg;
        return NoData();
    }
    if (auto it = heads_.find(head); it != heads_.end()) return it->second(*this, arg);
    return Text("UNKNOWN COMMAND");
}

std::string SimSensor::Frame(const Reply& reply, bool direct) {
    switch (reply.kind) {
        case Reply::None:
            // With direct set, an empty reply is still one zero byte, a length of 0; otherwise
            // nothing is sent.
            return direct ? std::string(1, '\0') : std::string();
        case Reply::Byte:
            return std::string(1, '\1') +
                   (reply.data.empty() ? std::string(1, '\0') : reply.data.substr(0, 1));
        case Reply::Text: {
            // At most 39 characters are kept. The length byte counts the text before padding, so
            // "3.3" is sent with length 3.
            std::string data = reply.data.substr(0, 39);
            return std::string(1, static_cast<char>(data.size())) + Pad(data);
        }
        case Reply::Variable: {
            // 255 is the largest length one byte can hold; longer values are cut.
            std::string data = reply.data.substr(0, 255);
            return std::string(1, static_cast<char>(data.size())) + data;
        }
        case Reply::Rejected:
            // No frame is made here; the status byte stays in reply.data for the caller.
            return {};
    }
    return {};
}

void SimSensor::StartStream() {
    // Sample times count from index 0, so elapsedUs in the calls below has to count from this
    // moment.
    nextSample_ = 0;
}

size_t SimSensor::TakeSamples(uint64_t elapsedUs, std::string& out) {
    size_t n = 0;
    // Takes every sample due up to and including elapsedUs; each pass raises nextSample_, which
    // moves the time the condition tests.
    for (; NextSampleUs() <= elapsedUs; ++n) out += Sample(nextSample_++);
    return n;
}

void SimSensor::SkipSamples(uint64_t elapsedUs) {
    const uint64_t period = static_cast<uint64_t>(config_.freq);
    // The zero test guards the division below, and the second test keeps the index from moving
    // back.
    if (period == 0 || NextSampleUs() > elapsedUs) return;
    // The first sample strictly after elapsedUs: with a period of 1000, both 3000 and 3500 give
    // index 4, due at 4000. The skipped indexes are not reused, so the wave stays in step with
    // time.
    nextSample_ = elapsedUs / period + 1;
}

double SimSensor::Value(uint64_t index, int channel) const {
    const double wave = WaveValue(index, channel);
    // The model gets the wave value as input and may use or ignore it.
    return model_ && model_->value ? model_->value(*this, index, channel, wave) : wave;
}

double SimSensor::WaveValue(uint64_t index, int channel) const {
    const double t = static_cast<double>(index) * config_.freq / 1000.0;  // ms
    // The phase runs from 0 to just under 1, each channel a quarter period ahead of the one
    // before. With freq 1000 and a period of 1000 ms, sample 250 of channel 1 has 0.25 + 0.25 =
    // 0.5: the ramp is at the offset and the square wave has just gone low.
    const double phase = std::fmod(t / config_.wavePeriodMs + channel * 0.25, 1.0);
    const double a = config_.amplitude, o = config_.offset;
    if (config_.wave == "ramp") return o + a * (2 * phase - 1);
    if (config_.wave == "square") return phase < 0.5 ? o + a : o - a;
    // Adding the channel number lets channels be told apart in a constant signal.
    if (config_.wave == "const") return o + channel;
    // Every channel counts its samples, so a lost or doubled value shows.
    if (config_.wave == "count") return o + static_cast<double>(index);
    // Any other wave name also ends here, as a sine.
    return o + a * std::sin(2 * M_PI * phase);
}

std::string SimSensor::Sample(uint64_t index) const {
    std::string out;
    // Models with a sample format of their own return here, before the general encoding, and only
    // when the coding matches too.
    if (config_.coding == "decimal" && IsMotionModel(config_.model)) return MotionSample(*this, index);
    if (config_.coding == "digital" && IsDigitalModel(config_.model)) return DigitalSample(*this, index);
    if (config_.coding == "decimal" && IsTwoQuantityModel(config_.model))
        return TwoQuantitySample(*this, index);
    if (config_.coding == "digital") {
        // Counting states alternate, so a lost or doubled state shows as two equal ones in a row.
        auto on = [&](int ch) {
            // Apart from counting, a state is on while the value lies above the offset, the middle
            // of the wave.
            return config_.wave == "count" ? (index & 1) != 0 : Value(index, ch) > config_.offset;
        };
        // Four states go out in two pairs, 0 with 1 and 2 with 3, whatever the channel count says.
        out.push_back(EncodeStates(0, on(0), on(1)));
        out.push_back(EncodeStates(1, on(2), on(3)));
        return out;
    }
    // In raw output the sensor sends the ADC codes its table would have converted.
    const CalibrationConfig& c = config_.calibration;
    const bool raw = c.mode == 'A';
    // The form of the date, with or without '.', decides how RawOutput forms the code.
    const bool rawIsCode = config_.date.find('.') != std::string::npos;
    for (int ch = 0; ch < config_.channels; ++ch) {
        // A select code precedes each value when there are several channels; a single channel is
        // sent without one.
        if (config_.channels > 1) out.push_back(SelectChannel(ch));
        double v = Value(index, ch);
        if (!config_.subChannels.list.empty()) v = SubChannelValue(*this, index, ch, v);
        // Raw codes are encoded with 0 decimals, converted values with the configured number.
        out += raw ? EncodeDecimal(RawOutput(c, rawIsCode, v), 0) : EncodeDecimal(v, config_.decimals);
    }
    return out;
}

}  // namespace sim

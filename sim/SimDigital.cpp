/*
 * Gives the two-state sensor models their commands and produces the bytes of their sample stream.
 * Commands and device-file keys write the same DigitalConfig inside the sensor's configuration,
 * and DigitalSample reads it again for each sample, so a new cooperative setting shows from the
 * next sample on. DigitalSample asks DigitalState for one channel at one index; neither keeps
 * anything between calls, so the index alone carries the position in time. The power and view
 * settings are only stored and answered here and do not change the stream.
 */
#include "SimDigital.h"

#include <cmath>

#include "SimConfig.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

bool FourChannels(const std::string& model) {
    return model == "G746" || model == "G749";
}

// A mask of 0 or more wins over the model's default and is cut to one byte. Left at -1, a G749
// gives 0x03 (channels 0 and 1), a G746 gives 0x0F (channels 0 to 3) and other models 0x01.
int Mask(const SensorConfig& c) {
    if (c.digital.mask >= 0) return c.digital.mask & 0xFF;
    return c.model == "G749" ? 0x03 : (c.model == "G746" ? 0x0F : 0x01);
}

// An accepted set command is acknowledged without data.
Reply Done() {
    return {Reply::None, {}};
}

// A command with a value the sensor does not know: refused with status 4.
Reply BadValue() {
    return {Reply::Rejected, std::string(1, '\4')};
}

// A hub passes the refusal text on as its reply; a directly attached sensor sends the status.
Reply NoMagnet() {
    return {Reply::Rejected, std::string(1, '\5') + "ERROR: No magnet"};
}

// Takes v only when it is exactly one character out of set. out is written on a match alone, so a
// refused value leaves the earlier setting as it was.
bool OneOf(const std::string& v, const char* set, char& out) {
    if (v.size() != 1) return false;
    for (const char* p = set; *p; ++p)
        if (v[0] == *p) {
            out = v[0];
            return true;
        }
    return false;
}

}  // namespace

bool IsDigitalModel(const std::string& model) {
    return FourChannels(model) || model == "G747" || model == "G547" || model == "G577";
}

void AddDigitalCommands(SimSensor& sensor) {
    const std::string model = sensor.Config().model;
    if (!IsDigitalModel(model)) return;
    sensor.AddCommand("VIEW=?",
                      [](SimSensor& s, const std::string&) { return Byte(s.Config().digital.view); });
    sensor.AddCommand("VIEW", [](SimSensor& s, const std::string& arg) {
        return OneOf(arg, "NP", s.Config().digital.view) ? Done() : BadValue();
    });
    // One-channel models stop here: VIEW is their only command from this function.
    if (!FourChannels(model)) return;
    sensor.AddCommand("SENSORS=?", [](SimSensor& s, const std::string&) {
        // The mask goes out as a raw byte, not as digits: a G746 without a mask of its own answers
        // 0x0F.
        return Byte(static_cast<char>(Mask(s.Config())));
    });
    sensor.AddCommand("SENSOR_TYPE=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + s.Config().digital.sensorType));
    });
    sensor.AddCommand("SENSOR_TYPE", [](SimSensor& s, const std::string& arg) {
        int v = 0;
        // The range 0 to 9 keeps the answer to "SENSOR_TYPE=?" a single digit character, since it
        // is formed as '0' plus the value.
        if (!ToInt(arg, v) || v < 0 || v > 9) return BadValue();
        s.Config().digital.sensorType = v;
        return Done();
    });
    sensor.AddCommand("POWER=?", [](SimSensor& s, const std::string&) {
        return Byte(s.Config().digital.power ? '1' : '0');
    });
    sensor.AddCommand("POWER", [](SimSensor& s, const std::string& arg) {
        DigitalConfig& d = s.Config().digital;
        // The magnet is checked before the value, so a switch answers status 5 even when the value
        // is wrong too.
        if (!d.magnet) return NoMagnet();
        if (arg != "0" && arg != "1") return BadValue();
        d.power = arg == "1";
        return Done();
    });
    sensor.AddCommand("AUTO_POWER=?",
                      [](SimSensor& s, const std::string&) { return Byte(s.Config().digital.autoPower); });
    sensor.AddCommand("AUTO_POWER", [](SimSensor& s, const std::string& arg) {
        DigitalConfig& d = s.Config().digital;
        if (!d.magnet) return NoMagnet();
        // On a match this has already stored the new mode; the lines below only work out what it
        // does to the power.
        if (!OneOf(arg, "01IN", d.autoPower)) return BadValue();
        // At the start of a measurement the magnet goes as this says; the sensor applies it at once.
        if (d.autoPower == '0') d.power = false;
        if (d.autoPower == '1') d.power = true;
        // 'I' inverts the present state, so sending it twice restores the power. 'N' matches none
        // of these tests and leaves the power alone.
        if (d.autoPower == 'I') d.power = !d.power;
        return Done();
    });
    sensor.AddCommand("COOPERATIVE=?", [](SimSensor& s, const std::string&) {
        return Byte(s.Config().digital.cooperative ? 'A' : 'B');
    });
    sensor.AddCommand("COOPERATIVE", [](SimSensor& s, const std::string& arg) {
        if (arg != "A" && arg != "B") return BadValue();
        s.Config().digital.cooperative = arg == "A";
        return Done();
    });
}

// Returns false for an unknown key or a bad value. The yes/no and 0/1 keys use the comma operator:
// the field is assigned first, then the validity test becomes the result, so a bad text stores
// false and is still reported as an error.
bool SetDigitalKey(SensorConfig& s, const std::string& key, const std::string& v) {
    DigitalConfig& d = s.digital;
    if (key == "mask") return ToInt(v, d.mask) && d.mask >= 0 && d.mask <= 0xFF;
    if (key == "view") return OneOf(v, "NP", d.view);
    if (key == "sensor_type") return ToInt(v, d.sensorType) && d.sensorType >= 0 && d.sensorType <= 9;
    if (key == "power") return d.power = v == "1", v == "0" || v == "1";
    if (key == "auto_power") return OneOf(v, "01IN", d.autoPower);
    if (key == "cooperative") return d.cooperative = v == "1", v == "0" || v == "1";
    if (key == "magnet") return d.magnet = v == "yes", v == "yes" || v == "no";
    if (key == "pulse_period_ms") return ToDouble(v, d.pulsePeriodMs) && d.pulsePeriodMs > 0;
    if (key == "pulse_high_ms") return ToDouble(v, d.pulseHighMs) && d.pulseHighMs >= 0;
    if (key == "long_high_ms") return ToDouble(v, d.longHighMs) && d.longHighMs >= 0;
    if (key == "long_every") return ToInt(v, d.longEvery) && d.longEvery >= 0;
    if (key == "lost_after_ms") return ToInt(v, d.lostAfterMs);
    return false;
}

bool DigitalState(const SimSensor& sensor, uint64_t index, int channel) {
    const SensorConfig& c = sensor.Config();
    // With the default 1000 ms period and 5 ms high, sampled every 1000 us, t runs in steps of
    // 1000 and the state is high from t = 500000 up to but not including 505000: samples 500 to
    // 504.
    if (c.wave == "pulses") {
        // Whole microseconds, so the highs last an exact number of samples.
        const uint64_t t = index * static_cast<uint64_t>(c.freq);
        const uint64_t period = static_cast<uint64_t>(std::llround(c.digital.pulsePeriodMs * 1000));
        // A positive period below half a microsecond rounds to 0, which would make the division
        // below invalid.
        if (period == 0) return false;
        const uint64_t k = t / period;
        const uint64_t phase = t % period;
        // k counts periods from 0, so with longEvery = 3 the long highs fall in periods 2, 5, 8
        // and so on. Zero turns them off and also keeps the modulo from dividing by zero.
        const bool isLong =
            c.digital.longEvery > 0 && (k + 1) % static_cast<uint64_t>(c.digital.longEvery) == 0;
        const uint64_t high = static_cast<uint64_t>(
            std::llround((isLong ? c.digital.longHighMs : c.digital.pulseHighMs) * 1000));
        return phase >= period / 2 && phase < period / 2 + high;
    }
    // A constant wave sets the even channels high and the odd ones low, so the channels of a pair
    // can be told apart.
    if (c.wave == "const") return channel % 2 == 0;
    return sensor.Value(index, channel) > c.offset;
}

std::string DigitalSample(const SimSensor& sensor, uint64_t index) {
    const SensorConfig& c = sensor.Config();
    const bool threeInByte = !FourChannels(c.model) && (c.freq == 100 || c.freq == 200);
    // Only every third index completes a byte: indexes 0 and 1 give nothing and index 2 gives the
    // byte for samples 0 to 2. This also ensures that index - 2 below cannot wrap below zero.
    if (threeInByte && index % 3 != 2) return {};
    // freq is the sample period in microseconds, so both sides are microseconds. At freq 1000 and
    // lostAfterMs 50, index 50 is the first to send the marker. It replaces the whole output of a
    // sample, even where two channel pairs would give two bytes.
    if (c.digital.lostAfterMs >= 0 &&
        index * static_cast<uint64_t>(c.freq) >= static_cast<uint64_t>(c.digital.lostAfterMs) * 1000)
        return std::string(1, '\xF6');
    auto bit = [&](uint64_t i, int channel, int b) { return DigitalState(sensor, i, channel) ? 1 << b : 0; };
    std::string out;
    if (!FourChannels(c.model)) {
        // With three samples high, low, high the byte becomes 0x0C | 0x40 | 0x10 = 0x5C.
        int byte = 0x0C;
        if (threeInByte)
            byte |= bit(index - 2, 0, 6) | bit(index - 1, 0, 5) | bit(index, 0, 4);
        else
            byte |= bit(index, 0, 4);
        out.push_back(static_cast<char>(byte));
        return out;
    }
    if (c.digital.cooperative) {
        out.push_back(static_cast<char>(0x0C | bit(index, 0, 4)));
        return out;
    }
    // A pair is sent when at least one of its channels is in the mask, and its byte then carries
    // both states. A constant wave with mask 0x0F gives 0x1C, then 0x9C; a mask of 0 gives no
    // bytes.
    const int mask = Mask(c);
    if (mask & 0x03) out.push_back(static_cast<char>(0x0C | bit(index, 0, 4) | bit(index, 1, 5)));
    if (mask & 0x0C) out.push_back(static_cast<char>(0x8C | bit(index, 2, 4) | bit(index, 3, 5)));
    return out;
}

}  // namespace sim

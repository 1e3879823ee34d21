/*
 * Plays one simulated device at the end of a link, either a hub with ports or a directly attached
 * sensor. Input cuts the host's bytes into requests and passes them to HubRequest or
 * DirectRequest, whose answers Send queues; Output hands the queue over and then adds the stream
 * bytes due by the given time. The only clock is the nowUs the caller passes, measured from the
 * start of the stream, so a late call catches up on what it missed. NextOutputUs tells the caller
 * when more is due. The configured fault acts on the answers and on the stream, and once the
 * device has vanished it ignores input and streams nothing.
 */
#include "SimDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "SimCoding.h"
#include "SimText.h"

namespace sim {
namespace {
constexpr size_t REPLY = 39;
// The bytes a host may leave unread on the link, as a converter's receive buffer holds them: a hub
// packet sent while they fill it is lost. Only a hub far faster than its reader (tens of megabytes a
// second) or a host that stops reading for minutes meets it.
constexpr size_t RECEIVE_ROOM = 16u << 20;

// A value ends at a byte with bits 2 and 3 both set, or at any byte from 0xF0 up: 0x2C ends one,
// 0x21 does not, and 0xF4 does by the second test.
bool IsTerminator(uint8_t b) {
    return (b & 0x0C) == 0x0C || b >= 0xF0;
}

// Splits "WORD rest" at the first blank.
std::string Word(const std::string& s, std::string* rest) {
    // The word is copied before rest is written, so rest may be the string being split, as in
    // Word(tail, &tail). Only one blank is removed; later ones stay in the rest.
    size_t p = s.find(' ');
    std::string word = s.substr(0, p);
    if (rest) *rest = p == std::string::npos ? std::string() : s.substr(p + 1);
    return word;
}

// A hub relays a sensor's rejection as the text a directly attached sensor's status byte gives, or
// passes on the sensor's own refusal text when it gives one after the status.
std::string RejectedText(const SimSensor::Reply& reply) {
    // The first byte is the status and anything after it is the sensor's own text. A lone status
    // of 5 becomes "(005)" below.
    if (reply.data.size() > 1) return reply.data.substr(1);
    char text[REPLY + 1];
    const int status = reply.data.empty() ? 0 : static_cast<unsigned char>(reply.data[0]);
    std::snprintf(text, sizeof text, "CONNECT: Error #18(%03d)", status);
    return text;
}
}  // namespace

// service_ is built from config_ because the parameter has been moved from by then. A hub gets a
// sensor only for ports within its count and with an empty state; other ports stay null, and a
// "NULL" or "ERROR" entry shows in LIST alone. If two sensors name one port, the later one holds
// it.
SimDevice::SimDevice(DeviceConfig config) : config_(std::move(config)), service_(config_.service) {
    if (config_.hub) {
        ports_.resize(std::max(config_.ports, 0));
        for (const SensorConfig& s : config_.sensors)
            if (s.port >= 0 && s.port < config_.ports && s.state.empty())
                ports_[s.port] = std::make_unique<SimSensor>(s);
        portData_.resize(ports_.size());
    } else {
        // A direct device has its single sensor at index 0, and at() throws if the configuration
        // has none. portData_ stays empty, as there are no packets to fill.
        ports_.push_back(std::make_unique<SimSensor>(config_.sensors.at(0)));
    }
}

// Null both for a port out of range and for one without a sensor, so callers test the result.
SimSensor* SimDevice::Sensor(int port) {
    return port >= 0 && port < static_cast<int>(ports_.size()) ? ports_[port].get() : nullptr;
}

// False tells the caller to send nothing. The faults not listed here take effect in TakeSamples,
// HubPacket and Stream.
bool SimDevice::ApplyFault(std::string& bytes, bool shorten) {
    switch (config_.fault) {
        case Fault::Silent:
            return false;
        case Fault::Garbage:
            for (char& c : bytes) {
                // A linear congruential step. The output takes bits 16 to 23, as the lowest bits
                // of such a generator repeat after short periods. noise_ carries over between
                // calls, so the garbage goes on instead of starting again.
                noise_ = noise_ * 1103515245u + 12345u;
                c = static_cast<char>(noise_ >> 16);
            }
            break;
        case Fault::Short:
            // Rounds down: 39 bytes become 19, and a one-byte status disappears altogether.
            if (shorten) bytes.resize(bytes.size() / 2);
            break;
        default:
            break;
    }
    return true;
}

// Answers wait in pending_ until the next Output, in the order of their requests.
void SimDevice::Send(std::string bytes) {
    if (ApplyFault(bytes, true)) pending_ += bytes;
}

// Bytes may arrive in any portions: an unfinished request stays in input_ for the next call, and
// the loop serves all finished ones.
void SimDevice::Input(const uint8_t* data, size_t size, uint64_t nowUs) {
    if (vanished_) return;
    input_.append(reinterpret_cast<const char*>(data), size);
    for (;;) {
        if (input_.empty()) return;
        if (config_.hub) {
            // The stop byte, alone; while streaming everything else is ignored.
            if (static_cast<uint8_t>(input_[0]) == 0xFF) {
                // Needs no terminator, but is seen only at the head of the buffer; after the first
                // bytes of an unfinished request it would be part of that request.
                input_.erase(0, 1);
                requests_.push_back("\xFF");
                StopStream();
                continue;
            }
            size_t nul = input_.find('\0');
            size_t crlf = input_.find("\r\n");
            // npos is the largest size_t, so the minimum picks whichever terminator was found, and
            // npos only when neither was.
            size_t end = std::min(nul, crlf);
            if (end == std::string::npos) return;
            std::string request = input_.substr(0, end);
            // "INFO" with CR LF and NUL has crlf at 4 and nul at 6, so 4 + 2 + 1 = 7 bytes are
            // used up. Left behind, the NUL would count as an empty request and draw an error
            // answer.
            size_t used = end + (end == crlf && crlf < nul ? 2 : 1);
            // A request ended by CR LF may still carry its NUL: one request, not two.
            if (end == crlf && crlf < nul && nul == crlf + 2) ++used;
            input_.erase(0, used);
            requests_.push_back(request);
            // START is obeyed even during a stream and begins it afresh.
            if (!streaming_ || request.rfind("START", 0) == 0)
                HubRequest(request, nowUs);
            else
                RelayWhileStreaming(request);
        } else {
            // A direct sensor's requests end at NUL only; CR LF would be part of the text.
            size_t nul = input_.find('\0');
            if (nul == std::string::npos) return;
            std::string request = input_.substr(0, nul);
            input_.erase(0, nul + 1);
            requests_.push_back(request);
            if (streaming_ && request != "T") {
                // A relayed command is carried out without an answer: the stream is the only output.
                std::string text;
                int length = 0;
                // Relies on && working from left to right: the first Word leaves "6 TUNING" in
                // text and the second leaves "TUNING", whose size is then compared with the 6.
                if (Word(request, &text) == "C" && ToInt(Word(text, &text), length, 10) &&
                    length == static_cast<int>(text.size()))
                    ports_.front()->Command(text);
                continue;
            }
            DirectRequest(request, nowUs);
        }
    }
}

void SimDevice::RelayWhileStreaming(const std::string& request) {
    // "CONNECT port length text" is relayed to the sensor without an answer, the stream being the
    // link's only output; any other request waits for the stream's end in vain.
    std::string rest;
    if (Word(request, &rest) != "CONNECT") return;
    std::string tail;
    // "CONNECT 2 6 MODE=A" yields port 2, length 6 and the tail "MODE=A". Only the blanks after
    // port and length are cut, so the text may contain its own.
    const std::string portText = Word(rest, &tail);
    const std::string lengthText = Word(tail, &tail);
    int port = -1, length = -1;
    SimSensor* s = ToInt(portText, port, 10) ? Sensor(port) : nullptr;
    if (s && ToInt(lengthText, length, 10) && length == static_cast<int>(tail.size())) s->Command(tail);
}

void SimDevice::HubRequest(const std::string& request, uint64_t nowUs) {
    std::string rest;
    const std::string word = Word(request, &rest);
    int a = 0, b = 0;
    std::string answer;
    if (request.empty()) {
        // service_ is asked before the FREQ branch further down, which sees only what service_
        // declines. A request it takes with an empty answer gets no reply.
        Send(Pad("ERROR: Empty command"));
    } else if (service_.Freq(request, answer)) {
        if (!answer.empty()) Send(Pad(answer));
    } else if (request == "INFO") {
        const std::string sep(1, config_.separator);
        Send(Pad(config_.name + sep + config_.version + sep + config_.date + sep +
                 std::to_string(config_.ports) + sep + config_.serial + sep + "0"));
    } else if (request == "LIST") {
        std::string list;
        for (int p = 0; p < config_.ports; ++p) {
            std::string name = "NULL";
            // Reads the configuration rather than ports_, so states without a sensor show too. The
            // search runs to the end and the last match wins, as in the constructor.
            for (const SensorConfig& s : config_.sensors)
                if (s.port == p) name = s.state.empty() ? s.model : s.state;
            list += Pad(std::to_string(p) + ":" + name);
        }
        Send(list);
    } else if (word == "ID" && ToInt(rest, a, 10)) {
        SimSensor* s = Sensor(a);
        Send(Pad(s ? s->IdentText(config_.separator) : "ERROR"));
    } else if (request == "RESET") {
        StopStream();
        Send(Pad("RESET: Ok."));
    } else if (word == "FREQ" && std::sscanf(rest.c_str(), "%d %d", &a, &b) == 2) {
        SimSensor* s = Sensor(a);
        if (s && b > 0) s->Config().freq = b;
        Send(Pad(s && b > 0 ? "FREQ: Ok." : "FREQ: Error"));
    } else if (word == "CONNECT") {
        // "CONNECT port length text": the text is exactly length bytes.
        std::string tail;
        std::string portText = Word(rest, &tail);
        std::string lengthText = Word(tail, &tail);
        int length = -1;
        SimSensor* s = ToInt(portText, a, 10) ? Sensor(a) : nullptr;
        // The stated length must equal the size of the text exactly; a null sensor also covers a
        // port that is not a number.
        if (!s || !ToInt(lengthText, length, 10) || length != static_cast<int>(tail.size())) {
            Send(Pad("CONNECT: Error"));
        } else {
            const SimSensor::Reply reply = s->Command(tail);
            if (reply.kind == SimSensor::Reply::Rejected)
                Send(Pad(RejectedText(reply)));
            else
                Send(Pad("CONNECT: Ok.") + SimSensor::Frame(reply, false));
        }
    } else if (word == "BOOT") {
        Send(Pad(service_.Boot(rest) ? "BOOT: Ok." : "BOOT: Error"));
    } else if (request == "TEST") {
        std::string pattern(256, '\0');
        for (int i = 0; i < 256; ++i) pattern[i] = static_cast<char>(i);
        Send(pattern);
    } else if (word == "N") {
        // Answers with a single zero byte, like a direct sensor, not with a padded text.
        config_.serial = rest;
        Send(std::string(1, '\0'));
    } else if (word == "START" && ToInt(rest, a, 10)) {
        // The answer is queued, and Output empties the queue before streaming, so it reaches the
        // host ahead of the first packet.
        Send(Pad("PACKET_SIZE=" + std::to_string(config_.packetSize)));
        // The number is a bit mask of ports: 5 streams ports 0 and 2. The cast keeps its low eight
        // bits.
        StartStream(static_cast<uint8_t>(a), nowUs, false);
    } else if (word == "O" && ToInt(rest, a, 10)) {
        Send(Pad("PACKET_SIZE=" + std::to_string(config_.packetSize)));
        // Here the number is a port, turned into a mask with one bit: 2 gives 4. The & 3 keeps the
        // shift within four ports.
        StartStream(static_cast<uint8_t>(1u << (a & 3)), nowUs, true);
    } else {
        Send(Pad("ERROR: Unknown command"));
    }
}

// Answers begin with a status byte: 0 for success, 1 for an unknown request, 2 for a wrong length,
// 3 for a refused B, or the sensor's own status. The sensor is used without a null test because
// the constructor has made it.
void SimDevice::DirectRequest(const std::string& request, uint64_t nowUs) {
    SimSensor& s = *ports_.front();
    std::string rest;
    const std::string word = Word(request, &rest);
    const std::string ok(1, '\0');
    int v = 0;
    std::string answer;
    if (service_.Freq(request, answer)) {
        if (!answer.empty()) Send(Pad(answer));
    } else if (request == "I") {
        Send(ok + Pad(s.IdentText(config_.separator)));
    } else if (request == "R") {
        Send(ok);
    } else if (request == "T") {
        // Ends the stream and the tuning without an answer.
        StopStream();
        tuning_.Stop();
    } else if (word == "F" && ToInt(rest, v, 10) && v > 0) {
        s.Config().freq = v;
        Send(ok);
    } else if (word == "C") {
        std::string text;
        std::string lengthText = Word(rest, &text);
        if (!ToInt(lengthText, v, 10) || v != static_cast<int>(text.size()))
            Send(std::string(1, '\2'));
        else {
            const SimSensor::Reply reply = s.Command(text);
            if (reply.kind == SimSensor::Reply::Rejected)
                Send(reply.data.substr(0, 1));
            else
                Send(ok + SimSensor::Frame(reply, true));
            // Runs only for a command the sensor accepted, and after its answer is queued, so the
            // result follows the answer.
            if (text == "TUNING") tuning_.Start(nowUs, s.Config().tuningMs, s.Config().tuningResult);
        }
    } else if (word == "B") {
        Send(service_.Boot(rest) ? ok : std::string(1, '\3'));
    } else if (word == "N") {
        s.Config().serial = rest;
        Send(ok);
    } else if (request == "S") {
        Send(ok);
        StartStream(1, nowUs, false);
    } else if (request == "O") {
        Send(ok);
        StartStream(1, nowUs, true);
    } else {
        Send(std::string(1, '\1'));  // unknown request
    }
}

// Resets everything that is counted from the start of a stream, so a restart numbers packets from
// 0 and carries no values over from the last one. All sensors are restarted, including those
// outside the mask.
void SimDevice::StartStream(uint8_t mask, uint64_t nowUs, bool once) {
    streaming_ = true;
    once_ = once;
    mask_ = mask;
    startUs_ = nowUs;
    packets_ = 0;
    sequence_ = 0;
    for (auto& d : portData_) d.clear();
    for (auto& p : ports_)
        if (p) p->StartStream();
}

// Only clears the flag: answers already queued still go out, and StartStream clears the leftover
// values.
void SimDevice::StopStream() {
    streaming_ = false;
}

size_t SimDevice::TakeSamples(SimSensor& sensor, uint64_t untilUs, std::string& out) {
    if (config_.fault != Fault::Lost && config_.fault != Fault::Empty)
        return sensor.TakeSamples(untilUs, out);
    // The real samples are still drawn, so that the sensor moves on in time and the count is
    // right. Each is replaced by one byte, which is itself a terminator, so HubPacket still counts
    // one value per byte.
    std::string values;
    const size_t n = sensor.TakeSamples(untilUs, values);
    out.append(n, static_cast<char>(config_.fault == Fault::Lost ? 0xF6 : 0xF4));
    return n;
}

// Builds one packet of fixed size: 0xFE, a sequence byte, a marker 0xF0 + port before each port's
// values, filler 0xF7 and 0xFF at the end. Lower ports claim the space first; what does not fit
// stays in portData_.
std::string SimDevice::HubPacket() {
    const size_t size = static_cast<size_t>(config_.packetSize);
    std::string packet;
    packet.reserve(size);
    packet.push_back(static_cast<char>(0xFE));
    // Sent as one byte, so the number returns to 0 after 255.
    packet.push_back(static_cast<char>(sequence_++));
    for (size_t p = 0; p < ports_.size(); ++p) {
        std::string& data = portData_[p];
        // Three bytes are the least of use: the marker, one byte of data and the end byte.
        if (data.empty() || size - packet.size() < 3) continue;
        // Only whole values go out; the rest waits for the next packet.
        size_t room = size - 1 - packet.size() - 1;
        // In an empty packet of 256 bytes the room is 252. The loop then steps back to the last
        // terminator, so a value cut by the limit, or not yet complete, is held back.
        size_t take = std::min(room, data.size());
        while (take > 0 && !IsTerminator(static_cast<uint8_t>(data[take - 1]))) --take;
        if (take == 0) continue;
        packet.push_back(static_cast<char>(0xF0 + p));
        packet.append(data, 0, take);
        if (ports_[p])
            ports_[p]->CountSent(static_cast<uint64_t>(
                std::count_if(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(take),
                              [](char c) { return IsTerminator(static_cast<uint8_t>(c)); })));
        data.erase(0, take);
    }
    packet.resize(size - 1, static_cast<char>(0xF7));
    packet.push_back(static_cast<char>(0xFF));
    // The filler byte takes the place of the end byte, so the packet is never closed.
    if (config_.fault == Fault::Broken) packet.back() = static_cast<char>(0xF7);
    return packet;
}

void SimDevice::Stream(std::string& out, uint64_t nowUs, size_t taken) {
    if (!streaming_) return;
    // Unsigned, so nowUs must not lie before the start of the stream.
    const uint64_t elapsed = nowUs - startUs_;
    if (config_.fault == Fault::Vanish && elapsed >= static_cast<uint64_t>(config_.vanishAfterMs) * 1000) {
        vanished_ = true;
        streaming_ = false;
        return;
    }
    std::string bytes;
    // The bytes the reader has not taken yet fill the receive room.
    const size_t unread = out.size() - taken;
    if (config_.hub) {
        const uint64_t periodUs = static_cast<uint64_t>(config_.packetMs) * 1000;
        const size_t size = static_cast<size_t>(config_.packetSize);
        // Packet n, counted from 0, is due at (n + 1) periods: with 20 ms the first leaves at 20
        // ms, and a call at 65 ms makes three.
        while ((packets_ + 1) * periodUs <= elapsed) {
            // Packets due while the receive room is full are lost, as on a converter whose buffer is
            // full: they are passed over without being made, so a flood costs what is read of it, not
            // every packet due since the last read.
            if (!once_ && unread + bytes.size() + size > RECEIVE_ROOM) {
                const uint64_t due = elapsed / periodUs;
                // The sensors skip to the moment of the last packet passed over. With 10 packets
                // made and 50 due, the sequence number moves on by 40, so the host can see the
                // gap.
                for (size_t p = 0; p < ports_.size(); ++p)
                    if (ports_[p] && (mask_ >> p & 1)) ports_[p]->SkipSamples(due * periodUs);
                sequence_ = static_cast<uint8_t>(sequence_ + (due - packets_));
                packets_ = due;
                break;
            }
            const uint64_t at = (packets_ + 1) * periodUs;
            // Samples are taken up to the packet's own due time, not up to now, so a late call
            // makes the same packets as punctual ones would.
            for (size_t p = 0; p < ports_.size(); ++p)
                if (ports_[p] && (mask_ >> p & 1)) TakeSamples(*ports_[p], at, portData_[p]);
            std::string packet = HubPacket();
            // Only a one-shot packet can still fail here, as the check above has already found
            // room for the others.
            if (unread + bytes.size() + packet.size() <= RECEIVE_ROOM) bytes += packet;
            ++packets_;
            if (once_) {
                streaming_ = false;
                break;
            }
        }
    } else {
        if (config_.fault == Fault::Broken) {
            // Digits that never end a value.
            ports_.front()->TakeSamples(elapsed, bytes);
            // 0x11 is no terminator by IsTerminator, so the reader gets digits without an end.
            std::replace_if(
                bytes.begin(), bytes.end(), [](char c) { return IsTerminator(static_cast<uint8_t>(c)); },
                static_cast<char>(0x11));
        } else {
            // A one-shot reading streams one 100 ms block's worth.
            const uint64_t until = once_ ? std::min<uint64_t>(elapsed, 100000) : elapsed;
            // Values go out unpacked, so the number of samples taken is the number sent.
            ports_.front()->CountSent(TakeSamples(*ports_.front(), until, bytes));
            // The reading stays open until its 100 ms are over; calls before that deliver the part
            // due so far.
            if (once_ && elapsed >= 100000) streaming_ = false;
        }
    }
    // A short fault halves hub packets; a direct sensor's raw values have no packets to cut.
    if (!bytes.empty() && ApplyFault(bytes, config_.hub)) out += bytes;
}

// Queued answers go first, and they are delivered even after the device has vanished. taken is how
// much of out the reader has already used.
void SimDevice::Output(std::string& out, uint64_t nowUs, size_t taken) {
    out += pending_;
    pending_.clear();
    if (vanished_) return;
    Stream(out, nowUs, std::min(taken, out.size()));
    tuning_.Take(out, nowUs);
}

// With no stream running only the tuning can have something due. Otherwise the stream's next
// packet or sample is weighed in, so a caller that waits until this time finds output.
uint64_t SimDevice::NextOutputUs() const {
    if (!streaming_) return tuning_.NextUs();
    uint64_t next = tuning_.NextUs();
    if (config_.fault == Fault::Vanish) next = startUs_ + static_cast<uint64_t>(config_.vanishAfterMs) * 1000;
    if (config_.hub) {
        // The same due time that Stream tests, so a call at that moment makes the packet.
        next = std::min(next, startUs_ + (packets_ + 1) * static_cast<uint64_t>(config_.packetMs) * 1000);
    } else {
        // The sensor counts from the start of the stream, hence the added startUs_.
        next = std::min(next, startUs_ + ports_.front()->NextSampleUs());
    }
    return next;
}

}  // namespace sim

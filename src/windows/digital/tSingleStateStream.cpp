#include "tSingleStateStream.h"

#include <QString>

namespace {
constexpr unsigned char kEmptyRead = 0xF4;
constexpr unsigned char kSensorLost = 0xF6;
constexpr unsigned char kEnd = 0xF7;
}  // namespace

void tSingleStateStream::Decode(const unsigned char* bytes, size_t count, int periodUs,
                                std::vector<double>& values, const tStreamDecoder::tNotices& notices) {
    const bool three = ThreeSamplesPerByte(periodUs);
    values.reserve(values.size() + (three ? 3 * count : count));
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        // The state test comes first: 0xFC to 0xFF are states, not control bytes.
        if ((b & 0x0C) == 0x0C) {
            if (three) {
                values.push_back((b & 0x40) ? 1.0 : 0.0);
                values.push_back((b & 0x20) ? 1.0 : 0.0);
            }
            values.push_back((b & 0x10) ? 1.0 : 0.0);
        } else if (b == kEmptyRead) {
        } else if (b == kSensorLost) {
            if (notices.SensorLost) notices.SensorLost();
        } else if (b == kEnd) {
            return;
        } else if (notices.Error) {
            notices.Error(QStringLiteral("Binary parser error: Unknown data symbol (0x") +
                          QString::number(b, 16).toUpper().rightJustified(2, u'0') + QStringLiteral(")."));
        }
    }
}

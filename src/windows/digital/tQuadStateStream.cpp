#include "tQuadStateStream.h"

#include <QString>

namespace {
constexpr unsigned char kEmptyRead = 0xF4;
constexpr unsigned char kSensorLost = 0xF6;
constexpr unsigned char kEnd = 0xF7;
}  // namespace

void tQuadStateStream::Decode(const unsigned char* bytes, size_t count, bool cooperative, tValues& values,
                              const tStreamDecoder::tNotices& notices) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        if ((b & 0x0C) == 0x0C) {
            if (cooperative) {
                values[0].push_back((b & 0x10) ? 1.0 : 0.0);
            } else {
                const int first = (b & 0x80) ? 2 : 0;
                values[first].push_back((b & 0x10) ? 1.0 : 0.0);
                values[first + 1].push_back((b & 0x20) ? 1.0 : 0.0);
            }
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

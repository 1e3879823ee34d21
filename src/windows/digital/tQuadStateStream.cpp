#include "tQuadStateStream.h"

#include <QString>
#include <cmath>

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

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

double tQuadStateStream::Store(Tsp_XYLine* line, const std::vector<double>& values, double dt) {
    double before = std::nan("");
    if (!line || values.empty()) return before;
    int k = line->Count();
    double x = k > 0 ? line->X(k - 1) : 0;
    double y = k > 0 ? line->Y(k - 1) : 0;
    // The last point is written once, when its run ends (see tSingleStateStream).
    bool moved = false;    // the line's last point lies behind x
    bool pending = false;  // the last point is not in the line yet
    for (const double v : values) {
        before = k > 0 ? x : std::nan("");
        if (k < 2) {
            if (pending) line->AddXY(x, y);
            x = k * dt;
            y = v;
            pending = true;
            ++k;
        } else if (y == v) {
            x += dt;
            moved = !pending;
        } else {
            if (pending)
                line->AddXY(x, y);
            else if (moved)
                line->ReplaceXY(line->Count() - 1, x, y);
            line->AddXY(x, v);
            x += dt;
            y = v;
            k += 2;
            pending = true;
            moved = false;
        }
    }
    if (pending)
        line->AddXY(x, y);
    else if (moved)
        line->ReplaceXY(line->Count() - 1, x, y);
    return before;
}

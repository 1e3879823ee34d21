#pragma once
// The body of the plain stream windows, over the base of their stream coding: one plot, one line per
// channel (made on first use) against time, a channel's samples one sampling period apart since the
// start, the newest value of a channel, and the export of every line with samples. Made for the two
// codings' plain windows (TfmPlainDatStream, TfmPlainBinStream) in TfmPlainStream.cpp.
#include <QStringList>
#include <array>
#include <vector>

#include "PlainStreamPlot.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

template <class Base, int Channels>
class TfmPlainStream : public Base {
public:
    explicit TfmPlainStream(QWidget* owner);

    void SetXLimits(double min, double max) override;
    void OnMeasureStart() override;
    bool GetLastValue(int channel, double* value) override;
    void ExportToList(QStringList* lines) override;

    Tsp_XYPlot* Plot0 = nullptr;
    // The channels' lines, none for a channel that has sent nothing yet.
    std::array<Tsp_XYLine*, Channels> Lines{};

protected:
    // The channel's line "Line<channel>" in the channel's colour, its legend the channel number.
    Tsp_XYLine* LineOf(int channel);

    // The values onto the channel's line, one sampling period after the channel's last sample,
    // after(line, value) once each is placed; then the time axis follows the newest.
    template <class After>
    void AppendSamples(int channel, const std::vector<double>& values, After&& after) {
        Tsp_XYLine* line = LineOf(channel);
        const double step = this->FFreq / 1e6;  // the sampling period in seconds
        long long& n = samples_[channel];
        for (double y : values) {
            line->AddXY(static_cast<double>(n++) * step, y);
            after(line, y);
        }
        FollowTime(this, line, static_cast<double>(n - 1) * step);
    }

private:
    std::array<long long, Channels> samples_{};  // per channel since the start
};

#pragma once
// The body of the plain windows that stand in for a window class the program lacks, over the base of their
// stream coding: one plot, one line per channel (made on first use) against time, a channel's samples
// one sampling period apart since the start, the newest value of a channel, and the export of every
// line with samples.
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
    explicit TfmPlainStream(QWidget* owner) : Base(owner) { Plot0 = CreatePlainStreamPlot(this); }

    void SetXLimits(double min, double max) override {
        Base::SetXLimits(min, max);
        Plot0->BottomAxis()->SetMinMax(min, max);
    }

    void OnMeasureStart() override {
        Base::OnMeasureStart();
        for (Tsp_XYLine* line : Lines)
            if (line) line->Clear();
        samples_.fill(0);
        Plot0->BottomAxis()->SetMinMax(this->FMinX, this->FMaxX);
    }

    bool GetLastValue(int channel, double* value) override {
        if (channel < 0 || channel >= Channels || !Lines[channel] || Lines[channel]->Count() == 0)
            return Base::GetLastValue(channel, value);
        if (value) *value = Lines[channel]->Y(Lines[channel]->Count() - 1);
        return true;
    }

    void ExportToList(QStringList* lines) override {
        ExportPlainLines(this, std::vector<Tsp_XYLine*>(Lines.begin(), Lines.end()), lines);
    }

    Tsp_XYPlot* Plot0 = nullptr;
    // The channels' lines, none for a channel that has sent nothing yet.
    std::array<Tsp_XYLine*, Channels> Lines{};

protected:
    // The channel's line "Line<channel>" in the channel's colour, its legend the channel number.
    Tsp_XYLine* LineOf(int channel) {
        Tsp_XYLine*& line = Lines[channel];
        if (!line) {
            line = new Tsp_XYLine(this);
            line->setObjectName(QStringLiteral("Line") + QString::number(channel));
            TLineAttr attr = line->LineAttr();
            attr.Color = PlainStreamColor(channel);
            line->SetLineAttr(attr);
            line->SetLegend(QString::number(channel));
            line->SetTag(channel);
            line->SetPlot(Plot0);
        }
        return line;
    }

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

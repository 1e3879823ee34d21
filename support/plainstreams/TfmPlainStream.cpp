/*
 * Keeps the plot, the lines and the per-channel sample counts shared by the plain stream windows.
 * A line is made when LineOf is first asked for its channel, so the other methods must expect null
 * entries in Lines. The counts give each sample its time, and a new run clears both together.
 */
#include "TfmPlainStream.h"

#include "TfmBinMeasureMDI.h"
#include "TfmDatMeasureMDI.h"
#include "tStreamDecoder.h"

template <class Base, int Channels>
TfmPlainStream<Base, Channels>::TfmPlainStream(QWidget* owner) : Base(owner) {
    Plot0 = CreatePlainStreamPlot(this);
}

template <class Base, int Channels>
void TfmPlainStream<Base, Channels>::SetXLimits(double min, double max) {
    Base::SetXLimits(min, max);
    Plot0->BottomAxis()->SetMinMax(min, max);
}

template <class Base, int Channels>
void TfmPlainStream<Base, Channels>::OnMeasureStart() {
    Base::OnMeasureStart();
    for (Tsp_XYLine* line : Lines)
        if (line) line->Clear();
    // Time restarts at 0 for each channel: with FFreq at 50000 the first sample lies at 0 s and
    // the second at 0.05 s.
    samples_.fill(0);
    Plot0->BottomAxis()->SetMinMax(this->FMinX, this->FMaxX);
}

template <class Base, int Channels>
bool TfmPlainStream<Base, Channels>::GetLastValue(int channel, double* value) {
    if (channel < 0 || channel >= Channels || !Lines[channel] || Lines[channel]->Count() == 0)
        return Base::GetLastValue(channel, value);
    // A null value pointer is allowed and merely asks whether the channel has a sample.
    if (value) *value = Lines[channel]->Y(Lines[channel]->Count() - 1);
    return true;
}

template <class Base, int Channels>
void TfmPlainStream<Base, Channels>::ExportToList(QStringList* lines) {
    ExportPlainLines(this, std::vector<Tsp_XYLine*>(Lines.begin(), Lines.end()), lines);
}

template <class Base, int Channels>
Tsp_XYLine* TfmPlainStream<Base, Channels>::LineOf(int channel) {
    // A reference to the array slot, so the new line is stored for the next call.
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

// The member definitions are visible only here, so another base or channel count needs its own
// instantiation line.
template class TfmPlainStream<TfmDatMeasureMDI, tStreamDecoder::kDecimalChannels>;
template class TfmPlainStream<TfmBinMeasureMDI, tStreamDecoder::kStateChannels>;

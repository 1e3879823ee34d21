/*
 * Plots decimal channels over time, adjusting the value axis as samples are placed and then
 * refreshing the status bar from the ends of the lines.
 */
#include "TfmPlainDatStream.h"

#include <QStatusBar>

#include "FormatFloat.h"

TfmPlainDatStream::TfmPlainDatStream(QWidget* owner) : TfmPlainStream(owner) {
    setObjectName(QStringLiteral("fmPlainDatStream"));
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
}

TfmPlainDatStream::~TfmPlainDatStream() = default;

void TfmPlainDatStream::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    Plot0->LeftAxis()->SetMinMax(min, max);
}

void TfmPlainDatStream::OnMeasureStart() {
    TfmPlainStream::OnMeasureStart();
    // Puts the value axis back to the set range, since AdjustYAxis works on it during a run.
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmPlainDatStream::AddValues(std::vector<double>* values, unsigned char channel, int) {
    // An empty batch stops here, before AppendSamples would make a line for a channel without
    // samples.
    if (!values || values->empty() || channel >= Lines.size()) return;
    AppendSamples(channel, *values, [this](Tsp_XYLine* line, double y) { AdjustYAxis(line, y); });
    ShowLastValues();
}

void TfmPlainDatStream::ShowLastValues() {
    QStringList fields;
    for (Tsp_XYLine* line : Lines)
        if (line && line->Count() > 0)
            fields << line->Legend() + QStringLiteral(": ") +
                          FormatFloat(FFormatY, line->Y(line->Count() - 1));
    stbData->showMessage(fields.join(u'\t'));
}

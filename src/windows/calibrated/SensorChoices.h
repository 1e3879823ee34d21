#pragma once
// What the calibrated sensor models' windows share about the choices a sensor offers (unit, probe,
// range, value mode, direct or alternating quantity): a choice sends its command; every answer of the
// sensor, to a query or to a set command, selects the control's item when it carries the sensor's
// state and then re-reads the value range. Also the value axis's caption and the plain value's plot.
#include <QString>
#include <initializer_list>
#include <utility>

class QComboBox;
class TfmMeasureMDI;
class Tsp_XYPlot;

namespace sensorchoices {

// The index of cbInterpol in which the sensor sends raw ADC codes.
constexpr int kRawAdc = 2;

// The one character of a one-character reply.
bool OneChar(const QString& reply, QChar* c);
// Selects the item of a letter the map lists; other letters and other replies change nothing.
void SelectByLetter(QComboBox* box, const QString& reply, std::initializer_list<std::pair<char, int>> map);
// Selects the item of a digit; a digit without an item leaves no selection.
void SelectByDigit(QComboBox* box, const QString& reply);
// The integer of a one-character reply, a non-digit read as 0; -1 for another length.
int OneCharInteger(const QString& reply);
// Sends the kind of voltage chosen in the box; nothing while none is chosen.
void SendVoltageKind(TfmMeasureMDI* w, const QComboBox* box);
// Asks the sensor its value range ("MIN_VALUE=?", then "MAX_VALUE=?" while the window lives).
void ReadValueRange(TfmMeasureMDI* w);

// The plot of the plain value: the caption "Значение" with eleven ticks, panned with Ctrl and zoomed
// with Alt.
void SetPlainForm(Tsp_XYPlot* plot);
// The value axis's caption, with its tick count and label format when given.
void SetYAxis(Tsp_XYPlot* plot, const QString& caption, int ticks = 0, const QString& labels = QString());

}  // namespace sensorchoices

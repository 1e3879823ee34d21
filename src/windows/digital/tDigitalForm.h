#pragma once
// Pieces the two-state windows are built from: a place in the control bar, the window's body below
// it, all the window's actions at once, the readout label's copy, the sensor's signal view button and
// the markers a click places.
#include <QColor>
#include <QString>
#include <functional>

#include "PlotTypes.h"

class QLabel;
class QObject;
class QLayout;
class QToolButton;
class QWidget;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;
class TfmMeasureMDI;

class tDigitalForm {
public:
    // Puts the widget at the end of a row of the control bar (before its free space).
    static void AddToBar(TfmMeasureMDI* window, QWidget* widget, int row = 0);
    // Puts the widget under the control bar, taking the window's free space.
    static void SetBody(TfmMeasureMDI* window, QWidget* body);
    // A time plot as the two-state windows set it up: named, the bottom axis "t, с" with labels
    // "###0.##", Alt for zooming.
    static Tsp_XYPlot* NewPlot(QWidget* parent, const QString& name);
    // A vertical marker with its pen (width 2), hidden.
    static Tsp_LineMarker* NewMarker(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                     const QColor& colour);
    // Copies the label's text to the clipboard.
    static void CopyText(QLabel* label);

    // The sensor's signal view button "sbSignal" at the end of the control bar's first row: "N" and
    // down for the normal view, "P" and up for the other; a click runs onClick.
    static QToolButton* NewSignalButton(TfmMeasureMDI* window, const std::function<void()>& onClick);
    // Sends the view the button stands at: "VIEW=N" while it is down, else "VIEW=P".
    static void SendSignalView(TfmMeasureMDI* window, const QToolButton* button);
    // A one-letter reply to a view request: "N" or "P" is shown on the button (down for "N") and
    // handled. True for any one-letter reply, which ends the reply's handling.
    static bool TakeViewLetter(QToolButton* button, const QString& reply, bool& handled);

    // A click of the left (moving marker) or right button (static marker; the moving marker shown
    // too) puts the marker on the sample of that index. Returns the time between the static marker and
    // the moving one, never negative, whichever stands to the left.
    static double PlaceMarker(TMouseButton button, const Tsp_XYLine* line, int sample, Tsp_LineMarker* moving,
                              Tsp_LineMarker* fixed);
};

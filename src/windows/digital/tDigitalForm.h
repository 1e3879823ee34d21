#pragma once
// Pieces the two-state windows build their forms from: a place in the control bar, the window's body
// below it, all actions of the form at once, and the readout label's copy.
#include <QColor>
#include <QString>

class QLabel;
class QObject;
class QLayout;
class QWidget;
class Tsp_LineMarker;
class Tsp_XYPlot;
class TfmMeasureMDI;

class tDigitalForm {
public:
    // Puts the widget at the end of a row of the control bar (before its free space).
    static void AddToBar(TfmMeasureMDI* window, QWidget* widget, int row = 0);
    // Puts the widget under the control bar, taking the window's free space.
    static void SetBody(TfmMeasureMDI* window, QWidget* body);
    // Enables or disables every action of the window's action lists.
    static void EnableActions(QWidget* window, bool enabled);
    // A time plot as the two-state windows set it up: named, the bottom axis "t, с" with labels
    // "###0.##", Alt for zooming.
    static Tsp_XYPlot* NewPlot(QWidget* parent, const QString& name);
    // A vertical marker with its pen (width 2), hidden.
    static Tsp_LineMarker* NewMarker(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                     const QColor& colour);
    // Copies the label's text to the clipboard.
    static void CopyText(QLabel* label);
};

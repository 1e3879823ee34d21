#pragma once
// Automatic adding: when the current experiment asks for it (its processing option "UseAutoAdd") and
// the processing window exists, a stream window writes its newest point into the processing table
// after every block of samples, by the table's mode, as its add button would without showing the
// table.
#include <functional>

class QObject;
class QWidget;
class TfmMeasureMDI;
class Tsp_LineMarker;
class Tsp_XYLine;

class tAutoAdd {
public:
    // Whether the experiment of the window's owner (the main window) asks for automatic adding; set
    // by the main window's side, off while unset.
    static std::function<bool(QWidget* owner)> Option;
    // A processing table exists and the option is on.
    static bool IsOn(QWidget* owner);
    // With automatic adding on and points on the line: the point marker's Tag := the newest point,
    // and that point goes into the processing table (sender as the add button, zeroMarker as the zero
    // of X, no amplitude markers, the table not shown). The table's controls are held and its
    // position kept, and both are restored also when the writing raises. True when it wrote.
    static bool WriteNewest(TfmMeasureMDI* window, QObject* sender, Tsp_LineMarker* pointMarker,
                            Tsp_LineMarker* zeroMarker, Tsp_XYLine* line);
};

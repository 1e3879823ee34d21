#pragma once
// Automatic adding: when the current experiment asks for it (its processing option "UseAutoAdd") and
// the processing window exists, a stream window writes what a block of samples brought to its line
// into the processing table, by the table's mode, as its add button would without showing the table.
// In the mode "APPEND" every point the line gained since the window last wrote becomes a row of its
// own, however many samples a block carries; the other modes write the newest point after every
// block (one record that follows the newest value, or the range up to it).
#include <cstdint>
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

    // After a block, with automatic adding on and points on the line: the point marker's Tag := the
    // newest point, and what the block brought goes into the processing table (sender as the add
    // button, zeroMarker as the zero of X, no amplitude markers, the table not shown) in one batch
    // write: its controls held, its handler run once, its position kept, all restored also when the
    // writing raises. In "APPEND" a block that brought no point writes nothing. Points that came
    // while automatic adding was off are never written. True when it wrote.
    bool Write(TfmMeasureMDI* window, QObject* sender, Tsp_LineMarker* pointMarker,
               Tsp_LineMarker* zeroMarker, Tsp_XYLine* line);

private:
    // How far the line was taken: its points before written_ are in the table (or were passed over)
    // as long as the line was not emptied since.
    const Tsp_XYLine* line_ = nullptr;
    uint64_t clears_ = 0;
    int written_ = 0;
};

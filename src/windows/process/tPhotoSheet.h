#pragma once
// The photo sheet of the processing window: a picture from the table's photo cell on which the user
// marks points, lines, angles and circles. The processing window creates one sheet for its whole
// life through NewPhotoSheet and deletes it with itself; without a factory it has none and the photo
// cell opens nothing.
#include <QImage>
#include <functional>

#include "tListRow.h"

class QWidget;

class tPhotoSheet {
public:
    virtual ~tPhotoSheet() = default;
    // Shows the picture to measure, empties the figure lists and presets the result to cancel.
    virtual void SetImage(const QImage& bitmap) = 0;
    // Runs the sheet modally: 1 (OK) when the user confirms, every row of the lists then selected.
    virtual int ShowModal() = 0;
    // The figure lists, one row per figure, all texts numbers.
    virtual tListRows Points() const = 0;
    virtual tListRows Lines() const = 0;
    virtual tListRows Angles() const = 0;
    virtual tListRows Circles() const = 0;
};

// Makes the photo sheet of a processing window (owner); set by the program's camera part.
using tPhotoSheetFactory = std::function<tPhotoSheet*(QWidget* owner)>;

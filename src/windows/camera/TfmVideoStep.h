#pragma once
// "Длительность шага": the step length of the camera window's video, typed in seconds or in frames;
// each edit follows the other. The result is the frames counter's position; OK takes only a step
// within the counter's range.
#include "TOkCancelDialog.h"

class QLineEdit;
class tTypedNumber;
class QRadioButton;

// The range and position of an up-down counter beside an edit.
struct tUpDown {
    int Min = 0;
    int Max = 100;
    int Position = 0;
};

class TfmVideoStep : public TOkCancelDialog {
    Q_OBJECT
public:
    TfmVideoStep(QWidget* owner, int frameCount, int framesPerSecond);

    // Puts the count into the frames counter and its edit.
    void SetFrames(int frames);
    // The frames counter's position: the edit's whole number within the counter's range, else the
    // last valid one.
    int Frames() const;

    // OK: the step typed in the chosen edit, within the frames counter's range, closes the dialog;
    // any other text is refused with the field's box and keeps the dialog open on it.
    void bbOKClick();
    // The chosen edit's range: whole frames from the counter's least to its most, or the seconds,
    // to the millisecond, those frames take.
    tTypedNumber FramesField() const;
    tTypedNumber TimeField() const;

    void edFramesChange();
    void edTimeChange();
    void RadioChange();

    QRadioButton* rbTime = nullptr;
    QRadioButton* rbFrames = nullptr;
    QLineEdit* edTime = nullptr;
    QLineEdit* edFrames = nullptr;
    tUpDown udTime;
    tUpDown udFrames;

    int FFramesPerSecond = 1;
    int FFrameCount = 0;
};

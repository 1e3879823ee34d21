#pragma once
// "Длительность шага": the step length of the camera window's video, typed in seconds or in frames;
// each edit follows the other. The result is the frames counter's position.
#include "TOkCancelDialog.h"

class QLineEdit;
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

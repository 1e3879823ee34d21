#pragma once
// The large-print value window of a stream window: one label filling a small tool window that stays
// on top of the program, one line per status-bar field.
#include <QWidget>

class QLabel;
class TfmDatMeasureMDI;

class TfmData : public QWidget {
    Q_OBJECT
public:
    explicit TfmData(TfmDatMeasureMDI* owner);
    ~TfmData() override;

    QLabel* lbData = nullptr;
};

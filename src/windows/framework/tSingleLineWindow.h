#pragma once
// A window of one quantity over time: the window base Base (a TfmDatMeasureMDI) with the body
// tSingleLine, whose plot shows the window's limits, whose markers follow the other windows' and whose
// marked samples are what the window exports and adds to the processing table. A window class derives
// from tSingleLineWindow<its base> and overrides what it does otherwise.
#include "tSingleLine.h"

class QResizeEvent;

template <class Base>
class tSingleLineWindow : public Base, public tSingleLine {
public:
    tSingleLineWindow(QWidget* owner, const tLook& look) : Base(owner), tSingleLine(this, look) {}

    void SetXLimits(double min, double max) override {
        Base::SetXLimits(min, max);
        ShowXLimits();
    }
    void SetYLimits(double min, double max) override {
        Base::SetYLimits(min, max);
        ShowYLimits();
    }
    void SyncStaticMarker(Tsp_LineMarker* source) override { Markers.SyncStatic(source); }
    void SyncLineMarker(Tsp_LineMarker* source) override { Markers.SyncLine(source); }
    void AddToProcess() override { AddMarkedPoint(); }
    void ExportToList(QStringList* lines) override { ExportMarked(lines); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        Base::resizeEvent(event);
        FormResize();
    }
};

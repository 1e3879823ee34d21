#pragma once
// Stands in for the main window where a window asks it something: no sensor list, the packet clock,
// the measurement and the continue-curve switch as a test sets them; counts the stops and the
// data-processing runs the windows ask for. It is the windows' main window while it lives.
#include <QString>

#include "tMainWindowSite.h"

class StandInMainWindow : public tMainWindowSite {
public:
    StandInMainWindow() : previous_(Instance()) { SetInstance(this); }
    ~StandInMainWindow() override {
        if (Instance() == this) SetInstance(previous_);
    }
    StandInMainWindow(const StandInMainWindow&) = delete;
    StandInMainWindow& operator=(const StandInMainWindow&) = delete;

    QString SensorModelCode(int) const override { return QString(); }
    bool PacketClockRunning() const override { return PacketClockOn; }
    bool MeasurementRunning() const override { return Measuring; }
    bool CurveContinued() const override { return ContinuesCurve; }
    void StopMeasurement() override { ++Stops; }
    void ShowDataProcessing() override { ++DataProcessRuns; }

    bool PacketClockOn = false;
    bool Measuring = false;
    bool ContinuesCurve = false;
    int Stops = 0;
    int DataProcessRuns = 0;

private:
    tMainWindowSite* previous_;
};

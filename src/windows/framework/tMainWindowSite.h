#pragma once
// What a window asks of the main window and the commands it gives it, beside the command road
// (tCommandRelay) and the data-entry modes (tMarkedPoints): a window never includes the main window
// nor looks its widgets up by name; it reaches it through this interface, which the main window
// implements and installs while it lives.
#include <QString>

class tMainWindowSite {
public:
    virtual ~tMainWindowSite() = default;

    // The model code the sensor list shows in row `row` (the channel's row, its second column);
    // empty when the list has no such row.
    virtual QString SensorModelCode(int row) const = 0;
    // The sensor of a channel as the program's boxes name it: its model, its row in the sensor list,
    // then its port and the hub it is on ("F727 (№ 4 в списке, порт 0 измерительного блока 4097)");
    // empty when no device has that channel.
    virtual QString ChannelSensorName(const QString&, int) const { return QString(); }
    // Whether the packet clock runs, the timer that hands the devices' packets to the windows.
    virtual bool PacketClockRunning() const = 0;
    // Whether a measurement runs: the main window's stop command is available.
    virtual bool MeasurementRunning() const = 0;
    // Whether "Продолжить кривую..." is checked: a new measurement keeps the curves.
    virtual bool CurveContinued() const = 0;
    // Runs the stop command as its menu item does (nothing when it is not available).
    virtual void StopMeasurement() = 0;
    // Runs the data-processing command, which opens or shows the processing window.
    virtual void ShowDataProcessing() = 0;

    // The main window while it lives; may be null.
    static tMainWindowSite* Instance();
    static void SetInstance(tMainWindowSite* site);
};

#pragma once
// What the marking windows (those that plot marked points) ask of the main window: the current
// data-entry mode (the index of its mode list, 0 "against time" when there is no main window) and
// whether a press of "Запомнить" is pending for a channel, with the current manual abscissa.
#include <cstdint>

class tMarkedPoints {
public:
    virtual ~tMarkedPoints() = default;

    // 0 against time, 1 by press, 2 variable step, 3 entered abscissa, 4 and 5 one reading against
    // another (the dependency window).
    virtual int DataEntryMode() const = 0;
    // Sets *x to the current abscissa and says whether a press is pending for the channel; taking it
    // clears the channel's pending bit (see the main window for the two-channel ion window's rule).
    virtual bool TakeSavePoint(double* x, uint8_t channel, int subChannel) = 0;

    // The main window while it lives; null otherwise.
    static tMarkedPoints* Instance();
    static void SetInstance(tMarkedPoints* site);
    // The mode of the running main window, 0 without one.
    static int CurrentMode();
};

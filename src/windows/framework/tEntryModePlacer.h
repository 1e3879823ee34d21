#pragma once
// Places one averaged value on a line by the main window's data-entry mode: against time at the X it
// is given; by press and with a variable step at the main window's abscissa, the newest point
// following the live value until "Запомнить" keeps it; with an entered abscissa only on a press; with
// no mode chosen nowhere.
#include <cstdint>

class Tsp_XYDataSeries;

class tEntryModePlacer {
public:
    enum {
        kNoMode = -1,
        kAgainstTime = 0,
        kByPress = 1,
        kVariableStep = 2,
        kEnteredAbscissa = 3,
        kOneAgainstOther = 4,
        kOneAgainstOtherByPress = 5
    };
    // The current mode (the main window's, 0 without one). windowTag and subChannel say whose press is
    // asked for. True when the line changed.
    static bool Place(Tsp_XYDataSeries* line, double value, double timeX, int windowTag, int subChannel = 0);
    // The same with the mode given.
    static bool Place(int mode, Tsp_XYDataSeries* line, double value, double timeX, int windowTag,
                      int subChannel = 0);
};

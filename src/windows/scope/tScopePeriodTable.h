#pragma once
// What the two-channel oscilloscope's settings make of the sensor: the sampling period and samples
// per division from the time per division, the number of measured channels and the trigger mode; the
// packet length (ten divisions and the closing sample), the pre-history and the commands that set it
// all, in the order the sensor expects them.
#include <QString>
#include <QStringList>

struct tScopeSetup {
    int Mode = 0;             // 0 automatic, 1 waiting, 2 single
    int TimePerCell = 0;      // index of the time per division, -1 none
    QString TimePerCellText;  // its text in milliseconds ("0.5"; either decimal separator)
    bool Channel0 = true;     // channels measured
    bool Channel1 = true;
    int StartChannel = 0;   // trigger channel index
    int SignalType = 0;     // 0 rising, 1 falling
    int StartPosition = 0;  // trigger position, divisions from the left
    QString StartLevel;     // trigger level as an ADC code, as typed
};

struct tScopePlan {
    QStringList Commands;  // in sending order, none with a reply
    int Period = 20;       // sampling period, microseconds
    int PerDivision = 0;   // samples per division
    unsigned PacketSize = 0;
    int HistorySize = 0;
    QString StartLevel;  // the level as sent (a text that is no integer becomes 2048)
};

class tScopePeriodTable {
public:
    static constexpr int kItems = 12;  // 0.1 .. 500 ms per division (L149's list ends at 100)

    // Period (µs) and samples per division; false when the time per division names no item or its
    // text is no number (nothing can be sent then).
    static bool Lookup(int timePerCell, const QString& msText, int activeChannels, bool single, int& period,
                       int& perDivision);
    // The whole set-up; false (and no commands) when the time base cannot be read, so the sensor is
    // never left half set.
    static bool Plan(const tScopeSetup& setup, tScopePlan& plan);
};

#pragma once
// Codes and volts of the two-channel voltage oscilloscopes (Y749, Y947, Y949, V947, V949): a channel's
// 12-bit code spans its range ±R; the screen is in codes, each channel shifted by its zero line, and
// in the 0.3 V per division range stretched so that ±1.5 V fill ±5 divisions.
#include <QString>

class tScopeVolts {
public:
    // R of a sensitivity index of the window's settings ("0.3", "0.4", "1", "5", "20" V per division):
    // 1.65, 2, 5, 25, 100 V; 0 for an index outside the list.
    static double RangeOfSensitivity(int index);
    // R of a gain code of the sensor (0 ±100 V, 1 ±25 V, 2 ±5 V, 3 ±2 V); 0 for another code.
    static double RangeOfGainCode(int code);
    // The gain code "GAINn=" sends for a sensitivity index: 5, 3, 2, 1, 0; -1 for none.
    static int GainCodeOfSensitivity(int index);

    static double CodeToVolts(double code, double range);
    // Truncated toward zero, then held to 0 .. 4095.
    static int VoltsToCode(double volts, double range);

    // The code drawn at the height of 0 V for a zero-line index (0 .. 10; "5" .. "-5" divisions).
    static int ZeroLinePosition(int index);
    // The code a zero-line position stands for, back as an index (RoundToInt of its tenths).
    static int ZeroLineIndex(double position);

    // Where a code is drawn with the channel's zero line, and back.
    static double PlotValue(double code, double zero, bool stretched);
    static double PlotToCode(double y, double zero, bool stretched);

    // The level text rewritten from its code in volts: as many decimals as the typed text has
    // characters after the locale's decimal separator (its whole length when it has none).
    static QString LevelText(const QString& typed, double volts);
};

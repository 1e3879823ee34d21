#pragma once
// The calibration run of the ion windows over one of the sensor's tables: the table is opened
// ("OPEN=<c>,<t>,<e>" or "OPEN <t>"), its length, range and rows are read into the dialog
// TfmCalibrate, the sensor's raw reading is polled while the user edits, OK writes the table back
// ("CLEAR", the range as typed, "POINT=<raw>,<value>" per row) and "CLOSE" ends the run whatever its
// result. While a run is under way the window hands the answers of "MIN_VALUE=?", "MAX_VALUE=?",
// "LENGTH", "GET" and "RAW" to it. Nothing is written, "CLEAR" least of all, unless the range and
// every row are numbers.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "TfmCalibrate.h"

class TTimer;
class TfmMeasureMDI;

class tIonCalibrationRun : public QObject {
    Q_OBJECT
public:
    // Makes the window's timers tmCalibrate (250 ms), tmGet and tmSet (100 ms), all disabled.
    explicit tIonCalibrationRun(TfmMeasureMDI* window);

    // Called with the range as the upload sent it, before the rows go out.
    using tLimitsWritten = std::function<void(double min, double max)>;
    // The whole run on table ('B' or 'U'): opening, the dialog, the upload on OK, "CLOSE", then the
    // queries in after. The dialog's result.
    int Execute(char table, const QString& openCommand, const tLimitsWritten& written,
                const QStringList& after);

    // The answers while a run is under way; otherwise they do nothing.
    void OnGetMinValue(const QString& reply, bool& handled);
    void OnGetMaxValue(const QString& reply, bool& handled);
    void OnGetLength(const QString& reply, bool& handled);
    void OnGetRaw(const QString& reply, bool& handled);
    void OnGetPoint(const QString& reply, bool& handled);

    void tmGetTimer();
    void tmCalibrateTimer();
    // The upload of the dialog's table; acts only while its timer is enabled.
    void tmSetTimer(TTimer* sender);

    QPointer<TfmCalibrate> FCalibrate;
    TTimer* tmCalibrate = nullptr;
    TTimer* tmGet = nullptr;
    TTimer* tmSet = nullptr;

private:
    TfmMeasureMDI* window_;
    tLimitsWritten written_;
};

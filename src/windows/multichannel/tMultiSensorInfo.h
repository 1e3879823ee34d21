#pragma once
// One channel of a multichannel window: what the device told about it, its presentation on the
// common percent plot, its running average and its binding to an experiment sensor. The line and
// the label belong to the window; copying or erasing a record leaves them alone.
#include <QList>
#include <QString>

#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

class QLabel;
class TfrSettings;
class Tsp_XYLine;

struct tMultiSensorInfo {
    QString Name;
    bool Calibratable = true;
    QString HwName;
    QString Units;
    QString Caption;
    QString ExperimentSensor;
    QString Format = QStringLiteral("0.###");
    double Min = 0;
    double Max = 100;
    double AverageSum = 0;
    double LastValue = 0;
    int AverageLeft = 1;
    Tsp_XYLine* Line = nullptr;
    QLabel* Label = nullptr;
    bool PointTaken = false;
    // Caption and Units are the program's own (a fixed table's, a motion block's), not the device's.
    bool OwnCaption = false;
    // Name is the program's own (a fixed table's, a motion block's), not the device's: the value list
    // shows its row's name in the active language.
    bool OwnName = false;

    // " Name [Min .. Max]", the scale ends in Format.
    QString GetLegend() const;
    // The same legend as a line's parts: the program's own name shown in the active language, the
    // device's as written; the scale written in.
    QList<Tsp_XYDataSeries::LegendPart> LegendParts() const;
    // Name, or "Name, Units".
    QString GetCaption() const;
    // A new settings page for the channel's hardware (exact code), without owner; null when the
    // hardware has no settings.
    TfrSettings* CreateSettingsFrame() const;
};

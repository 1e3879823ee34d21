#pragma once
// Experiment scenarios in memory: one tMyExperiment per scenario file, its sensors as tMySensor.
// Both are plain values; copies are deep.
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

#include "tFileStamp.h"

struct tMySensor {
    int ID = -1;
    QString Name;  // model code
    QString AltSensor;
    int Freq = 10000;  // sampling period in microseconds
    // The Y range; NaN when the scenario gives none, and the window then keeps its own.
    double Min = std::numeric_limits<double>::quiet_NaN();
    double Max = std::numeric_limits<double>::quiet_NaN();
    QString FormatY = QStringLiteral("0.###");
    double MinX = 0.0;
    double MaxX = 20.0;
    QString FormatX = QStringLiteral("0.0###");
    QStringList Params;                   // the "<section>_Params" lines
    std::vector<tMySensor> Alternatives;  // alternative sensors for this entry
    // Where it was read, for the messages about its values.
    QString FileName;
    QString Section;
};

struct tMyExperiment {
    int ID = -1;
    int ParentID = -1;  // -1 = top level
    QString Name;
    bool Visible = true;
    std::vector<tMySensor> Sensors;
    QStringList Measure, Process, Table, Statistic, SourceData, TempData;
    QString FileName;  // the scenario file it was read from
    // The file's state when it was read whole without an error, the time of that reading, and the
    // notes on values it replaced: while the file keeps the stamp, a reading again gives the same.
    tFileStamp Stamp;
    qint64 ReadNs = 0;
    QStringList Notes;
};

#pragma once
// How a stream window lays out its single-quantity body (tSingleLine): the stream plot with its Y
// caption and marker style and, as the window asks, the static marker with the add button, the
// sensor's value range for the Y axis and the other windows' markers followed. Also the value range
// answers taken into the Y limits, and what such a window shows, for the scripted run's state.
#include <QJsonObject>
#include <QString>

#include "tSingleLine.h"

class TfmDatMeasureMDI;

struct tStreamLayout {
    QString yCaption;
    tStreamMarkers::tStyle style = tStreamMarkers::tStyle::Sample;
    // The static marker and the add button bb0 (hidden until the first measurement has ended; the
    // markers are placed only while it shows).
    bool marking = false;
    // The sensor's MIN_VALUE and MAX_VALUE answers set the Y limits (TakeYLimit).
    bool ranged = false;
    // The markers follow the other windows' markers.
    bool following = false;
    // The window's run is the stream base's own (TfmStreamWindow): the averages of channel 0 placed
    // on the time axis, the moving marker and the add button on the newest point, which goes into the
    // processing table after every block when the experiment asks for automatic adding, and the
    // export of every point. A window that leaves it off runs and exports its own way.
    bool averaged = false;

    // The layout of a window of one averaged quantity that adds automatically (the humidity window):
    // the moving marker's readout of Y, X and the distance to the static marker, the static marker
    // and the add button, the sensor's value range, and the base's own run.
    static tStreamLayout Averaged(const QString& yCaption);

    // The body's look: the stream plot without point symbols or the horizontal markers, the add
    // button's hint, and the markers as above.
    tSingleLine::tLook Look() const;

    // A MIN_VALUE or MAX_VALUE answer: the number kept as that end of the window's Y range (FMinY or
    // FMaxY) and the range shown on the plot.
    static void TakeYLimit(TfmDatMeasureMDI& window, double& end, const QString& reply);
    // What the window shows, for the scripted run's state: the readout, the status text, the axes'
    // captions and limits, the sampling period, the markers and the add button.
    static QJsonObject State(const TfmDatMeasureMDI& window, const tSingleLine& body);
};

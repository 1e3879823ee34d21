#pragma once
// The vertical markers of a stream window and their readouts. The moving marker (yellow) marks the
// sample nearest to a click, the static marker (lime) the zero of the X written into the processing
// table; each keeps the index of its sample in its Tag. Placing one by the mouse tells the other
// windows (PostMarkerMoved); the other windows' markers are followed through SyncLine/SyncStatic.
// Readouts use the plot's current axis captions and the window's X and Y formats; the status bar
// shows "<Y axis caption> = <y>".
#include <QString>
#include <functional>

#include "PlotTypes.h"

class QLabel;
class QObject;
class TfmDatMeasureMDI;
class Tsp_LineMarker;
class Tsp_XYDataSeries;
class Tsp_XYPlot;

class tStreamMarkers {
public:
    enum class tStyle {
        // A left click shows the sample's readout " <X> = <x>\r\n <Y> = <y>"; no static marker.
        Sample,
        // The moving marker's readout "<Y> = <y>\r\n<X> = <x>\r\nd<X> = <x − static position>".
        ThreeLine,
        // The moving marker's readout " <X> = <x − static position>\r\n <Y> = <y>".
        Relative,
    };

    // fixed may be null for the Sample style.
    tStreamMarkers(TfmDatMeasureMDI* window, Tsp_XYPlot* plot, Tsp_XYDataSeries* line, Tsp_LineMarker* moving,
                   Tsp_LineMarker* fixed, QLabel* readout, tStyle style);

    // A right click in the left axis margin resets the static marker (hidden, at 0, Tag 0) while the
    // moving marker's Tag is a sample of the line.
    bool MarginReset = false;
    // Runs after every placement by the mouse.
    std::function<void()> OnPlaced;

    // A mouse button released over the plot at pixel column pixelX; MouseUpAt takes the X value.
    void MouseUp(TMouseButton button, int pixelX);
    void MouseUpAt(TMouseButton button, double x);
    // The static / moving marker to the sample nearest to the source marker's position; posts nothing.
    // Nothing for a missing source or an empty line.
    void SyncStatic(Tsp_LineMarker* source);
    void SyncLine(Tsp_LineMarker* source);
    // Both markers hidden with Tag 0.
    void Hide();

    QString XCaption() const;
    QString YCaption() const;
    // The readout of the moving marker at sample index in the window's style (ThreeLine for Sample).
    QString MovingReadout(int index) const;
    QString ThreeLineReadout(int index) const;
    // " <X> = <moving position − static position>".
    QString ReferenceReadout() const;
    void ShowStatus(double y) const;
    // A marker made for a plot: the moving one with a yellow pen of width 2, the static one lime;
    // hidden.
    static Tsp_LineMarker* CreateMoving(QObject* owner, Tsp_XYPlot* plot,
                                        const QString& name = QStringLiteral("LineMarker0"));
    static Tsp_LineMarker* CreateStatic(QObject* owner, Tsp_XYPlot* plot,
                                        const QString& name = QStringLiteral("StaticMarker0"));

private:
    void ShowReadout(const QString& text) const;
    double StaticPosition() const;

    TfmDatMeasureMDI* window_;
    Tsp_XYPlot* plot_;
    Tsp_XYDataSeries* line_;
    Tsp_LineMarker* moving_;
    Tsp_LineMarker* fixed_;
    QLabel* readout_;
    tStyle style_;
};

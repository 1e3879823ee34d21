#pragma once
// The common body of the windows whose sensor streams three quantities that are plotted as received,
// one line each (Line0, Line1, Line2 for channels 0, 1, 2) against time: the status text of every
// active line's newest value, marker readouts of every active line at the marked sample, the export of
// the marked samples or of those between the markers with a column per active line, the add button
// writing the marked sample of every active line into the processing table, and the sensor's ADC
// reference and full-scale answers, which are kept but convert nothing. A line takes part in all of
// this only while it is active. The single-quantity body (tSingleLine) is laid out as in the stream
// windows (tStreamLayout), with both markers and the add button, the sensor's value range on the Y
// axis, and markers that follow the other windows'.
#include <QJsonObject>

#include "TfmDatMeasureMDI.h"
#include "tSingleLine.h"

class TfmThreeLines : public TfmDatMeasureMDI, public tSingleLine {
    Q_OBJECT
public:
    struct tLines {
        QString yCaption;
        QColor colours[3];
        // The class name in the error texts of the ADC answers.
        const char* className;
    };
    TfmThreeLines(QWidget* owner, const tLines& lines);
    ~TfmThreeLines() override;

    virtual void OnGetAdcRef(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetAdcDrop(const QString& request, const QString& reply, bool& handled);
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // What the window shows, for the scripted run's state, as a stream window shows it.
    Q_INVOKABLE QJsonObject State();

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;

    // Handlers of the controls and actions.
    void Plot0MouseUp(TMouseButton button, int x, int y) override;
    // A mouse button released over the plot at the X value x; only after a measurement.
    void MouseUpAt(TMouseButton button, double x);

    // The name of a line in readouts, status text and export.
    virtual QString LineName(const Tsp_XYLine* line) const = 0;
    // The first line's quantity ("PM 1, мкг/м^3"), as the readouts and the export name it.
    tQuantityCaption DependencyCaption(int channel) const override;
    // "<name> = <y of sample j>\r\n" for every active line that has a sample j.
    QString ReadoutLines(int j) const;

    Tsp_XYLine* Line1 = nullptr;
    Tsp_XYLine* Line2 = nullptr;
    double FAdcRef = 3.3;
    double FAdcDrop = 4096.0;

protected:
    // The marked sample of every active line.
    void WriteMarkedPoint() override;
    // What a sample becomes on the plot.
    virtual double ValueFactor() const { return 1.0; }
    // What a right click shows: the reading of the moving marker (true), or the readout left as it
    // was.
    virtual bool RightClickShowsReading() const = 0;
    // What a left click shows in the status bar: the readout lines alone (true), or the whole readout.
    virtual bool StatusShowsLinesOnly() const = 0;
    // What a descendant adds to State().
    virtual void DescribeState(QJsonObject&) {}

    Tsp_XYLine* Lines(int i) const { return i == 0 ? Line0 : i == 1 ? Line1 : Line2; }
    bool IsShown(const Tsp_XYLine* line) const;

private:
    QString className_;
    // The readout lines of sample j, then "<X> = <position>", and "\r\nd<X> = <|position − static
    // position|>" while the static marker shows.
    QString MarkerText(int j, double position) const;
};

#pragma once
// The main window's dependency window of its one-against-another modes: one plot of the measured
// quantities against the chosen abscissa, a line marker and a static marker with readouts in the
// legends, a status line with the last values, and export as text and as a picture. It shows either
// one curve (plain mode) or several curves each scaled to 0..100 % of its own range (normalised mode,
// marked by the left axis showing no tick labels). In normalised mode every curve has a range label
// that keeps "<name> ( min .. max )" (its kept text, the only store of the curve's name and range, read
// back for the exports, the state and the values) and shows the name as a person reads it: in the
// active language (a name a device, a scenario or a person wrote as written), and where two columns of
// the export share a name, each told apart by its window as the window's caption names it
// ("F,<nbsp>Н<nbsp>(4<nbsp>:<nbsp>F727)").
#include <QJsonObject>

#include "TfmPreProcess.h"

class QHBoxLayout;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TCanvas;
class TJvLabel;
class Tsp_LineMarker;
class Tsp_XYPlot;

class TfmPreProcessTpl : public TfmPreProcess {
    Q_OBJECT
public:
    explicit TfmPreProcessTpl(QWidget* owner);

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    bool TakesPairs() const override { return true; }
    std::vector<Tsp_XYLine*> PlottedLines() override;
    bool GetSeriesRange(int seriesTag, double* min, double* max) override;
    void ShowLastValues() override;
    QString GetSeriesCaption(const Tsp_XYDataSeries* series) const override;
    QString GetAbscissaCaption() const override;
    QString ShownSeriesCaption(const Tsp_XYDataSeries* series) const override;
    QString ShownAbscissaCaption() const override;
    void ShowRangeLabels(const QString& abscissaSource = QString()) override;
    void CurvesSetUp() override;
    double GetSeriesValue(const Tsp_XYDataSeries* series, int point) const override;

    // The first word of a caption, cut before its first comma ("U, В" gives "U").
    static QString CaptionSymbol(const QString& caption);
    // Reads a range label's text as "%s (%s .. %s)": the name, and min and max when both are numbers
    // (either decimal separator); false leaves min and max as given.
    static bool ParseRangeLabel(const QString& text, QString* name, double* min, double* max);

    bool Normalised() const;
    void UpdateMarkerLegends();
    void Plot0MouseUp(Qt::MouseButton button, int x);
    // The exported text: plain or normalised.
    QStringList ExportLines() const override;

    Q_INVOKABLE QJsonObject State() const;

    QStatusBar* stb = nullptr;
    // The range labels' strip at the left edge: at most a third of the width, scrolled beyond.
    QScrollArea* sbRangeLabels = nullptr;
    // The row of the range labels in the strip; the main window docks each new label at its start.
    QHBoxLayout* lyRangeLabels = nullptr;
    QHBoxLayout* RangeLabelRow() const override { return lyRangeLabels; }
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The language switched (as the plot hears it): the range labels show their names anew.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Tsp_XYLine* Line0() const;
    std::vector<TJvLabel*> Labels() const;
    // The curves whose Tag is the label's, in component order.
    std::vector<Tsp_XYLine*> CurvesOf(const TJvLabel* label) const;
    const TJvLabel* LabelOf(int tag) const;
    // A normalised y in the units of the curve's label range.
    double Denormalised(const Tsp_XYDataSeries* series, double y) const;
    // A label's name as kept (blanks as no-break spaces).
    static QString KeptName(const TJvLabel* label);
    // Whether another column of the export has the name (a name with no-break spaces is the same as
    // with blanks): the abscissa's caption and the labels' kept names.
    bool SharedName(const QString& name) const;
    // What tells a column apart where its name is shared: " (4 : F727)" after the name, with no-break
    // spaces for a label's; empty where the name is the column's alone or its window is not known.
    QString LabelSuffix(const TJvLabel* label) const;
    QString AbscissaSuffix() const;
    // A label's column title as kept: its name and, where shared, its suffix.
    QString LabelTitle(const TJvLabel* label) const;
    // A label's name as shown; as kept for a label the program did not name.
    static QString ShownLabelName(const TJvLabel* label);
    // Gives a curve its legend: the abscissa's caption and, normalised, its label's name with its
    // suffix where the name is shared; else the ordinate axis's caption.
    void NameCurve(Tsp_XYLine* line) const;
    QString abscissaSource_;
};

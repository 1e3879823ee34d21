#pragma once
// The windows of the sensors that measure two quantities at once (channel 0 and channel 1 of one
// nibble-decimal stream, each converted inside the sensor by its own calibration table). The window
// pairs the samples of the two channels, averages them in blocks and plots each averaged pair three
// times: quantity 1 over quantity 2 on the XY page, and each quantity over time on the time page.
// The sensor's channel-dependent commands (mode, range, table) concern the channel last selected
// with the channel command; the window follows that selection. The model windows describe what they
// name and show in a tTwoQuantityModel and add their own commands.
#include <QString>
#include <QStringList>
#include <vector>

#include "PlotTypes.h"
#include "TfmDatCMeasureMDI.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

// What one model window names and does.
struct tTwoQuantityModel {
    QString ChannelCommand = QStringLiteral("SRC_CHANNEL");
    bool XYPage = true;            // false: the two time plots only
    QStringList Pages;             // the captions of the XY page and the time page
    int FirstPage = 0;             // the page chosen at construction
    QStringList Channels;          // the channel chooser's items; empty: no chooser
    QString XYLeft, XYBottom;      // the XY plot's axis captions
    QString TimeLeft1, TimeLeft2;  // the left captions of the upper and lower time plots
    QString Format2;               // the format of quantity 2
    // The name letters of the plots, lines and markers: "FX", "F", "X" or "PT", "P", "T".
    QString XYName = QStringLiteral("FX"), Name1 = QStringLiteral("F"), Name2 = QStringLiteral("X");
    bool PostsMarkerMoves = true;  // a marker click tells the other windows
    bool PostsPointAdded = true;   // the add button tells the other windows
    bool AverageAll = false;       // one point averages all paired samples once N are there
    // The experiment's limits of the XY page's X axis: keys and defaults; whether they also become
    // quantity 2's range, and whether the experiment gives quantity 2's format ("FormatY1").
    QString LimitMinKey = QStringLiteral("X_MIN"), LimitMaxKey = QStringLiteral("X_MAX");
    double LimitMin = 0, LimitMax = 15;
    bool LimitsAreRange2 = false;
    bool ReadsFormat2 = false;
    // The experiment binding ends with the table window's step (interpolation mode and table
    // options) rather than the stream window's.
    bool TableStepInExperiment = false;

    // The pages' captions and the axes of the two quantities: quantity 1 up the XY plot and the upper
    // time plot, quantity 2 along the XY plot and up the lower time plot.
    void SetQuantities(const QString& xyPage, const QString& timePage, const QString& caption1,
                       const QString& caption2);
};

class TfmTwoQuantity : public TfmDatCMeasureMDI {
    Q_OBJECT
public:
    TfmTwoQuantity(QWidget* owner, const tTwoQuantityModel& model);
    ~TfmTwoQuantity() override;

    // The reply handlers this base adds: the source channel's answers.
    virtual void OnSetSrcChannel(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetSrcChannel(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void SetYLimits(double min, double max) override;
    void OnSetMode(const QString& request, const QString& reply, bool& handled) override;

    // Handlers of the controls and actions.
    void cbViewChange(QObject* sender);
    virtual void cbChannelChange();
    void bb1Click(QObject* sender);
    void FormResize();
    void acChangeXLimitsExecute();
    virtual void PlotMouseUp(Tsp_XYPlot* plot, TMouseButton button, int x, int y);

    // The page shown: 0 the XY page, 1 the time page (always 1 without an XY page).
    int Page() const;
    void ShowPage(int page);
    // Channel 0 (quantity 1) when the lowest byte of FSrcChannel is 0.
    bool OnFirstChannel() const { return (FSrcChannel & 0xFF) == 0; }
    const tTwoQuantityModel& Model() const { return model_; }

    // State.
    int FSrcChannel = 0;
    QString FFormat2;
    double FMin2 = 0;
    double FMax2 = 0;
    std::vector<double> FBuffer0;
    std::vector<double> FBuffer1;

    // Components (the XY ones are null in a window without an XY page).
    QComboBox* cbView = nullptr;
    QComboBox* cbChannel = nullptr;
    QStackedWidget* nb = nullptr;
    int nbTag = 0;
    Tsp_XYPlot* PlotFX = nullptr;
    Tsp_XYPlot* PlotF = nullptr;
    Tsp_XYPlot* PlotX = nullptr;
    QSplitter* Splitter1 = nullptr;
    Tsp_XYLine* LineFX = nullptr;
    Tsp_XYLine* LineF = nullptr;
    Tsp_XYLine* LineX = nullptr;
    Tsp_LineMarker* StaticMarkerFX = nullptr;
    Tsp_LineMarker* LineMarkerFX = nullptr;
    Tsp_LineMarker* StaticMarkerF = nullptr;
    Tsp_LineMarker* LineMarkerF = nullptr;
    Tsp_LineMarker* StaticMarkerX = nullptr;
    Tsp_LineMarker* LineMarkerX = nullptr;
    QPushButton* bb0 = nullptr;
    QPushButton* bb1 = nullptr;
    QLabel* lbData = nullptr;

protected:
    // The commands of one channel that Init asks after selecting it; the model windows add theirs.
    virtual void InitChannel(int channel);
    // Sends the channel command for a channel.
    void SelectChannel(int channel);
    // A value in the zero offset's place: the first plotted quantity 1 of a run (no offset here).
    virtual double ZeroOffset(double a1) { return a1; }
    // Whether a press of the add button is acted on (lines with points) and what follows it.
    virtual void AfterPointAdded();
    // The marked pair into the processing table from the XY line, quantity 2 in the time column.
    void AddXYPoint(QObject* sender);
    void UpdateYAxisActions();
    // The three-line readout of a pair, its last line the moving marker's time from the static one's,
    // "d<caption>" while the static marker shows, else the moving marker's own time.
    void ShowReadout(int index, double time);
    // Puts both moving or both static markers on a pair (and the XY one).
    void PlaceMarkers(bool moving, int index);
    // The pair nearest in time, or in both coordinates on the XY plot; -1 on an empty line.
    int NearestPair(Tsp_XYLine* line, double x, double y, bool bothAxes) const;
    // Runs the range handlers' common part for one limit.
    void StoreRange(bool minimum, const QString& reply, const char* handlerName, const QString& request);
    // Quantity 2's range reaches its axes: the XY page's X axis and the lower time plot's Y axis.
    virtual void ApplyRange2ToAxes();
    void resizeEvent(QResizeEvent* event) override;

    tTwoQuantityModel model_;

private:
    void CreateComponents();
    Tsp_XYPlot* CreatePlot(QWidget* parent, const QString& name, const QString& left, const QString& bottom);
    Tsp_XYLine* CreateLine(Tsp_XYPlot* plot, const QString& name);
};

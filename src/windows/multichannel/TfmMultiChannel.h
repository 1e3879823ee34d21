#pragma once
// The display and measuring engine of the windows whose device streams several quantities at once:
// one plot whose vertical axis is the percent of each channel's own scale, a check list of the shown
// channels, a value list and status-bar labels with the newest readings, the running average of each
// channel, and five measurement modes that decide each point's abscissa (time, key presses, an
// entered abscissa, or another channel, live or by key presses). The device answers for one channel
// at a time, chosen with "SRC_CHANNEL=<n>".
//
// A window either learns its channels from the device (the hub window, which reads the table itself)
// or has a table fixed when it is made (the combined sensors: names, scale ends, lines and labels).
// A fixed table's sensor is only asked, channel by channel, for captions, units, scale ends and its
// calibration tables; its logarithmic scale belongs to a channel's place in the table, its labels start
// 80 pixels wide at the places the window gave them, its curves start afresh at every measurement, it offers
// no horizontal markers, and its add button writes channel 0's point in its own units.
#include <QColor>
#include <QJsonObject>
#include <vector>

#include "TfmCalibratedSensor.h"
#include "tMultiSensorInfo.h"

class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TCanvas;
class TValueListEditor;

class TfmMultiChannel : public TfmCalibratedSensor {
    Q_OBJECT
public:
    // One channel of a fixed table.
    struct tFixedChannel {
        const char* name;
        const char* units;  // built-in units, empty for none
        double min, max;
        int line;  // the number of its line and label: Line<n>, lb<n>
        QColor colour;
    };

    // fixedTable: the channels of a window whose table is fixed, none for a table the device tells;
    // logChannel: the place of the fixed table's channel drawn on the logarithmic scale.
    explicit TfmMultiChannel(QWidget* owner, const std::vector<tFixedChannel>& fixedTable = {},
                             int logChannel = -1);
    ~TfmMultiChannel() override;

    // A fixed table's start-up: every channel selected and asked in turn.
    void Init() override;
    // A fixed table's point: channel 0's marked point in its own units.
    void AddToProcess() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    // The quantity of Line0's channel, whose value a dependency takes, as its label and export name it.
    tQuantityCaption DependencyCaption(int channel) const override;
    // Line0's channel's scale ends and its newest point in that channel's units: the plot itself draws
    // every channel in percent of its own scale (and its last value, GetLastValue, stays a percent).
    bool DependencyRange(int channel, double* min, double* max) const override;
    bool DependencyValue(int channel, double* value) override;
    // The X caption, then every shown line's caption; one row per sample between the vertical markers
    // (or per marked sample), each line's value in its channel's units.
    void ExportToList(QStringList* lines) override;
    // A channel's column shows its caption as the channel's label does: a hub's device's as written.
    QString ShownColumnTitle(const QString& title) const override;
    // The export's lines, a channel not yet captioned by its device titled by its name (with its units),
    // as the value list names its row.
    bool TableLines(QStringList& lines) override;

    // The common percent scale; a channel on the logarithmic scale maps the logarithm of its value.
    double ValueToPercent(double value, int channel) const;
    double PercentToValue(double percent, int channel) const;
    // The index of the channel Line0 plots, -1 while it plots none.
    int Line0Channel() const;
    // Whether the channel's values are drawn on the logarithmic scale: the fixed table's channel at its
    // place, or a channel whose hardware is G079.
    bool IsLogChannel(int channel) const;

    bool ApplyMode();
    void ApplyChannelChecks();
    // The labels side by side on the status bar from x = 4, 10 pixels apart, each at least as wide as
    // its text (a fixed table's labels at least 80 pixels wide, so that before any reading they stand
    // at 4, 94, 184, ...). A label that does not fit on the bar's row starts a further row at 4; the
    // bar is as high as its rows, and never narrower than its widest label, so every reading shows
    // whole. The label of a channel that is neither shown nor ticked takes no room.
    void LayoutChannelLabels();
    // The channel list wraps its entries to further lines where the window is too narrow for them, and
    // stands as high as its lines.
    void FitChannelList();
    void UpdateCalibrationActions();
    void DrawLegend(Tsp_XYPlot* plot, TCanvas& canvas);
    // The value list and the labels from the channels' newest readings, the labels laid out again.
    void RefreshReadouts();
    // The answers of the selected channel: its scale ends (with its legend), caption and units (with
    // the left axis's caption); a table dialog at work takes the scale ends itself.
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetCaption(const QString& request, const QString& reply, bool& handled) override;
    void OnGetUnits(const QString& request, const QString& reply, bool& handled) override;
    // The source channel set by "SRC_CHANNEL=<n>" (read again, its calibration tables looked for) and
    // asked by "SRC_CHANNEL=?" (read in full); a number outside the table raises "Unknown SubChannel".
    void OnSetSrcChannel(const QString& request, const QString& reply, bool& handled);
    void OnGetSrcChannel(const QString& request, const QString& reply, bool& handled);
    // The cbChannel entry of a channel, -1 when it has none: a fixed table has one entry a channel.
    virtual int EntryOfChannel(int channel) const;
    // The target gets the source's points with their Y turned from percent into the channel's units.
    void CopyLineAsValues(Tsp_XYLine* source, Tsp_XYLine* target, int channel) const;
    // The sample of the first active channel line nearest to x; -1 when no line is active or it is empty.
    int NearestSample(double x) const;

    // Handlers of the controls and actions. A fixed table selects the channel of the entry picked, and
    // on a change of interpolation shows only the channels the new one can convert.
    virtual void cbChannelChange();
    virtual void cbInterpolChange();
    void cbModeChange();
    void cbModeDropDown();
    void chListClick(QListWidgetItem* item);
    void chListClickCheck();
    void chListKeyUp(int key);
    void tsDataResize();
    void acPointsSetPointExecute();
    void acPointsDropPointExecute();
    // Clicks on the plot while no measurement runs: the vertical markers read every shown channel at a
    // sample, the horizontal ones (not offered with a fixed table) read a level or the difference of two
    // levels on every channel.
    void Plot0MouseUp(TMouseButton button, int x, int y) override;
    // Writes the marked point and tells the other windows that a point was added.
    void bb0Click() override;

    // What the window shows, for the scripted run's state; with a fixed table also the marker readout.
    Q_INVOKABLE QJsonObject State();

    // State.
    int FCurrentChannel = 0;
    std::vector<tMultiSensorInfo> FChannels;
    bool FPointRequested = false;
    double FAbscissa = 0;
    Tsp_XYLine* FXLine = nullptr;

    // Controls.
    QComboBox* cbChannel = nullptr;
    QComboBox* cbMode = nullptr;
    QToolBar* tlbPoints = nullptr;
    TActionList* alPoints = nullptr;
    QAction* acPointsSetPoint = nullptr;
    QAction* acPointsDropPoint = nullptr;
    QListWidget* chList = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsChart = nullptr;
    QWidget* tsData = nullptr;
    TValueListEditor* vleData = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lb0 = nullptr;
    int cbModeTag = 0;  // the mode shown when the list was dropped down
    int chListTag = 1;  // 0 after a click on a check box or a navigation key

    // The colours of the channel lines by channel number (mod 7), and of a motion block's six lines.
    static QColor ChannelColour(int channel);
    static QColor BlockColour(int index);

protected:
    // A line and a label for channel i >= 1, copied from Line0 and lb0, in the channel's colour.
    void MakeChannelLine(tMultiSensorInfo& record, int i);
    void SetChannelColour(tMultiSensorInfo& record, const QColor& colour);
    // Fills cbChannel, chList and the value list from the table and places the labels. ownItems: the
    // switch's entries that are the program's own words (a motion block's), shown in the active language.
    void FillChannelControls(const QStringList& comboItems, const QList<bool>& ownItems = {});
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The channel list's and the channel switch's entries anew from the channels' names: a name the
    // program gives in the active language, a device's as written.
    void ShowChannelNames();
    // "Caption, Units", or the caption alone without units.
    static QString CaptionWithUnits(const tMultiSensorInfo& c);
    // The same as a person reads it: a quantity the program names itself (a motion block's axis) and the
    // captions a fixed table's sensor, whose texts the program knows, gives, in the active language where
    // the string table has them; a hub's device's as written.
    QString ShownCaptionWithUnits(const tMultiSensorInfo& c) const;
    // A label's reading: the caption with units, "=", the value and three blanks; with both empty the
    // name stands in, except in a fixed table.
    QString ReadingText(const tMultiSensorInfo& c, const QString& value) const;
    // The channel's line legend from its scale ends.
    void RebuildLegend(int channel);
    // The record of the selected channel; none, with the answer taken as handled, when the selection
    // lies outside the table.
    tMultiSensorInfo* SelectedRecord(bool& handled);
    // The moving marker on sample k of the reference line, every shown channel read there.
    void PlaceLineMarker(int k, bool announce);
    // The static marker on sample k; the readout tells the X distance of the moving marker from it.
    void PlaceStaticMarker(int k, bool announce);
    // The readout of the horizontal markers: one level, or the difference when both are shown.
    void ShowLevels(double level);
    // Whether the channel opens a six-channel motion block.
    bool IsMotionBlock(int channel) const;
    // The value list's rows anew: one a channel (a shown channel only, with shownOnly), in the table's
    // order, named by its caption; a name the program gives shows in the active language.
    void ShowValueRows(bool shownOnly);
    // "TABLE=?", then for a channel without a calibration table its ADC reference and full scale.
    void AskTable();
    // Selects channel n as the current one and asks the device about it: in full when the device
    // reported the channel, else again after "SRC_CHANNEL=<n>" (then the tables with AskTable). A fixed
    // table asks for the scale ends, caption and units.
    virtual void ReadChannel(int n, bool full);

private:
    void CreateComponents();
    // The fixed table's records, lines, labels and list entries.
    void MakeFixedTable(const std::vector<tFixedChannel>& table);
    // The answers every channel table takes: the source channel set and asked, and the selected
    // channel's scale ends, caption and units.
    void RegisterChannelAnswers();
    // The channel number of a "SRC_CHANNEL=<n>" request or of an answer to "SRC_CHANNEL=?"; false in ok
    // when the text is no number, "Unknown SubChannel" raised when the table has no such channel.
    int SourceChannel(const QString& text, bool& ok) const;
    // Whether the readouts are refreshed after this channel's values: after a fixed table's last
    // channel, else once the channel numbers start again from below, a new cycle of channels.
    bool ReadoutsDue(unsigned char channel);
    bool Shown(const tMultiSensorInfo& c) const;
    // Whether the channel's label takes its place among the readings: it shows, or its channel is
    // ticked and shows it with the next reading.
    bool TakesRoom(size_t channel) const;
    // The height of one row of readings: that of the tallest label taking its place.
    int ReadingRowHeight() const;
    // The rows the labels take on a status bar of that width (every label on one row without a width),
    // each label moved to its place when place is set.
    int ReadingRows(int width, bool place) const;
    // The height of the readings' rows on a status bar of that width.
    int ReadingsHeight(int width) const;
    // The width of the widest label among the readings, with the bar's margins.
    int ReadingsLeastWidth() const;
    int readingRows_ = 1;
    int readingsWidth_ = 0;
    // The first active channel line: the markers stand on its samples.
    const Tsp_XYLine* ReferenceLine() const;
    // The channel's value at sample k of its line, empty when the line ends before k.
    QString ValueAt(int channel, int k) const;
    void PlacePoint(int channel, double y, double period, int count);
    void SetCheck(int row, bool checked);
    void SetEntryEnabled(int row, bool enabled);
    bool IsChecked(int row) const;
    // The channel whose call last refreshed the readouts' cycle; kept per window.
    int previousChannel_ = -1;
    bool started_ = false;
    bool fixedTable_ = false;
    int logChannel_ = -1;
    // The channel switch's entries as the program writes them, and which are its own words.
    QStringList comboItems_;
    QList<bool> ownComboItems_;
};

#pragma once
// The base of every sensor window: its toolbars and choosers, its fields, the virtual operations
// through which the main window and the other windows drive it, the command sender and the reply
// dispatcher, and the measuring behaviour every sensor window shares.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "Experiment.h"
#include "PlotTypes.h"
#include "TfmMDI.h"
#include "tAutoAdd.h"
#include "tBoundedInt.h"

class QAction;
class QCheckBox;
class QComboBox;
class Exception;
class QToolBar;
class TActionList;
class TIniFile;
class tSettings;
class TfmCorrector;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_PlotMarker;
class Tsp_XYDataSeries;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmMeasureMDI : public TfmMDI {
    Q_OBJECT
public:
    // A reply handler: (request, reply, handled). Handlers bound by the window call its most-derived
    // operation.
    using TReplyHandler = std::function<void(const QString& request, const QString& reply, bool& handled)>;

    explicit TfmMeasureMDI(QWidget* owner);
    ~TfmMeasureMDI() override;

    // Reply handlers: the reply dispatcher (OnReply) calls the one of the command replied to.
    virtual void OnGetParam(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetHardwareSensorsCount(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetHardwareSensor(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetActiveHardwareSensor(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetActiveHardwareSensor(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetParamCount(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetParamName(const QString& request, const QString& reply, bool& handled);
    virtual void ParseData(const std::vector<unsigned char>& bytes);
    virtual void Init();
    virtual void SaveSettings();
    virtual void OnMeasureStart();
    // The readouts (the bar's readout labels and the status line) emptied and hidden with the values
    // they describe: at a run's start and when a new quantity clears the curves.
    virtual void ClearReadouts();
    virtual void OnMeasureStop();
    virtual void OnReply(const QString& request, const QString& reply, bool showErrors);
    virtual void InitExperiment(const tMySensor& sensor);
    virtual void ApplyExperimentBindings();
    virtual void ClearExperimentSensor();
    virtual bool MatchesExperimentSensor(const tMySensor& sensor);
    virtual tMySensor BindExperimentSensor(const tMySensor& sensor);
    virtual void WriteDescriptor(TIniFile* ini, QString section);
    virtual bool IsReadyToStart();
    virtual void SyncStaticMarker(Tsp_LineMarker* source);
    virtual void SyncLineMarker(Tsp_LineMarker* source);
    virtual void AddToProcess();
    virtual void UpdateTableChooser();
    virtual void ClearTableChooser();
    virtual void SetSerialNumber(const QString& serial);
    virtual QString GetSerialNumber();
    virtual bool GetLastValue(int channel, double* value);
    virtual void AddValues(std::vector<double>* values, unsigned char channel, int zero);
    virtual void ExportToList(QStringList* lines);
    virtual void SetXLimits(double min, double max);
    virtual void AdjustXAxis(Tsp_XYDataSeries* series, double x);
    virtual void OnGetMinValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxValue(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinFreq(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMaxFreq(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetFreq(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetFreq(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetCaption(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetUnits(const QString& request, const QString& reply, bool& handled);

    // Puts a sensor's caption and units on an axis as "caption, units", or the caption alone when the
    // quantity has no unit. A sensor that answers no caption leaves the axis with the caption it has.
    static void SetSensorAxisCaption(Tsp_Axis* axis, const QString& caption, const QString& units);

    void FindTableFields(QList<TField*>* fields, QString prefix, int flag) override;

    // The command road: sends one command (replyLen a CMD_REPLY_ value) through the main window's
    // relay; the reply is dispatched before this returns. An exception raised by a reply handler is
    // shown in the program's error box and the call returns normally.
    void SendCommand(const QString& command, int replyLen);

    QString GetModelCode() const { return FModelCode; }
    // Shows "<row> : <model>" as the caption and keeps the model code the window was opened for: the
    // sensor's, or for a multi-sensor device the active hardware sensor's. The window's settings
    // section and what depends on the model go by ShownModel, never by the caption's text.
    void ShowRowCaption(int row, const QString& model);
    const QString& ShownModel() const { return FShownModel; }
    // The plot of the window's channel 0 or 1 (its plots are named Plot0 and Plot1), or null when the
    // window has none.
    Tsp_XYPlot* ChannelPlot(int channel) const;
    // The name of the quantity a dependency takes from the window's plot of channel 0 or 1: that of the
    // value the one-against-another feed reads (the window's last value, else its plot's newest point
    // of the first line). Text is the caption as exports and settings carry it, Shown as the window's
    // readouts show it in the active language; Written tells a caption a device, a scenario or a person
    // wrote from the program's own.
    struct tQuantityCaption {
        QString Text;
        QString Shown;
        bool Written = false;
    };
    // Here the plot's axis caption, which names a plot of one line; a window whose plot holds several
    // lines names the first line's quantity as its readouts and export name it.
    virtual tQuantityCaption DependencyCaption(int channel) const;
    // The scale of that quantity, in its own units, over which a dependency curve of it is drawn and
    // its range label reads: here the plot's left axis; a window whose plot draws each line on a scale
    // of its own gives the scale of the line the feed reads. False for a window with no such plot.
    virtual bool DependencyRange(int channel, double* min, double* max) const;
    // The value of that quantity the one-against-another feed reads, newest: here the window's last
    // value (GetLastValue), else the newest point of the plot's first line that has one. False while
    // the window has none.
    virtual bool DependencyValue(int channel, double* value);
    // Whether the window's plot gives one value at a time that the one-against-another modes can pair
    // with another window's: an oscilloscope's screen, a sweep over its own time, gives none, and
    // the modes do not offer it.
    virtual bool GivesValueAtATime() const { return true; }
    // The quantity an axis names: its caption as kept, as shown, and whether it was written.
    static tQuantityCaption QuantityOfAxis(const Tsp_Axis* axis);
    bool NeedsReopen() const { return FReopen; }
    // The device's date text: day.month.year (or with '/') or year first when the first part is 1000
    // or more. Raises EConvertError when the parts make no date.
    void SetDeviceDate(QString text);
    // Sets the device's sampling period (microseconds): through the main window for the models that
    // need the device object, else by "FREQ=".
    void SetDevicePeriod(int period);

    // The window's lines: every Tsp_XYLine under it, in the order a search of its children gives. The
    // list is kept from one run of values to the next and looked for again only once a series has been
    // made, destroyed or put on another plot anywhere in the program.
    QList<Tsp_XYLine*> WindowLines();

    Tsp_Axis* GetXAxis(Tsp_XYDataSeries* series) const;
    Tsp_Axis* GetYAxis(Tsp_XYDataSeries* series) const;
    void PushAxisLimits(Tsp_Axis* axis);
    void PopAxisLimits(Tsp_Axis* axis);
    void PostMarkerMoved(Tsp_PlotMarker* marker);

    // The window settings file and this window's section in it.
    static QString SettingsFileName();
    QString SettingsSection() const;
    // The window's section of the settings file read into settings; false when there is no file or it
    // is refused (a pipe, a device, too large, no text): then the window keeps its defaults and goes on
    // with its start, and the refusal is announced in one box for all windows, not once per window.
    bool LoadWindowSettings(tSettings& settings) const;
    // The bound of a sampling period in microseconds: the limits the sensor answered (the window's own
    // when it answered none), never below 1; its default is the period in force, held the same way.
    tBoundedInt PeriodBound() const;
    // A whole-number setting of an axis read within min..max: the stored value; without one the
    // window's own, as without the file; for a value past the bound or no number the window's own in
    // whole units, named in a note.
    static double AxisSetting(tSettings& settings, const QString& key, int min, int max, double own,
                              QStringList& notes);
    // Shows, in one box, the notes on values of a file that were replaced because they lay past their
    // bounds or were no number.
    static void ShowValueNotes(const QStringList& notes);

    // Registrations: the handler is called with the window's most-derived operation.
    void AddRequestHandler(const QString& request, TReplyHandler handler);
    void AddCommandHandler(const QString& command, TReplyHandler handler);
    template <class W>
    void AddRequestHandler(const QString& request, void (W::*op)(const QString&, const QString&, bool&)) {
        AddRequestHandler(request, Bind(op));
    }
    template <class W>
    void AddCommandHandler(const QString& command, void (W::*op)(const QString&, const QString&, bool&)) {
        AddCommandHandler(command, Bind(op));
    }

    // Handlers of the controls and actions.
    void FormShow();
    void cbMDIResize();
    void cbMDIDblClick();
    void cbChooseChange(QObject* sender);
    void chModeClick();
    void cbMultiSensorChange();
    void acFixMinXExecute(QObject* sender);
    void acFixMaxXExecute(QObject* sender);
    void acSetNumberExecute();

    // Data actions of the toolbar.
    void acToolsExportExecute();
    // The data lines for the window's table; false, after telling the user, when there are none.
    virtual bool TableLines(QStringList& lines);
    // The title the window's table shows over the column its data header names title (the header, as
    // exports and the clipboard carry it, stays): the caption as the window's axis of that caption
    // shows it (a caption a device, a scenario or a person wrote, as written), any other as the plots
    // show the program's own captions (Tsp_Axis::ShownCaptionOf).
    virtual QString ShownColumnTitle(const QString& title) const;
    void acToolsTableExecute();
    void acToolsFreqExecute();
    void acChangeXLimitsExecute();
    void acToolsImageExecute();
    void acToolsPrintExecute();
    // The hidden service dialogs of device parameters: the fixed keys (Ctrl+Alt+Y) and the sensor's own
    // parameter list (Ctrl+Alt+P). Rows the sensor does not answer are left out; OK sends the rows back.
    void acCorrectorExecute();
    void acParamsExecute();
    // The pause after each own parameter written back; tests replace it.
    static std::function<void(int ms)> ParamWriteSleep;
    // Writes the window's data lines to a file as its export does (TAB-separated, CR LF,
    // Windows-1251). False when the window has no data; raises when the file cannot be written.
    bool SaveExport(const QString& fileName);
    // Takes the samples under the markers into the processing table by its mode (a marker's Tag is
    // the index of its sample of line); without a processing window the moving marker's sample goes
    // to FMarkedPoints. sender is not used; the horizontal markers may be null. With first (0 or more,
    // not past the moving marker's sample) the mode "APPEND" writes every sample from first up to
    // the moving marker's, in order, each as a call for it alone would; the other modes write as
    // without it.
    void AddPointToTable(QObject* sender, Tsp_LineMarker* lineMarker, Tsp_LineMarker* staticMarker,
                         Tsp_XYLine* line, bool showTable, Tsp_LineMarker* hLineMarker,
                         Tsp_LineMarker* hStaticMarker, int first = -1);

    // Shared by every sensor window: error boxes for device error replies are shown while set.
    static bool ShowReplyErrors;

    // State.
    TfmCorrector* FCorrector = nullptr;
    bool FReopen = false;
    // The window's settings were written as it closed.
    bool settingsSaved_ = false;
    // Writes the settings (SaveSettings); a failed write is reported like any other error.
    void SaveSettingsReporting();
    bool FDateHasDots = false;
    double FDeviceDate = 0;  // days since 30.12.1899
    std::vector<int> FMarkedPoints;
    // How far automatic adding took the window's line into the processing table.
    tAutoAdd FAutoAdd;
    int FFreq = 100;
    int FMaxFreq = 100000;
    int FMinFreq = 100;
    bool FAutoMinX = false;
    bool FAutoMaxX = false;
    double FMinX = 0;
    double FMaxX = 20;
    int FReady = 1;
    QString FModelCode;
    QString FFormatX = QStringLiteral("0.0###");
    QString FFormatY = QStringLiteral("0.###");
    QString FCaption;
    QString FUnits;
    std::multimap<QString, TReplyHandler> FRequestHandlers;
    std::multimap<QString, TReplyHandler> FCommandHandlers;
    std::map<Tsp_Axis*, std::vector<std::pair<double, double>>> FAxisHistory;
    QString FExperimentSensor;
    QString FSerialNumber;
    QString FShownModel;

    // Controls.
    QToolBar* tbXAxis = nullptr;
    QComboBox* cbChoose = nullptr;
    QCheckBox* chMode = nullptr;
    QComboBox* cbMultiSensor = nullptr;
    TActionList* alTools = nullptr;
    TActionList* alXAxis = nullptr;
    QAction* acToolsTable = nullptr;
    QAction* acToolsExport = nullptr;
    QAction* acToolsFreq = nullptr;
    QAction* acToolsImage = nullptr;
    QAction* acCorrector = nullptr;
    QAction* acParams = nullptr;
    QAction* acSetNumber = nullptr;
    QAction* acToolsPrint = nullptr;
    QAction* acFixMinX = nullptr;
    QAction* acChangeXLimits = nullptr;
    QAction* acFixMaxX = nullptr;

    // What a measurement locks, named once while the window is made: OnMeasureStart locks all of it,
    // OnMeasureStop makes it usable again. Controls that set how the sensor measures are greyed;
    void LockWhileMeasuring(std::initializer_list<QWidget*> controls);
    // a control that the window also greys for reasons of its own is given usable() at the stop, not
    // simply enabled (naming a control again replaces what a base said of it);
    void LockWhileMeasuring(QWidget* control, std::function<bool()> usable);
    // every action of the window's action lists is disabled (all of them enabled again at the stop);
    void LockActionsWhileMeasuring();
    // the plots stop zooming and panning (in the free directions again at the stop).
    void LockZoomWhileMeasuring(std::initializer_list<Tsp_XYPlot*> plots, TZoomPanDirection free = zpdBoth);

    // A command and the length of its reply (a CMD_REPLY_ value).
    struct tCommand {
        const char* Text;
        int ReplyLength;
    };
    // Sends the commands in order while the window lives; false once it is gone.
    bool SendInOrder(std::initializer_list<tCommand> commands);

protected:
    void FormDestroy() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    // The error a reply handler raises for a reply it cannot take: the handler's name, the request
    // sent and the reply received.
    // The box's text for a failed reply ("CONNECT: Error ..."): the sensor's window, what failed and
    // what to do, without the exchange itself.
    QString ReplyErrorText(const QString& reply) const;
    static Exception ReplyError(const QString& handler, const QString& request, const QString& reply);
    // The reply, blanks and control characters trimmed, as a number into field; a reply that is no
    // number raises the handler's reply error and leaves the field as it was.
    static void StoreNumber(const QString& handler, const QString& request, const QString& reply,
                            double& field);
    // A tool action of the window's tool list with its button on the window's tool bar (the button
    // named buttonName, when given); run is called when the action is executed.
    QAction* AddToolAction(const char* name, const QString& caption, const QString& hint,
                           const char* buttonName, std::function<void()> run);

private:
    template <class W>
    TReplyHandler Bind(void (W::*op)(const QString&, const QString&, bool&)) {
        W* self = static_cast<W*>(this);
        return [self, op](const QString& rq, const QString& rp, bool& h) { (self->*op)(rq, rp, h); };
    }
    void CreateComponents();
    void CreateDataActions();
    void CreateParameterActions();
    // Shows FCorrector with its rows and, on OK, sends every row back as "key=value".
    void RunCorrector(bool pauseAfterEach);
    void RegisterBaseHandlers();
    // Reads a frequency reply into a field; raises the handler's error text when it is no number.
    void StoreFreqReply(const char* name, const QString& request, const QString& reply, int& field,
                        bool& handled);
    // Locks or unlocks what a measurement locks.
    void LockForMeasure(bool locked);
    // Locked while measuring, in the order they were named.
    struct tLockedControl {
        QPointer<QWidget> Control;
        std::function<bool()> Usable;  // empty: usable whenever no run locks it
    };
    std::vector<tLockedControl> measureLocked_;
    std::vector<std::pair<QPointer<Tsp_XYPlot>, TZoomPanDirection>> zoomLocked_;
    bool actionsLocked_ = false;
    // WindowLines' list, and the count of series changes when it was made (-1: to be made).
    QList<Tsp_XYLine*> windowLines_;
    qint64 windowLinesAt_ = -1;
};

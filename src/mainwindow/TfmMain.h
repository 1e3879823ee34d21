#pragma once
// The main window of one chapter: the menu, the tool bar with the data-entry mode box, the sensor
// panel, the MDI area of the measurement windows, the status bar and the timers. It owns the devices,
// the program settings and the chapter's processing, dependency, report and periodic-readings windows.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "WindowConfig.h"
#include "tBusyGuard.h"
#include "tCommandRelay.h"
#include "tMainWindowSite.h"
#include "tMarkedPoints.h"
#include "tMeasurementRun.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TActionList;
struct tDeviceCandidate;
struct tHidPort;
class TJvMemoryData;
class SocketEventSource;
class TComponentUSB;
class TTimer;
class TfmMDI;
class TfmMeasureMDI;
class Tsp_XYPlot;
class tDevice;
struct tDeviceInfo;
class tLabMessageEvent;
class tDependencyWindow;
class tScriptRunner;
class tSettings;
struct tMyExperiment;

class TfmMain : public QMainWindow,
                public tCommandRelay,
                public tMarkedPoints,
                public tMainWindowSite,
                public tRunSite {
    Q_OBJECT
public:
    // Raises "Unknown ApplicationID" for a chapter outside 0..5 and the settings store's error when the
    // program settings file is missing; nothing stays acquired then.
    TfmMain(QWidget* owner, int chapter);
    ~TfmMain() override;

    static QString GetTitle(int chapter);
    QString GetTitle() const { return GetTitle(ApplicationID); }
    // The chapter's name as its start screen button shows it ("Физика").
    static QString ChapterName(int chapter);

    // Frees what the window owns besides its widgets, in the order the devices need; safe twice.
    virtual void ReleaseResources();
    void FreeDevices();
    void ClearSensorList();
    int GetExperimentID() const { return ExperimentID; }

    // Shows the window maximised and application-modal and returns when it has closed.
    void ShowModal();

    // The re-applied chapter rules (also on a system settings change).
    void ApplyChapterVisibility();

    // Status bar panel texts (0 hints, 1 empty, 2 devices, 3 elapsed time, 4 clock).
    QString PanelText(int panel) const;
    // The elapsed-time panel's text for a number of tenths of a second: "mm:ss.t".
    static QString ElapsedText(uint32_t tenths);
    void SetPanelText(int panel, const QString& text);
    int PanelWidth(int panel) const;

    // Event handlers, named after the events they serve; public so the scripted run and tests reach them.
    void FormShow();
    // The close question. It names what closes: the program when closing this chapter ends it (the
    // chapter came from the command line), else the chapter, after which the start screen shows.
    bool FormCloseQuery();
    // Whether closing the window ends the program; the start screen clears it for a chapter its
    // button opened.
    bool closingEndsProgram_ = true;
    // Whether the report window, when there is one, may go: its own save question (TfmReport::CanClose).
    bool ReportCanClose();
    void FormClose();
    void tmTimeTimer();
    void tmStartupTimer(QObject* sender);
    void stbMainResize();
    void acFileExitExecute();
    void acHelpAboutExecute();
    // Opens the help file (named like the program, ".hlp") with the desktop's viewer; a missing file,
    // or one nothing opens, is told in a warning box that names it.
    void acHelpContentExecute();
    // Hands a document (the help file, the experiment's external file) to the desktop's viewer; false
    // when nothing opens it. Tests replace it.
    std::function<bool(const QUrl& document)> OpenDocument;
    void Button1Click();
    void aeMainSettingChange();
    void WMQueryEndSession();
    void WMEndSession(bool ending);

    // Owned state.
    tSettings* Settings = nullptr;
    double SavePointStep = 0.0;
    double SavePointX = 0.0;
    int ExperimentID = -1;
    // Devices are made where their class is complete; the shared pointer carries the deleter.
    std::vector<std::shared_ptr<tDevice>> Devices;
    std::map<tDevice*, tWindowConfig> WindowConfigs;
    uint8_t ApplicationID = 0;
    QString ExperimentsListFile;
    QPointer<QWidget> ProcessWindow;
    QPointer<QWidget> PreProcessWindow;
    QPointer<QWidget> ReportWindow;
    QPointer<QWidget> PeriodicWindow;
    int XYWindowA = -100;
    int XYWindowB = -100;
    // The abscissa of the one-against-another modes whose window closed (XYWindowA went to -100 then):
    // the window of that channel opened again takes it back while the mode stands; -100 none.
    int ClosedAbscissa = -100;
    // The data-entry mode applied last: the mode that stands, chosen again with its set-up cancelled,
    // stays as it was.
    int AppliedMode = 0;
    int ParamFreq = 10000;

    // Frees the process-wide driver libraries (FTDI, Bluetooth LE, then HID) after the devices.
    std::function<void()> FreeLibraries;
    // The pauses after a start and after the devices are gone; tests replace it.
    std::function<void(int ms)> Sleep;
    // Makes the chapter's dependency window when none is open (set in the constructor).
    std::function<QWidget*(TfmMain* owner)> NewPreProcessWindow;

    // Controls.
    TActionList* alMain = nullptr;
    QMenuBar* mmMain = nullptr;
    QMenu* miFileLanguage = nullptr;
    QMenu* miService = nullptr;
    QToolBar* tbMain = nullptr;
    QComboBox* cbMode = nullptr;
    QWidget* JvRollOut1 = nullptr;
    QWidget* rollOutContent = nullptr;
    QPushButton* Button1 = nullptr;
    QTreeWidget* lvSensors = nullptr;
    QLabel* imExperiment = nullptr;
    QWidget* slMain = nullptr;
    QMdiArea* mdiArea = nullptr;
    QStatusBar* stbMain = nullptr;
    TTimer* tmTime = nullptr;
    // The packet timer, the measurement run's own (tMeasurementRun::PacketTimer).
    TTimer* tmStartTime = nullptr;
    TTimer* tmStartup = nullptr;
    TTimer* tmOnce = nullptr;
    TTimer* tmBT = nullptr;
    bool RollOutCollapsed = false;

    // The actions, made by CreateActions and held by alMain; each one's object name is its member's
    // name, which the scripted run's "action" step and the tests give.
    QAction* acFileExit = nullptr;
    QAction* acHelpAbout = nullptr;
    QAction* acHelpContent = nullptr;
    QAction* acMeasureConnect = nullptr;
    QAction* acMeasureChooseExperiment = nullptr;
    QAction* acMeasureStart = nullptr;
    QAction* acMeasureStop = nullptr;
    QAction* acWindowTileHorizontal = nullptr;
    QAction* acWindowTileVertical = nullptr;
    QAction* acWindowCascade = nullptr;
    QAction* acWindowCloseAll = nullptr;
    QAction* acServiceSetup = nullptr;
    QAction* acServiceEditExperiments = nullptr;
    QAction* acMeasureList = nullptr;
    QAction* acMeasureInfo = nullptr;
    QAction* acMeasureReset = nullptr;
    QAction* acMeasureTest = nullptr;
    QAction* acMeasureParams = nullptr;
    QAction* acMeasureFlash = nullptr;
    QAction* acMeasureID = nullptr;
    QAction* acMeasureCmd = nullptr;
    QAction* acMeasureCamera = nullptr;
    QAction* acDataProcess = nullptr;
    QAction* acDataPreProcess = nullptr;
    QAction* acDataReport = nullptr;
    QAction* acMeasureOnce = nullptr;
    QAction* acMeasureOnceTimeout = nullptr;
    QAction* acMeasureSavePoint = nullptr;
    QAction* acMeasureDropPoint = nullptr;
    QAction* acMeasureTable = nullptr;
    QAction* acMeasureTableExport = nullptr;
    QAction* acServiceRunExt = nullptr;
    QAction* acServiceContinue = nullptr;
    // An action by its object name, as a test names one; a name no action has throws (Exception).
    // The window's own code uses the members above.
    QAction* Action(const QString& name) const;
    // The tool bar's separators in their order (named "tbSeparator" and their number) and the item of
    // the mode box.
    std::vector<QAction*> tbSeparators;
    QAction* cbModeItem = nullptr;
    // A tool bar item (button or separator) by name, as a test names one; an unknown name throws
    // (NoSuchControl), naming it.
    QAction* ToolItem(const QString& name) const;

    // Command relay. Channels are numbered over Devices in order, each device taking as many channels
    // as it has hub ports (one in direct mode); a channel below 0 or past the last device has none.
    tDevice* GetDeviceByChannel(int channel) const;
    // The same, with the hub port of the channel (the channel minus its device's channel base).
    tDevice* GetDeviceByChannel(int channel, int& port) const;
    // Sends a window's command to the device behind its channel and hands the reply to its OnReply.
    int WMCopyData(TfmMeasureMDI* sender, const QString& command, int replyLen);
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override;

    // What the windows ask of the main window and the commands they give it (TfmMainSite.cpp).
    QString SensorModelCode(int row) const override;
    QString ChannelSensorName(const QString& model, int channel) const override;
    bool PacketClockRunning() const override;
    bool MeasurementRunning() const override;
    bool CurveContinued() const override;
    void StopMeasurement() override;
    void ShowDataProcessing() override;
    // Puts an opened device behind the existing ones (its channels follow theirs).
    void AddDevice(std::shared_ptr<tDevice> device);

    // Sensor discovery and the sensor list: one row per channel; checking a row opens the window its
    // model code selects, unchecking closes it.
    void acMeasureConnectExecute(QObject* sender);
    void acMeasureListExecute(QObject* sender);
    // Detection passes: each appends the devices it opened and identified, and never raises; the texts
    // of devices that answered but were not taken go to DetectionRefusals.
    void DetectFTDIDevices(std::vector<std::shared_ptr<tDevice>>& devices);
    void DetectHIDDevices(std::vector<std::shared_ptr<tDevice>>& devices);
    // The HID ports with the settings' vendor and product ids (raises on ids that are no numbers).
    std::vector<tHidPort> ListHidPorts(uint16_t& vendor, uint16_t& product, bool detection);
    void DetectCOMDevices(std::vector<std::shared_ptr<tDevice>>& devices);
    // The serial ports to probe: the system's, or a test's own ports in their place, so that a test
    // never opens a real one. Bad test paths are logged; raises the "no ports" message without any.
    static std::vector<tDeviceCandidate> COMCandidates();
    void DetectBLEDevices(std::vector<std::shared_ptr<tDevice>>& devices);
    QStringList DetectionRefusals;
    // The rows of one device from its INFO reply, the first numbered base.
    void AppendDeviceRows(tDevice* device, const tDeviceInfo& info, int base);
    // The devices' display names in the ports panel.
    void ShowDeviceNames();
    // The window of a row for a model code (empty: the row's own), initialised from its sensor.
    TfmMeasureMDI* CreateSensorWindow(QTreeWidgetItem* row, const QString& code);
    void lvSensorsChange(QTreeWidgetItem* row);
    // A window just opened for a row is bound to the chosen experiment (see BindExperimentWindows).
    void BindOpenedWindow(TfmMeasureMDI* w);
    // Whether a window of the channel is open (one that is closing holds it no more).
    bool HasChannelWindow(int channel) const;
    // Whether the row's check state may change: never for a port without a usable sensor.
    bool lvSensorsChanging(QTreeWidgetItem* row) const;

    // The measurement windows among the MDI children, in child (creation) order.
    std::vector<TfmMeasureMDI*> MeasureWindows() const;
    // Every MDI child's window, in child order.
    std::vector<QWidget*> MdiChildren() const;

    // The message hub: acts on every WM_LAB_ message the application takes from its queue.
    void aeMainMessage(const tLabMessageEvent& msg);
    // Suspends or resumes the action lists of every form on the screen.
    void SuspendActions(bool suspend);
    // While a wait pumps events (sensor tuning, a window's long device exchange) the device in use
    // must stay: hot-plug and the Bluetooth presence poll do nothing while this is true.
    bool IsBusy() const { return busyCount_ > 0 || actionHolds_ > 0; }
    // While the sensor list is being made (a connect, a new listing) its windows open on their
    // sensors, and opening one may pump events: a close asked for meanwhile is carried out once the
    // list is made, since the devices are in use until then.
    bool IsListing() const { return listing_ > 0; }
    // The processing window stands where the program put it: no place is still being found while a
    // window manager frames the floating windows.
    bool FloatingWindowsPlaced() const { return processTarget_.isEmpty(); }
    // The start-up's connection, which makes the first sensor list, is still to come.
    bool IsStartupDue() const;

    // The measurement run (tMeasurementRun): the devices' start and stop, the packet timer that routes
    // each channel's bytes to its windows. The window asks it to start and stop, after its own
    // questions, and shows what it reports.
    tMeasurementRun* Run = nullptr;
    // The start and stop actions: the window's questions and its controls around the run's own.
    void acMeasureStartExecute(QObject* sender);
    void acMeasureStartUpdate(QAction* sender);
    void acMeasureStopExecute(QObject* sender);
    void acMeasureStopUpdate(QAction* sender);
    // A tick of the packet timer (tMeasurementRun::Tick).
    void tmStartTimeTimer();
    // What the run asks of the chapter (TfmMainSite.cpp).
    const std::vector<std::shared_ptr<tDevice>>& RunDevices() const override { return Devices; }
    std::vector<TfmMeasureMDI*> RunWindows() const override { return MeasureWindows(); }
    bool RunStopAvailable() const override;
    void StopRun() override;
    QString RunDeviceLine(const tDevice& device) const override { return DeviceLine(device); }
    void WarnAfterPass(const QString& text) override { WarnOutsideTheRoad(text); }
    void ShowElapsed(uint32_t tenths) override;
    tDependencyWindow* RunDependencyWindow(bool make) override;
    int RunEntryMode() const override { return DataEntryMode(); }
    int RunAbscissa() const override { return XYWindowB == -10 && XYWindowA >= 0 ? XYWindowA : -1; }
    tProcessTableSite* RunTable() const override;
    bool RunOption(const QString& name) const override { return ExperimentOption(name); }
    // A device and the sensors of its checked rows, as the boxes name them: "измерительный блок 4097:
    // F727 (порт 0), V647 (порт 1)" (a directly attached sensor: "датчик ..."). base is the device's
    // first channel; mask, when given, takes the ports to name in place of the checked rows.
    QString DeviceAndSensors(const tDevice& device, int base,
                             std::optional<uint8_t> mask = std::nullopt) const;
    // The line a device's box names it by, after the box's first sentence: "\r\nИзмерительный блок
    // 4097: F727 (порт 0)." (the device and its sensors, as DeviceAndSensors gives them).
    QString DeviceLine(const tDevice& device, std::optional<uint8_t> mask = std::nullopt) const;
    // The device's first channel (its first row in the sensor list).
    int FirstChannel(const tDevice& device) const;
    // A channel's sensor as a box names it, the way the sensor list shows it: its row, then its port
    // and the hub it is on, "F727 (№ 4 в списке, порт 0 измерительного блока 4097)" (a directly
    // attached sensor: "V647 (№ 0 в списке, датчик 4097)").
    QString SensorOfChannel(const QString& model, int channel) const;
    // A warning raised while measuring waits for a person: it is shown from the event loop once the
    // handler that raises it has returned, never inside the packet timer's pass, so that the timer
    // goes on routing every running device's packets and the clock runs while the box stands.
    void WarnOutsideTheRoad(const QString& text);
    // The first measurement window (child order) whose Tag is the channel, or null.
    TfmMeasureMDI* FindMeasureWindow(uint8_t channel) const;
    // Whether to start although the open windows do not make up the chosen experiment's set-up.
    bool CheckSetupComplete();
    // Whether every device the start masks use is still linked; else a box names the lost devices and
    // their sensors, and nothing changes.
    bool CheckLinksForStart(const std::map<tDevice*, uint8_t>& masks);

    // Experiments: the choice, the binding of the open windows to the scenario's sensors, their
    // layout, and the experiment's processing and dependency windows.
    void acMeasureChooseExperimentExecute(QObject* sender);
    void acMeasureChooseExperimentUpdate(QAction* sender);
    // Makes id the chosen experiment (-1: none) as the chooser's OK does, without the question: the
    // previous experiment's windows go, the title names the experiment, the windows bind and arrange.
    void ChooseExperiment(int id);
    void ApplyExperimentLayout();
    // Binds the open measurement windows to the chosen experiment's sensors, in the scenario's order,
    // each to the first window (by channel) that can stand for it, and initialises each window so
    // bound from its sensor; the camera window gives the processing window its live picture. With no
    // window given every window is bound anew (the experiment's layout); with a window just opened,
    // that window alone takes what the same order gives it. Gives the bound windows, a multi-sensor
    // window once per sensor.
    std::vector<QWidget*> BindExperimentWindows(TfmMeasureMDI* opened);
    void BindCameraWindow();
    // While rows are ticked that the experiment's layout follows, the windows they open wait for the
    // layout to bind them.
    struct tLayingOut {
        explicit tLayingOut(TfmMain& main) : main_(main) { ++main_.layingOut_; }
        ~tLayingOut() { --main_.layingOut_; }
        tLayingOut(const tLayingOut&) = delete;
        tLayingOut& operator=(const tLayingOut&) = delete;

    private:
        TfmMain& main_;
    };
    int layingOut_ = 0;
    // The chosen experiment's record; an empty one when none is chosen.
    tMyExperiment CurrentExperiment() const;
    // The open processing window, else a new hidden one (when the processing windows provide one).
    QWidget* GetProcessWindow();
    void acDataProcessExecute();
    void acDataProcessUpdate(QAction* sender);
    // Shows the processing window where the user last put it in this chapter, else at its first place;
    // one that shows already stays as it is. Shown by a measurement (activate false), it does not take
    // the keyboard.
    void ShowProcessWindow(bool activate);
    // The processing window's first place in a chapter, its frame of the size wanted at most and of
    // the smallest size its contents take at least: within the windows' area (never over the menu and
    // the tool bar), beside or below the sensor windows and the dependency window where the area
    // leaves room, else in the area's lower half.
    QRect FirstProcessPlace(QSize wanted, QSize smallest) const;
    // Puts the processing window that shows at the place the user last gave it in this chapter, within
    // the windows' area, else at its first place.
    void PlaceProcessWindow(QWidget* window);
    // How the processing window's place is kept until its frame stands still: found again once the
    // window system tells the frames (a first place), put again at the remembered place once the
    // frame is known, or only waited for (a move of the program's own: the area changed).
    enum class tSettle { FirstPlace, Remembered, Kept };
    // Marks the processing window as being placed by the program (at target; its frame when empty)
    // and follows it: asked every 50 ms until the window system tells the frames of it and of the
    // dependency window (two seconds at most, where no window manager frames them), then every
    // 100 ms until two reads of its frame are equal (three seconds at most), put at its place again
    // where it stands still elsewhere (twice at most). Every move and resize
    // meanwhile is the program's or the window manager's; a window hidden meanwhile ends it.
    void SettleProcessWindow(tSettle kind, const QRect& target);
    void SettleStep(int run, tSettle kind, int tick, const QRect& last);
    int settleRun_ = 0;
    int settleTries_ = 0;
    // The size the processing window is made at, which each first place gives it where there is room.
    QSize processWanted_;
    // At its hide, whether the user moved or resized the processing window from the frame the program
    // last placed it at.
    void NoteProcessPlace(QWidget* window);
    // The frame the user last gave the processing window in this chapter; empty while the program
    // places it.
    QRect processPlace_;
    // The frame being placed (empty once it stands still); the frame the program placed it at.
    QRect processTarget_;
    QRect processPlaced_;
    // The windows' area in screen coordinates, as far as its screen shows it.
    QRect WindowsArea() const;
    // The frame of a floating window as it stands on the screen: its client area in the frame the
    // window manager gives it, the last floating window's frame where the window system has not told
    // this one's yet.
    QRect FloatingFrame(const QWidget* window) const;
    // The processing window is being shown by a measurement, not by the user's command.
    bool processQuietly_ = false;
    void acDataPreProcessExecute();
    void acDataPreProcessUpdate(QAction* sender);
    void acDataReportExecute();
    void acDataReportUpdate(QAction* sender);
    void acWindowCascadeExecute();
    void acWindowTileHorizontalExecute();
    void acWindowTileVerticalExecute();
    void acWindowCloseAllExecute();
    void acWindowUpdate(QAction* sender);
    // The window menu's list of the open windows, below its commands: one entry per window, the
    // active one ticked; an entry makes its window the active one and scrolls the area to show it.
    QMenu* miWindow = nullptr;
    void UpdateWindowList();
    // Scrolls the windows' area as little as shows the frame whole.
    void ScrollIntoView(QMdiSubWindow* sub);
    // Lays the windows out again as the last arrangement command did (none: they stay).
    void ArrangeAgain();
    // Makes the experiment's processing window (set in the constructor).
    std::function<QWidget*(TfmMain* owner, const tMyExperiment& experiment)> NewProcessWindow;
    // The open dependency window; in chapter 1 a new one when none is open.
    QWidget* GetPreProcessWindow();
    // The run's road into the dependency windows (tMeasurementRun::FeedDependencyWindow), which a test
    // drives by hand, and the run's points of the one-against-another window ("Запомнить" in mode 5).
    void FeedDependencyWindow(TfmMeasureMDI* parsed);
    void AddDependencyPoints(tDependencyWindow* window, TfmMeasureMDI* abscissa, bool replaceLast);
    // Puts a floating window the program opens by itself (processing, dependency) at the top right of
    // the windows' area, its frame no larger than the area, so it never covers the menu and the tool bar.
    void PlaceFloatingWindow(QWidget* window) const;
    // Moves (and shrinks) the floating windows that show so that their frames lie within the windows'
    // area: each time one shows, and when the area moves or changes its size.
    void KeepFloatingWindowsOverArea();
    // A floating window that its own contents widen (a fit's deviation label) stays within the
    // windows' area, also while the processing window is still being placed; the processing window's
    // new frame is the program's, not the user's.
    void KeepGrownWindowOverArea(QWidget* window);
    // Puts the dependency window at the area's top right no lower than leaves the processing window
    // its smallest frame below it, where the area is too low for both at their sizes.
    void LeaveRoomForProcessWindow(QWidget* dependency) const;
    // The main window's keys in the program's other windows (TfmMainShortcuts.cpp): a non-modal window
    // opened from this one carries its actions with a key that has Ctrl, Alt or Meta or is a function
    // key, except a key the window answers itself; done each time such a window shows, and again when
    // a shown one gains a key that one of the actions it carries has (FollowKeysOf).
    bool SharesShortcutsWith(const QWidget* window) const;
    void ShareShortcutsWith(QWidget* window);
    // An action added to the widget `watched` or changed there (an event the main window's filter of
    // the application sees).
    void FollowKeysOf(QObject* watched, const QEvent* event);

    // Data-entry modes (the index of cbMode): against time, points by the "Запомнить" key (by press,
    // with a variable step, at an entered abscissa), one reading against another in the dependency
    // window. The change handler runs on the user's choice and when the mode is re-applied.
    void cbModeChange(QObject* sender);
    // The mode applied again over the windows a hot-plug pass left: in the one-against-another modes
    // the dependency window keeps its curves and their points; the abscissa is asked again only when
    // its sensor no longer stands at its channel, and a cancelled question keeps the mode.
    void ReapplyDataEntryMode();
    // A window opened while a mode stands (its row ticked again) takes its part in it as the windows
    // open at the mode's choice took it: in a marking mode a window other than a stream window (the
    // two-state sensors') closes as at the mode's choice, and a marking window takes the bottom caption
    // of what it plots against and its point markers; in the one-against-another modes, the abscissa's window of that channel
    // closed before, its place as the abscissa when it plots the same quantity.
    void ApplyModeToOpenedWindow(TfmMeasureMDI* w);
    // The dependency set-up names channels: when a device's channels go, the sources behind them move
    // down by its port count and those of its own ports are marked gone.
    void DropDependencySources(int base, int count);
    void acMeasureSavePointExecute(QObject* sender);
    // Availability of "Запомнить" and "Удалить".
    void acMeasureSavePointUpdate(QAction* sender);
    void acMeasureDropPointExecute(QObject* sender);
    int DataEntryMode() const override;
    bool TakeSavePoint(double* x, uint8_t channel, int subChannel) override;
    // The pending-point mask (kept in the data of acMeasureSavePoint): bit k is a press not yet taken by
    // the window whose channel has k as its low five bits.
    uint32_t PendingPoints() const;
    // Whether the mode box is in the tool bar (the chapter with data entry).
    bool ModeBoxShown() const;
    // The set-up dialog of the one-against-another modes (set in the constructor): shows the
    // offered plots with the preset one selected (its choice disabled when fixed) and returns the item
    // chosen as the abscissa, or -1 when cancelled. Without it those modes fall back to mode 0.
    std::function<int(TfmMain* owner, const QStringList& items, int preset, bool fixed)> ShowDependencySetup;
    // The range label's kept text of an ordinate plot: the quantity its window gives a dependency from
    // it (TfmMeasureMDI::DependencyCaption) as stored, with no-break spaces for blanks, then
    // " ( min .. max )". The label shows the name as a person reads it (TJvLabel::KeptText).
    static QString RangeLabelText(const Tsp_XYPlot* plot);

    // Measured-data tables: every measurement window's export list joined into one table, saved as
    // text or shown in the table dialog. Both act only when the joined table has a row of data.
    void acMeasureTableExportExecute();
    void acMeasureTableExecute();
    // Joins the lists into result: row by row when they have as many lines, else on the abscissa
    // (rows whose first value all lists share); in the one-against-another modes the dependency
    // window's series instead. Neither changes nor frees the lists.
    void MergeExportLists(QStringList* result, const std::vector<QStringList*>& lists) const;
    // The joining alone, without the dependency window.
    static void MergeRows(QStringList* result, const std::vector<QStringList*>& lists);
    // The joined table of the open measurement windows, as both actions take it; with shownTitles, the
    // title each window's table would show over each column its header names (the first window's). A
    // title that columns of several windows share (sensors of one model on several hubs or ports)
    // names each column's window after it, "t, °C (2 : F727)", as the dependency window names its
    // curves of one name.
    QStringList MergedTable(QHash<QString, QString>* shownTitles = nullptr) const;

    // The other actions: the experiment's external program, the switch that continues the curves,
    // and bringing a modal dialog to the front when the program becomes active.
    void acServiceRunExtExecute();
    void acServiceRunExtUpdate(QAction* sender);
    void acServiceContinueExecute(QAction* sender);
    void acServiceContinueUpdate(QAction* sender);
    void aeMainActivate();

    // Hot-plug: the USB component, whose notices the measurement run follows (tDevicePresence, which
    // decides what becomes of each device); the window drops a device's rows and windows, the channels
    // behind them closing up, shows a returned or new device's rows and asks the removal's question.
    TComponentUSB* USBNotify = nullptr;
    // The notices' source in a scripted run, which raises them itself; null otherwise.
    SocketEventSource* ScriptUsbEvents = nullptr;
    // The removal pass (tDevicePresence::Removal), as a notice of pulling leads to once it has settled.
    void USBNotifyUSBRemove(QObject* sender);
    void USBNotifyDevNodeChanged(QObject* sender);
    // Drops the device at index (its windows closed, rows deleted, the windows and rows behind it
    // renumbered); base is its first channel.
    void DropDevice(size_t index, int base);
    // Closes the window of the channel (a modal dialog it shows first), holding no channel any more
    // while it goes, so that its close leaves the rows alone.
    void CloseChannelWindow(int channel);
    // The removal's question; true when the user goes on with the data (windows stay).
    bool KeepRemovedDevicesData();
    // A hot-plug pass (an arrival or a removal) runs, its question possibly open: the window's close
    // waits for its end, which then closes it.
    bool HotPlugUnderWay() const;
    void HotPlugEnded();
    // What the devices that go and come back ask of the chapter (TfmMainHotPlug.cpp).
    tSettings* RunSettings() const override { return Settings; }
    bool RunMeasuring() const override;
    bool RunBusy() const override { return IsBusy(); }
    bool RunListing() const override { return IsListing(); }
    std::vector<tDeviceCandidate> RunCandidates(uint8_t type) override;
    bool RunKeepData() override { return KeepRemovedDevicesData(); }
    QWidget* RunBoxOwner() override { return this; }
    bool RunTakeOver(const tDevice* gone, const std::shared_ptr<tDevice>& device,
                     const tDeviceInfo& info) override;
    void RunAttach(const std::shared_ptr<tDevice>& device, const tDeviceInfo& info) override;
    void RunDrop(size_t index, int base) override { DropDevice(index, base); }
    bool RunChannelsShown(int base, int count) const override;
    void RunHoldList(bool hold) override;
    void RunHotPlugBegins() override;
    void RunHotPlugShown(bool arrival) override;
    void RunHotPlugEnded() override { HotPlugEnded(); }
    // The device that came back under the DevID of the old device, whose link is gone, takes its
    // place: the rows are those of the returned device's listing, a window whose port holds the same
    // sensor stays with its data and gets its sampling period again, and a port whose sensor changed
    // gets the window of its new sensor. False, with nothing changed, when the returned device has
    // another number of channels or the old device is no longer listed.
    bool TakeOverDevice(const tDevice* old, const std::shared_ptr<tDevice>& device, const tDeviceInfo& info);

    // The Bluetooth presence poll's period (tDevicePresence::PollBluetooth), unless a wait holds a
    // device: a lost sensor's window closes once the user gives up its data, and reopens where it was
    // when another sensor answers on the link; a sensor kept with its window is taken back as it was
    // when it answers again with its own serial number.
    void tmBTTimer();
    // What the poll asks of the chapter (TfmMainPresence.cpp).
    bool RunChannelListed(int channel) const override;
    bool RunChannelWindowOpen(int channel) const override;
    bool RunKeepWindowPlace(tDevice* device, int channel) override;
    void RunSensorLost(int channel) override;
    void RunSensorChanged(tDevice* device, int channel, const tDeviceInfo& info, int attempts) override;

    // Periodic single readings (unreachable: their actions stay hidden and disabled).
    void acMeasureOnceExecute();
    void acMeasureOnceTimeoutExecute();
    void tmOnceTimer();
    void BuildPeriodicTable();

    // Closes the window without the close question (the scripted run's "quit").
    void CloseWithoutQuestion();

    // Device service actions, firmware update and the interface language (TfmMainService.cpp).
    // The shared enable rule: a device is connected and no measurement runs.
    void acMeasureUpdate(QAction* sender);
    void acMeasureResetExecute();
    void acMeasureInfoExecute();
    void acMeasureTestExecute();
    void acMeasureParamsExecute();
    void acMeasureIDExecute();
    void acMeasureCmdExecute();
    void acMeasureFlashExecute();
    // Lists the language files in the language menu and activates the stored language.
    void FormCreate();
    // A language item chosen: stored for the next start, which applies it.
    void miChangeLanguage(QAction* item);

signals:
    // The window has closed (after the close question was answered Yes).
    void Closed();
    // The sensor list has been made (IsListing() turned false).
    void ListingEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateActions();
    void CreateMenu();
    void CreateToolBar();
    void CreatePanels();
    void CreateStatusBar();
    void CreateTimers();
    void ReadSettings();
    void TuneSensor(TfmMeasureMDI* window, int seconds);
    void StartScriptedRun();
    void CreateSensorActions();
    void CreateMeasureActions();
    void CreateExperimentActions();
    void CreateModeActions();
    void CreateDataActions();
    void CreateHotPlug();
    void CreateServiceActions();
    void SetPendingPoints(uint32_t mask);
    // Clears the dependency window's range labels, then makes the chosen plot its abscissa and every
    // other one an ordinate series with its range label; a series that plotted that source before
    // keeps its points, the first series always. Plots that went meanwhile are left out.
    void SetUpDependencyWindow(const std::vector<QPointer<Tsp_XYPlot>>& plots, int abscissa);
    // The mode's windows, their look, and in the one-against-another modes the set-up (see
    // ReapplyDataEntryMode for `kept`).
    void ApplyDataEntryMode(bool kept);
    // The set-up of the dependency window found again among the open windows' plots: the abscissa at
    // its channel (or, when `anywhere`, at any window of its quantity), each series at its channel or
    // at another window of its quantity. Re-tags the series and the abscissa and returns true when the
    // abscissa is found; changes nothing otherwise.
    bool FollowDependencySources(const std::vector<QPointer<Tsp_XYPlot>>& plots, bool anywhere);
    // Tiles the windows that are neither minimised nor closing: side by side, or one above another.
    void TileWindows(bool sideBySide);
    void ScrollAreaHome();
    enum class tArrangement { None, TileHorizontal, TileVertical, Cascade };
    tArrangement arrangement_ = tArrangement::None;
    // The arrangement in force when the arrival pass under way began.
    tArrangement hotPlugArrangement_ = tArrangement::None;
    // The windows a hot-plug pass leaves, laid out as the last arrangement laid them.
    void LayOutAfterHotPlug();
    QList<QAction*> windowList_;
    // An option of the current experiment's [Process] list that is on when it reads "TRUE".
    bool ExperimentOption(const QString& name) const;
    friend class tBusyGuard;
    // Marks the sensor list as being made for its scope, and the window busy with it; the outermost
    // one ends the listing and carries out a close that came meanwhile.
    class tListing {
    public:
        explicit tListing(TfmMain& main);
        ~tListing();
        tListing(const tListing&) = delete;
        tListing& operator=(const tListing&) = delete;

    private:
        QPointer<TfmMain> main_;
        tBusyGuard busy_;
    };

    // The MDI windows as the update handlers of one pass of alMain see them: whether one is open and
    // not closing, and the camera window (tag -1), closing or not.
    struct tSeenWindows {
        quint64 pass = 0;  // alMain's pass they were seen in, 0 outside one
        bool open = false;
        QPointer<TfmMDI> camera;
    };
    tSeenWindows seenWindows_;
    const tSeenWindows& SeenWindows();
    QLabel* panels_[5] = {};
    QString panelTexts_[5];  // each panel's whole text, which it may show shortened
    // The tenths of a second the elapsed-time panel shows, as ShowElapsed last wrote them.
    uint32_t shownTenths_ = uint32_t(-1);
    bool askOnClose_ = true;
    bool shownOnce_ = false;
    int busyCount_ = 0;
    int listing_ = 0;
    bool closeAfterListing_ = false;
    // The start asks whether to clear the processing table, which the window's close would delete.
    bool StartQuestionOpen = false;
    // The exchanges now holding the actions (WM_LAB_SUSPEND_ACTIONS 1 not yet matched by its 0): the
    // actions are suspended while it is above 0.
    int actionHolds_ = 0;
    tScriptRunner* scriptRunner_ = nullptr;
};

// The running main window (set and cleared by the start screen).
extern TfmMain* fmMain;

#pragma once
// The main window of one chapter: the menu, the tool bar with the data-entry mode box, the sensor
// panel, the MDI area of the measurement windows, the status bar and the timers. It owns the devices,
// the program settings and the chapter's processing, dependency, report and periodic-readings windows.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "WindowConfig.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class TActionList;
class TTimer;
class tDevice;
class tSettings;

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    // Raises "Unknown ApplicationID" for a chapter outside 0..5 and the settings store's error when the
    // program settings file is missing; nothing stays acquired then.
    TfmMain(QWidget* owner, int chapter);
    ~TfmMain() override;

    static QString GetTitle(int chapter);
    QString GetTitle() const { return GetTitle(ApplicationID); }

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
    void SetPanelText(int panel, const QString& text);
    int PanelWidth(int panel) const;

    // Event handlers, named after the events they serve; public so later parts and tests reach them.
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void tmTimeTimer();
    void tmStartupTimer(QObject* sender);
    void stbMainResize();
    void acFileExitExecute();
    void acHelpAboutExecute();
    void acHelpContentExecute();
    void Button1Click();
    void aeMainSettingChange();
    void WMQueryEndSession();
    void WMEndSession(bool ending);

    // Owned state.
    tSettings* Settings = nullptr;
    uint32_t ElapsedTenths = 0;
    int64_t StartCounter = 0;
    int64_t CounterFrequency = 0;
    double SavePointStep = 0.0;
    double SavePointX = 0.0;
    int ExperimentID = -1;
    std::function<void()> SavedTableAfterPost;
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
    int ParamFreq = 10000;

    // Frees the process-wide driver libraries (FTDI, Bluetooth LE, then HID) after the devices.
    std::function<void()> FreeLibraries;
    // The pause after the devices are gone; tests replace it.
    std::function<void(int ms)> Sleep;

    // Components, named as in the form.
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
    TTimer* tmStartTime = nullptr;
    TTimer* tmStartup = nullptr;
    TTimer* tmOnce = nullptr;
    TTimer* tmBT = nullptr;
    bool RollOutCollapsed = false;

    QAction* Action(const QString& name) const;
    // A tool bar item (button or separator) by name.
    QAction* ToolItem(const QString& name) const;

signals:
    // The window has closed (after the close question was answered Yes).
    void Closed();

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

    QLabel* panels_[5] = {};
    bool askOnClose_ = true;
    bool shownOnce_ = false;
};

// The running main window (set and cleared by the start screen).
extern TfmMain* fmMain;

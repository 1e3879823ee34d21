#pragma once
// The scripted run of the main window, for whole-program tests and for reproducing a behaviour by
// hand. A script has one step per line, "<ms> <verb> [argument]": each step runs once that many
// milliseconds have passed since the main window showed ("+<ms>": since the step before ended), in
// file order, and every step and its result go to the debug log. Verbs: action, check, uncheck,
// experiment ("cancel" cancels the start-up's chooser, waiting for it), mode, grab, export, state,
// quit; and, with the stand-in driver libraries, plug (a device file's devices plugged in, then the
// arrival notice), unplug (an FTDI location id pulled out, then the removal notice), fault (an FTDI
// device's fault switched while it runs: "<location id> <fault>"), silence (a
// Bluetooth LE sensor falls silent), revive (it answers again: "<name> <serial>"), usb (the notice
// alone: "arrival" or "removal"); file (the name that answers the next file box); scenario (the
// chooser's writers: "add <name>" or "edit <id>" open the processing set-up and return at once, so the
// steps that follow run while it is open: "column <kind> <value> [title]" adds a table column, "ok"
// and "cancel" close it).
// click ("<window tag> <control name> [item]": a sensor window's button clicked or an item of its
// list chosen, as the user would; any other control is pressed and released at "x,y", with the
// right button when "right" follows; "process" in place of the tag reaches the processing window,
// where a page is chosen by its caption and a table row by its number from 0) and answer (the text
// that answers the next input box); close ("<caption>": the window of that caption standing on its own
// beside the main window, the processing or the dependency window, closed as its title bar's close
// button closes it).
// A run may start at the start screen (no chapter on the command line): "chapter <name>" presses the
// start screen's button of that chapter ("close" its close button); "state" there writes only what the
// screen shows. "wait <condition> [arguments]"
// ends once the condition holds (chooser, listed, measuring, stopped, points <window> <n>, rows <n>,
// active <name>, box [text], chapter, start) or after a time-out. Without TARVEL_TEST_ANSWERS the
// program's boxes and dialogs are really shown: "press <button>" presses the button of that text
// ("Escape": the key) in the modal box or dialog on top, waiting for one that has it; while a step
// waits in a box it opened, the steps after it run.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class QAbstractButton;
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;
class TfmMain;
class TfmMDI;

class tScriptRunner : public QObject {
    Q_OBJECT
public:
    struct Step {
        int line = 0;  // 1-based line of the script
        qint64 ms = 0;
        bool afterPrevious = false;  // "+<ms>": ms counts from the end of the step before
        QString verb;
        QString argument;
    };

    // Reads the script and runs its steps as their times come; the clock starts now. Without a main
    // window the run starts at the start screen and follows the chapter windows it opens.
    tScriptRunner(TfmMain* main, const QString& fileName);
    ~tScriptRunner() override;
    // The run of the program's script, once one has started.
    static tScriptRunner* Instance();
    // The chapter window the steps act on from now on.
    void Attach(TfmMain* main);
    // The longest a wait or a press waits for its condition.
    static constexpr qint64 kWaitLimitMs = 120000;

    // The steps of a script text; a line that is no step is described in errors and left out.
    static std::vector<Step> Parse(const QString& text, QStringList* errors);
    // What the main window shows: the sensor list's rows, the open windows and their plots' series,
    // and what the processing window shows (its pages, tables, footers, checks and chart points).
    static QJsonObject State(const TfmMain& main);
    // Every text the program's visible windows show or offer at a click, each once, without key marks:
    // window captions, buttons' captions and hints, labels, list and tree rows (folded ones too), tab captions, combo
    // box entries, tool bar commands with their hints, and the commands of menu bars and popup menus.
    // A state has it as "shown" (at the start screen alone), and each modal box those of that box
    // alone (only).
    static QJsonArray ShownTexts(const QWidget* only = nullptr);
    // Cancels every modal dialog that is open, as quitting does first.
    static void CancelModalDialogs();
    // Runs one step now and returns its result as logged.
    QString Run(const Step& step);

private:
    // The floating windows the main window keeps over its windows' area while they show: the
    // processing window and the dependency window.
    static std::vector<const QWidget*> FloatingWindows(const TfmMain& main);
    static bool WriteFile(const QString& fileName, const QByteArray& bytes);
    void ScheduleNext();
    void RunDue();
    // A step that waits (wait, press, chapter): true once it has done its work; result then holds what
    // is logged. Asked again about every 20 ms until the time-out.
    bool TryWaitingStep(const Step& step, QString& result);
    bool Condition(const QString& text, QString& seen) const;
    bool DoPress(const QString& text, QString& result);
    bool DoChapter(const QString& name, QString& result);
    // A modal box or dialog of the program showed: while a step waits in it, the next steps go on.
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString DoAction(const QString& name);
    QString DoCheck(const QString& caption, bool checked);
    QString DoExperiment(const QString& id);
    QString CancelChooser();
    QString DoMode(const QString& index);
    QString DoGrab(const QString& fileName);
    QString DoExport(const QString& fileName);
    QString DoState(const QString& fileName);
    QString DoQuit();
    QString DoPlug(const QString& fileName);
    QString DoUnplug(const QString& location);
    QString DoSilence(const QString& name);
    QString DoFault(const QString& text);
    QString DoRevive(const QString& text);
    QString DoUsb(const QString& notice);
    QString DoClick(const QString& text);
    QString DoClose(const QString& caption);
    // The close button (×) of the window's frame pressed and released, as the mouse does.
    QString ClickCloseButton(TfmMDI* window);
    QString DoScenario(const QString& text);
    // "<window tag or process> <control name[/child name]> [<row>,<column>] <text>": the text typed key
    // by key into a line edit, or into the editor of a list's or grid's cell, and Enter pressed.
    QString DoType(const QString& text);
    int usbNotices_ = 0;

    QPointer<TfmMain> main_;
    // The button a press step found, pressed once the step has ended: a button that opens a box (a
    // dialog's file button) waits in it, and the steps after the press answer that box.
    QPointer<QAbstractButton> pressed_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool quitting_ = false;
    // A timer for the next step is set.
    bool pending_ = false;
    // Steps running now, a step that waits in a box it opened included.
    int running_ = 0;
    // The waiting step's clock, started when it first fell due.
    QElapsedTimer waitClock_;
    bool waiting_ = false;
    // A step fell due while the sensor list was being made; it runs once the list is made.
    bool waitingForList_ = false;
    // The chapter window closed while a step waited for its list: that step cannot run.
    bool listNeverMade_ = false;
    QElapsedTimer clock_;
};

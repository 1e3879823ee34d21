#pragma once
// The program's message, input and file boxes. All are application-modal, stay on top and belong to
// the window that asks (see BoxOwners.h), so closing one never ends the program. Tests
// install a ScriptedAnswerer: it records every box (kind, text, caption, flags) and answers from a
// queue, so no test ever waits on a modal box.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

// Buttons, icons and default buttons as the program's message boxes combine them.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    // Topmost, set-foreground, task-modal and system-modal: every box of the program has it.
    MB_LAB_STYLE = 0x53000,
    // The title bar's close button and Escape give the default button's answer (otherwise "Нет" or
    // "Отмена"): for a question whose other answer gives up data, the default being the one that keeps
    // it.
    MB_CLOSE_IS_DEFAULT = 0x1000000,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// A message box shows its text as BoxText gives it.
int MessageBox(const QString& text, const QString& caption, unsigned flags);
// The program's warning: the text under the caption "Внимание" of the string table, with OK.
void WarningBox(const QString& text);
// The text as a box shows it, readable whatever data it quotes: a run without blanks longer than 120
// characters (a path, a damaged line) keeps its first and last 55 characters around "…", and a text
// longer than 8000 characters is cut there and ends in "…".
QString BoxText(const QString& text);
// Returns false when cancelled; value holds the default on entry and the typed text on OK.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// File boxes: filter as "Text files (*.txt);;All files (*)". False when cancelled. An open box starts at
// fileName (a file or a folder); a name typed without an extension there takes defaultExt when given.
bool OpenFileDialog(QString& fileName, const QString& title, const QString& filter,
                    const QString& defaultExt = QString());
// A save box keeps the name of the file it is given and offers it in the folder the user last saved
// to in this run, or the user's documents folder the first time (the home folder when there is none),
// never in the program folder: the program's own files (its settings, its report template) are never
// offered as a target. On OK fileName is the chosen file, whose folder is then remembered.
bool SaveFileDialog(QString& fileName, const QString& title, const QString& filter,
                    const QString& defaultExt);
// Asks for a file with the save box ("Экспорт данных", BMP files) and writes the widget's picture there
// as a 24-bit BMP, the widget painted afresh so the picture is complete. False when the box is
// cancelled; a file that cannot be written throws (Exception) with its name.
bool SaveWidgetPicture(QWidget* widget);
// The path a save box offers for a suggested file name or path (see SaveFileDialog); a suggestion
// that names only a folder offers the folder alone, ending in '/'.
QString OfferedSavePath(const QString& suggested);
// Remembers the folder of a file the user chose to save to, unless it is the program folder.
void RememberSaveFolder(const QString& fileName);

struct DialogCall {
    enum Kind { Message, Input, OpenFile, SaveFile } kind;
    QString text;     // message text or prompt
    QString caption;  // caption or title
    unsigned flags = 0;
    QString value;  // default value or file name offered
};

class ScriptedAnswerer {
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer();
    ScriptedAnswerer(const ScriptedAnswerer&) = delete;
    ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

    // Queues the answer of a message box (IDYES, IDNO, ...).
    void Answer(int id) { results_.push_back({id, QString()}); }
    // Queues the answer of an input or file box: accepted with a text, or cancelled.
    void AnswerText(const QString& text) { results_.push_back({IDOK, text}); }
    void Cancel() { results_.push_back({IDCANCEL, QString()}); }

    const std::vector<DialogCall>& Calls() const { return calls_; }
    QStringList Texts() const;
    void Clear() { calls_.clear(); }

    // Used by the boxes. Without a queued answer a message box takes its default button and other
    // boxes are cancelled.
    struct Result {
        int id;
        QString text;
    };
    Result Take(const DialogCall& call);

private:
    std::deque<Result> results_;
    std::vector<DialogCall> calls_;
};

// The answerer in force, or null when real boxes are shown.
ScriptedAnswerer* CurrentAnswerer();

// From now on every dialog of the program that shows (message, input and file boxes, the program's
// own dialogs) is put above all the program's windows, the stay-on-top ones included, and every window
// that shows lies wholly within the available area of its screen: one its code did not place stands
// centred over the window it was opened from, and one larger than the area is made to fit where it can.
// A dialog that closes while it has the keyboard hands it back to the window it was opened from, also
// where no window manager does.
void KeepDialogsOnTop();

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;
// The OK and Cancel buttons of a dialog, right-aligned in a row added to layout; OK is the default
// button and Cancel rejects the dialog. The dialog connects OK itself. Returns the row, for the buttons
// a dialog puts before them.
QHBoxLayout* AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);
// Centres a window over the window it was opened from (nothing without one), within the available area
// of the owner's screen.
void CentreOnOwner(QWidget* window, QWidget* owner);
// Moves a window, and shrinks one larger than the area, so that its frame lies within the available
// area of its screen (the screen under its owner, when it has one). A maximized, full-screen or
// minimized window is left as it is.
void KeepWithinScreen(QWidget* window);
// The same within an area given in screen coordinates (a main window's windows' area, say).
void KeepWithinArea(QWidget* window, const QRect& area);

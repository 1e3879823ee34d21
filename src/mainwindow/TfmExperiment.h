#pragma once
// The experiment chooser: reads the chapter's list file and every scenario it names into the data
// module's experiment map and shows them as a tree of groups and experiments. Its add, edit and delete
// operations write scenario files; their buttons are kept hidden.
#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TActionList;
class TIniFile;
class TfmMain;
struct tMyExperiment;

class TfmExperiment : public QDialog {
    Q_OBJECT
public:
    // Loads the list file (in the program folder) and its scenarios and builds the tree. Raises the
    // file error when the list file cannot be read; the experiment map is then empty. Every entry that
    // cannot be used (a line that is no entry, a missing or broken scenario, a repeat of an id read
    // already) is named in one error message; a broken scenario is not in the map, so it cannot be
    // chosen, and of the lines with one id the first that reads without an error is used.
    TfmExperiment(TfmMain* owner, const QString& listFileName);

    // Shows the chooser modally; with a scripted choice pending, selects that experiment and accepts
    // as the OK button does, without showing anything.
    int exec() override;
    // The next exec() chooses this id (the scripted run's "experiment" step).
    static void ScriptChoice(int id) { scriptedChoice_ = id; }
    static bool ScriptChoicePending() { return scriptedChoice_.has_value(); }
    static void ClearScriptChoice() { scriptedChoice_.reset(); }

    // The selected node's experiment id, -1 without a selection.
    int SelectedID() const;
    // Selects the node of an experiment id; false when the tree has none.
    bool SelectID(int id);
    // Selects the experiment and accepts as the OK button does (a chooser that is already open
    // answering the scripted run); false when the tree has no such experiment.
    bool AcceptID(int id);

    // Reads one scenario into the map entry of the id and shows its error, or the values it replaced,
    // itself.
    void LoadExperiment(int id, const QString& fileName);
    // The one message naming the unusable entries and the values replaced: one line each, at most
    // kMaxNamedProblems of them and then how many more there are.
    // Its paths are kept whole (PathsKeptWhole).
    static QString ProblemsText(const QStringList& problems);
    // A box's text with every path in it kept on one line: a run without blanks that holds a slash or
    // a backslash gets a word joiner (U+2060) at each place where a line could break inside it (after
    // the leading dot of ".\scenario\...", after a slash), so the box shows it whole.
    static QString PathsKeptWhole(const QString& text);
    static constexpr int kMaxNamedProblems = 30;

    // The processing set-up of the add and edit operations: shown with the chooser as owner, the
    // synchronisation box enabled and ticked when synch is set, filled from the experiment when one is
    // given; on OK it writes its sections into the scenario and returns true. Without one set, the
    // operations go on as after OK with no processing sections written.
    static std::function<bool(QWidget* owner, TIniFile* ini, bool synch, const tMyExperiment* experiment)>
        ProcessSetup;

    // Handlers of the controls and actions.
    void acOKUpdate();
    void acOKExecute();
    void tvExperimentsDblClick();
    void FormDblClick() {}
    void sbAddClick();
    void sbEditClick();
    void sbDeleteClick();

    // Controls.
    QTreeWidget* tvExperiments = nullptr;
    QIcon ilTree[2];
    TActionList* alExperiment = nullptr;
    QAction* acOK = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
    QToolButton* sbAdd = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbEdit = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CreateComponents();
    void BuildTree();
    // A scenario path of the list file as a file of the program folder.
    QString ScenarioPath(const QString& listPath) const;
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, int id, int picture);

    TfmMain* main_ = nullptr;
    QString listFile_;
    static std::optional<int> scriptedChoice_;
};

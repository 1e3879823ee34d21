#pragma once
// A list of actions: each action may have an Execute and an Update handler; update handlers run when
// the event loop goes idle, at most once every IDLE_PASS_MS for all lists together: an idle moment
// within that time of the last pass has the pass follow when the time is up, so the actions show
// the state of any event at the latest IDLE_PASS_MS later. Execute first updates the action and
// then runs its handler only when the action is enabled and the list is not suspended.
//
// A click or a short-cut triggers the action: a checkable action's check mark changes first, then
// the list executes it, and the handler reads the new mark. A click that the list refuses (the list
// is suspended, or the update disabled the action) puts the mark back, outside an exclusive group.
// Trigger presses an action that way, after bringing its enabled state up to date as the idle pass
// does before a person sees it; Execute runs the handler alone, with the mark as it stands.
#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class TActionList : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QAction* sender)>;

    explicit TActionList(QObject* parent = nullptr);
    ~TActionList() override;

    // Makes an action owned by the list, named `name`; triggering it (menu, tool button, short-cut)
    // goes through Execute.
    QAction* Add(const QString& name, const QString& caption, const QKeySequence& shortcut = QKeySequence());
    void SetExecute(QAction* action, Handler onExecute);
    void SetUpdate(QAction* action, Handler onUpdate);

    QAction* Find(const QString& name) const;
    const std::vector<QAction*>& Actions() const { return actions_; }

    // Runs the action's update handler, then its execute handler when the action is enabled and the
    // list is not suspended. True when the execute handler ran.
    bool Execute(QAction* action);
    bool Execute(const QString& name) { return Execute(Find(name)); }

    // Presses the action as a click or its short-cut does (QAction::trigger): a disabled action is not
    // run, a checkable one changes its mark first. True when the execute handler ran.
    bool Trigger(QAction* action);
    bool Trigger(const QString& name) { return Trigger(Find(name)); }

    // A suspended list neither executes nor updates its actions.
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool Suspended() const { return suspended_; }

    // Runs every update handler once, as an idle pass does (tests and callers that need the state now).
    void updateAll();

    // The shortest time between two idle passes: a screen shows a new frame about every 16 ms.
    static constexpr int IDLE_PASS_MS = 16;
    // Runs the idle pass of every list now (a scripted step acts on the state a user would see).
    static void UpdateEveryList();

private:
    struct Entry {
        QAction* action;
        Handler onExecute;
        Handler onUpdate;
    };
    Entry* EntryOf(QAction* action);
    void Update(Entry& e);
    enum class Outcome { Ran, Refused, NoHandler };
    Outcome Run(QAction* action);
    void Triggered(QAction* action, bool checked);

    std::vector<QAction*> actions_;
    std::vector<Entry> entries_;
    bool suspended_ = false;
    bool updating_ = false;
};

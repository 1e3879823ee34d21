#pragma once
// A list of actions: each action may have an Execute and an Update handler; update handlers run when
// the event loop goes idle, at most once every IDLE_PASS_MS for all lists together: an idle moment
// within that time of the last pass has the pass follow with the first idle moment after the time
// is up, at the latest IDLE_PASS_MS + IDLE_PASS_LATE_MS after that idle moment, so the actions show
// the state of any event at the latest that much later. A pass goes only through the lists that
// have update handlers (a window's lists mostly have none). Execute first updates the action and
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
#include <cstddef>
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

    // The action named `name`, or null: for a name a person or a file gives (the scripted run), which
    // says itself what a name it does not know means.
    QAction* Find(const QString& name) const;
    // The action named `name`; a name the list does not know throws (Exception), never hands back null.
    QAction* Named(const QString& name) const;
    const std::vector<QAction*>& Actions() const { return actions_; }

    // Runs the action's update handler, then its execute handler when the action is enabled and the
    // list is not suspended. True when the execute handler ran.
    bool Execute(QAction* action);
    bool Execute(const QString& name) { return Execute(Named(name)); }

    // Presses the action as a click or its short-cut does (QAction::trigger): a disabled action is not
    // run, a checkable one changes its mark first. True when the execute handler ran.
    bool Trigger(QAction* action);
    bool Trigger(const QString& name) { return Trigger(Named(name)); }

    // A suspended list neither executes nor updates its actions.
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool Suspended() const { return suspended_; }

    // Runs every update handler once, as an idle pass does (tests and callers that need the state now).
    void updateAll();
    // The updateAll under way in this list (numbered across every list's, never 0), 0 outside one:
    // what several of its update handlers ask alike may be found once for all of them.
    quint64 PassUnderWay() const { return pass_; }

    // The shortest time between two idle passes: two frames of a screen (one about every 16 ms). A
    // button's state shows at most that late and one frame more (IDLE_PASS_LATE_MS), far below what a
    // person notices; while measuring, the loop goes idle many times a second.
    static constexpr int IDLE_PASS_MS = 33;
    // How much longer than IDLE_PASS_MS a pass waits at most for an event to run with: one frame. The
    // packet timer ticks every 50 ms while measuring: the passes then run with its ticks, without
    // waking the program between them.
    static constexpr int IDLE_PASS_LATE_MS = 16;
    // Runs the idle pass of every list now (a scripted step acts on the state a user would see).
    static void UpdateEveryList();
    // Shows the failure the handler of a triggered action ended with; called inside a catch block, with
    // the failure in flight (rethrow it to tell it). A failure is shown there, in the program's own
    // frame: going on up through the toolkit's frames (the action's trigger, a button's click), built
    // without exceptions, it would skip their clean-ups. Without one the failure goes on up; Execute
    // always lets it go on up to its caller.
    static void SetFailureDisplay(std::function<void()> display);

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
    quint64 pass_ = 0;
};

// One row of a window's table of actions. The window holds each action in a member named like the
// action (TARVEL_ACTION(Window, acName) gives the member and its name), so a misspelt action does not
// compile; the name stays the action's object name for the scripted run, the language files and tests.
template <class Owner>
struct tActionRow {
    QAction* Owner::*member;
    const char* name;
    const char* caption;
    const char* hint;                    // the status tip; the tool tip, or the caption without '&'
    const char* shortcuts = nullptr;     // "Ctrl+D; Ctrl+В"
    void (Owner::*execute)() = nullptr;  // the execute handler, when the row names one
    void (Owner::*update)() = nullptr;   // the update handler, when the row names one
};
#define TARVEL_ACTION(Owner, member) &Owner::member, #member

// Adds the action of every row to `list`, stores it in the owner's member and sets the handlers the
// row names.
template <class Owner, std::size_t N>
void AddActions(TActionList* list, Owner* owner, const tActionRow<Owner> (&rows)[N]) {
    for (const tActionRow<Owner>& row : rows) {
        QAction* a = list->Add(QString::fromLatin1(row.name), QString::fromUtf8(row.caption));
        if (row.shortcuts) a->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(row.shortcuts)));
        const QString hint = QString::fromUtf8(row.hint);
        a->setStatusTip(hint);
        a->setToolTip(hint.isEmpty() ? a->text().remove(u'&') : hint);
        if (const auto run = row.execute) list->SetExecute(a, [owner, run](QAction*) { (owner->*run)(); });
        if (const auto update = row.update)
            list->SetUpdate(a, [owner, update](QAction*) { (owner->*update)(); });
        owner->*row.member = a;
    }
}

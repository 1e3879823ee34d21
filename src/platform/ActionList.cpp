#include "ActionList.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "BoxOwners.h"
#include "Exceptions.h"
#include "StringTable.h"

namespace {

// The idle passes of every action list of the program's thread. The event loop goes idle after each
// event it handled (a queued packet, a repaint, a timer tick), many hundred times a second while
// measuring; updating every list each time costs more than the frames can show. A pass runs when
// the loop is about to wait and IDLE_PASS_MS have gone since the last one; sooner, a timer is set
// for IDLE_PASS_MS + IDLE_PASS_LATE_MS from that idle moment, and the idle moment after it runs the
// pass. An event that comes after IDLE_PASS_MS and before the timer (a tick of the packet timer) has
// the pass run with it, and the timer wakes nobody: while measuring the passes go with the ticks. A
// quiet program sets no timer: only an idle moment that follows some event asks for a pass.
class IdlePasses : public QObject {
public:
    // The passes of the application's thread, made with the first list; null without an application.
    static IdlePasses* Instance(bool make) {
        static QPointer<IdlePasses> instance;
        QCoreApplication* app = QCoreApplication::instance();
        if (!instance && make && app)
            if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
                instance = new IdlePasses(app, dispatcher);
        return instance;
    }

    void Add(TActionList* list) { lists_.push_back({list, false}); }
    void Remove(TActionList* list) {
        lists_.erase(
            std::remove_if(lists_.begin(), lists_.end(), [list](const Listed& l) { return l.list == list; }),
            lists_.end());
    }
    // The list has an update handler from now on: the passes go through it.
    void Updates(TActionList* list) {
        for (Listed& l : lists_)
            if (l.list == list) l.updates = true;
    }

    void Pass() {
        due_.stop();
        last_.start();
        // Only the lists with update handlers are gone through (most of a window's lists have none):
        // the rest are not even looked at. An update handler may open or close a window with lists of
        // its own.
        std::vector<TActionList*> lists;
        for (const Listed& l : lists_)
            if (l.updates) lists.push_back(l.list);
        for (TActionList* list : lists)
            if (std::any_of(lists_.begin(), lists_.end(), [list](const Listed& l) { return l.list == list; }))
                list->updateAll();
    }

private:
    IdlePasses(QObject* parent, QAbstractEventDispatcher* dispatcher) : QObject(parent) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Idle(); });
        due_.setSingleShot(true);
        due_.setTimerType(Qt::PreciseTimer);
        // The timer only wakes the loop; the idle moment after it runs the pass.
        connect(&due_, &QTimer::timeout, this, [] {});
    }

    void Idle() {
        if (!last_.isValid() || last_.elapsed() >= TActionList::IDLE_PASS_MS) return Pass();
        // (counted from this idle moment, not from the last pass: a timer that came just before the
        // next tick would have the passes go with the timer from then on, each tick waking the loop
        // once more for the pass after it)
        if (!due_.isActive()) due_.start(TActionList::IDLE_PASS_MS + TActionList::IDLE_PASS_LATE_MS);
    }

    struct Listed {
        TActionList* list;
        bool updates;  // it has had an update handler
    };
    std::vector<Listed> lists_;
    QTimer due_;
    QElapsedTimer last_;
};

// The action a Trigger presses, and whether its handler ran; the list may be gone by then (a handler
// that closes its window).
struct TriggerWatch {
    QAction* action;
    bool ran;
};
TriggerWatch* g_watch = nullptr;
quint64 g_passes = 0;  // the updateAll passes of every list, the one under way included
std::function<void()> g_failureDisplay;

}  // namespace

TActionList::TActionList(QObject* parent) : QObject(parent) {
    if (IdlePasses* passes = IdlePasses::Instance(true)) passes->Add(this);
}

TActionList::~TActionList() {
    if (IdlePasses* passes = IdlePasses::Instance(false)) passes->Remove(this);
}

void TActionList::UpdateEveryList() {
    if (IdlePasses* passes = IdlePasses::Instance(false)) passes->Pass();
}

QAction* TActionList::Add(const QString& name, const QString& caption, const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    actions_.push_back(action);
    entries_.push_back({action, {}, {}});
    connect(action, &QAction::triggered, this, [this, action](bool checked) { Triggered(action, checked); });
    return action;
}

TActionList::Entry* TActionList::EntryOf(QAction* action) {
    for (auto& e : entries_)
        if (e.action == action) return &e;
    return nullptr;
}

void TActionList::SetExecute(QAction* action, Handler onExecute) {
    if (Entry* e = EntryOf(action)) e->onExecute = std::move(onExecute);
}

void TActionList::SetUpdate(QAction* action, Handler onUpdate) {
    Entry* e = EntryOf(action);
    if (!e) return;
    if (onUpdate)
        if (IdlePasses* passes = IdlePasses::Instance(false)) passes->Updates(this);
    e->onUpdate = std::move(onUpdate);
}

QAction* TActionList::Find(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

QAction* TActionList::Named(const QString& name) const {
    if (QAction* a = Find(name)) return a;
    throw Exception(LoadStr(6169).arg(name, objectName()));
}

void TActionList::Update(Entry& e) {
    if (e.onUpdate) e.onUpdate(e.action);
}

bool TActionList::Execute(QAction* action) {
    return Run(action) == Outcome::Ran;
}

TActionList::Outcome TActionList::Run(QAction* action) {
    if (suspended_) return Outcome::Refused;
    Entry* e = EntryOf(action);
    if (!e) return Outcome::NoHandler;
    Update(*e);
    // The update may have changed the entries' storage; look the action up again.
    e = EntryOf(action);
    if (!e) return Outcome::NoHandler;
    if (!action->isEnabled()) return Outcome::Refused;
    if (!e->onExecute) return Outcome::NoHandler;
    Handler run = e->onExecute;
    if (g_watch && g_watch->action == action) g_watch->ran = true;
    // The boxes the handler opens belong to the window the list serves.
    QObject* owner = parent();
    while (owner && !owner->isWidgetType()) owner = owner->parent();
    const tAskingWindow asking(static_cast<QWidget*>(owner));
    run(action);
    return Outcome::Ran;
}

void TActionList::SetFailureDisplay(std::function<void()> display) {
    g_failureDisplay = std::move(display);
}

void TActionList::Triggered(QAction* action, bool checked) {
    // A failure of a click's or short-cut's handler is shown here, before it reaches the toolkit's
    // frames; a handler that runs another action itself (Execute) still has that one's failure end it.
    Outcome outcome = Outcome::Ran;
    try {
        outcome = Run(action);
    } catch (...) {
        if (!g_failureDisplay) throw;
        g_failureDisplay();
        return;
    }
    if (outcome != Outcome::Refused || !action->isCheckable()) return;
    // A refused click changes nothing, its check mark included. In an exclusive group the mark moved
    // from another action, which only that action's own handler knows how to undo: it stays.
    const bool grouped = action->actionGroup() && action->actionGroup()->isExclusive();
    if (!grouped && action->isChecked() == checked) action->setChecked(!checked);
}

bool TActionList::Trigger(QAction* action) {
    Entry* e = action ? EntryOf(action) : nullptr;
    if (!e) return false;
    // What a person clicks is the state the last idle pass showed; bring it up to date first, as that
    // pass would have done before the click.
    if (!suspended_) Update(*e);
    if (!action->isEnabled()) return false;
    TriggerWatch watch{action, false};
    // (the watch of an outer press comes back also when the handler's failure ends this one)
    const struct Restore {
        TriggerWatch* outer;
        ~Restore() { g_watch = outer; }
    } restore{std::exchange(g_watch, &watch)};
    action->trigger();
    return watch.ran;
}

void TActionList::updateAll() {
    if (suspended_ || updating_) return;
    updating_ = true;
    pass_ = ++g_passes;
    // (ended also by a handler that fails: the state is asked anew outside a pass)
    const struct PassEnd {
        quint64& pass;
        ~PassEnd() { pass = 0; }
    } end{pass_};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].onUpdate) continue;
        // (a copy: the handler may add entries)
        Handler h = entries_[i].onUpdate;
        h(entries_[i].action);
    }
    updating_ = false;
}

#include "ActionList.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

TActionList::TActionList(QObject* parent) : QObject(parent) {
    // The event loop is about to wait: the program is idle, the moment actions are updated.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()
                                                                  ? QCoreApplication::instance()->thread()
                                                                  : QThread::currentThread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TActionList::updateAll);
    }
}

TActionList::~TActionList() = default;

QAction* TActionList::Add(const QString& name, const QString& caption, const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    actions_.push_back(action);
    entries_.push_back({action, {}, {}});
    connect(action, &QAction::triggered, this, [this, action] { Execute(action); });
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
    if (Entry* e = EntryOf(action)) e->onUpdate = std::move(onUpdate);
}

QAction* TActionList::Find(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

void TActionList::Update(Entry& e) {
    if (e.onUpdate) e.onUpdate(e.action);
}

bool TActionList::Execute(QAction* action) {
    if (suspended_) return false;
    Entry* e = EntryOf(action);
    if (!e) return false;
    Update(*e);
    // The update may have changed the entries' storage; look the action up again.
    e = EntryOf(action);
    if (!e || !action->isEnabled() || !e->onExecute) return false;
    Handler run = e->onExecute;
    run(action);
    return true;
}

void TActionList::updateAll() {
    if (suspended_ || updating_) return;
    updating_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Handler h = entries_[i].onUpdate;
        if (h) h(entries_[i].action);
    }
    updating_ = false;
}

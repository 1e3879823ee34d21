// The main window's keys in the program's other windows: the processing, dependency and report
// windows, a sensor window's table window and any other non-modal window opened from the main window
// carry the main window's actions, so that ▶ (Ctrl+S), ■ (Ctrl+T), the chooser (Alt+C), the exit
// (Alt+X) and the other menu keys act whichever of them is active. A key such a window answers itself
// stays its own, whether it had it when it showed or gained it later.
#include <QAction>
#include <QActionEvent>
#include <QDialog>
#include <QShortcut>
#include <algorithm>

#include "ActionList.h"
#include "TfmMain.h"

namespace {

// A key that types or edits text (Space, Backspace, a letter) stays with the window it is pressed in:
// its tables and text fields take it. Keys with Ctrl, Alt or Meta and the function keys are shared.
bool IsSharedKey(const QKeySequence& key) {
    if (key.isEmpty()) return false;
    const QKeyCombination k = key[0];
    if (k.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    return k.key() >= Qt::Key_F1 && k.key() <= Qt::Key_F35;
}

// The keys a window's own actions and short-cuts answer.
QList<QKeySequence> OwnKeys(const QWidget* window, const std::vector<QAction*>& shared) {
    QList<QKeySequence> keys;
    auto take = [&](const QAction* a) {
        if (std::find(shared.begin(), shared.end(), a) == shared.end()) keys += a->shortcuts();
    };
    for (const QAction* a : window->findChildren<QAction*>()) take(a);
    for (const QAction* a : window->actions()) take(a);
    for (const QWidget* w : window->findChildren<QWidget*>())
        for (const QAction* a : w->actions()) take(a);
    for (const QShortcut* s : window->findChildren<QShortcut*>()) keys += s->keys();
    return keys;
}

}  // namespace

bool TfmMain::SharesShortcutsWith(const QWidget* window) const {
    if (!window || window == this || !window->isWindow()) return false;
    switch (window->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Tool:
            break;
        default:
            return false;
    }
    // A modal window answers its own keys alone: nothing behind it may run meanwhile.
    if (window->windowModality() != Qt::NonModal) return false;
    if (const auto* dialog = qobject_cast<const QDialog*>(window); dialog && dialog->isModal()) return false;
    // A window opened from this main window, or from one of its windows.
    for (const QWidget* owner = window->parentWidget(); owner; owner = owner->parentWidget())
        if (owner == this) return true;
    return false;
}

void TfmMain::ShareShortcutsWith(QWidget* window) {
    if (!alMain || !SharesShortcutsWith(window)) return;
    const std::vector<QAction*>& actions = alMain->Actions();
    const QList<QKeySequence> own = OwnKeys(window, actions);
    for (QAction* a : actions) {
        bool shared = false;
        for (const QKeySequence& key : a->shortcuts()) shared = shared || IsSharedKey(key);
        // A key the window answers itself stays the window's: both would match, and neither would act.
        for (const QKeySequence& key : a->shortcuts()) shared = shared && !own.contains(key);
        // The main window's actions are window short-cuts: one carried by the window acts while that
        // window is the active one.
        if (shared)
            window->addAction(a);
        else
            window->removeAction(a);
    }
}

void TfmMain::FollowKeysOf(QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::ActionAdded && event->type() != QEvent::ActionChanged) return;
    if (!alMain || !watched->isWidgetType()) return;
    const QAction* action = static_cast<const QActionEvent*>(event)->action();
    // The main window's own actions come and go as the windows are shared with.
    if (!action || action->parent() == alMain) return;
    const QList<QKeySequence> keys = action->shortcuts();
    if (keys.isEmpty()) return;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (!window->isVisible() || !SharesShortcutsWith(window)) return;
    // A key the window gained that one of the main window's actions it carries has too: both would
    // match, and neither would act.
    bool clash = false;
    for (const QAction* carried : window->actions())
        if (carried->parent() == alMain)
            for (const QKeySequence& key : carried->shortcuts()) clash = clash || keys.contains(key);
    if (clash) ShareShortcutsWith(window);
}

#include "Dialogs.h"
#include "FloatingWindow.h"

#include "BoxLanguage.h"
#include "BoxOwners.h"
#include "PictureFile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStringView>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "Exceptions.h"
#include "LogFile.h"
#include "Paths.h"
#include "StringTable.h"

namespace {

ScriptedAnswerer* g_answerer = nullptr;

// The folder the user last saved to in this run; empty until the first save.
QString g_saveFolder;

bool IsProgramFolder(const QString& folder) {
    const QString program = QDir(ProgramFolder()).canonicalPath();
    return !program.isEmpty() && QDir(folder).canonicalPath() == program;
}

QString SaveFolder() {
    if (!g_saveFolder.isEmpty() && QFileInfo(g_saveFolder).isDir()) return g_saveFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir() && !IsProgramFolder(documents)) return documents;
    return QDir::homePath();
}

int DefaultButtonOf(unsigned flags) {
    const unsigned buttons = flags & 0xF;
    const unsigned def = (flags >> 8) & 0xF;
    static const std::vector<std::vector<int>> sets = {
        {IDOK},        {IDOK, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    const auto& set = buttons < sets.size() ? sets[buttons] : sets[0];
    return set[def < set.size() ? def : 0];
}

int LoopLevel() {
    return QThread::currentThread()->loopLevel();
}

// A box or modal dialog that waits for an answer, with the window that asked it and the depth of
// event loops its caller runs at.
struct OpenBox {
    QPointer<QWidget> box;
    QPointer<QWidget> asker;
    int level = 0;
    bool message = false;  // one of MessageBox's: the next message box waits for it
    bool cancelled = false;
};
std::vector<std::shared_ptr<OpenBox>> g_boxes;

struct AskingScope {
    QPointer<QWidget> window;
    int level;
};
std::vector<AskingScope> g_askers;
// The window whose handler a failure left last, until the failure is shown.
QPointer<QWidget> g_failedAsker;

// Windows that went while a box of theirs waited: each is freed once the loops have unwound to its
// level.
struct PendingFree {
    QPointer<QWidget> window;
    int level;
};
std::vector<PendingFree> g_pending;

// The message boxes waiting for the one shown to be answered.
std::vector<QEventLoop*> g_waiting;

void WakeWaiting() {
    for (QEventLoop* loop : g_waiting) loop->quit();
}

std::shared_ptr<OpenBox> Registered(const QWidget* box) {
    for (const auto& e : g_boxes)
        if (e->box.data() == box) return e;
    return nullptr;
}

void Unregister(const std::shared_ptr<OpenBox>& entry) {
    g_boxes.erase(std::remove(g_boxes.begin(), g_boxes.end(), entry), g_boxes.end());
    WakeWaiting();
}

// Whether w is the window, lies in it, or is a box or dialog that it (or a box of it) opened.
bool BelongsTo(const QWidget* w, const QWidget* window) {
    for (int guard = 0; w && window && guard < 256; ++guard) {
        if (w == window) return true;
        const std::shared_ptr<OpenBox> entry = Registered(w);
        w = entry && entry->asker ? entry->asker.data() : w->parentWidget();
    }
    return false;
}

// Whether the window that asks is going.
bool Going(const QWidget* asker) {
    for (const PendingFree& p : g_pending)
        if (p.window && BelongsTo(asker, p.window)) return true;
    return false;
}

// The window that asks a box opened now: the one of the scope of this depth of event loops, else
// the modal box or dialog in force.
QWidget* AskingWindow() {
    if (!g_askers.empty() && g_askers.back().window && g_askers.back().level == LoopLevel())
        return g_askers.back().window;
    QWidget* modal = QApplication::activeModalWidget();
    return modal && Registered(modal) ? modal : nullptr;
}

// Keeps a box registered while its call runs.
class BoxRegistration {
public:
    BoxRegistration(QWidget* box, QWidget* asker, bool message) : entry_(std::make_shared<OpenBox>()) {
        entry_->box = box;
        entry_->asker = asker;
        entry_->level = LoopLevel();
        entry_->message = message;
        entry_->cancelled = asker && Going(asker);
        g_boxes.push_back(entry_);
    }
    ~BoxRegistration() { Unregister(entry_); }
    BoxRegistration(const BoxRegistration&) = delete;
    BoxRegistration& operator=(const BoxRegistration&) = delete;
    bool Cancelled() const { return entry_->cancelled; }

private:
    std::shared_ptr<OpenBox> entry_;
};

// A message box waits while another message box of the program shows (a device's error and a
// question about pulled devices never stand over each other), unless its window goes meanwhile.
void WaitForShownMessageBox(const BoxRegistration& own) {
    auto shown = [] {
        for (const auto& e : g_boxes)
            if (e->message && e->box && e->box->isVisible()) return true;
        return false;
    };
    while (shown() && !own.Cancelled()) {
        QEventLoop loop;
        g_waiting.push_back(&loop);
        // A box that goes without a word (freed with its owner) is seen at the next look.
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        g_waiting.erase(std::remove(g_waiting.begin(), g_waiting.end(), &loop), g_waiting.end());
    }
}

void FreePendingWindows() {
    const int level = LoopLevel();
    for (auto it = g_pending.begin(); it != g_pending.end();) {
        if (!it->window) {
            it = g_pending.erase(it);
        } else if (level <= it->level && !WindowHasOpenBox(it->window)) {
            QWidget* window = it->window;
            it = g_pending.erase(it);
            window->deleteLater();
        } else {
            ++it;
        }
    }
}

QTimer* PendingTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [] {
            FreePendingWindows();
            if (g_pending.empty()) timer->stop();
        });
    }
    return timer;
}

// The window a box belongs to: the active window, else the modal window in force, else the program's
// main window (a chapter's, else the start screen). Right after another box has closed no window may
// be active yet; a box without an owner would count as the program's last window when it closes.
QWidget* Owner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        if (qobject_cast<QMainWindow*>(w)) return w;
        if (!any) any = w;
    }
    return any;
}

// The window a box stands over: the one that asks, while it shows, else Owner().
QWidget* BoxParent(QWidget* asker) {
    QWidget* window = asker ? asker->window() : nullptr;
    return window && window->isVisible() ? window : Owner();
}

bool IsFloating(const QWidget* w);
bool SteppedBack(const QWidget* w);
QWidget* OwnerWindow(const QWidget* window);

// The floating windows from the one brought up longest ago to the latest: a window comes last when it
// shows, when it becomes active and when it goes on top again, as the window manager raises it then.
std::vector<QPointer<QWidget>> g_floatingOrder;

void BringUpFloating(QWidget* window) {
    std::erase_if(g_floatingOrder, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    g_floatingOrder.emplace_back(window);
}

// The floating window that stands above the others while the user works in the main window or in a
// floating window: the active one, else the one brought up last of those that have not stepped back
// below a plain window; null when none does.
QWidget* FloatingOnTop(const QWidget* except) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != except && IsFloating(active) && active->isVisible()) return active;
    for (auto it = g_floatingOrder.rbegin(); it != g_floatingOrder.rend(); ++it) {
        QWidget* w = it->data();
        if (w && w != except && w->isVisible() && !SteppedBack(w)) return w;
    }
    return nullptr;
}

// Every box and dialog of the program stands above all its windows, the stay-on-top ones included. A
// window manager keeps a window above the one it is transient for, but stacks the stay-on-top
// windows of one owner among themselves as it likes: a dialog shown while a floating window stands
// on top is transient for that floating window, whichever window asked it.
void PutOnTop(QWidget* window) {
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint)) {
        window->overrideWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
        if (QWindow* handle = window->windowHandle())
            handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
    }
    QWindow* handle = window->windowHandle();
    if (handle && qobject_cast<QDialog*>(window) && !IsFloating(window)) {
        // (else the window it was opened from, as when it was made: a dialog shown again)
        const QWidget* floating = FloatingOnTop(window);
        const QWidget* owner = floating ? floating : OwnerWindow(window);
        if (owner && owner->windowHandle() && handle->transientParent() != owner->windowHandle())
            handle->setTransientParent(owner->windowHandle());
    }
    window->raise();
}

// The windows that stand on a screen of their own accord: not menus, tips or the desktop.
bool IsPlacedWindow(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Drawer:
        case Qt::Tool:
            return true;
        default:
            return false;
    }
}

// The window a window was opened from: its owner's window, when that shows.
QWidget* OwnerWindow(const QWidget* window) {
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return owner && owner->isVisible() ? owner : nullptr;
}

// The widget a window stands over: its owner (a window inside the main window, say) while that shows,
// else the nearest of the owner's own owners that shows (a dialog asks something while the window it
// belongs to is being made).
QWidget* OwnerWidget(const QWidget* window) {
    for (QWidget* owner = window->parentWidget(); owner; owner = owner->parentWidget())
        if (owner->isVisible()) return owner;
    return nullptr;
}

QScreen* ScreenFor(const QWidget* window) {
    if (const QWidget* owner = OwnerWidget(window))
        if (QScreen* screen = QGuiApplication::screenAt(owner->mapToGlobal(owner->rect().center())))
            return screen;
    if (QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center())) return screen;
    if (QScreen* screen = window->screen()) return screen;
    return QGuiApplication::primaryScreen();
}

QMargins FrameMargins(const QWidget* w) {
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame around a window's client area. Before the window is first mapped the window system has
// not told it yet: a window manager frames the program's windows alike, so the frame of the window it
// was opened from, or of another window that shows, stands in.
QMargins FrameOf(const QWidget* window) {
    const QMargins own = FrameMargins(window);
    if (!own.isNull() || (window->windowFlags() & Qt::FramelessWindowHint)) return own;
    if (const QWidget* owner = OwnerWidget(window)) {
        const QMargins margins = FrameMargins(owner->window());
        if (!margins.isNull()) return margins;
    }
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || !IsPlacedWindow(w) || w->isMaximized() || w->isFullScreen())
            continue;
        const QMargins margins = FrameMargins(w);
        if (!margins.isNull()) return margins;
    }
    return own;
}

// A window moved here keeps whether its own code placed it: a dialog that the program did not place is
// centred over its owner again when it shows again.
void MoveKeepingPlacement(QWidget* window, const QPoint& to) {
    if (window->pos() == to) return;
    const bool placed = window->testAttribute(Qt::WA_Moved);
    window->move(to);
    window->setAttribute(Qt::WA_Moved, placed);
}

class DialogsOnTop : public QObject {
public:
    explicit DialogsOnTop(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            // The user acts: the keyboard stays where the user puts it.
            handBack_.clear();
            if (event->type() == QEvent::MouseButtonPress) KeepClickedWindow(w);
            return false;
        }
        if (event->type() == QEvent::Hide) {
            HandBackKeyboard(w);
            if (const std::shared_ptr<OpenBox> entry = Registered(w)) {
                // A dialog registered when it showed waits no longer; a box of ours, until its call ends.
                if (entry->message || !shownOnly_.contains(w)) {
                    WakeWaiting();
                } else {
                    shownOnly_.remove(w);
                    Unregister(entry);
                }
            }
            return false;
        }
        if (event->type() == QEvent::Show && w->isWindow() && w->isModal() && qobject_cast<QDialog*>(w) &&
            !Registered(w))
            RegisterShownDialog(static_cast<QDialog*>(w));
        // The show event comes before the window is mapped, so the window manager maps it on top and
        // where it is put. The tool windows a window opens for the user (a sensor's table) count as
        // its dialogs.
        if (event->type() != QEvent::Show || !IsPlacedWindow(w)) return false;
        // A window the program brings up for the user since the box closed (the report asked for)
        // keeps the keyboard it is given.
        if (handBack_ && w != handBack_ && !qobject_cast<QDialog*>(w) &&
            !w->testAttribute(Qt::WA_ShowWithoutActivating))
            handBack_.clear();
        if (IsFloating(w)) BringUpFloating(w);
        if (qobject_cast<QDialog*>(w) && w->isWindow()) NoteKeyboard(w);
        Place(w);
        if (qobject_cast<QDialog*>(w) || w->windowType() == Qt::Tool) PutOnTop(w);
        return false;
    }

private:
    // A modal dialog of the program's own belongs to the window it was opened from, or the asking one.
    void RegisterShownDialog(QDialog* dialog) {
        auto entry = std::make_shared<OpenBox>();
        entry->box = dialog;
        entry->asker = dialog->parentWidget() ? dialog->parentWidget() : AskingWindow();
        entry->level = LoopLevel();
        g_boxes.push_back(entry);
        shownOnly_.insert(dialog);
        connect(dialog, &QObject::destroyed, this, [this, entry, dialog] {
            shownOnly_.remove(dialog);
            Unregister(entry);
        });
        // A dialog opened for a window that is going closes as soon as its loop runs.
        if (entry->asker && Going(entry->asker)) {
            entry->cancelled = true;
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    }

    QSet<const QWidget*> shownOnly_;

    // A window its code did not place stands centred over the window it was opened from, each time it
    // shows (unless it was moved since), rather than where the window manager puts it or at the
    // screen's corner without one; every window is then kept within its screen. (Qt would centre a
    // dialog after this, without minding the window manager's frame.)
    static void Place(QWidget* w) {
        static const char* const kPlacedAt = "tarvelPlacedAt";
        QWidget* owner = OwnerWidget(w);
        const QVariant placedAt = w->property(kPlacedAt);
        const bool unplaced =
            !w->testAttribute(Qt::WA_Moved) || (placedAt.isValid() && placedAt.toPoint() == w->pos());
        const bool centre = unplaced && owner && !w->isMaximized() && !w->isFullScreen() && !w->isMinimized();
        if (centre)
            CentreOnOwner(w, owner);
        else
            KeepWithinScreen(w);
        w->setProperty(kPlacedAt, centre ? QVariant(w->pos()) : QVariant());
    }

    // A box or dialog gives the keyboard back, when it closes, to the window that had it when it
    // showed (the main window after ▶'s question), else to the window it was opened from. Where no
    // window manager gives it to a window below, the keyboard would be nowhere; a window manager gives
    // it to the window the box stood over (a floating window): until the user acts, for a second and a
    // half at most, the keyboard is taken back from that window.
    void NoteKeyboard(QWidget* dialog) {
        std::erase_if(keyboardBefore_, [](const auto& e) { return !e.first; });
        // A box shown right after another (a second question) finds the keyboard where the first gave it.
        QWidget* active = handBack_ ? handBack_.data() : QApplication::activeWindow();
        if (active && active != dialog) keyboardBefore_.emplace_back(dialog, active);
    }

    QWidget* TakeKeyboardBefore(const QWidget* dialog) {
        QWidget* window = nullptr;
        for (auto it = keyboardBefore_.begin(); it != keyboardBefore_.end();) {
            if (!it->first || it->first == dialog) {
                if (it->first == dialog) window = it->second;
                it = keyboardBefore_.erase(it);
            } else {
                ++it;
            }
        }
        return window;
    }

    static bool CanTakeKeyboard(const QWidget* window) {
        return window && window->isVisible() && !window->isMinimized() && window->windowHandle();
    }

    void HandBackKeyboard(QWidget* w) {
        if (!w->isWindow() || !qobject_cast<QDialog*>(w)) return;
        QWidget* before = TakeKeyboardBefore(w);
        if (!w->windowHandle() || QGuiApplication::focusWindow() != w->windowHandle()) return;
        QWidget* window = CanTakeKeyboard(before) ? before : OwnerWindow(w);
        if (!CanTakeKeyboard(window)) return;
        window->activateWindow();
        handBack_ = window;
        handBackFrom_ = w->windowHandle()->transientParent();
        handBackSince_.start();
        if (!watching_) {
            watching_ = true;
            connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { KeepKeyboard(now); });
        }
    }

    void KeepKeyboard(QWindow* now) {
        constexpr qint64 kSettleMs = 1500;
        QWidget* window = handBack_.data();
        if (!window || !now || handBackSince_.elapsed() > kSettleMs) {
            if (!window || handBackSince_.elapsed() > kSettleMs) handBack_.clear();
            return;
        }
        // The window the box stood over took it: the window manager's choice, not the user's. A box
        // or dialog shown meanwhile keeps it; a chapter's window opened from the start screen is
        // modal itself and is no such box.
        if (now != handBackFrom_ || now == window->windowHandle() ||
            qobject_cast<QDialog*>(QApplication::activeModalWidget()) || !CanTakeKeyboard(window))
            return;
        handBack_.clear();
        takenFrom_ = now;
        takenSince_.start();
        window->activateWindow();
    }

    // A click gives the window the keyboard by the window manager before the program sees the click
    // itself: a window that got it so just before the keyboard was taken back from it (a click right
    // after a box closed) is given it again when its click comes, soon after.
    void KeepClickedWindow(QWidget* clicked) {
        constexpr qint64 kClickFollowsMs = 1500;
        QWindow* taken = takenFrom_.data();
        takenFrom_.clear();
        QWidget* window = clicked->window();
        if (!taken || takenSince_.elapsed() > kClickFollowsMs || !window || window->windowHandle() != taken ||
            !CanTakeKeyboard(window))
            return;
        window->activateWindow();
    }

    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> keyboardBefore_;
    QPointer<QWidget> handBack_;
    QPointer<QWindow> handBackFrom_;
    QElapsedTimer handBackSince_;
    // The window the keyboard was last taken back from, and since when.
    QPointer<QWindow> takenFrom_;
    QElapsedTimer takenSince_;
    bool watching_ = false;
};

}  // namespace

tAskingWindow::tAskingWindow(QWidget* window) : exceptions_(std::uncaught_exceptions()) {
    g_askers.push_back({window, LoopLevel()});
}

tAskingWindow::~tAskingWindow() {
    // A failure leaving the window's handler is shown over that window.
    if (std::uncaught_exceptions() > exceptions_ && !g_failedAsker && !g_askers.empty())
        g_failedAsker = g_askers.back().window;
    g_askers.pop_back();
}

QWidget* TakeFailedAskingWindow() {
    return std::exchange(g_failedAsker, nullptr);
}

namespace {
const char* const kMadeAtLevel = "tarvelMadeAtLevel";
}  // namespace

void NoteWindowMade(QWidget* window) {
    if (window) window->setProperty(kMadeAtLevel, LoopLevel());
}

void FreeWindowAfterItsBoxes(QWidget* window) {
    if (!window) return;
    const int level = window->property(kMadeAtLevel).toInt();
    std::vector<std::shared_ptr<OpenBox>> own;
    for (const auto& e : g_boxes)
        if (e->box && e->box != window && BelongsTo(e->box, window)) own.push_back(e);
    // A window made before the first event loop ran is handled in the first.
    int until = std::max(level, 1);
    for (const auto& e : own) {
        until = std::min(until, e->level);
        e->cancelled = true;
    }
    for (const auto& e : own)
        if (auto* dialog = qobject_cast<QDialog*>(e->box.data()); dialog && dialog->isVisible())
            dialog->reject();
    WakeWaiting();
    if (own.empty() && LoopLevel() <= until) {
        window->deleteLater();
        return;
    }
    g_pending.push_back({window, until});
    PendingTimer()->start();
}

bool WindowHasOpenBox(const QWidget* window) {
    for (const auto& e : g_boxes)
        if (e->box && e->box != window && BelongsTo(e->box, window)) return true;
    return false;
}

ScriptedAnswerer::ScriptedAnswerer() {
    g_answerer = this;
}

ScriptedAnswerer::~ScriptedAnswerer() {
    if (g_answerer == this) g_answerer = nullptr;
}

QStringList ScriptedAnswerer::Texts() const {
    QStringList out;
    for (const auto& c : calls_) out.append(c.text);
    return out;
}

ScriptedAnswerer::Result ScriptedAnswerer::Take(const DialogCall& call) {
    calls_.push_back(call);
    if (!results_.empty()) {
        Result r = results_.front();
        results_.pop_front();
        return r;
    }
    if (call.kind == DialogCall::Message) return {DefaultButtonOf(call.flags), QString()};
    return {IDCANCEL, QString()};
}

ScriptedAnswerer* CurrentAnswerer() {
    return g_answerer;
}

void KeepDialogsOnTop() {
    static QPointer<QObject> filter;
    if (filter) return;
    filter = new DialogsOnTop(qApp);
    qApp->installEventFilter(filter);
}

QString BoxText(const QString& text) {
    constexpr qsizetype kLongestRun = 120;  // a run without blanks longer than this is shortened
    constexpr qsizetype kRunEnds = 55;      // ... to this many characters at each end
    constexpr qsizetype kLongestText = 8000;
    const QString ellipsis = QStringLiteral("\u2026");
    QString shown;
    const qsizetype n = text.size();
    qsizetype at = 0;
    while (at < n) {
        qsizetype end = at;
        const bool blank = text.at(at).isSpace();
        while (end < n && text.at(end).isSpace() == blank) ++end;
        const qsizetype length = end - at;
        const QStringView run = QStringView(text).mid(at, length);
        if (!blank && length > kLongestRun) {
            shown.append(run.left(kRunEnds));
            shown.append(ellipsis);
            shown.append(run.right(kRunEnds));
        } else {
            shown.append(run.left(kLongestText + 1));
        }
        at = end;
        if (shown.size() > kLongestText) {
            shown.truncate(kLongestText);
            shown += ellipsis;
            break;
        }
    }
    return shown;
}

namespace {

// A box lives on the heap under the window it stands over: should that window be freed first, the
// box goes with it and its call answers as cancelled.
template <class Box>
class HeldBox {
public:
    template <class... Args>
    explicit HeldBox(Args&&... args) : box_(new Box(std::forward<Args>(args)...)) {}
    ~HeldBox() { delete box_.data(); }
    HeldBox(const HeldBox&) = delete;
    HeldBox& operator=(const HeldBox&) = delete;
    Box* operator->() const { return box_.data(); }
    Box* get() const { return box_.data(); }
    bool Gone() const { return box_.isNull(); }

private:
    QPointer<Box> box_;
};

// The text with the places marked where a run without blanks wider than width may break (after a
// slash or a backslash, else where the line is full), by zero-width spaces: a long path wraps within
// the box instead of running past its edge.
QString BreakableRuns(const QString& text, const QFontMetrics& metrics, int width) {
    const QChar mark(0x200B);
    QString shown;
    shown.reserve(text.size());
    int line = 0;  // the advance since the last blank or break
    for (const QChar c : text) {
        if (c.isSpace()) {
            line = 0;
            shown.append(c);
            continue;
        }
        const int advance = metrics.horizontalAdvance(c);
        if (line + advance > width) {
            shown.append(mark);
            line = 0;
        }
        shown.append(c);
        line += advance;
        // A path breaks after a folder's name once the line is half full.
        if ((c == u'/' || c == u'\\') && line > width / 2) {
            shown.append(mark);
            line = 0;
        }
    }
    return shown;
}

// A text taller than half the screen scrolls inside the box, whose buttons stay in sight.
void ScrollLongText(QMessageBox* box) {
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    const QScreen* screen =
        box->parentWidget() ? ScreenFor(box->parentWidget()) : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen) return;
    const int room = screen->availableGeometry().height() / 2;
    const QFontMetrics metrics(label->font());
    const int wrapAt = std::max(1, screen->availableGeometry().width() / 2);
    qsizetype lines = 0;
    for (const QString& line : label->text().split(u'\n'))
        lines += 1 + metrics.horizontalAdvance(line) / wrapAt;
    if (lines * metrics.lineSpacing() <= room) return;
    const int at = grid->indexOf(label);
    if (at < 0) return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("BoxTextScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wider than half the screen wrap.
    const int width = std::min(label->sizeHint().width(), wrapAt);
    label->setWordWrap(true);
    label->setText(
        BreakableRuns(label->text(), metrics, std::max(1, width - 2 * metrics.averageCharWidth())));
    scroll->setWidget(label);
    scroll->setWidgetResizable(true);
    scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width() + 4, room);
    grid->addWidget(scroll, row, column, rows, columns);
}

}  // namespace

int MessageBox(const QString& whole, const QString& givenCaption, unsigned flags) {
    const QString text = BoxText(whole);
    const QString caption = BoxCaptionFor(text, givenCaption);
    if (g_answerer) return g_answerer->Take({DialogCall::Message, text, caption, flags, QString()}).id;

    // The box may wait for a person a long time, or be the last thing the program shows: the log is
    // complete up to it.
    FlushLog();
    QWidget* asker = AskingWindow();
    HeldBox<QMessageBox> box(BoxParent(asker));
    const BoxRegistration registration(box.get(), asker, true);
    if (registration.Cancelled()) return IDCANCEL;
    WaitForShownMessageBox(registration);
    if (registration.Cancelled()) return IDCANCEL;
    box->setWindowTitle(caption);
    box->setText(text);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            box->setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box->setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box->setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box->setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    struct B {
        int id;
        QMessageBox::StandardButton button;
    };
    static const std::vector<std::vector<B>> sets = {
        {{IDOK, QMessageBox::Ok}},
        {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}},
        {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}},
        {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}},
        {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}},
        {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}}};
    const unsigned kind = flags & 0xF;
    const auto& set = kind < sets.size() ? sets[kind] : sets[0];
    for (const B& b : set) box->addButton(b.button);
    SpeakBoxTextsLanguage(box.get(), text);
    const int def = DefaultButtonOf(flags);
    for (const B& b : set)
        if (b.id == def) {
            box->setDefaultButton(b.button);
            if (flags & MB_CLOSE_IS_DEFAULT) box->setEscapeButton(b.button);
        }
    ScrollLongText(box.get());
    box->exec();
    if (box.Gone() || registration.Cancelled()) return IDCANCEL;
    QAbstractButton* clicked = box->clickedButton();
    for (const B& b : set)
        if (clicked == box->button(b.button)) return b.id;
    // Closed with the close box: the default answer where the flags say so, else Cancel where there
    // is one, otherwise the only button.
    if (flags & MB_CLOSE_IS_DEFAULT) return def;
    for (const B& b : set)
        if (b.id == IDCANCEL) return IDCANCEL;
    return set.size() == 1 ? set.front().id : IDCANCEL;
}

void WarningBox(const QString& text) {
    MessageBox(text, LoadStr(20001), MB_ICONWARNING | MB_OK | MB_LAB_STYLE);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    if (g_answerer) {
        auto r = g_answerer->Take({DialogCall::Input, prompt, caption, 0, value});
        if (r.id != IDOK) return false;
        value = r.text;
        return true;
    }
    QWidget* asker = AskingWindow();
    HeldBox<QInputDialog> dlg(BoxParent(asker));
    const BoxRegistration registration(dlg.get(), asker, false);
    if (registration.Cancelled()) return false;
    dlg->setWindowFlags(dlg->windowFlags() | Qt::WindowStaysOnTopHint);
    dlg->setWindowTitle(caption);
    dlg->setLabelText(prompt);
    dlg->setTextValue(value);
    if (dlg->exec() != QDialog::Accepted || dlg.Gone() || registration.Cancelled()) return false;
    value = dlg->textValue();
    return true;
}

bool OpenFileDialog(QString& fileName, const QString& title, const QString& filter,
                    const QString& defaultExt) {
    if (g_answerer) {
        auto r = g_answerer->Take({DialogCall::OpenFile, QString(), title, 0, fileName});
        if (r.id != IDOK) return false;
        fileName = r.text;
        return true;
    }
    QWidget* asker = AskingWindow();
    HeldBox<QFileDialog> dlg(BoxParent(asker), title, fileName, filter);
    const BoxRegistration registration(dlg.get(), asker, false);
    if (registration.Cancelled()) return false;
    dlg->setWindowFlags(dlg->windowFlags() | Qt::WindowStaysOnTopHint);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    SpeakFileBoxLanguage(dlg.get());
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->setDefaultSuffix(defaultExt);
    if (dlg->exec() != QDialog::Accepted || dlg.Gone() || registration.Cancelled() ||
        dlg->selectedFiles().isEmpty())
        return false;
    fileName = dlg->selectedFiles().first();
    return true;
}

QString OfferedSavePath(const QString& suggested) {
    const QFileInfo info(suggested);
    const bool folderOnly = suggested.isEmpty() || suggested.endsWith(u'/') || info.isDir();
    const QString folder = SaveFolder();
    return folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) +
           (folderOnly ? QString() : info.fileName());
}

void RememberSaveFolder(const QString& fileName) {
    if (fileName.isEmpty()) return;
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!IsProgramFolder(folder)) g_saveFolder = folder;
}

bool SaveFileDialog(QString& fileName, const QString& title, const QString& filter,
                    const QString& defaultExt) {
    const QString offered = OfferedSavePath(fileName);
    if (g_answerer) {
        auto r = g_answerer->Take({DialogCall::SaveFile, QString(), title, 0, offered});
        if (r.id != IDOK) return false;
        fileName = r.text;
        RememberSaveFolder(fileName);
        return true;
    }
    QWidget* asker = AskingWindow();
    HeldBox<QFileDialog> dlg(BoxParent(asker), title, offered, filter);
    const BoxRegistration registration(dlg.get(), asker, false);
    if (registration.Cancelled()) return false;
    dlg->setWindowFlags(dlg->windowFlags() | Qt::WindowStaysOnTopHint);
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    SpeakFileBoxLanguage(dlg.get());
    dlg->setDefaultSuffix(defaultExt);
    if (dlg->exec() != QDialog::Accepted || dlg.Gone() || registration.Cancelled() ||
        dlg->selectedFiles().isEmpty())
        return false;
    fileName = dlg->selectedFiles().first();
    RememberSaveFolder(fileName);
    return true;
}

bool SaveWidgetPicture(QWidget* widget) {
    QString fileName;
    if (!SaveFileDialog(fileName, QStringLiteral("Экспорт данных"),
                        QStringLiteral("Графические файлы (*.bmp);;Все файлы (*.*)"), QStringLiteral("bmp")))
        return false;
    // Grabbing paints the widget afresh, so the picture is complete.
    WritePictureFile(fileName, widget->grab().toImage().convertToFormat(QImage::Format_RGB888));
    return true;
}

QHBoxLayout* AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bbOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

void CentreOnOwner(QWidget* window, QWidget* owner) {
    if (!owner) return;
    const QMargins frame = FrameOf(window);
    const QSize outer = window->size().grownBy(frame);
    window->move(owner->mapToGlobal(owner->rect().center()) - QPoint(outer.width() / 2, outer.height() / 2));
    KeepWithinScreen(window);
}

void KeepWithinScreen(QWidget* window) {
    const QScreen* screen = ScreenFor(window);
    if (!screen) return;
    KeepWithinArea(window, screen->availableGeometry());
}

void KeepWithinArea(QWidget* window, const QRect& area) {
    if (window->isMaximized() || window->isFullScreen() || window->isMinimized() || area.isEmpty()) return;
    const QMargins frame = FrameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    // A top-level window's position is that of its frame.
    const QSize outer = window->size().grownBy(frame);
    const QPoint at = window->pos();
    const int x = std::max(area.left(), std::min(at.x(), area.left() + area.width() - outer.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.top() + area.height() - outer.height()));
    MoveKeepingPlacement(window, {x, y});
}

QMargins WindowFrame(const QWidget* window) {
    return FrameOf(window);
}

namespace {

const char* const kFloating = "tarvelFloating";
// Set while a floating window stands back below a plain window the user works in (the report).
const char* const kSteppedBack = "tarvelSteppedBack";

bool IsFloating(const QWidget* w) {
    return w && w->property(kFloating).toBool();
}

bool SteppedBack(const QWidget* w) {
    return w->property(kSteppedBack).toBool();
}

}  // namespace

void FloatOverOwner(QWidget* window) {
    window->setProperty(kFloating, true);
    // A window of the dialog kind (not modal), never one that stays on top: the window manager keeps it
    // above the window it is transient for (the owner) and lets every other window, another program's
    // too, come over it as over the owner. Shown, it is given the keyboard as a new window is (unless
    // shown without activating). Minimising it would take the owner with it (a window manager
    // minimises a transient window's owner together with it): its title bar offers maximising and
    // closing.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QPointer<QWidget> guarded(window);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, window, [guarded] {
        if (guarded) FollowActiveWindow(guarded);
    });
}

void FollowActiveWindow(QWidget* floating) {
    QWidget* active = QApplication::activeWindow();
    if (!active || !floating->isVisible()) return;
    if (active == floating) BringUpFloating(floating);
    const QWidget* owner = floating->parentWidget() ? floating->parentWidget()->window() : nullptr;
    // A plain window, or a window opened from one (its dialogs), sends the floating windows back.
    bool plain = false;
    for (const QWidget* w = active; w && !plain; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == owner || IsFloating(w)) break;
        plain = w->windowType() == Qt::Window && !(w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    const bool onTop = active == owner || IsFloating(active);
    if (!onTop && !plain) return;
    if (SteppedBack(floating) != onTop) return;
    floating->setProperty(kSteppedBack, !onTop);
    if (!onTop) {
        active->raise();
        return;
    }
    // Back above the plain window, as the window manager raises the owner's transient windows with it.
    if (active != floating) {
        floating->raise();
        BringUpFloating(floating);
    }
}

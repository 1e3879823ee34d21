#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStringView>
#include <QWindow>
#include <algorithm>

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

// Every box and dialog of the program stands above all its windows, the stay-on-top ones included.
void PutOnTop(QWidget* window) {
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint)) {
        window->overrideWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
        if (QWindow* handle = window->windowHandle())
            handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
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
        if (event->type() == QEvent::Hide) {
            HandBackKeyboard(w);
            return false;
        }
        // The show event comes before the window is mapped, so the window manager maps it on top and
        // where it is put. The tool windows a window opens for the user (a sensor's table) count as
        // its dialogs.
        if (event->type() != QEvent::Show || !IsPlacedWindow(w)) return false;
        Place(w);
        if (qobject_cast<QDialog*>(w) || w->windowType() == Qt::Tool) PutOnTop(w);
        return false;
    }

private:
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

    // A box closing over a dialog (a file box's "not found") leaves the keyboard nowhere where no window
    // manager gives it to the window below: the window the box was opened from takes it back, and
    // with it the control that had it.
    static void HandBackKeyboard(QWidget* w) {
        if (!w->isWindow() || !qobject_cast<QDialog*>(w) || !w->windowHandle() ||
            QGuiApplication::focusWindow() != w->windowHandle())
            return;
        QWidget* owner = OwnerWindow(w);
        if (owner && !owner->isMinimized()) owner->activateWindow();
    }
};

}  // namespace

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

int MessageBox(const QString& whole, const QString& caption, unsigned flags) {
    const QString text = BoxText(whole);
    if (g_answerer) return g_answerer->Take({DialogCall::Message, text, caption, flags, QString()}).id;

    // The box may wait for a person a long time, or be the last thing the program shows: the log is
    // complete up to it.
    FlushLog();
    QMessageBox box(Owner());
    box.setWindowTitle(caption);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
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
    for (const B& b : set) box.addButton(b.button);
    const int def = DefaultButtonOf(flags);
    for (const B& b : set)
        if (b.id == def) box.setDefaultButton(b.button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const B& b : set)
        if (clicked == box.button(b.button)) return b.id;
    // Closed with the close box: Cancel where there is one, otherwise the only button.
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
    QInputDialog dlg(Owner());
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowStaysOnTopHint);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    if (dlg.exec() != QDialog::Accepted) return false;
    value = dlg.textValue();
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
    QFileDialog dlg(Owner(), title, fileName, filter);
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowStaysOnTopHint);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(defaultExt);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    fileName = dlg.selectedFiles().first();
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
    QFileDialog dlg(Owner(), title, offered, filter);
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowStaysOnTopHint);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultExt);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    fileName = dlg.selectedFiles().first();
    RememberSaveFolder(fileName);
    return true;
}

bool SaveWidgetPicture(QWidget* widget) {
    QString fileName;
    if (!SaveFileDialog(fileName, QStringLiteral("Экспорт данных"),
                        QStringLiteral("Графические файлы (*.bmp);;Все файлы (*.*)"), QStringLiteral("bmp")))
        return false;
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (!picture.save(fileName, "BMP"))
        throw Exception(
            QStringLiteral("Cannot create file \"%1\". The picture cannot be written.").arg(fileName));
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

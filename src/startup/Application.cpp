#include "Application.h"

#include <QFont>
#include <QIcon>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "ActionList.h"
#include "BoxOwners.h"
#include "Dialogs.h"
#include "Exceptions.h"

namespace {
QPointer<QWidget> g_mainForm;
}

namespace {

// The failure being handled, said to the user: an abort says nothing (its window's boxes have gone),
// the program's own failures and the library's are shown in a box.
void ShowCurrentFailure() {
    try {
        throw;
    } catch (const EAbort&) {
        TakeFailedAskingWindow();
    } catch (const Exception& e) {
        TarvelApplication::ShowException(e.Message());
    } catch (const std::exception& e) {
        TarvelApplication::ShowException(QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace

TarvelApplication::TarvelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setFont(QFont(QStringLiteral("Tahoma")));
    setApplicationName(QStringLiteral("tarvel"));
    // The program's icon on every window (each window without an icon of its own shows it).
    setWindowIcon(QIcon(QStringLiteral(":/icon/tarvel.png")));
    // A failure an action ends with is shown as one that reaches the event loop is.
    TActionList::SetFailureDisplay(ShowCurrentFailure);
}

QString TarvelApplication::Title() {
    return QStringLiteral("Тарвел");
}

namespace {

// The user's own presses: a box their handlers open belongs to the window pressed in.
bool IsPress(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

// The state a window had before it was minimised (maximised or full screen), kept while it stays
// minimised: a window system may tell a minimised window's state as minimised alone.
const char* const kStateBeforeMinimized = "tarvelStateBeforeMinimized";

void NoteWindowState(QWidget* w, Qt::WindowStates old) {
    if (!w->isWindow()) return;
    if (!(w->windowState() & Qt::WindowMinimized))
        w->setProperty(kStateBeforeMinimized, QVariant());
    else if (!(old & Qt::WindowMinimized))
        w->setProperty(kStateBeforeMinimized, int(old & (Qt::WindowMaximized | Qt::WindowFullScreen)));
}

// A minimised window shown again in the state it had: maximised stays maximised.
void ShowAgain(QWidget* w) {
    if (!w->isMinimized()) return;
    const Qt::WindowStates before = Qt::WindowStates(w->property(kStateBeforeMinimized).toInt()) |
                                    (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    w->setWindowState(before);
    w->show();
}

}  // namespace

bool TarvelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (event->type() == QEvent::WindowStateChange && receiver->isWidgetType())
            NoteWindowState(static_cast<QWidget*>(receiver),
                            static_cast<QWindowStateChangeEvent*>(event)->oldState());
        if (receiver->isWidgetType() && IsPress(event->type())) {
            const tAskingWindow asking(static_cast<QWidget*>(receiver));
            return QApplication::notify(receiver, event);
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception&) {
        ShowCurrentFailure();
    }
    return false;
}

void TarvelApplication::ShowException(const QString& message) {
    QString text = message;
    if (!text.isEmpty() && text.back() > u'.') text += u'.';
    const tAskingWindow asking(TakeFailedAskingWindow());
    MessageBox(text, Title(), MB_OK | MB_ICONERROR);
}

void TarvelApplication::SetMainForm(QWidget* form) {
    g_mainForm = form;
}

QWidget* TarvelApplication::MainForm() {
    return g_mainForm;
}

void TarvelApplication::RestoreMainForm() {
    QWidget* w = g_mainForm;
    if (!w) return;
    ShowAgain(w);
    w->raise();
    w->activateWindow();
    // A modal window of the main form (a chapter's main window) comes to the front with it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        ShowAgain(modal);
        modal->raise();
        modal->activateWindow();
    }
}

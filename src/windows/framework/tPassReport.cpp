#include "tPassReport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "Application.h"
#include "BoxOwners.h"
#include "Dialogs.h"

namespace {

// The texts posted and not yet shown.
QStringList& Waiting() {
    static QStringList texts;
    return texts;
}

void Show(QWidget* writer, const QString& text, tPassReportKind kind) {
    const tAskingWindow asking(writer);
    if (kind == tPassReportKind::Warning) {
        WarningBox(text);
        return;
    }
    QString shown = text;
    if (!shown.isEmpty() && shown.back() > u'.') shown += u'.';
    MessageBox(shown, TarvelApplication::Title(), MB_OK | MB_ICONERROR);
}

}  // namespace

void ReportAfterPass(QWidget* writer, const QString& text, tPassReportKind kind) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread()->loopLevel() == 0) {
        Show(writer, text, kind);
        return;
    }
    if (Waiting().contains(text)) return;
    Waiting().append(text);
    QPointer<QWidget> owner(writer);
    QTimer::singleShot(0, app, [owner, text, kind] {
        // Taken off the list before the box shows: a failure met again while it stands is told again
        // after it.
        Waiting().removeOne(text);
        Show(owner.data(), text, kind);
    });
}

/*
 * Guards the closing of the progress panel with a question: the close event is accepted only after
 * a Yes.
 */
#include "TfmCancellableProgress.h"

#include <QCloseEvent>
#include <QProgressBar>

#include "Dialogs.h"
#include "StringTable.h"

TfmCancellableProgress::TfmCancellableProgress(QWidget* owner) : TfmProgress(owner) {
    setObjectName(QStringLiteral("fmCancellableProgress"));
    setWindowTitle(QStringLiteral("Подождите..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(428, 78);
    pb->setFixedHeight(41);
}

bool TfmCancellableProgress::FormCloseQuery() {
    if (MessageBox(LoadStr(5009), LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) != IDYES)
        return false;
    // Set before the window closes; the flag is all that the running operation gets to see.
    Tag = 1;
    return true;
}

void TfmCancellableProgress::closeEvent(QCloseEvent* event) {
    // A refused close leaves the panel open and Tag untouched, so the operation goes on.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

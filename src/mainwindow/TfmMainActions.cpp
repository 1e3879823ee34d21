// The main window's smaller actions: the experiment's external file, the switch that continues the
// curves at the next start, and bringing a modal dialog to the front when the program becomes active.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "DataModule.h"
#include "Dialogs.h"
#include "LogFile.h"
#include "Paths.h"
#include "ProcessOption.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmMain.h"

void TfmMain::acServiceRunExtUpdate(QAction* sender) {
    sender->setEnabled(ExperimentID != -1 &&
                       !ProcessOption(CurrentExperiment().Process, QStringLiteral("ExternalApp")).isEmpty());
}

void TfmMain::acServiceRunExtExecute() {
    const QString target = ProcessOption(CurrentExperiment().Process, QStringLiteral("ExternalApp"));
    if (target.trimmed().isEmpty()) return;
    // The scenario names a file of the program folder, which the desktop's handler of its kind opens;
    // nothing it names is started as a program or sent anywhere as an address.
    const QString path = InsideProgramFolder(target);
    QString refusal;
    if (path.isEmpty())
        refusal = OutsideProgramFolderText(target);
    else if (!QFileInfo(path).isFile())
        refusal = LoadStr(6048).arg(target);
    if (!refusal.isEmpty()) {
        LogLine(QStringLiteral("RUN EXT refused: ") + target);
        WarningBox(refusal);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (!(OpenDocument ? OpenDocument(url) : QDesktopServices::openUrl(url)))
        WarningBox(LoadStr(6049).arg(target));
}

void TfmMain::acServiceContinueExecute(QAction* sender) {
    // The switch keeps its own state: a click has already toggled the check mark by the time the
    // action runs.
    const bool on = !sender->property("switchedOn").toBool();
    sender->setProperty("switchedOn", on);
    sender->setChecked(on);
}

void TfmMain::acServiceContinueUpdate(QAction* sender) {
    // These update with every idle pass: the list of windows is made only when not measuring.
    sender->setEnabled(!acMeasureStop->isEnabled() && !MeasureWindows().empty());
}

void TfmMain::aeMainActivate() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == this) return;
        modal->raise();
        modal->activateWindow();
    }
}

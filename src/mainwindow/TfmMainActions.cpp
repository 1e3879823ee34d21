// The main window's smaller actions: the experiment's external program, the switch that continues the
// curves at the next start, and bringing a modal dialog to the front when the program becomes active.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "DataModule.h"
#include "LogFile.h"
#include "Paths.h"
#include "StringList.h"
#include "TfmMain.h"

namespace {

// Nothing of the scenario's text is read as shell syntax: an executable file is started directly,
// anything else goes to the desktop's handler for its kind.
void OpenWithoutShell(const QString& target) {
    const QString path = QDir(ProgramFolder()).absoluteFilePath(target);
    const QFileInfo file(path);
    if (file.isFile() && file.isExecutable()) {
        if (!QProcess::startDetached(path, {}, ProgramFolder())) LogLine(QStringLiteral("RUN EXT: ") + path);
        return;
    }
    QDesktopServices::openUrl(file.exists() ? QUrl::fromLocalFile(path) : QUrl::fromUserInput(target));
}

}  // namespace

void TfmMain::acServiceRunExtUpdate(QAction* sender) {
    sender->setEnabled(ExperimentID != -1 &&
                       !strlist::Value(CurrentExperiment().Process, QStringLiteral("ExternalApp")).isEmpty());
}

void TfmMain::acServiceRunExtExecute() {
    const QString target = strlist::Value(CurrentExperiment().Process, QStringLiteral("ExternalApp"));
    if (target.isEmpty()) return;
    if (OpenExternal)
        OpenExternal(target);
    else
        OpenWithoutShell(target);
}

void TfmMain::acServiceContinueExecute(QAction* sender) {
    // The switch keeps its own state: a click has already toggled the check mark by the time the
    // action runs.
    const bool on = !sender->property("switchedOn").toBool();
    sender->setProperty("switchedOn", on);
    sender->setChecked(on);
}

void TfmMain::acServiceContinueUpdate(QAction* sender) {
    sender->setEnabled(!MeasureWindows().empty() && !Action(QStringLiteral("acMeasureStop"))->isEnabled());
}

void TfmMain::aeMainActivate() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == this) return;
        modal->raise();
        modal->activateWindow();
    }
}

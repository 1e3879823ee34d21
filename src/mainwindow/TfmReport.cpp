#include "TfmReport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Application.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Paths.h"
#include "StringTable.h"
#include "TJvRichEdit.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmProcess.h"
#include "TfrReport.h"
#include "tLanguageManager.h"

TfmReport* fmReport = nullptr;

TfmReport::TfmReport(QWidget* owner, const QString& templateName) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("fmReport"));
    setWindowTitle(QStringLiteral("Отчет"));
    // A scenario names its template within the program folder; one elsewhere is refused when shown.
    TemplateName = templateName;
    TemplateFile = InsideProgramFolder(templateName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frReport1 = new TfrReport(this);
    frReport1->setObjectName(QStringLiteral("frReport1"));
    layout->addWidget(frReport1);
    // It closes from inside, also where no window manager gives it a title bar: by the button at the
    // status bar's right end (always in view, whatever the window's width) and by Escape. Both go
    // through close(), as the title bar's button does.
    tbClose = new QToolButton(frReport1->StatusBar);
    tbClose->setObjectName(QStringLiteral("tbClose"));
    tbClose->setText(QStringLiteral("Закрыть"));
    tbClose->setToolTip(QStringLiteral("Закрыть отчет (Esc)"));
    tbClose->setToolButtonStyle(Qt::ToolButtonTextOnly);
    frReport1->StatusBar->addPermanentWidget(tbClose);
    connect(tbClose, &QToolButton::clicked, this, &QWidget::close);
    auto* escape = new QAction(this);
    escape->setObjectName(QStringLiteral("acClose"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    resize(800, 600);
    // Shown maximized; where no window manager maximizes it, and when the user restores it, it stands
    // over the main window, clear of the main window's menu.
    CentreOnOwner(this, owner);
}

void TfmReport::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    failed_ = false;
    ShowGuarded();
}

void TfmReport::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Coming back to the window brings its menus up to date. A template refused once is not read
    // again until the window is next shown: the click that brings the user back (on "Закрыть" too)
    // would otherwise meet the same box instead of acting.
    if (isActiveWindow()) ShowGuarded();
}

bool TfmReport::CanClose() {
    TfrReport& f = *frReport1;
    if (!f.Editor->Modified()) return true;
    switch (MessageBox(LoadStr(6046), LoadStr(20003), MB_YESNOCANCEL | MB_ICONQUESTION | MB_LAB_STYLE)) {
        case IDNO:
            // The changes are given up: the report starts from its template again when next shown.
            f.Editor->clear();
            f.Editor->document()->setModified(false);
            f.EditorChange();
            return true;
        case IDYES:
            try {
                return f.SaveAs();
            } catch (const Exception& error) {
                TarvelApplication::ShowException(error.Message());
                return false;
            }
        default:
            return false;
    }
}

void TfmReport::closeEvent(QCloseEvent* e) {
    if (isVisible() && !CanClose()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TfmReport::ShowGuarded() {
    if (reporting_) return;
    try {
        FormShow();
    } catch (const Exception& error) {
        failed_ = true;
        reporting_ = true;
        TarvelApplication::ShowException(error.Message());
        reporting_ = false;
    }
}

void TfmReport::FormShow() {
    TfrReport& f = *frReport1;
    f.EditorSelectionChange();
    f.Editor->setFocus();

    QAction* data = f.acData;
    data->setEnabled(!TfrReport::Forms<TfmMeasureMDI>().empty());
    // The processing submenu offers the processing window's page pictures, one item each, in their
    // order; it is enabled when there is one at least.
    f.miProcess->menuAction()->setEnabled(false);
    for (TfmProcess* process : TfrReport::Forms<TfmProcess>()) {
        const auto& pictures = process->PageSnapshots();
        f.miProcess->menuAction()->setEnabled(!pictures.empty());
        f.miProcess->clear();
        for (size_t i = 0; i < pictures.size(); ++i) {
            auto* item = new QAction(pictures[i].first, f.miProcess);
            // Named by its index too, so that a scripted run reaches it as an action.
            item->setObjectName(QStringLiteral("miProcess%1").arg(i));
            item->setProperty("Tag", int(i));
            connect(item, &QAction::triggered, frReport1, [this, item] { frReport1->miProcessClick(item); });
            f.miProcess->addAction(item);
        }
    }

    if (f.Editor->LineCount() > 0 || failed_) return;
    if (TemplateFile.isEmpty()) throw EFOpenError(OutsideProgramFolderText(TemplateName));
    f.Editor->LoadRtf(TemplateFile);
    QString experiment;
    if (auto* main = qobject_cast<TfmMain*>(parentWidget())) experiment = main->CurrentExperiment().Name;
    TfrReport::ReplacePlaceholder(f.Editor, QStringLiteral("%EXPERIMENT%"), experiment);
    TfrReport::ReplacePlaceholder(f.Editor, QStringLiteral("%USER%"), dmMain ? dmMain->UserName : QString());
    // The date is written the way the interface language writes it, whatever the system's locale.
    TfrReport::ReplacePlaceholder(
        f.Editor, QStringLiteral("%DATE%"),
        tLanguageManager::Instance().Locale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // The template as filled in is no change of the user's, nor a step "Отменить" takes back.
    f.Editor->document()->clearUndoRedoStacks();
    f.Editor->document()->setModified(false);
    f.EditorChange();
}

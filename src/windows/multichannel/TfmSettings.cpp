/*
 * Keeps one tab per channel's settings page and makes leaving without OK undo the user's changes.
 * exec takes a snapshot of the pages before anything is shown, and reject puts it back, so both
 * the modal run and the scripted run go through the same pair of steps. The pages are found again
 * through the tab widget, with the channel number held as a property of each tab page.
 */
#include "TfmSettings.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "TfrSettings.h"

namespace {
// The page's channel number.
const char* const kPageTag = "Tag";
}  // namespace

TfmSettings::TfmSettings(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmSettings"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(350, 214);
    auto* layout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsTpl = new QWidget(pcMain);
    tsTpl->setObjectName(QStringLiteral("tsTpl"));
    // The template has -1 and holds no frame, so the walks over the tabs pass it without a special
    // case.
    tsTpl->setProperty(kPageTag, -1);
    pcMain->addTab(tsTpl, QStringLiteral("tsTpl"));
    layout->addWidget(pcMain);
    AddButtons(layout);
    bbOK->setObjectName(QStringLiteral("bbOk"));
}

void TfmSettings::Reset() {}

void TfmSettings::SaveFrames() {
    for (TfrSettings* f : Frames()) f->SaveState();
}

void TfmSettings::RestoreFrames() {
    for (TfrSettings* f : Frames()) f->RestoreState();
}

// The channel number and the caption are read here once, so SetChannel has to be called on the
// frame before it is added. Reparenting the frame to the new page gives Qt its ownership.
void TfmSettings::AddFrame(TfrSettings* frame) {
    if (!frame) return;
    pcMain->setTabVisible(pcMain->indexOf(tsTpl), false);
    auto* page = new QWidget(this);
    page->setProperty(kPageTag, frame->GetChannel());
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    frame->setParent(page);
    l->addWidget(frame);
    pcMain->addTab(page, frame->GetTabCaption());
    // The tab bar marks the first page shown once the template's tab is hidden; the pages follow it,
    // or the template's empty page would stand under the first channel's tab.
    if (pcMain->currentWidget() == tsTpl) pcMain->setCurrentWidget(page);
}

TfrSettings* TfmSettings::FindFrame(int channel) const {
    for (int i = 0; i < pcMain->count(); ++i) {
        QWidget* page = pcMain->widget(i);
        if (page->property(kPageTag).toInt() != channel) continue;
        if (auto* f = page->findChild<TfrSettings*>(QString(), Qt::FindDirectChildrenOnly)) return f;
    }
    return nullptr;
}

bool TfmSettings::HasFrames() const {
    // The hidden template still counts as a tab, hence more than 1 and not more than 0.
    return pcMain->count() > 1;
}

QList<TfrSettings*> TfmSettings::Frames() const {
    QList<TfrSettings*> frames;
    for (int i = 0; i < pcMain->count(); ++i)
        for (TfrSettings* f :
             pcMain->widget(i)->findChildren<TfrSettings*>(QString(), Qt::FindDirectChildrenOnly))
            frames.append(f);
    return frames;
}

void TfmSettings::FormShow() {
    SaveFrames();
}

// The pages are restored before the base closes the dialog, so whoever waits on the result already
// sees the old choices.
void TfmSettings::reject() {
    RestoreFrames();
    TOkCancelDialog::reject();
}

int TfmSettings::exec() {
    FormShow();
    if (ScriptedAnswerer* answerer = CurrentAnswerer()) {
        const auto r = answerer->Take({DialogCall::Input, QString(), windowTitle(), 0, QString()});
        if (r.id == IDOK) return QDialog::Accepted;
        // Called directly because no window is open to cancel; without it a scripted Cancel would
        // keep the changed controls.
        reject();
        return QDialog::Rejected;
    }
    CentreOnOwner(this, parentWidget());
    return QDialog::exec();
}

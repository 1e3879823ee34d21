/*
 * Lets the user choose an experiment from a tree and keeps the list of experiments on disk. The
 * constructor reads the list into dmMain->Experiments and builds the tree from that map; each tree
 * item carries its experiment's ID, which leads back to the map entry. The OK button, a double
 * click in the tree and a scripted choice all run the action acOK, which is enabled for a node
 * without children. Adding, editing and deleting change the files first, then the map and the
 * tree, so that the three stay in step.
 */
#include "TfmExperiment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "ActionList.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Paths.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmCamera.h"
#include "TfmMDI.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmProcessSetup.h"
#include "tExperimentTree.h"
#include "tScenarioReader.h"
#include "tScenarioWriter.h"

// The processing set-up dialog; its sensor chooser lists the main window's children.
std::function<bool(QWidget*, TIniFile*, bool, const tMyExperiment*)> TfmExperiment::ProcessSetup =
    [](QWidget* owner, TIniFile* ini, bool synch, const tMyExperiment* experiment) {
        auto* chooser = qobject_cast<TfmExperiment*>(owner);
        QPointer<TfmMain> main = chooser ? chooser->main_ : nullptr;
        // The window list is fetched when the set-up asks for it, through a guarded pointer: if
        // the main window is gone by then, the list is empty.
        return TfmProcessSetup::Run(owner, ini, synch, experiment,
                                    [main] { return main ? main->MdiChildren() : std::vector<QWidget*>{}; });
    };
// An ID that the next exec() takes in place of the user's choice.
std::optional<int> TfmExperiment::scriptedChoice_;

namespace {

const int kInputCaption = 20005;
const int kInputPrompt = 6058;

// Gives -1 for no node. Every item gets its ID in AddNode.
int NodeID(const QTreeWidgetItem* node) {
    return node ? node->data(0, Qt::UserRole).toInt() : -1;
}

// The windows a new scenario describes: measurement windows (Tag 0 up) and the camera window (-1).
std::vector<TfmMDI*> DescribedWindows(TfmMain* main) {
    std::vector<TfmMDI*> out;
    if (!main) return out;
    for (QWidget* w : main->MdiChildren())
        if (auto* mdi = qobject_cast<TfmMDI*>(w); mdi && (mdi->Tag >= 0 || mdi->Tag == -1))
            out.push_back(mdi);
    return out;
}

}  // namespace

TfmExperiment::TfmExperiment(TfmMain* owner, const QString& listFileName) : QDialog(owner), main_(owner) {
    CreateComponents();
    const QString folder = ProgramFolder();
    listFile_ = tScenarioReader::ResolvePath(folder, listFileName);
    // A list that could not be resolved still gets a full path, with forward slashes, for the
    // folder check below: "a\b.ini" becomes "b.ini" in the folder "a" under the program folder.
    if (listFile_.isEmpty()) listFile_ = QDir(folder).filePath(QString(listFileName).replace(u'\\', u'/'));
    sbAdd->setVisible(false);
    sbDelete->setVisible(false);
    sbEdit->setVisible(false);

    tvExperiments->setUpdatesEnabled(false);
    // The experiments read last time are taken again where their files are unchanged: the chosen one's
    // lines stay held once.
    std::map<int, tMyExperiment> held;
    // The swap leaves the map empty for the reader to fill, while the earlier entries are handed
    // to it through held.
    held.swap(dmMain->Experiments);
    std::vector<tScenarioReader::ListProblem> problems;
    size_t noteCount = 0;  // of the problems, the values replaced in scenarios that can be used
    // The settings name a list within the program folder; one elsewhere is refused unread.
    if (InsideProgramFolder(listFile_).isEmpty()) throw EFOpenError(OutsideProgramFolderText(listFileName));
    try {
        // Relative scenario paths are taken from the program folder, never from the current directory.
        tScenarioReader::ReadChapter(listFile_, folder, dmMain->Experiments, problems, &noteCount, &held);
    } catch (...) {
        // The tree must not stay frozen when reading fails; the exception itself goes on to the
        // caller.
        tvExperiments->setUpdatesEnabled(true);
        throw;
    }
    BuildTree();
    tvExperiments->setUpdatesEnabled(true);
    // The tree is already built, so the entries that could be read are there whatever the box
    // says. Three problems of which three are notes give a warning; with only two notes among them
    // it is an error.
    if (!problems.empty()) {
        QStringList texts;
        for (const auto& p : problems) texts.append(p.text);
        // Values replaced by their defaults alone leave every entry usable: a warning, not an error.
        if (problems.size() == noteCount)
            MessageBox(ProblemsText(texts), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
        else
            MessageBox(ProblemsText(texts), LoadStr(20000), MB_ICONERROR | MB_LAB_STYLE);
    }
}

QString TfmExperiment::ProblemsText(const QStringList& problems) {
    if (problems.size() <= kMaxNamedProblems) return PathsKeptWhole(problems.join(QStringLiteral("\r\n")));
    // The number is put into the loaded string alone, before the joining, so a "%1" inside a file
    // name is not taken for its placeholder. With five problems over the limit, the text names the
    // first ones and reports 5.
    return PathsKeptWhole(problems.mid(0, kMaxNamedProblems).join(QStringLiteral("\r\n")) +
                          LoadStr(6008).arg(problems.size() - kMaxNamedProblems));
}

QString TfmExperiment::PathsKeptWhole(const QString& text) {
    // The word joiner has no width and forbids a line break where it stands. The result is for
    // display only, since a path with joiners in it no longer names the file.
    const QChar joiner(0x2060);
    QString kept;
    kept.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        // The text is cut into runs that are wholly blank or wholly not, so the blanks and line
        // ends between words are copied as they are.
        const bool blank = text.at(at).isSpace();
        qsizetype end = at;
        while (end < text.size() && text.at(end).isSpace() == blank) ++end;
        const QString run = text.mid(at, end - at);
        at = end;
        // Only a run with a slash or backslash counts as a path; ordinary words keep their usual
        // breaks.
        if (blank || (!run.contains(u'/') && !run.contains(u'\\'))) {
            kept += run;
            continue;
        }
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, run);
        qsizetype from = 0;
        // The end of the run is also reported as a boundary and is left out, so no joiner follows
        // the path. For "data/a.ini" with a break reported at 5, the result is "data/", the joiner
        // and "a.ini".
        while (breaks.toNextBoundary() != -1 && breaks.position() < run.size()) {
            kept += QStringView(run).mid(from, breaks.position() - from);
            kept += joiner;
            from = breaks.position();
        }
        kept += QStringView(run).mid(from);
    }
    return kept;
}

void TfmExperiment::CreateComponents() {
    setObjectName(QStringLiteral("fmExperiment"));
    setWindowTitle(QStringLiteral("Выбор эксперимента"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setWindowIcon(QApplication::windowIcon());
    resize(568, 360);

    // Indexed by the picture number that each tree node brings along.
    ilTree[tExperimentTree::Group] = style()->standardIcon(QStyle::SP_DirIcon);
    ilTree[tExperimentTree::Leaf] = style()->standardIcon(QStyle::SP_FileIcon);

    alExperiment = new TActionList(this);
    alExperiment->setObjectName(QStringLiteral("alExperiment"));
    acOK = alExperiment->Add(QStringLiteral("acOK"), QStringLiteral("OK"));
    alExperiment->SetExecute(acOK, [this](QAction*) { acOKExecute(); });
    alExperiment->SetUpdate(acOK, [this](QAction*) { acOKUpdate(); });

    // The three tool buttons differ only in name, text and handler.
    auto speed = [this](const char* name, const QString& text, void (TfmExperiment::*handler)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    sbAdd = speed("sbAdd", QStringLiteral("+"), &TfmExperiment::sbAddClick);
    sbEdit = speed("sbEdit", QStringLiteral("..."), &TfmExperiment::sbEditClick);
    sbDelete = speed("sbDelete", QStringLiteral("-"), &TfmExperiment::sbDeleteClick);

    tvExperiments = new QTreeWidget(this);
    tvExperiments->setObjectName(QStringLiteral("tvExperiments"));
    tvExperiments->setHeaderHidden(true);
    tvExperiments->setColumnCount(1);
    tvExperiments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvExperiments->setSortingEnabled(false);
    connect(tvExperiments, &QTreeWidget::itemDoubleClicked, this, [this] { tvExperimentsDblClick(); });
    // A new current item runs acOKUpdate, which switches the action; the button follows through
    // the connection to QAction::changed below.
    connect(tvExperiments, &QTreeWidget::currentItemChanged, this, [this] { alExperiment->updateAll(); });

    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    connect(bbOk, &QPushButton::clicked, this, [this] { alExperiment->Execute(acOK); });
    connect(acOK, &QAction::changed, bbOk, [this] { bbOk->setEnabled(acOK->isEnabled()); });
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* tools = new QHBoxLayout;
    tools->addWidget(sbAdd);
    tools->addWidget(sbEdit);
    tools->addWidget(sbDelete);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(tools);
    column->addWidget(tvExperiments, 1);
    column->addLayout(buttons);
    // Run last, when the button already listens to the action: with nothing chosen yet, OK starts
    // disabled.
    alExperiment->updateAll();
}

QString TfmExperiment::ScenarioPath(const QString& listPath) const {
    return tScenarioReader::ScenarioPath(ProgramFolder(), listPath);
}

// Without a parent the item goes to the top level. The tree owns it in both cases, and the picture
// must be a valid index into ilTree.
QTreeWidgetItem* TfmExperiment::AddNode(QTreeWidgetItem* parent, const QString& text, int id, int picture) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvExperiments);
    node->setText(0, text);
    node->setData(0, Qt::UserRole, id);
    node->setIcon(0, ilTree[picture]);
    return node;
}

void TfmExperiment::BuildTree() {
    tvExperiments->clear();
    std::vector<QTreeWidgetItem*> items;
    // The items are kept in the order of the nodes, so a parent index finds its item directly:
    // parent 0 hangs the node under items[0], and -1 puts it at the top. This needs every parent
    // to come before its children.
    for (const tExperimentTree::Node& n : tExperimentTree::Build(dmMain->Experiments))
        items.push_back(AddNode(n.parent >= 0 ? items[size_t(n.parent)] : nullptr, n.name, n.id, n.picture));
    tvExperiments->expandAll();
}

// Reads one scenario into the map again. An error hides the notes; the notes are shown only when
// the scenario could be read.
void TfmExperiment::LoadExperiment(int id, const QString& fileName) {
    QStringList notes;
    const QString error = tScenarioReader::ReadScenario(dmMain->Experiments, id, fileName, &notes);
    if (!error.isEmpty())
        MessageBox(PathsKeptWhole(error), LoadStr(20000), MB_ICONERROR | MB_LAB_STYLE);
    else if (!notes.isEmpty())
        MessageBox(ProblemsText(notes), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
}

// Gives -1 when nothing is chosen. A node with children gives its ID too, so an answer here does
// not mean that OK is allowed.
int TfmExperiment::SelectedID() const {
    return tvExperiments->currentItem() ? NodeID(tvExperiments->currentItem()) : -1;
}

bool TfmExperiment::SelectID(int id) {
    // Walks the whole tree, nested items included, and stops at the first match; with no match the
    // current choice stays.
    for (QTreeWidgetItemIterator it(tvExperiments); *it; ++it)
        if (NodeID(*it) == id) {
            tvExperiments->setCurrentItem(*it);
            return true;
        }
    return false;
}

bool TfmExperiment::AcceptID(int id) {
    // Selecting the node first brings the action's state up to date, because the change of the
    // current item triggers the update.
    if (!SelectID(id)) return false;
    alExperiment->Execute(acOK);
    return result() == QDialog::Accepted;
}

int TfmExperiment::exec() {
    if (!scriptedChoice_) return QDialog::exec();
    const int id = *scriptedChoice_;
    // Used up before it is acted on, so it answers one call and the next exec() opens the dialog
    // as usual.
    scriptedChoice_.reset();
    // Set beforehand, so that an ID the tree does not have comes back as a cancelled dialog.
    setResult(QDialog::Rejected);
    if (SelectID(id)) alExperiment->Execute(acOK);
    return result();
}

void TfmExperiment::acOKUpdate() {
    const QTreeWidgetItem* node = tvExperiments->currentItem();
    // The rule that a group cannot be chosen stands here alone; acOKExecute accepts without
    // looking at the node.
    acOK->setEnabled(node && node->childCount() == 0);
}

void TfmExperiment::acOKExecute() {
    setResult(QDialog::Accepted);
    accept();
}

void TfmExperiment::tvExperimentsDblClick() {
    alExperiment->Execute(acOK);
}

void TfmExperiment::mouseDoubleClickEvent(QMouseEvent*) {
    FormDblClick();
}

void TfmExperiment::sbAddClick() {
    const int id = tScenarioWriter::NewId(dmMain->Experiments);
    QString name = QStringLiteral("Новый эксперимент");
    // Cancelling the name leaves everything as it was, since nothing has been written yet.
    if (!InputQuery(LoadStr(kInputCaption), LoadStr(kInputPrompt), name)) return;
    const QString listPath = tScenarioWriter::ScenarioFileName(id);
    const QString fileName = ScenarioPath(listPath);
    const std::vector<TfmMDI*> windows = DescribedWindows(main_);
    const int count = int(windows.size());
    TIniFile ini(fileName);
    tScenarioWriter::WriteSection(
        &ini, QStringLiteral("General"),
        {QStringLiteral("ID=%1").arg(id), QStringLiteral("ParentID=-1"), QStringLiteral("Name=") + name,
         QStringLiteral("Visible=1"), QStringLiteral("SensorCount=%1").arg(count)});
    if (count != 0) {
        // The set-up gets a null experiment because the new one is not in the map yet, and its
        // synch argument is true from two windows up.
        if (ProcessSetup && !ProcessSetup(this, &ini, count > 1, nullptr)) return;
        // The sections are numbered downwards: of three windows the first becomes Sensor2, the
        // next Sensor1 and the last Sensor0.
        int index = count - 1;
        for (TfmMDI* w : windows) {
            const QString section = QStringLiteral("Sensor%1").arg(index--);
            if (auto* measure = qobject_cast<TfmMeasureMDI*>(w)) {
                measure->WriteDescriptor(&ini, section);
            } else if (auto* camera = qobject_cast<TfmCamera*>(w)) {
                camera->WriteDescriptor(&ini, section);
            }
        }
    }
    // The list names the file only after its sections are written, so a cancelled set-up adds no
    // entry.
    tScenarioWriter::AppendToList(listFile_, id, listPath);
    // The map entry comes from reading the new file back, the same way as for an edited
    // experiment.
    LoadExperiment(id, fileName);
    AddNode(nullptr, name, id, tExperimentTree::Leaf);
}

void TfmExperiment::sbEditClick() {
    QTreeWidgetItem* node = tvExperiments->currentItem();
    if (!node) return;
    const int id = NodeID(node);
    // The experiment is written back to the file the list named for it, and only inside the program
    // folder.
    const auto read = dmMain->Experiments.find(id);
    // Without a map entry or a file name in it, the path is formed from the ID, as for a new
    // experiment.
    const QString listed = read != dmMain->Experiments.end() && !read->second.FileName.isEmpty()
                               ? read->second.FileName
                               : ScenarioPath(tScenarioWriter::ScenarioFileName(id));
    const QString fileName = InsideProgramFolder(listed);
    if (fileName.isEmpty()) {
        WarningBox(PathsKeptWhole(OutsideProgramFolderText(listed)));
        return;
    }
    QString name = node->text(0);
    if (!InputQuery(LoadStr(kInputCaption), LoadStr(kInputPrompt), name)) return;
    TIniFile ini(fileName);
    // The whole section is read, changed in one key and written back, so its other keys are kept.
    QStringList general = ini.ReadSectionValues(QStringLiteral("General"));
    strlist::SetValue(general, QStringLiteral("Name"), name);
    tScenarioWriter::WriteSection(&ini, QStringLiteral("General"), general);
    dmMain->Experiments[id].Name = name;
    node->setText(0, name);
    // The new name is already stored, so it stays whatever the set-up returns. A scenario without
    // sensors skips the set-up.
    if (ini.ReadInteger(QStringLiteral("General"), QStringLiteral("SensorCount"), 0) != 0 && ProcessSetup)
        ProcessSetup(this, &ini, false, &dmMain->Experiments[id]);
    LoadExperiment(id, fileName);
}

void TfmExperiment::sbDeleteClick() {
    QTreeWidgetItem* node = tvExperiments->currentItem();
    if (!node) return;
    const QString text = LoadStr(6009) + node->text(0) + QStringLiteral("'?");
    if (MessageBox(text, LoadStr(20003), MB_ICONQUESTION | MB_YESNO | MB_LAB_STYLE) != IDYES) return;
    const int id = NodeID(node);
    const QString path = tScenarioWriter::RemoveFromList(listFile_, id);
    // With no path returned, the file, the map and the tree are left alone.
    if (path.isEmpty()) return;
    // The list's entry goes; its file is deleted only when it lies in the program folder.
    const QString file = InsideProgramFolder(ScenarioPath(path));
    if (file.isEmpty())
        WarningBox(PathsKeptWhole(OutsideProgramFolderText(path)));
    else
        QFile::remove(file);
    // The experiment leaves the map and the tree even when its file had to stay.
    dmMain->Experiments.erase(id);
    // Deleting the item also takes it out of the tree widget.
    delete node;
}

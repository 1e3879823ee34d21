/*
 * Shows a still picture under a layer of figures and lets the user measure it in a modal dialog.
 * The figure editor holds the tools and the four lists; the sheet gives it widgets to work in,
 * adds two copy commands and a toolbar, and keeps the layer on the rectangle the picture takes up.
 * A caller passes a picture to SetImage, runs ShowModal and then reads the lists through Points,
 * Lines, Angles and Circles. Resizes of the view panel arrive through an event filter and end in
 * pnViewResize.
 */
#include "TfmImgProcess.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "PictureFile.h"
#include "StringTable.h"
#include "TfmCamera.h"
#include "tAxis.h"
#include "tFigureEditor.h"

namespace {

// The program's error box for a failure of a handler.
void ShowHandlerError(const QString& message) {
    MessageBox(message, LoadStr(5100), MB_OK | MB_ICONERROR);
}

// Only Exception becomes a message box; any other type passes through. The handlers wrapped in it
// run from Qt's event loop, which does not support exceptions thrown through it.
void Guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        ShowHandlerError(e.Message());
    }
}

const tActionRow<TfmImgProcess> kSheetActions[] = {
    {TARVEL_ACTION(TfmImgProcess, acCopyToClipboard), "&Скопировать...",
     "Скопировать изображение в буфер обмена"},
    {TARVEL_ACTION(TfmImgProcess, acCopyToFile), "Со&хранить...", "Сохранить изображение в файл"},
};

}  // namespace

TfmImgProcess::TfmImgProcess(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmImgProcess"));
    setWindowTitle(QStringLiteral("Фотография"));
    QFont font(QStringLiteral("Tahoma"));
    setFont(font);
    resize(963, 531);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbProcess = new QToolBar(this);
    tbProcess->setObjectName(QStringLiteral("tbProcess"));
    tbProcess->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tbProcess);
    auto* slMain = new QSplitter(Qt::Horizontal, this);
    slMain->setObjectName(QStringLiteral("slMain"));
    layout->addWidget(slMain, 1);
    pnView = new QWidget(slMain);
    pnView->setObjectName(QStringLiteral("pnView"));
    pnView->resize(407, pnView->height());
    imImage = new tCameraImage(pnView);
    imImage->setObjectName(QStringLiteral("imImage"));
    auto* pnLists = new QWidget(slMain);
    auto* listLayout = new QVBoxLayout(pnLists);
    listLayout->setContentsMargins(0, 0, 0, 0);
    Figures = new tFigureEditor(this, pnView, QStringLiteral("pbObjects"), pnLists);
    pbObjects = Figures->Layer;
    listLayout->addWidget(Figures->pcFile);
    slMain->setSizes({407, 963 - 407});
    // The filter goes in after imImage and pbObjects are set, because pnViewResize uses both
    // without a null check.
    pnView->installEventFilter(this);

    // A picture has neither frames nor times; every figure is shown.
    Figures->Stamp = [](tGraphicObject* figure) {
        figure->Frame = 0;
        figure->Time = 0;
    };
    Figures->RowClickTargets = true;
    TActionList* list = Figures->alProcess;
    Figures->acActionsHide->setVisible(false);
    // The sheet's bar shows its buttons' captions: these two are named by what they do.
    Figures->acActionsPin->setText(QStringLiteral("&Закрепить"));
    Figures->acFiguresAxis->setText(QStringLiteral("&Оси координат"));
    Figures->acActionsDelete->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    // Both copy members are null up to here, and the SetExecute calls and the bar array below read
    // them, so the rows must be added first.
    AddActions(list, this, kSheetActions);
    list->SetExecute(acCopyToClipboard, [this](QAction*) { acCopyToClipboardExecute(); });
    list->SetExecute(acCopyToFile, [this](QAction*) { Guarded([this] { acCopyToFileExecute(); }); });
    list->SetExecute(Figures->acFiguresRuler, [this](QAction*) { Guarded([this] { Figures->Ruler(); }); });

    const tFigureEditor& f = *Figures;
    // A nullptr entry stands for a separator. The hidden acActionsHide is listed too, but a
    // toolbar shows no button for an invisible action.
    QAction* const bar[] = {f.acActionsMove,   f.acActionsPin,   nullptr,           f.acFiguresPoint,
                            f.acFiguresLine,   f.acFiguresAngle, f.acFiguresCircle, nullptr,
                            f.acFiguresAxis,   nullptr,          f.acFiguresRuler,  nullptr,
                            f.acActionsDelete, nullptr,          f.acActionsHide,   f.acActionsColor,
                            nullptr,           acCopyToFile,     acCopyToClipboard};
    for (QAction* a : bar) {
        if (a)
            tbProcess->addAction(a);
        else
            tbProcess->addSeparator();
    }
    btnOK = new QPushButton(QStringLiteral("OK     "), tbProcess);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    tbProcess->addWidget(btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    // The frame sits in the top left corner: its axes are 100 pixels long.
    Figures->AddFrameIfNone(50, 50);
}

TfmImgProcess::~TfmImgProcess() = default;

void TfmImgProcess::SetImage(const QImage& bitmap) {
    if (bitmap.isNull()) return;
    Figures->ClearFigures(true);
    imImage->SetPicture(bitmap);
    imImage->setGeometry(pnView->rect());
    // PictureRect works from imImage's size, so imImage must have its new geometry by now.
    pbObjects->setGeometry(TfmCamera::PictureRect(bitmap.size(), imImage->size()));
    setResult(QDialog::Rejected);
}

// Blocks until the dialog closes, then returns 1 for OK and 2 for any other way out, such as
// Escape.
int TfmImgProcess::ShowModal() {
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Closing the dialog does not empty the lists, so the four getters can be called after ShowModal
// returns, until SetImage brings the next picture.
tListRows TfmImgProcess::Points() const {
    return ListRowsOf(Figures->lvPoints);
}

tListRows TfmImgProcess::Lines() const {
    return ListRowsOf(Figures->lvLines);
}

tListRows TfmImgProcess::Angles() const {
    return ListRowsOf(Figures->lvAngles);
}

tListRows TfmImgProcess::Circles() const {
    return ListRowsOf(Figures->lvCircle);
}

void TfmImgProcess::btnOKClick() {
    for (QTreeWidget* list : {Figures->lvPoints, Figures->lvLines, Figures->lvAngles, Figures->lvCircle}) {
        const int n = list->topLevelItemCount();
        // An empty list has no last row: n - 1 would be -1.
        if (n == 0) continue;
        // Earlier selections are dropped so that one row is left selected: with three rows, the
        // one at index 2.
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(n - 1));
        list->topLevelItem(n - 1)->setSelected(true);
    }
    accept();
}

void TfmImgProcess::pnViewResize() {
    imImage->setGeometry(pnView->rect());
    const QRect next = TfmCamera::PictureRect(imImage->Picture().size(), imImage->size());
    // Rescale needs the layer's old rectangle, so it runs before setGeometry overwrites it. In the
    // other order both rectangles would be equal and the figures would not follow the picture.
    Figures->Rescale(pbObjects->geometry(), next);
    pbObjects->setGeometry(next);
}

void TfmImgProcess::acCopyToClipboardExecute() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(imImage->Picture());
}

// A cancelled file dialog ends the command with nothing written. An Exception from the writing
// ends in the box of Guarded, which the constructor wraps round this handler.
void TfmImgProcess::acCopyToFileExecute() {
    QString name;
    if (!SaveFileDialog(name, QStringLiteral("Экспорт данных"),
                        QStringLiteral("Графические файлы (*.bmp);;Все файлы (*.*)"), QStringLiteral("bmp")))
        return;
    WritePictureFile(name, imImage->Picture());
}

bool TfmImgProcess::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnView && event->type() == QEvent::Resize) pnViewResize();
    return QDialog::eventFilter(watched, event);
}

void TfmImgProcess::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    pbObjects->update();
}

#include "TfrReport.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtEndian>
#include <algorithm>
#include <optional>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"
#include "TJvRichEdit.h"
#include "TfmMeasureMDI.h"
#include "TfmPreProcess.h"
#include "TfmPreview.h"
#include "TfmProcess.h"
#include "Timer.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tBarRow.h"
#include "tCameraFrameSource.h"
#include "tTypedNumber.h"

namespace {

// The font size typed on the tool bar: the sizes its arrows step through.
const tTypedNumber kFontSizeField{QStringLiteral("Размер шрифта"), 1, 1638, 0};

void PutLE32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void PutLE16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

tCameraFrameSource* FirstCameraWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* camera = dynamic_cast<tCameraFrameSource*>(top)) return camera;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (auto* camera = dynamic_cast<tCameraFrameSource*>(w)) return camera;
    }
    return nullptr;
}

}  // namespace

QByteArray BitmapToRtf(const QImage& bitmap) {
    const QImage image = bitmap.convertToFormat(QImage::Format_RGB888);
    const int width = image.width();
    const int height = image.height();
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray dib;
    PutLE32(dib, 40);  // header size
    PutLE32(dib, quint32(width));
    PutLE32(dib, quint32(height));  // bottom-up rows
    PutLE16(dib, 1);                // planes
    PutLE16(dib, 24);               // bits per pixel
    PutLE32(dib, 0);                // no compression
    PutLE32(dib, quint32(stride * height));
    PutLE32(dib, 0);
    PutLE32(dib, 0);
    PutLE32(dib, 0);  // colours used: none, no colour table
    PutLE32(dib, 0);
    for (int y = height - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {  // blue, green, red
            row[x * 3] = char(line[x * 3 + 2]);
            row[x * 3 + 1] = char(line[x * 3 + 1]);
            row[x * 3 + 2] = char(line[x * 3]);
        }
        dib += row;
    }
    return QByteArray("{\\rtf1 {\\pict\\dibitmap ") + dib.toHex().toUpper() + QByteArray(" }}");
}

TfrReport::TfrReport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frReport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    alReport = new TActionList(this);
    alReport->setObjectName(QStringLiteral("alReport"));
    using R = TfrReport;
    // The short-cuts act while the focus is in the report.
    static const tActionRow<R> rows[] = {
        {TARVEL_ACTION(R, acUndo), "Отменить", "", "Ctrl+Z", &R::acUndoExecute, &R::alReportUpdate},
        {TARVEL_ACTION(R, acRedo), "Повторить", "", "Ctrl+R", &R::acRedoExecute},
        {TARVEL_ACTION(R, acCut), "Вырезать", "", "Ctrl+X", &R::acCutExecute},
        {TARVEL_ACTION(R, acCopy), "Копировать", "", "Ctrl+C", &R::acCopyExecute},
        {TARVEL_ACTION(R, acPaste), "Вставить", "", "Ctrl+V", &R::acPasteExecute},
        {TARVEL_ACTION(R, acData), "&Данные", "Вставить копию экрана сбора данных", "Ctrl+D; Ctrl+В",
         &R::acDataExecute},
        {TARVEL_ACTION(R, acCamera), "Камера", "Вставить снимок с Web-камеры", "Ctrl+W; Ctrl+Ц",
         &R::acCameraExecute, &R::acCameraUpdate},
        {TARVEL_ACTION(R, acCharMap), "&Таблица символов...", "", nullptr, &R::acCharMapExecute},
        {TARVEL_ACTION(R, acCameraProcess), "&Обработка видео", ""},
    };
    AddActions(alReport, this, rows);
    for (QAction* a : alReport->Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }

    // The tool bars, in a row that wraps: at any width each bar shows whole, on the line or the next,
    // so every control can be reached (a bar's "»" menu would list its commands but not its fields).
    auto* bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("cbReport"));
    auto* row = new tBarRow;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bars->setLayout(row);
    tbReport = new QToolBar(bars);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    tbSave = tbReport->addAction(QStringLiteral("Сохранить"));
    tbSave->setObjectName(QStringLiteral("tbSave"));
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    tbReport->addSeparator();
    tbReport->addAction(acUndo);
    tbReport->addAction(acRedo);
    tbReport->addSeparator();
    tbReport->addAction(acCopy);
    tbReport->addAction(acPaste);
    tbReport->addAction(acCut);
    tbReport->addSeparator();
    QToolBar* bar = tbReport;
    auto check = [&bar](const char* name, const QString& text) {
        return tBarControls::TextButton(bar, name, text, true);
    };
    tbBold = check("tbBold", QStringLiteral("Ж"));
    tbItalic = check("tbItalic", QStringLiteral("К"));
    tbUnderline = check("tbUnderline", QStringLiteral("Ч"));
    connect(tbBold, &QToolButton::clicked, this, [this] { tbBoldClick(); });
    connect(tbItalic, &QToolButton::clicked, this, [this] { tbItalicClick(); });
    connect(tbUnderline, &QToolButton::clicked, this, [this] { tbUnderlineClick(); });
    tbAlign = new QToolBar(bars);
    tbAlign->setObjectName(QStringLiteral("tbAlign"));
    bar = tbAlign;
    auto* align = new QButtonGroup(this);
    align->setExclusive(true);
    tbAlignLeft = check("tbAlignLeft", QStringLiteral("<"));
    tbAlignRight = check("tbAlignRight", QStringLiteral(">"));
    tbAlignCenter = check("tbAlignCenter", QStringLiteral("="));
    tbAlignJustify = check("tbAlignJustify", QStringLiteral("≡"));
    int tag = 0;
    for (QToolButton* b : {tbAlignLeft, tbAlignRight, tbAlignCenter, tbAlignJustify}) {
        b->setProperty("Tag", tag++);
        align->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, b] { tbAlignClick(b); });
    }
    tbFont = new QToolBar(bars);
    tbFont->setObjectName(QStringLiteral("tbFont"));
    FontSize = new QLineEdit(QStringLiteral("10"), tbFont);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setMaximumWidth(40);
    tbFont->addWidget(FontSize);
    UpDown1 = new QSpinBox(tbFont);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 1638);
    UpDown1->setValue(10);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    UpDown1->setMaximumWidth(18);
    tbFont->addWidget(UpDown1);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) {
        if (!updating_) FontSize->setText(QString::number(v));
    });
    kFontSizeField.Bind(FontSize);
    connect(FontSize, &QLineEdit::textChanged, this, [this] { FontSizeChange(); });
    FontName = new QComboBox(tbFont);
    FontName->setObjectName(QStringLiteral("FontName"));
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family)) FontName->addItem(family);
    FontName->setEditable(true);
    // As wide as a usual family name, not as the longest one installed.
    FontName->setMinimumContentsLength(16);
    FontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FontName->setCurrentText(QStringLiteral("Tahoma"));
    tbFont->addWidget(FontName);
    connect(FontName, &QComboBox::currentTextChanged, this, [this] { FontNameChange(); });
    tbFont->addSeparator();
    tbFont->addAction(acCharMap);
    row->addWidget(tbReport);
    row->addWidget(tbAlign);
    row->addWidget(tbFont);
    row->addStretch(1);
    layout->addWidget(bars);

    // The editor.
    Editor = new TJvRichEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setTabChangesFocus(false);
    Editor->setAcceptDrops(false);
    Editor->OnSelectionChange = [this](TJvRichEdit*) { EditorSelectionChange(); };
    Editor->OnChange = [this](TJvRichEdit*) { EditorChange(); };
    layout->addWidget(Editor, 1);

    // The popup menu.
    jvpmReport = new QMenu(this);
    jvpmReport->setObjectName(QStringLiteral("jvpmReport"));
    jvpmReport->addAction(acUndo);
    jvpmReport->addAction(acRedo);
    jvpmReport->addSeparator();
    jvpmReport->addAction(acCut);
    jvpmReport->addAction(acCopy);
    jvpmReport->addAction(acPaste);
    jvpmReport->addSeparator();
    jvpmReport->addAction(acData);
    miProcess = jvpmReport->addMenu(QStringLiteral("Обработка"));
    miProcess->setObjectName(QStringLiteral("miProcess"));
    miProcess->menuAction()->setProperty("Tag", -1);
    jvpmReport->addAction(acCamera);
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        alReport->updateAll();
        jvpmReport->popup(Editor->mapToGlobal(p));
    });

    // The status bar: cursor position, modified mark, an empty panel.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(StatusBar);
        StatusBar->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    panels_[0]->setMinimumWidth(160);
    panels_[1]->setMinimumWidth(70);
    layout->addWidget(StatusBar);

    tmCamera = new TTimer(this, 300, false);
    connect(tmCamera, &TTimer::OnTimer, this, [this] { tmCameraTimer(); });
}

QAction* TfrReport::Action(const QString& name) const {
    return alReport->Named(name);
}

QString TfrReport::StatusText(int panel) const {
    return static_cast<QLabel*>(panels_[panel])->text();
}

TTextAttributes TfrReport::CurrentText() {
    return Editor->SelLength() > 0 ? Editor->SelAttributes() : Editor->DefAttributes();
}

QToolButton* TfrReport::AlignButton(int tag) const {
    QToolButton* buttons[] = {tbAlignLeft, tbAlignRight, tbAlignCenter, tbAlignJustify};
    return buttons[std::clamp(tag, 0, 3)];
}

void TfrReport::ReplacePlaceholder(TJvRichEdit* editor, const QString& placeholder, const QString& value) {
    editor->BeginUpdate();
    int from = 0;
    for (;;) {
        const int found = editor->FindText(placeholder, from, -1, true, false);
        if (found < 0) break;
        editor->SetSelStart(found);
        editor->SetSelLength(int(placeholder.size()));
        // The value takes the placeholder's own character format. Once the placeholder is removed
        // from a paragraph it filled, the cursor would take the paragraph's format instead, which in
        // a template is often the title's.
        const QTextCharFormat format = editor->textCursor().charFormat();
        editor->ClearSelection();
        QTextCursor cursor = editor->textCursor();
        cursor.insertText(value, format);
        editor->setTextCursor(cursor);
        from = found + int(value.size());
    }
    editor->EndUpdate();
}

void TfrReport::InsertBitmapRtf(TJvRichEdit* editor, const QImage& bitmap) {
    editor->InsertRtfAtSelection(BitmapToRtf(bitmap));
}

void TfrReport::EditorSelectionChange() {
    updating_ = true;
    TTextAttributes a = Editor->SelAttributes();
    tbBold->setChecked(a.Bold());
    tbItalic->setChecked(a.Italic());
    tbUnderline->setChecked(a.Underline());
    FontSize->setText(QString::number(a.Size()));
    UpDown1->setValue(a.Size());
    FontName->setCurrentText(a.Name());
    AlignButton(int(Editor->ParagraphAlignment()))->setChecked(true);
    const int start = Editor->SelStart();
    const int line = Editor->LineFromChar(start);
    // The numbers three places wide, as the panel has always shown them; the words in the active language.
    static_cast<QLabel*>(panels_[0])
        ->setText(LoadStrFmt(5011, {QStringLiteral("%1").arg(line + 1, 3),
                                    QStringLiteral("%1").arg(1 + start - Editor->LineStart(line), 3)}));
    updating_ = false;
}

void TfrReport::EditorChange() {
    static_cast<QLabel*>(panels_[1])
        ->setText(Editor->Modified() ? ActiveStrOf(QStringLiteral("Изменен")) : QString());
}

void TfrReport::FontNameChange() {
    if (updating_) return;
    CurrentText().SetName(FontName->currentText());
}

void TfrReport::FontSizeChange() {
    if (updating_) return;
    // A size goes to the text as it is typed once it is one the field takes; any other text is refused
    // with the field's box when its typing ends.
    if (const std::optional<double> size = kFontSizeField.Read(FontSize->text()))
        CurrentText().SetSize(static_cast<int>(*size));
}

void TfrReport::tbBoldClick() {
    if (!updating_) CurrentText().SetBold(tbBold->isChecked());
}

void TfrReport::tbItalicClick() {
    if (!updating_) CurrentText().SetItalic(tbItalic->isChecked());
}

void TfrReport::tbUnderlineClick() {
    if (!updating_) CurrentText().SetUnderline(tbUnderline->isChecked());
}

void TfrReport::tbAlignClick(QToolButton* sender) {
    if (updating_) return;
    Editor->SetParagraphAlignment(TParaAlignment(sender->property("Tag").toInt()));
}

void TfrReport::SaveToFile(const QString& fileName) {
    Editor->SaveRtf(fileName);
    // What is saved is no change any more.
    Editor->document()->setModified(false);
    static_cast<QLabel*>(panels_[1])->clear();
}

bool TfrReport::SaveAs() {
    // sdFile: the rich-text filter first, then all files.
    QString fileName;
    if (!SaveFileDialog(fileName, QString(), QStringLiteral("RTF-файлы (*.rtf);;Все файлы (*.*)"),
                        QStringLiteral("rtf")))
        return false;
    SaveToFile(fileName);
    return true;
}

void TfrReport::tbSaveClick() {
    SaveAs();
}

void TfrReport::alReportUpdate() {
    const bool selected = Editor->SelLength() > 0;
    acCut->setEnabled(selected);
    acCopy->setEnabled(selected);
    acUndo->setEnabled(Editor->CanUndo());
    acRedo->setEnabled(Editor->CanRedo());
    acPaste->setEnabled(Editor->CanPaste());
}

void TfrReport::acUndoExecute() {
    Editor->Undo();
}

void TfrReport::acRedoExecute() {
    Editor->Redo();
}

void TfrReport::acCutExecute() {
    Editor->Cut();
}

void TfrReport::acCopyExecute() {
    Editor->Copy();
}

void TfrReport::acPasteExecute() {
    Editor->Paste();
}

void TfrReport::acDataExecute() {
    // The plots of the measurement windows, then those of the dependency windows that show, each
    // window's in its own order: a dependency window kept hidden (the measurement made one in a mode
    // that plots against time) holds nothing the user has seen. Each plot goes through the clipboard,
    // which keeps the last one.
    std::vector<QWidget*> windows;
    for (TfmMeasureMDI* window : Forms<TfmMeasureMDI>()) windows.push_back(window);
    for (TfmPreProcess* window : Forms<TfmPreProcess>())
        if (window->isVisible()) windows.push_back(window);
    for (QWidget* window : windows)
        for (Tsp_XYPlot* plot : window->findChildren<Tsp_XYPlot*>()) {
            plot->CopyToClipboard();
            Editor->Paste();
        }
}

void TfrReport::acCameraExecute() {
    // The first camera window's live frame; without one, the frame of the preview window in which
    // the user looked at the camera. No camera, or a declined choice, inserts nothing and says nothing.
    QImage bitmap;
    try {
        if (tCameraFrameSource* camera = FirstCameraWindow()) {
            camera->GetFrame(&bitmap);
        } else {
            TfmPreview preview(this);
            preview.exec();
            preview.GrabFrame(&bitmap);
        }
    } catch (const Exception&) {
        return;
    }
    if (bitmap.isNull()) return;
    QApplication::clipboard()->setImage(bitmap);
    Editor->Paste();
}

void TfrReport::acCameraUpdate() {}

void TfrReport::miProcessClick(QAction* sender) {
    if (!sender || sender->property("Tag").toInt() == -1) return;
    // The picture of that index of the first processing window.
    const std::vector<TfmProcess*> processes = Forms<TfmProcess>();
    if (processes.empty()) return;
    const auto& pictures = processes.front()->PageSnapshots();
    const int index = sender->property("Tag").toInt();
    if (index >= 0 && index < int(pictures.size())) InsertBitmapRtf(Editor, pictures[size_t(index)].second);
}

void TfrReport::tmCameraTimer() {
    tmCamera->SetEnabled(false);
}

void TfrReport::acCharMapExecute() {
    // The desktop's own character map, the first one installed.
    for (const char* name : {"gucharmap", "gnome-characters", "kcharselect"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {})) return;
    }
    WarningBox(LoadStr(6035));
}

#pragma once
// The report editor frame: a rich-text editor with its tool bar, actions, popup menu and status bar.
// Pictures of the plots are pasted into the text and pictures of the processing pages streamed in, each
// no wider than the page's text (the editor's rule for every picture put in); the report is saved as
// rich text with the template's page.
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QToolButton;
class TActionList;
class TJvRichEdit;
class TTimer;
class TTextAttributes;

// The picture as rich text: "{\rtf1 {\pict\dibitmap <info header and pixel rows in hex> }}". The
// picture is written as a 24-bit device-independent bitmap, rows bottom-up, each padded to 4 bytes.
QByteArray BitmapToRtf(const QImage& bitmap);

class TfrReport : public QWidget {
    Q_OBJECT
public:
    explicit TfrReport(QWidget* parent);

    // Replaces every whole-word occurrence of `placeholder` (any letter case) by `value`; the text
    // put in is not searched again.
    static void ReplacePlaceholder(TJvRichEdit* editor, const QString& placeholder, const QString& value);
    // Streams the picture in as rich text, replacing the selection; the editor fits it to the page.
    static void InsertBitmapRtf(TJvRichEdit* editor, const QImage& bitmap);
    // The forms of class T (or built on it) among the application's forms, each once: the windows
    // and the windows inside them, in their order there (a window owned by another is a window of its
    // own and inside its owner as well).
    template <class T>
    static std::vector<T*> Forms() {
        std::vector<T*> forms;
        auto add = [&forms](T* form) {
            if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
        };
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<T*>(top)) add(form);
            for (T* form : top->findChildren<T*>()) add(form);
        }
        return forms;
    }

    void EditorSelectionChange();
    void EditorChange();
    void FontNameChange();
    void FontSizeChange();
    void tbBoldClick();
    void tbItalicClick();
    void tbUnderlineClick();
    void tbAlignClick(QToolButton* sender);
    void tbSaveClick();
    void alReportUpdate();
    void acUndoExecute();
    void acRedoExecute();
    void acCutExecute();
    void acCopyExecute();
    void acPasteExecute();
    void acDataExecute();
    void acCameraExecute();
    void acCameraUpdate();
    void miProcessClick(QAction* sender);
    void tmCameraTimer();
    void acCharMapExecute();

    // Saves the text as rich text, after which it counts as unchanged; EFCreateError when the file
    // cannot be written.
    void SaveToFile(const QString& fileName);
    // The save box, then SaveToFile with the file chosen; false when the box is cancelled.
    bool SaveAs();

    TJvRichEdit* Editor = nullptr;
    QToolBar* tbReport = nullptr;  // saving, editing and the character style
    QToolBar* tbAlign = nullptr;   // the paragraph's alignment
    QToolBar* tbFont = nullptr;    // the font's size and name, the character table
    QAction* tbSave = nullptr;
    QToolButton* tbBold = nullptr;
    QToolButton* tbItalic = nullptr;
    QToolButton* tbUnderline = nullptr;
    QToolButton* tbAlignLeft = nullptr;
    QToolButton* tbAlignRight = nullptr;
    QToolButton* tbAlignCenter = nullptr;
    QToolButton* tbAlignJustify = nullptr;
    QLineEdit* FontSize = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QComboBox* FontName = nullptr;
    QStatusBar* StatusBar = nullptr;
    TActionList* alReport = nullptr;
    QMenu* jvpmReport = nullptr;
    QMenu* miProcess = nullptr;
    TTimer* tmCamera = nullptr;

    // The actions of alReport, each named like its member.
    QAction* acUndo = nullptr;
    QAction* acRedo = nullptr;
    QAction* acCut = nullptr;
    QAction* acCopy = nullptr;
    QAction* acPaste = nullptr;
    QAction* acData = nullptr;
    QAction* acCamera = nullptr;
    QAction* acCharMap = nullptr;
    QAction* acCameraProcess = nullptr;
    // The action of that name (tests); an unknown name throws.
    QAction* Action(const QString& name) const;
    QString StatusText(int panel) const;

private:
    TTextAttributes CurrentText();
    QToolButton* AlignButton(int tag) const;
    bool updating_ = false;
    QWidget* panels_[3] = {};
};

#pragma once
// The report editor: a text editor that loads and saves rich text (RTF), with the selection,
// attribute, paragraph, line and clipboard members the report window calls. Pictures are pasted
// from the clipboard and streamed in as rich text; a picture put in either way is shown, and saved,
// no wider than the page's text (the paper width less the left and right margins the loaded file
// states), scaled down with its aspect kept and its pixels as they are.
#include <QTextEdit>
#include <functional>

class QTextImageFormat;
class TJvRichEdit;

// Text attributes of the selection (or, for the default attributes, of what is typed next).
class TTextAttributes {
public:
    TTextAttributes(TJvRichEdit* editor, bool selection) : editor_(editor), selection_(selection) {}
    bool Bold() const;
    void SetBold(bool on);
    bool Italic() const;
    void SetItalic(bool on);
    bool Underline() const;
    void SetUnderline(bool on);
    int Size() const;  // points
    void SetSize(int points);
    QString Name() const;
    void SetName(const QString& family);

private:
    QTextCharFormat Current() const;
    void Merge(const QTextCharFormat& f);
    TJvRichEdit* editor_;
    bool selection_;
};

enum TParaAlignment { paLeftJustify, paRightJustify, paCenter, paJustify };

class TJvRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TJvRichEdit(QWidget* parent);

    // Files: rich text in, rich text out. EFOpenError / EStreamError / EConvertError on failure.
    // A report template is a page or a few of text and pictures; a larger file is refused unread.
    static constexpr qint64 kMaxRtfBytes = 64 * 1024 * 1024;
    void LoadRtf(const QString& fileName);
    void SaveRtf(const QString& fileName);
    void InsertRtfAtSelection(const QByteArray& rtf);  // replaces the selection
    QByteArray Rtf() const;

    // Forward search from `start` over `length` characters (-1: to the end); -1 when not found.
    int FindText(const QString& text, int start, int length, bool wholeWord, bool matchCase) const;
    int SelStart() const;
    void SetSelStart(int position);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);
    void ClearSelection();  // deletes the selected text

    TTextAttributes SelAttributes() { return TTextAttributes(this, true); }
    TTextAttributes DefAttributes() { return TTextAttributes(this, false); }
    TParaAlignment ParagraphAlignment() const;
    void SetParagraphAlignment(TParaAlignment a);

    // Lines are paragraphs, numbered from 0.
    int LineCount() const;  // 0 when the editor holds nothing
    int LineFromChar(int position) const;
    int LineStart(int line) const;

    bool Modified() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool CanPaste() const;  // any clipboard format the editor takes, pictures too
    void Undo() { undo(); }
    void Redo() { redo(); }
    void Cut() { cut(); }
    void Copy() { copy(); }
    void Paste() { paste(); }
    void InsertImage(const QImage& image);  // at the caret, replacing the selection
    // The width of the page's text in pixels (96 to the inch): between the loaded file's margins.
    double PageTextWidth() const;

    void BeginUpdate();
    void EndUpdate();

    std::function<void(TJvRichEdit* Sender)> OnSelectionChange;
    std::function<void(TJvRichEdit* Sender)> OnChange;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class TTextAttributes;
    // Gives the picture format its shown size: the picture's own, or the size the format states,
    // scaled down to the text width when wider. False when nothing was to change.
    bool FitToPage(QTextImageFormat& f) const;
    int updates_ = 0;
    int images_ = 0;
};

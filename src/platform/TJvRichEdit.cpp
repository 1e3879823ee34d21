/*
 * Wraps a QTextEdit so that rich text, pictures and character attributes go through one set of
 * calls. ReadRtf fills the document through a cursor and WriteRtf turns it back into bytes, while
 * the page kept beside the document gives the text width that inserted pictures must fit.
 * Attribute objects hold no format of their own: they read from and merge into the editor's
 * cursor. The updates_ counter is shared by the signal handlers and BeginUpdate/EndUpdate, and
 * mutes the callbacks while it is above zero.
 */
#include "TJvRichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include "Exceptions.h"
#include "RtfHeaders.h"
#include "RtfPage.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "StringTable.h"
#include "TextFile.h"

// A cursor's charFormat() describes the character before its position, hence the + 1: for a
// selection starting at 4 the cursor goes to 5 and reads character 4.
QTextCharFormat TTextAttributes::Current() const {
    if (selection_) {
        const QTextCursor c = editor_->textCursor();
        // the selection's attributes are those of its first character
        if (c.hasSelection()) {
            QTextCursor first(editor_->document());
            first.setPosition(c.selectionStart() + 1);
            return first.charFormat();
        }
    }
    return editor_->currentCharFormat();
}

// Merging changes only the properties set in `f`, so each setter fills in one property and leaves
// the others, such as the font of a mixed selection, alone.
void TTextAttributes::Merge(const QTextCharFormat& f) {
    QTextCursor c = editor_->textCursor();
    if (selection_ && c.hasSelection()) c.mergeCharFormat(f);
    editor_->mergeCurrentCharFormat(f);
}

bool TTextAttributes::Bold() const {
    return Current().fontWeight() >= QFont::Bold;
}
void TTextAttributes::SetBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    Merge(f);
}
bool TTextAttributes::Italic() const {
    return Current().fontItalic();
}
void TTextAttributes::SetItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    Merge(f);
}
bool TTextAttributes::Underline() const {
    return Current().fontUnderline();
}
void TTextAttributes::SetUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    Merge(f);
}
// A format that states no size reports 0, and the document's default font answers instead.
// Fractions are rounded, so 10.5 points reads as 11.
int TTextAttributes::Size() const {
    const double pt = Current().fontPointSize();
    return qRound(pt > 0 ? pt : editor_->document()->defaultFont().pointSizeF());
}
void TTextAttributes::SetSize(int points) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    Merge(f);
}
QString TTextAttributes::Name() const {
    const QStringList families = Current().fontFamilies().toStringList();
    return families.isEmpty() ? editor_->document()->defaultFont().family() : families.first();
}
void TTextAttributes::SetName(const QString& family) {
    QTextCharFormat f;
    f.setFontFamilies({family});
    Merge(f);
}

TJvRichEdit::TJvRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    connect(this, &QTextEdit::selectionChanged, this, [this]() {
        if (OnSelectionChange && updates_ == 0) OnSelectionChange(this);
    });
    // A bare caret move changes no selection, so it is reported from here; with a selection
    // present the handler above does the reporting.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this]() {
        if (OnSelectionChange && updates_ == 0 && !textCursor().hasSelection()) OnSelectionChange(this);
    });
    connect(this, &QTextEdit::textChanged, this, [this]() {
        if (OnChange && updates_ == 0) OnChange(this);
    });
}

void TJvRichEdit::LoadRtf(const QString& fileName) {
    // Errors raised by this read pass through unchanged, since only the parse below is inside the
    // try.
    const QByteArray bytes = textfile::ReadBounded(fileName, kMaxRtfBytes);
    QTextDocument fresh;
    QTextCursor probe(&fresh);
    // A broken file leaves the editor as it was, and its refusal names the file.
    try {
        ReadRtf(bytes, probe);
    } catch (const EConvertError&) {
        throw EConvertError(LoadStr(6168).arg(fileName));
    }
    // From here the old text is gone, which is why the same bytes were first parsed into a scratch
    // document.
    clear();
    // The page and header data are kept per document and this document object is reused, so both
    // are dropped before the new file is read.
    RtfPage::Forget(*document());
    rtfheaders::Forget(*document());
    QTextCursor c(document());
    ReadRtf(bytes, c);
    moveCursor(QTextCursor::Start);
    // Filling the document marks it modified, so the flag is reset last.
    document()->setModified(false);
}

void TJvRichEdit::SaveRtf(const QString& fileName) {
    textfile::WriteBytes(fileName, Rtf());
}

QByteArray TJvRichEdit::Rtf() const {
    return WriteRtf(*document());
}

// The edit block makes the removal, the insertion and the picture resizing a single undo step.
// `from` is taken after the removal, and the range from there to the cursor is what gets searched
// for pictures.
void TJvRichEdit::InsertRtfAtSelection(const QByteArray& rtf) {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    const int from = c.position();
    ReadRtf(rtf, c);
    // the pictures streamed in, made to fit the page like pasted ones
    QList<int> pictures;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= c.position();
         b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat() && it.fragment().position() >= from &&
                it.fragment().position() < c.position())
                for (int k = 0; k < it.fragment().length(); ++k) pictures << it.fragment().position() + k;
    for (int at : pictures) {
        QTextCursor picture(document());
        picture.setPosition(at);
        picture.setPosition(at + 1, QTextCursor::KeepAnchor);
        QTextImageFormat f = picture.charFormat().toImageFormat();
        if (FitToPage(f)) picture.setCharFormat(f);
    }
    c.endEditBlock();
    setTextCursor(c);
}

double TJvRichEdit::PageTextWidth() const {
    // 15 twips make a pixel at 96 dpi, the measure of pictures in the text
    return RtfPage::Of(*document()).TextWidth() / 15.0;
}

// Works out the full size first, then limits it. With a picture of 800 by 400, a stated height of
// 300 and no width, w becomes 600; at a limit of 500 the result is 500 by 250.
bool TJvRichEdit::FitToPage(QTextImageFormat& f) const {
    const QImage image = document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    if (image.isNull()) return false;
    // a size the format leaves out is the picture's own, or follows the other side's scale
    double w = f.width(), h = f.height();
    if (w <= 0 && h <= 0) {
        w = image.width();
        h = image.height();
    } else if (w <= 0) {
        w = h * image.width() / image.height();
    } else if (h <= 0) {
        h = w * image.height() / image.width();
    }
    const double limit = PageTextWidth();
    if (w <= limit) {
        // A picture that fits and states both sides needs no change; otherwise the derived size is
        // written into the format.
        if (f.width() > 0 && f.height() > 0) return false;
        f.setWidth(w);
        f.setHeight(h);
        return true;
    }
    f.setWidth(limit);
    f.setHeight(h * limit / w);
    return true;
}

int TJvRichEdit::FindText(const QString& text, int start, int length, bool wholeWord, bool matchCase) const {
    if (text.isEmpty()) return -1;
    QTextDocument::FindFlags flags;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    const QTextCursor found = document()->find(text, start, flags);
    if (found.isNull()) return -1;
    // The whole match must lie in the range: with start 10 and length 5, a match ending at 15
    // counts and one ending at 16 does not.
    if (length >= 0 && found.selectionEnd() > start + length) return -1;
    return found.selectionStart();
}

int TJvRichEdit::SelStart() const {
    return textCursor().selectionStart();
}

void TJvRichEdit::SetSelStart(int position) {
    QTextCursor c = textCursor();
    // The character count includes the final paragraph separator, so the last caret position is
    // one less; an empty document gives 0. Setting the position also drops any selection.
    c.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    setTextCursor(c);
}

int TJvRichEdit::SelLength() const {
    return textCursor().selectionEnd() - textCursor().selectionStart();
}

// Keeps the selection's start as the anchor and moves the caret, so SetSelStart has to come before
// this call.
void TJvRichEdit::SetSelLength(int length) {
    QTextCursor c = textCursor();
    const int from = c.selectionStart();
    c.setPosition(from);
    c.setPosition(std::clamp(from + length, 0, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TJvRichEdit::SelText() const {
    // Qt separates paragraphs here with U+2029, not a newline.
    return textCursor().selectedText();
}

void TJvRichEdit::SetSelText(const QString& text) {
    QTextCursor c = textCursor();
    c.insertText(text);
    setTextCursor(c);
}

void TJvRichEdit::ClearSelection() {
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
}

TParaAlignment TJvRichEdit::ParagraphAlignment() const {
    const Qt::Alignment a = textCursor().blockFormat().alignment();
    if (a & Qt::AlignHCenter) return paCenter;
    if (a & Qt::AlignRight) return paRightJustify;
    if (a & Qt::AlignJustify) return paJustify;
    return paLeftJustify;
}

void TJvRichEdit::SetParagraphAlignment(TParaAlignment a) {
    // Indexed by TParaAlignment, so the order must follow the enum. AlignAbsolute keeps left and
    // right from swapping in right-to-left paragraphs.
    static const Qt::Alignment map[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight | Qt::AlignAbsolute,
                                        Qt::AlignHCenter, Qt::AlignJustify};
    setAlignment(map[a]);
}

int TJvRichEdit::LineCount() const {
    // An empty document still has one block, hence the separate 0.
    return document()->isEmpty() ? 0 : document()->blockCount();
}

int TJvRichEdit::LineFromChar(int position) const {
    return document()->findBlock(position).blockNumber();
}

int TJvRichEdit::LineStart(int line) const {
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : -1;
}

bool TJvRichEdit::Modified() const {
    return document()->isModified();
}
bool TJvRichEdit::CanUndo() const {
    return document()->isUndoAvailable();
}
bool TJvRichEdit::CanRedo() const {
    return document()->isRedoAvailable();
}

bool TJvRichEdit::CanPaste() const {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    return m && canInsertFromMimeData(m);
}

void TJvRichEdit::InsertImage(const QImage& image) {
    if (image.isNull()) return;
    const QString name = QStringLiteral("pasted://%1").arg(++images_);
    // Must precede FitToPage, which finds the pixels by this name. The counter gives each inserted
    // picture its own name.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    FitToPage(f);
    QTextCursor c = textCursor();
    c.insertImage(f);
    setTextCursor(c);
}

bool TJvRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TJvRichEdit::insertFromMimeData(const QMimeData* source) {
    // Pictures are tested first, so a clipboard offering both a picture and text pastes the
    // picture.
    if (source->hasImage()) {
        InsertImage(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

// Calls nest, and only the outermost pair switches painting and the edit block.
void TJvRichEdit::BeginUpdate() {
    if (updates_++ == 0) {
        setUpdatesEnabled(false);
        textCursor().beginEditBlock();
    }
}

void TJvRichEdit::EndUpdate() {
    // An unmatched call is ignored, so the counter cannot go negative.
    if (updates_ == 0) return;
    if (--updates_ == 0) {
        textCursor().endEditBlock();
        setUpdatesEnabled(true);
        if (OnChange) OnChange(this);
    }
}

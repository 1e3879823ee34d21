#include "RtfReader.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <limits>

#include "Cp1251.h"
#include "Exceptions.h"
#include "RtfHeaders.h"
#include "RtfPage.h"
#include "StringTable.h"

namespace {

enum class Dest { Text, Skip, FontTable, ColorTable, Picture };

struct State {
    Dest dest = Dest::Text;
    bool bold = false, italic = false, underline = false;
    int halfPoints = 24;
    int font = -1, color = 0;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1;
    bool inTable = false;  // the paragraph belongs to a table row (\intbl, or after \trowd)
};

struct Picture {
    enum Kind { None, Dib, Png, Jpeg } kind = None;
    QByteArray hex;
    int goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
};

class Reader {
public:
    // A file read into an empty document is the document: its page headers and footers are kept on it.
    // Rich text inserted into a document that holds text leaves the document's own ones alone.
    Reader(const QByteArray& rtf, QTextCursor& cursor)
        : in_(rtf), cursor_(cursor), keep_headers_(cursor.document()->isEmpty()) {}

    void Run() {
        if (!in_.trimmed().startsWith("{\\rtf")) throw EConvertError(LoadStr(6186));
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                Flush();
                stack_.append(state_);
                group_open_ = pos_;
                ++pos_;
            } else if (c == '}') {
                Flush();
                EndGroup();
                ++pos_;
            } else if (c == '\\') {
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                Char(static_cast<unsigned char>(c));
                ++pos_;
            }
        }
        Flush();
        if (table_) LeaveTable();  // the caller's cursor goes on behind the table
    }

private:
    void EndGroup() {
        if (state_.dest == Dest::Picture && (stack_.isEmpty() || stack_.back().dest != Dest::Picture))
            InsertPicture();
        if (state_.dest == Dest::FontTable && !font_name_.isEmpty()) EndFontEntry();
        if (stack_.isEmpty()) {
            pos_ = in_.size();  // the document's own group has ended
            return;
        }
        state_ = stack_.takeLast();
    }

    void ControlWord() {
        ++pos_;
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            switch (c) {
                case '\'': {
                    const int byte = in_.mid(pos_, 2).toInt(nullptr, 16);
                    pos_ += 2;
                    if (skip_chars_ > 0) {
                        --skip_chars_;
                        return;
                    }
                    Char(static_cast<unsigned char>(byte));
                    return;
                }
                case '*':
                    // an optional destination: skipped unless read below
                    optional_ = true;
                    return;
                case '~':
                    Text(QChar(0xA0));
                    return;
                case '_':
                    Text(QChar(0x2011));
                    return;
                case '-':
                    return;
                case '\r':
                case '\n':
                    Paragraph();
                    return;
                default:
                    Char(static_cast<unsigned char>(c));  // \\ \{ \}
                    return;
            }
        }
        Flush();  // text so far keeps the attributes it was written with
        const int start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        const QByteArray word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        const int numStart = pos_;
        if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
            ++pos_;
            while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
            const QByteArray digits = in_.mid(numStart, pos_ - numStart);
            param = digits.toInt();
            // Past what a long holds the number is taken as the nearer end of it.
            bool ok = false;
            wide_param_ = digits.toLongLong(&ok);
            if (!ok)
                wide_param_ = digits.startsWith('-') ? std::numeric_limits<qint64>::min()
                                                     : std::numeric_limits<qint64>::max();
            hasParam = true;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        Word(word, hasParam, param);
    }

    void Word(const QByteArray& w, bool hasParam, int param) {
        const bool optional = optional_;
        optional_ = false;
        if (w == "bin" && hasParam) {  // raw bytes: a picture's, or skipped
            // a count below zero or past the end is a broken file: take what is there
            const int bytes = std::clamp(param, 0, int(in_.size()) - pos_);
            if (state_.dest == Dest::Picture) picture_.hex += in_.mid(pos_, bytes).toHex();
            pos_ += bytes;
            return;
        }
        if (state_.dest == Dest::Skip) return;
        // destinations
        if (w == "fonttbl") return SetDest(Dest::FontTable);
        if (w == "colortbl") return SetDest(Dest::ColorTable);
        if (w == "pict") {
            picture_ = Picture();
            return SetDest(Dest::Picture);
        }
        if (w == "shppict") return;  // holds the \pict of a newer writer: read it
        if (rtfheaders::IsHeaderWord(w)) {
            // the editor shows no page header or footer: the group is kept as it stands, for writing
            if (keep_headers_ && in_.mid(group_open_ + 1).startsWith('\\' + w))
                rtfheaders::Keep(*cursor_.document(), w, rtfheaders::GroupAt(in_, group_open_), fonts_, colors_);
            return SetDest(Dest::Skip);
        }
        if (w == "nonshppict" || w == "stylesheet" || w == "info" || w == "header" || w == "footer" ||
            w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" || w == "listtable" ||
            w == "listoverridetable" || w == "rsidtbl" || w == "generator" || w == "xmlnstbl" ||
            w == "themedata" || w == "colorschememapping" || w == "latentstyles" || w == "datastore" ||
            w == "fldinst" || w == "object" || w == "filetbl" || w == "revtbl" || w == "pgdsctbl" || optional)
            return SetDest(Dest::Skip);

        if (state_.dest == Dest::Picture) {
            if (w == "dibitmap")
                picture_.kind = Picture::Dib;
            else if (w == "pngblip")
                picture_.kind = Picture::Png;
            else if (w == "jpegblip")
                picture_.kind = Picture::Jpeg;
            else if (w == "picwgoal")
                picture_.goalW = param;
            else if (w == "pichgoal")
                picture_.goalH = param;
            else if (w == "picscalex")
                picture_.scaleX = param;
            else if (w == "picscaley")
                picture_.scaleY = param;
            return;
        }
        if (state_.dest == Dest::ColorTable) {
            // components beyond a byte are a broken table: the nearest value is taken
            if (w == "red")
                color_.setRed(std::clamp(param, 0, 255));
            else if (w == "green")
                color_.setGreen(std::clamp(param, 0, 255));
            else if (w == "blue")
                color_.setBlue(std::clamp(param, 0, 255));
            return;
        }
        if (state_.dest == Dest::FontTable) {
            if (w == "f") font_index_ = param;
            return;
        }
        if (hasParam && RtfPage::State(*cursor_.document(), w, param)) return;
        if (w == "ansicpg")
            code_page_ = param;
        else if (w == "deff")
            default_font_ = param;
        else if (w == "par")
            Paragraph();
        else if (w == "pard") {
            state_.align = Qt::AlignLeft;
            state_.inTable = false;
        } else if (w == "trowd") {
            // a row definition: its cell edges, then the row's cells (some writers put it at the row's
            // end instead, before \row)
            cell_edges_.clear();
            state_.inTable = true;
        } else if (w == "cellx")
            // An edge beyond any paper (up to the largest number written) is taken as the largest the
            // page allows, as page sizes are; one left of the margin as the margin.
            cell_edges_.append(int(std::clamp<qint64>(hasParam ? wide_param_ : 0, 0, RtfPage::kMaxTwips)));
        else if (w == "intbl")
            state_.inTable = true;
        else if (w == "cell") {
            EnterCell();
            ++col_;
            in_cell_ = false;
        } else if (w == "row") {
            if (table_) {
                SetColumnWidths();
                row_done_ = true;
                in_cell_ = false;
            }
            state_.inTable = false;
        } else if (w == "ql")
            state_.align = Qt::AlignLeft;
        else if (w == "qr")
            state_.align = Qt::AlignRight;
        else if (w == "qc")
            state_.align = Qt::AlignHCenter;
        else if (w == "qj")
            state_.align = Qt::AlignJustify;
        else if (w == "plain") {
            state_.bold = state_.italic = state_.underline = false;
            state_.halfPoints = 24;
            state_.font = -1;
            state_.color = 0;
        } else if (w == "b")
            state_.bold = !hasParam || param != 0;
        else if (w == "i")
            state_.italic = !hasParam || param != 0;
        else if (w == "ul")
            state_.underline = !hasParam || param != 0;
        else if (w == "ulnone")
            state_.underline = false;
        else if (w == "fs" && hasParam && param > 0)
            state_.halfPoints = param;
        else if (w == "f")
            state_.font = param;
        else if (w == "cf")
            state_.color = param;
        else if (w == "uc")
            state_.uc = std::max(0, param);
        else if (w == "u" && hasParam) {
            Text(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            skip_chars_ = state_.uc;
            return;
        } else if (w == "tab")
            Text(QChar('\t'));
        else if (w == "line")
            Text(QChar(QChar::LineSeparator));
        else if (w == "emdash")
            Text(QChar(0x2014));
        else if (w == "endash")
            Text(QChar(0x2013));
        else if (w == "bullet")
            Text(QChar(0x2022));
        else if (w == "lquote")
            Text(QChar(0x2018));
        else if (w == "rquote")
            Text(QChar(0x2019));
        else if (w == "ldblquote")
            Text(QChar(0x201C));
        else if (w == "rdblquote")
            Text(QChar(0x201D));
    }

    void SetDest(Dest d) { state_.dest = d; }

    void Char(unsigned char byte) {
        if (skip_chars_ > 0) {
            --skip_chars_;
            return;
        }
        switch (state_.dest) {
            case Dest::Skip:
                return;
            case Dest::Picture:
                if (std::isxdigit(byte)) picture_.hex += char(byte);
                return;
            case Dest::ColorTable:
                if (byte == ';') {
                    colors_.append(color_);
                    color_ = QColor(Qt::black);
                }
                return;
            case Dest::FontTable:
                if (byte == ';')
                    EndFontEntry();
                else
                    font_name_ += char(byte);
                return;
            case Dest::Text:
                pending_bytes_ += char(byte);
                return;
        }
    }

    void EndFontEntry() {
        fonts_[font_index_] = Decode(font_name_).trimmed();
        font_name_.clear();
    }

    QString Decode(const QByteArray& bytes) const {
        if (code_page_ == 1251) return cp1251::Decode(bytes);
        if (code_page_ == 65001) return QString::fromUtf8(bytes);
        return QString::fromLatin1(bytes);
    }

    QTextCharFormat Format() const {
        QTextCharFormat f;
        f.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(state_.italic);
        f.setFontUnderline(state_.underline);
        f.setFontPointSize(state_.halfPoints / 2.0);
        const int font = state_.font >= 0 ? state_.font : default_font_;
        if (fonts_.contains(font)) f.setFontFamilies({fonts_[font]});
        if (state_.color > 0 && state_.color < colors_.size()) f.setForeground(colors_[state_.color]);
        return f;
    }

    void Text(const QString& text) {
        if (state_.dest != Dest::Text) return;
        Flush();
        Insert(text);
    }

    // Puts the cursor where the next text goes: in the current table cell, or behind the table once a
    // paragraph outside it starts.
    void Place() {
        if (state_.inTable)
            EnterCell();
        else if (table_)
            LeaveTable();
    }

    void EnterCell() {
        if (!table_) {
            // the empty paragraph a \par just opened becomes the table
            const QTextBlock block = cursor_.block();
            if (cursor_.position() == paragraph_start_ && block.length() == 1 && block.previous().isValid() &&
                QTextCursor(block.previous()).currentFrame() == cursor_.currentFrame())
                cursor_.deletePreviousChar();
            QTextTableFormat f;
            f.setBorder(1);
            f.setBorderCollapse(true);
            f.setCellSpacing(0);
            f.setCellPadding(2);
            table_ = cursor_.insertTable(1, std::max<int>(1, cell_edges_.size()), f);
            row_ = col_ = 0;
            row_done_ = false;
            widths_set_ = false;
            in_cell_ = true;
        }
        if (row_done_) {
            table_->appendRows(1);
            ++row_;
            col_ = 0;
            row_done_ = false;
            in_cell_ = false;
        }
        if (col_ >= table_->columns()) {
            table_->appendColumns(col_ - table_->columns() + 1);
            in_cell_ = false;
        }
        if (!in_cell_) {
            cursor_.setPosition(table_->cellAt(row_, col_).lastCursorPosition().position());
            in_cell_ = true;
        }
    }

    void LeaveTable() {
        cursor_.setPosition(table_->lastPosition() + 1);
        table_ = nullptr;
    }

    // The first row's cell edges (twips from the left) give the column widths.
    void SetColumnWidths() {
        if (widths_set_ || cell_edges_.isEmpty()) return;
        widths_set_ = true;
        QList<QTextLength> widths;
        int left = 0;
        for (int c = 0; c < table_->columns(); ++c) {
            if (c < cell_edges_.size() && cell_edges_[c] > left) {
                widths << QTextLength(QTextLength::FixedLength, (cell_edges_[c] - double(left)) / 15.0);
                left = cell_edges_[c];
            } else {
                widths << QTextLength();
            }
        }
        QTextTableFormat f = table_->format();
        f.setColumnWidthConstraints(widths);
        table_->setFormat(f);
    }

    void Insert(const QString& text) {
        if (text.isEmpty()) return;
        Place();
        QTextBlockFormat b = cursor_.blockFormat();
        if (b.alignment() != state_.align) {
            b.setAlignment(state_.align);
            cursor_.setBlockFormat(b);
        }
        cursor_.insertText(text, Format());
        wrote_ = true;
    }

    void Flush() {
        if (pending_bytes_.isEmpty()) return;
        const QByteArray bytes = pending_bytes_;
        pending_bytes_.clear();
        Insert(Decode(bytes));
    }

    void Paragraph() {
        if (state_.dest != Dest::Text) return;
        Flush();
        Place();
        QTextBlockFormat b = cursor_.blockFormat();
        b.setAlignment(state_.align);
        cursor_.setBlockFormat(b);
        cursor_.insertBlock(b, Format());
        paragraph_start_ = cursor_.position();
    }

    void InsertPicture() {
        const QByteArray data = QByteArray::fromHex(picture_.hex);
        QImage image;
        if (picture_.kind == Picture::Dib && data.size() >= 40) {
            // a device-independent bitmap is a bitmap file without its 14-byte file header
            const quint32 headerSize = qFromLittleEndian<quint32>(data.constData());
            const quint16 bits = qFromLittleEndian<quint16>(data.constData() + 14);
            quint32 colors = qFromLittleEndian<quint32>(data.constData() + 32);
            if (colors == 0 && bits <= 8) colors = 1u << bits;
            QByteArray file("BM");
            QByteArray header(12, '\0');
            qToLittleEndian<quint32>(14 + data.size(), header.data());
            qToLittleEndian<quint32>(14 + headerSize + colors * 4, header.data() + 8);
            image.loadFromData(file + header + data, "BMP");
        } else if (picture_.kind == Picture::Png) {
            image.loadFromData(data, "PNG");
        } else if (picture_.kind == Picture::Jpeg) {
            image.loadFromData(data, "JPG");
        }
        if (image.isNull()) return;  // metafiles and unknown kinds: nothing to show
        Flush();
        Place();
        // unique in the process: pictures streamed into one document by several reads must not share
        // a resource name
        static std::atomic<quint64> pictures{0};
        const QString name = QStringLiteral("rtfimage://%1").arg(++pictures);
        cursor_.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        // goal sizes are in twips; 15 twips make a pixel at 96 dpi
        // A scale that is no percentage is left out; a side is at most the largest page's, so what is
        // written back reads the same.
        auto side = [](int goal, int scale) {
            return std::min<double>(double(goal) * (scale > 0 ? scale : 100) / 100.0, RtfPage::kMaxTwips) / 15.0;
        };
        if (picture_.goalW > 0) f.setWidth(side(picture_.goalW, picture_.scaleX));
        if (picture_.goalH > 0) f.setHeight(side(picture_.goalH, picture_.scaleY));
        cursor_.insertImage(f);
    }

    QByteArray in_;
    int pos_ = 0;
    QTextCursor& cursor_;
    State state_;
    QList<State> stack_;
    bool optional_ = false;
    int group_open_ = 0;  // where the group read last opened, its "{"
    const bool keep_headers_;
    int skip_chars_ = 0;
    int code_page_ = 1251;
    int default_font_ = 0;
    QMap<int, QString> fonts_;
    int font_index_ = 0;
    QByteArray font_name_;
    QList<QColor> colors_;
    QColor color_{Qt::black};
    QByteArray pending_bytes_;
    Picture picture_;
    QTextTable* table_ = nullptr;  // the table being read
    int row_ = 0, col_ = 0;
    bool row_done_ = false;  // \row seen: the next cell starts a new row
    bool in_cell_ = false;   // the cursor is in cell (row_, col_)
    bool widths_set_ = false;
    QList<int> cell_edges_;
    qint64 wide_param_ = 0;  // the last keyword's number, not cut to an int
    int paragraph_start_ = -1;
    bool wrote_ = false;
};

}  // namespace

void ReadRtf(const QByteArray& rtf, QTextCursor& cursor) {
    cursor.beginEditBlock();
    try {
        Reader(rtf, cursor).Run();
    } catch (...) {
        cursor.endEditBlock();
        throw;
    }
    cursor.endEditBlock();
}

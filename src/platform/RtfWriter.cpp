/*
 * Turns a text document into RTF bytes. The document's frames are walked first, building the body
 * text while fonts and colours are numbered as they are met; the header tables, page keywords and
 * headers or footers are then put together in front of that body. Blocks, table cells and
 * fragments all append to one shared buffer, so the order of calls is the order of the output. A
 * writer gathers its state once and is never reset, so each document gets a new one.
 */
#include "RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "Cp1251.h"
#include "RtfHeaders.h"
#include "RtfPage.h"

namespace {

QByteArray Escape(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(u);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == 0xA0) {
            out += "\\~";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            const QByteArray b = cp1251::Encode(QString(c));
            // A real question mark was already written by the ASCII branch, so a ? here can only
            // mean the code page lacks the character. Cyrillic U+0410 has a byte and becomes \'c0.
            if (b.size() == 1 && b != "?")
                out += "\\'" + b.toHex();
            else
                out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + "?";
        }
    }
    return out;
}

}  // namespace

namespace {

class Writer {
public:
    // The default family takes index 0, which is what \deff0 in the header refers to.
    explicit Writer(const QTextDocument& document)
        : doc_(document), fonts_{document.defaultFont().family()} {}

    QByteArray Run() {
        // The body has to come first: writing it fills the font and colour lists that the header
        // prints.
        WriteFrame(doc_.rootFrame());
        // the page headers and footers read with the document, their fonts and colours in the tables below
        const QByteArray headers = rtfheaders::Groups(
            doc_, [this](const QString& family) { return FontIndex(family); },
            [this](const QColor& color) { return ColorIndex(color); });        QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl";
        // By now the body and the headers have asked for all their indexes; one handed out after
        // this loop would have no entry in the table.
        for (int i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " + Escape(fonts_[i]) + ";}";
        // The lone semicolon is entry 0, the automatic colour, so the document's own colours start
        // at 1.
        out += "}\n{\\colortbl ;";
        for (const QColor& c : colors_)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                   "\\blue" + QByteArray::number(c.blue()) + ";";
        out += "}\n";
        // the page as the document was read with it: a report keeps its template's paper and margins
        const QByteArray page = RtfPage::Keywords(doc_);
        if (!page.isEmpty()) out += page + "\n";
        out += headers;
        out += body_ + "\n}\n";
        return out;
    }

private:
    // The blocks and tables of a frame in order; a paragraph ends with \par when something follows
    // it, except the empty paragraph a table at the start of a frame always has before it.
    void WriteFrame(QTextFrame* frame) {
        // Gathered into a list so that the loop below can look one item ahead.
        QList<QTextFrame::iterator> items;
        for (auto it = frame->begin(); !it.atEnd(); ++it) items << it;
        for (int i = 0; i < items.size(); ++i) {
            if (QTextFrame* child = items[i].currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    WriteTable(table);
                else
                    WriteFrame(child);
                continue;
            }
            const QTextBlock block = items[i].currentBlock();
            WriteParagraph(block, false);
            if (i + 1 == items.size()) continue;
            const bool tableNext = qobject_cast<QTextTable*>(items[i + 1].currentFrame()) != nullptr;
            // A block's length counts its separator, so 1 or less means an empty paragraph.
            if (!(tableNext && i == 0 && block.length() <= 1)) body_ += "\\par\n";
        }
    }

    // One row definition per row (cell borders and right edges in twips), then each cell's
    // paragraphs; a cell covered by a merged one is written empty.
    void WriteTable(QTextTable* table) {
        const QTextTableFormat format = table->format();
        const QList<QTextLength> constraints = format.columnWidthConstraints();
        constexpr double kTextWidth = 9638;  // twips across an A4 page with 2 cm margins
        QList<long> right;
        double x = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextLength len = c < constraints.size() ? constraints[c] : QTextLength();
            // The share of a column with no usable width. Three such columns end at 3213, 6425 and
            // 9638: the running sum is rounded, not each width, so rounding errors do not add up.
            double w = kTextWidth / table->columns();
            if (len.type() == QTextLength::FixedLength && len.rawValue() > 0)
                w = len.rawValue() * 15;
            else if (len.type() == QTextLength::PercentageLength && len.rawValue() > 0)
                w = len.rawValue() * kTextWidth / 100;
            x += w;
            // Edges beyond any paper are written as the largest the page allows, as its sizes are.
            right << std::lround(std::min(x, double(RtfPage::kMaxTwips)));
        }
        for (int r = 0; r < table->rows(); ++r) {
            body_ += "\\trowd\\trgaph108\\trleft0";
            for (long edge : right)
                body_ +=
                    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                    "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                    QByteArray::number(qlonglong(edge));
            body_ += "\n";
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // For a position under a merged cell, cellAt returns the merged cell, whose row
                // and column are those of its top left corner. The empty cell keeps the number of
                // \cell marks equal to the \cellx edges of the row.
                if (cell.row() != r || cell.column() != c) {
                    body_ += "\\pard\\intbl\\ql \\cell\n";
                    continue;
                }
                // nested tables and frames come out as the cell's paragraphs
                bool first = true;
                for (QTextBlock b = doc_.findBlock(cell.firstPosition());
                     b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
                    // Goes only between paragraphs, as \cell itself ends the last one.
                    if (!first) body_ += "\\par\n";
                    WriteParagraph(b, true);
                    first = false;
                }
                body_ += "\\cell\n";
            }
            body_ += "\\row\n";
        }
    }

    void WriteParagraph(const QTextBlock& block, bool inTable) {
        // \pard drops the previous paragraph's settings, \intbl among them, so that one is
        // repeated for each paragraph in a cell.
        body_ += inTable ? "\\pard\\intbl" : "\\pard";
        const Qt::Alignment a = block.blockFormat().alignment();
        if (a & Qt::AlignHCenter)
            body_ += "\\qc";
        else if (a & Qt::AlignRight)
            body_ += "\\qr";
        else if (a & Qt::AlignJustify)
            body_ += "\\qj";
        else
            body_ += "\\ql";
        body_ += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) WriteFragment(it.fragment());
    }

    void WriteFragment(const QTextFragment& frag) {
        const QTextCharFormat f = frag.charFormat();
        if (f.isImageFormat()) {
            const QTextImageFormat img = f.toImageFormat();
            const QImage image =
                doc_.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
            // A picture whose resource gives no image is left out without a trace in the text.
            if (image.isNull()) return;
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // The shown size falls back to the image's own, each side separately. An image 200
            // pixels wide shown at 100 gets \picw200 and \picwgoal1500.
            const double w = img.width() > 0 ? img.width() : image.width();
            const double h = img.height() > 0 ? img.height() : image.height();
            body_ += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                     QByteArray::number(image.height()) + "\\picwgoal" +
                     QByteArray::number(std::lround(w * 15)) + "\\pichgoal" +
                     QByteArray::number(std::lround(h * 15)) + "\n";
            const QByteArray hex = png.toHex();
            for (int i = 0; i < hex.size(); i += 128) body_ += hex.mid(i, 128) + "\n";
            body_ += "}";
            return;
        }
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? doc_.defaultFont().family() : families.first();
        double pt = f.fontPointSize();
        if (pt <= 0) pt = doc_.defaultFont().pointSizeF();
        // \fs counts half points, so 10.5 pt is written as 21. The braces end the font, weight and
        // colour with the fragment, so nothing has to be switched off.
        body_ +=
            "{\\f" + QByteArray::number(FontIndex(family)) + "\\fs" + QByteArray::number(std::lround(pt * 2));
        if (f.fontWeight() >= QFont::Bold) body_ += "\\b";
        if (f.fontItalic()) body_ += "\\i";
        if (f.fontUnderline()) body_ += "\\ul";
        // Without a brush of its own the text keeps the automatic colour.
        if (f.hasProperty(QTextFormat::ForegroundBrush))
            body_ += "\\cf" + QByteArray::number(ColorIndex(f.foreground().color()));
        body_ += ' ' + Escape(frag.text()) + "}";
    }

    int FontIndex(const QString& family) {
        int i = fonts_.indexOf(family);
        if (i < 0) {
            fonts_ << family;
            i = fonts_.size() - 1;
        }
        return i;
    }

    // Colours are compared as whole QColor values, alpha included, though the table holds only
    // red, green and blue; two entries may therefore print alike.
    int ColorIndex(const QColor& c) {
        int i = colors_.indexOf(c);
        if (i < 0) {
            colors_ << c;
            i = colors_.size() - 1;
        }
        return i + 1;
    }

    // Held by reference, so the document must outlive the writer.
    const QTextDocument& doc_;
    QStringList fonts_;
    QList<QColor> colors_;
    QByteArray body_;
};

}  // namespace

QByteArray WriteRtf(const QTextDocument& document) {
    return Writer(document).Run();
}

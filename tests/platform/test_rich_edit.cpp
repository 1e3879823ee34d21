/*
 * Exercises a Qt rich text editor together with the RTF reader and writer behind it. Most tests
 * load or insert RTF, look at the resulting QTextDocument through small helpers (character
 * formats, pictures, shown sizes, tables, cell texts), then save, load the file into a second
 * editor and compare the two. Where a second save is made, it must equal the first byte for byte,
 * so reading and writing have to be exact inverses there. Other tests feed in broken or oversized
 * numbers, or hand the written file to external programs that must be installed. The clipboard is
 * the one piece of state that tests share, and each test that pastes sets it first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include "Exceptions.h"
#include "OutsideReaders.h"
#include "RtfReader.h"
#include "RtfPage.h"
#include "TJvRichEdit.h"
#include "TestFolder.h"

namespace {

// Finds the first occurrence of the text and reads the format of its first character. A
// QTextCursor reports the format of the character before it, hence at + 1: text found at 0 is read
// with the cursor at 1. Plain text and document positions match one to one, so the index can be
// used directly. If the text is missing, the expectation fails but the test goes on with position
// 0.
QTextCharFormat FormatAt(TJvRichEdit& e, const QString& text) {
    const int at = e.document()->toPlainText().indexOf(text);
    EXPECT_GE(at, 0) << text.toStdString();
    QTextCursor c(e.document());
    c.setPosition(at + 1);
    return c.charFormat();
}

// Collects the pixel data of the pictures in document order. The text holds only a placeholder
// whose format names an image resource, so two pictures that shared a name would come back as the
// same image. A name without a resource gives a null QImage that still counts in the list, which
// is why callers check sizes or colours as well as the count.
QList<QImage> Images(const QTextDocument& doc) {
    QList<QImage> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out << doc.resource(QTextDocument::ImageResource,
                                    QUrl(it.fragment().charFormat().toImageFormat().name()))
                           .value<QImage>();
    return out;
}

TEST(RichEdit, ReadsATemplate) {
    TJvRichEdit e(nullptr);
    e.LoadRtf(TestData("report_template.rtf"));
    QStringList lines;
    for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next()) lines << b.text();
    // Indexes up to 4 are read below, so a shorter document has to end the test here instead of
    // running past the list.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "Отчёт о работе");
    EXPECT_EQ(lines[1], "Эксперимент: %EXPERIMENT% %experiment%");
    // A line break inside a paragraph becomes a line separator character, so both halves stay in
    // one block and the numbering of the blocks after it does not shift.
    EXPECT_EQ(lines[3], QString("Красный курсив и подчёркнутый\tтабуляция") + QChar(QChar::LineSeparator) +
                            "перенос €");
    EXPECT_EQ(lines[4], "{скобки} \\ xx%USER%");
    // The alignment is a set of flags, so only the horizontal centre bit is compared and any
    // vertical bits are ignored.
    EXPECT_EQ(e.document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(FormatAt(e, "Отчёт").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(e, "Отчёт").fontPointSize(), 16);
    EXPECT_EQ(FormatAt(e, "Отчёт").fontFamilies().toStringList().value(0), "Arial");
    EXPECT_EQ(FormatAt(e, "Эксперимент").fontWeight(), QFont::Normal);
    EXPECT_TRUE(FormatAt(e, "Красный").fontItalic());
    EXPECT_EQ(FormatAt(e, "Красный").foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(FormatAt(e, "подчёркнутый").fontUnderline());
    // Loading a file does not count as an edit; the flag goes up only with changes such as the
    // replacement in the next test.
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(e.LineCount(), 6);
}

TEST(RichEdit, WholeWordSearchIgnoresCase) {
    TJvRichEdit e(nullptr);
    e.LoadRtf(TestData("report_template.rtf"));
    const int first = e.FindText("%EXPERIMENT%", 0, -1, true, false);
    ASSERT_GE(first, 0);
    // Starting one past the first hit keeps the search from finding the same place again. The
    // second hit is the lower-case spelling, and the 12 taken from the text is the length of
    // %EXPERIMENT%.
    const int second = e.FindText("%EXPERIMENT%", first + 1, -1, true, false);
    EXPECT_EQ(e.document()->toPlainText().mid(second, 12), "%experiment%");
    // replace as the report does: select, clear, insert, search on behind the value
    int at = e.FindText("%USER%", 0, -1, true, false);
    int replaced = 0;
    // Each round selects the 6 characters of %USER%, removes them and types the value in their
    // place. The name put in is also 6 letters long, so at + 6 is the position right behind it; a
    // value of another length would need its own length there, or the search would resume inside
    // it or beyond following text.
    while (at >= 0) {
        e.SetSelStart(at);
        e.SetSelLength(6);
        e.ClearSelection();
        e.SetSelText("Иванов");
        ++replaced;
        at = e.FindText("%USER%", at + 6, -1, true, false);
    }
    EXPECT_EQ(replaced, 1);  // "xx%USER%" is inside a word
    EXPECT_TRUE(e.toPlainText().contains("Ученик: Иванов,"));
    EXPECT_TRUE(e.Modified());
}

TEST(RichEdit, RoundTripKeepsTextFormatsAndPictures) {
    TJvRichEdit e(nullptr);
    e.LoadRtf(TestData("report_template.rtf"));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    e.moveCursor(QTextCursor::End);
    e.InsertImage(picture);
    TestFolder folder;
    e.SaveRtf(folder.Path("report.rtf"));
    TJvRichEdit back(nullptr);
    back.LoadRtf(folder.Path("report.rtf"));
    // The picture's placeholder character is taken out on both sides so that this compares words
    // only; the picture itself is checked by count, size and colour below.
    EXPECT_EQ(back.toPlainText().remove(QChar::ObjectReplacementCharacter),
              e.toPlainText().remove(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(FormatAt(back, "Отчёт").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(back, "Красный").fontItalic());
    EXPECT_EQ(FormatAt(back, "Красный").foreground().color(), QColor(Qt::red));
    EXPECT_EQ(back.document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);
    const QList<QImage> images = Images(*back.document());
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].size(), QSize(20, 10));
    EXPECT_EQ(images[0].pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_TRUE(folder.Read("report.rtf").contains("\\'ce\\'f2\\'f7\\'b8\\'f2"));  // "Отчёт" in Windows-1251
}

TEST(RichEdit, StreamsInADeviceIndependentBitmap) {
    // a 2 by 1 pixel 24-bit bitmap: 40-byte info header, then one row of 6 bytes padded to 8
    QByteArray dib(40, '\0');
    // Stores a 32-bit number lowest byte first, as the bitmap header wants it: 40 becomes 28 00 00
    // 00 in hex.
    auto put32 = [&](int at, quint32 v) {
        for (int k = 0; k < 4; ++k) dib[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    put32(0, 40);
    put32(4, 2);
    put32(8, 1);
    // The plane count and the bits per pixel are 16-bit fields. Both values fit in the low byte,
    // and the high bytes, like the compression field, are already zero from the fill.
    dib[12] = 1;
    dib[14] = 24;
    dib += QByteArray::fromHex(
        "0000ff"
        "00ff00"
        "0000");  // red, green (blue-green-red order)
    TJvRichEdit e(nullptr);
    e.setPlainText("ab");
    e.SetSelStart(1);
    // The caret stands between "a" and "b", so the placeholder must land there and the inserted
    // group must bring no paragraph of its own. The hex digits are in upper case here, while the
    // PNG tests send lower case, so the reader has to take both.
    e.InsertRtfAtSelection("{\\rtf1 {\\pict\\dibitmap " + dib.toHex().toUpper() + " }}");
    const QList<QImage> images = Images(*e.document());
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].size(), QSize(2, 1));
    EXPECT_EQ(images[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(images[0].pixelColor(1, 0), QColor(Qt::green));
    EXPECT_EQ(e.toPlainText(), QString("a") + QChar(QChar::ObjectReplacementCharacter) + "b");
}

// Builds a minimal RTF document holding one 4 by 3 picture of a single colour. PNG is lossless, so
// a test can compare a pixel with the colour exactly.
QByteArray PngRtf(const QColor& color) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\rtf1 {\\pict\\pngblip " + png.toHex() + "}}";
}

// A report streams its plots in one after another: each keeps its own picture, on screen and in the
// saved file.
TEST(RichEdit, PicturesStreamedInOneAfterAnotherStayApart) {
    TJvRichEdit e(nullptr);
    for (const QColor& c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        // Insertion happens at the selection, so the caret is moved behind the previous picture
        // each time; the expected order red, green, blue depends on it.
        e.moveCursor(QTextCursor::End);
        e.InsertRtfAtSelection(PngRtf(c));
    }
    auto colors = [](const QTextDocument& doc) {
        QList<QColor> out;
        for (const QImage& image : Images(doc)) out << image.pixelColor(1, 1);
        return out;
    };
    const QList<QColor> expected{Qt::red, Qt::green, Qt::blue};
    EXPECT_EQ(colors(*e.document()), expected);
    TestFolder folder;
    e.SaveRtf(folder.Path("plots.rtf"));
    TJvRichEdit back(nullptr);
    back.LoadRtf(folder.Path("plots.rtf"));
    EXPECT_EQ(colors(*back.document()), expected);
}

// A broken \bin byte count neither hangs nor overruns the reader; the text around it is kept.
TEST(RichEdit, BrokenBinaryCountsAreBounded) {
    // A negative count, or one too large for an int such as 99999999999, skips nothing, so the "b"
    // stays text. A count that fits an int but exceeds what is left takes the rest: with \bin5 and
    // only "xy" remaining, both characters are data and just "a" is text. The 2147483647 inside a
    // picture likewise ends at the end of the input and leaves no picture character behind.
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1 a\\bin-10 b}", "ab"},
        {"{\\rtf1 a{\\pict\\pngblip\\bin2147483647 xx}}", "a"},
        {"{\\rtf1 a\\bin99999999999 b}", "ab"},
        {"{\\rtf1 a\\bin5 xy", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        ReadRtf(c.rtf, cursor);
        EXPECT_EQ(doc.toPlainText(), c.text);
    }
}

// Returns the cell texts row by row. Selected text separates paragraphs with a special character,
// which is turned into '|', so a cell holding "20" and "5" as two paragraphs reads "20|5" and
// cannot be mistaken for two cells.
QStringList CellTexts(const QTextTable* table) {
    QStringList out;
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor(cell.firstCursorPosition());
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            out << cursor.selectedText().replace(QChar::ParagraphSeparator, '|');
        }
    return out;
}

// Looks only at the direct children of the root frame, so a table nested in a cell is not counted.
// The cast drops frames that are not tables.
QList<QTextTable*> Tables(const QTextDocument& doc) {
    QList<QTextTable*> out;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) out << t;
    return out;
}

// Tables are read as tables whichever way the writer placed its row definitions: before the cells,
// after them (before \row), or with the cells' text ahead of \intbl.
TEST(RichEdit, ReadsTables) {
    // The three inputs describe the same two by two table, so one set of expectations serves them
    // all. A \cellx number is a cell's right edge measured from the left, not its width: 1500 and
    // 4500 make columns of 1500 and 3000 twips.
    const struct {
        const char* name;
        QByteArray rtf;
    } cases[] = {
        {"row definition first",
         "{\\rtf1 before\\par\\trowd\\cellx1500\\cellx4500\\pard\\intbl \\'c2\\'f0\\'e5\\'ec\\'ff\\cell"
         "\\pard\\intbl t\\cell\\row\\trowd\\cellx1500\\cellx4500\\pard\\intbl 1\\cell\\pard\\intbl "
         "{\\b 20}\\par 5\\cell\\row\\pard after}"},
        {"row definition at the end",
         "{\\rtf1 before\\par\\pard\\intbl \\'c2\\'f0\\'e5\\'ec\\'ff\\cell t\\cell{\\trowd\\cellx1500"
         "\\cellx4500\\row}\\pard\\intbl 1\\cell {\\b 20}\\par 5\\cell{\\trowd\\cellx1500\\cellx4500\\row}"
         "\\pard after}"},
        {"text ahead of \\intbl",
         "{\\rtf1 before\\par\\trowd\\cellx1500\\cellx4500 \\'c2\\'f0\\'e5\\'ec\\'ff\\intbl\\cell t\\intbl"
         "\\cell\\row\\trowd\\cellx1500\\cellx4500 1\\intbl\\cell {\\b 20}\\par 5\\intbl\\cell\\row"
         "\\pard after}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJvRichEdit e(nullptr);
        e.InsertRtfAtSelection(c.rtf);
        const QList<QTextTable*> tables = Tables(*e.document());
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(tables[0]->rows(), 2);
        EXPECT_EQ(tables[0]->columns(), 2);
        EXPECT_EQ(CellTexts(tables[0]), QStringList({"Время", "t", "1", "20|5"}));
        EXPECT_EQ(FormatAt(e, "20").fontWeight(), QFont::Bold);
        EXPECT_EQ(e.document()->firstBlock().text(), "before");
        EXPECT_EQ(e.document()->lastBlock().text(), "after");
        // Four cells give five paragraphs because the last one holds two. A stray empty paragraph
        // before or after the table would raise the count.
        EXPECT_EQ(e.document()->blockCount(), 2 + 5);  // before, after and the cells' paragraphs
    }
}

// Writes a heading, a three by two table and a closing line, and returns the path of the saved
// file. The last cell contains braces, which are RTF syntax and come back intact only if the
// writer escapes them.
QString WriteTableReport(TJvRichEdit& e, TestFolder& folder) {
    QTextCursor c(e.document());
    c.insertText("Обработка");
    QTextTableFormat format;
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength()});
    QTextTable* table = c.insertTable(3, 2, format);
    const QStringList texts{"Время", "Температура", "0,5", "21,3", "1,0", "22,{8}"};
    // The flat index runs row by row: i = 3 is row 1, column 1, which gets "21,3".
    for (int i = 0; i < texts.size(); ++i) {
        QTextCursor cell = table->cellAt(i / 2, i % 2).firstCursorPosition();
        cell.insertText(texts[i]);
    }
    // Inserting the table leaves the cursor in its first cell, so it has to move to the document's
    // end or the closing words would land in that cell.
    c.movePosition(QTextCursor::End);
    c.insertText("Конец");
    e.SaveRtf(folder.Path("table.rtf"));
    return folder.Path("table.rtf");
}

TEST(RichEdit, TablesRoundTrip) {
    TJvRichEdit e(nullptr);
    TestFolder folder;
    const QString file = WriteTableReport(e, folder);
    TJvRichEdit back(nullptr);
    back.LoadRtf(file);
    const QList<QTextTable*> tables = Tables(*back.document());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(CellTexts(tables[0]), QStringList({"Время", "Температура", "0,5", "21,3", "1,0", "22,{8}"}));
    EXPECT_EQ(back.toPlainText(), e.toPlainText());
    const QList<QTextLength> widths = tables[0]->format().columnWidthConstraints();
    ASSERT_GE(widths.size(), 1);
    // 100 pixels are 1500 twips at 15 to the pixel, a whole number, so the width survives the file
    // exactly and no tolerance is needed.
    EXPECT_EQ(widths[0], QTextLength(QTextLength::FixedLength, 100));
    // and once more: the file does not change
    TestFolder again;
    back.SaveRtf(again.Path("table.rtf"));
    EXPECT_EQ(again.Read("table.rtf"), folder.Read("table.rtf"));
}

// Another word processor opens the written table.
TEST(RichEdit, WrittenTablesOpenInLibreOffice) {
    const QString office = outside::FindReader({QStringLiteral("soffice"), QStringLiteral("libreoffice")});
    // A missing LibreOffice fails the test; it is not skipped.
    ASSERT_FALSE(office.isEmpty()) << outside::MissingReader(QStringLiteral("LibreOffice")).toStdString();
    TJvRichEdit e(nullptr);
    TestFolder folder;
    const QString file = WriteTableReport(e, folder);
    QString error;
    const QString converted = outside::OfficeConvert(office, file, QStringLiteral("txt:Text (encoded):UTF8"),
                                                     folder.Folder(), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    // The converter names its output after the input, so table.rtf gives table.txt in the same
    // folder.
    const QString text = QString::fromUtf8(folder.Read("table.txt"));
    for (const char* cell : {"Обработка", "Время", "Температура", "21,3", "22,{8}", "Конец"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cell))) << cell;
}

TEST(RichEdit, SelectionAttributesAlignmentAndLines) {
    TJvRichEdit e(nullptr);
    EXPECT_EQ(e.LineCount(), 0);
    e.setPlainText("first line\nsecond line");
    // "first line" takes positions 0 to 9 and the break takes 10, so the second line starts at 11
    // and 13 to 16 cover "cond". The line checks at the end rest on the same count, with lines
    // numbered from 0.
    e.SetSelStart(13);
    e.SetSelLength(4);
    EXPECT_EQ(e.SelText(), "cond");
    e.SelAttributes().SetBold(true);
    e.SelAttributes().SetSize(14);
    e.SelAttributes().SetName("Tahoma");
    EXPECT_TRUE(e.SelAttributes().Bold());
    EXPECT_EQ(e.SelAttributes().Size(), 14);
    EXPECT_EQ(e.SelAttributes().Name(), "Tahoma");
    EXPECT_EQ(FormatAt(e, "cond").fontWeight(), QFont::Bold);
    // Text outside the selection must keep its format, so the attributes act on the selected
    // characters and not on the whole document.
    EXPECT_NE(FormatAt(e, "first").fontWeight(), QFont::Bold);
    e.SetParagraphAlignment(paJustify);
    EXPECT_EQ(e.ParagraphAlignment(), paJustify);
    e.SetParagraphAlignment(paCenter);
    EXPECT_EQ(e.ParagraphAlignment(), paCenter);
    EXPECT_EQ(e.LineFromChar(e.SelStart()), 1);
    EXPECT_EQ(e.LineStart(1), 11);
    EXPECT_EQ(e.LineCount(), 2);
}

TEST(RichEdit, PastesPicturesFromTheClipboard) {
    TJvRichEdit e(nullptr);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The clipboard belongs to the whole application, so this replaces what an earlier test left
    // there.
    QApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(e.CanPaste());
    e.Paste();
    ASSERT_EQ(Images(*e.document()).size(), 1);
    EXPECT_TRUE(e.CanUndo());
    // One undo has to remove the picture completely, so pasting, with any fitting of its size,
    // must form a single undo step.
    e.Undo();
    EXPECT_TRUE(Images(*e.document()).isEmpty());
    EXPECT_TRUE(e.CanRedo());
}

// Gives the size at which each picture is displayed, taken from its format. This is separate from
// the pixel size that Images yields: fitting to the page changes the first and must leave the
// second alone.
QList<QSizeF> ShownSizes(const QTextDocument& doc) {
    QList<QSizeF> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                out << QSizeF(f.width(), f.height());
            }
    return out;
}

// A picture put into the text, pasted or streamed in, is shown no wider than the page's text: the paper
// width less the left and right margins the loaded file states, the format's defaults (12240, 1800,
// 1800 twips) where it states none; 15 twips make a pixel. It keeps its aspect and its pixels, and the
// saved file keeps the page.
TEST(RichEdit, PicturesFitThePagesTextWidth) {
    struct Page {
        const char* keywords;
        double textWidth;
    };
    // In pixels the text widths are 576, about 642.5 and 648. The third page states only its left
    // margin, so the paper width and the right margin fall back to the defaults one by one, not as
    // a set.
    const Page pages[] = {
        {"", (12240 - 1800 - 1800) / 15.0},
        {"\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134", (11906 - 2 * 1134) / 15.0},
        {"\\margl720", (12240 - 720 - 1800) / 15.0},
    };
    struct Put {
        bool paste;
        QSize pixels;
        const char* goal;  // the streamed picture's stated size
        QSizeF shown;      // as put in, before fitting
    };
    // The last picture has 100 by 50 pixels but states 15000 by 7500 twips, which is 1000 by 500
    // pixels on screen. The stated size is what gets fitted, so on the default page it becomes 576
    // by 288.
    const Put puts[] = {
        {true, {1000, 400}, "", {1000, 400}},
        {true, {300, 120}, "", {300, 120}},
        {false, {900, 300}, "", {900, 300}},
        {false, {100, 50}, "\\picwgoal15000\\pichgoal7500", {1000, 500}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.keywords);
        TestFolder folder;
        folder.Write("page.rtf", QByteArray("{\\rtf1") + page.keywords + " Text\\par}");
        TJvRichEdit e(nullptr);
        e.LoadRtf(folder.Path("page.rtf"));
        EXPECT_DOUBLE_EQ(e.PageTextWidth(), page.textWidth);
        QList<QSizeF> expected;
        for (const Put& p : puts) {
            QImage image(p.pixels, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            e.moveCursor(QTextCursor::End);
            if (p.paste) {
                QApplication::clipboard()->setImage(image);
                e.Paste();
            } else {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                e.InsertRtfAtSelection(QByteArray("{\\rtf1 {\\pict\\pngblip") + p.goal + " " + png.toHex() +
                                       "}}");
            }
            // The factor is capped at 1, so a narrow picture is never enlarged: 300 by 120 stays
            // as it is, while 1000 by 400 on the default page shrinks by 0.576 to 576 by 230.4.
            const double scale = std::min(1.0, page.textWidth / p.shown.width());
            expected << p.shown * scale;
        }
        const auto expectShown = [&expected](const QList<QSizeF>& shown, double tolerance) {
            // A failed assertion leaves only this lambda, not the test around it. It still has to
            // come first, because the loop indexes both lists by the same number.
            ASSERT_EQ(shown.size(), expected.size());
            for (int i = 0; i < shown.size(); ++i) {
                EXPECT_NEAR(shown[i].width(), expected[i].width(), tolerance) << i;
                EXPECT_NEAR(shown[i].height(), expected[i].height(), tolerance) << i;
            }
        };
        expectShown(ShownSizes(*e.document()), 1e-9);

        e.SaveRtf(folder.Path("report.rtf"));
        EXPECT_TRUE(folder.Read("report.rtf").contains(page.keywords));
        TJvRichEdit back(nullptr);
        back.LoadRtf(folder.Path("report.rtf"));
        EXPECT_DOUBLE_EQ(back.PageTextWidth(), page.textWidth);
        // Saving to whole twips moves a size by less than one twip, about 0.067 pixels, which the
        // tolerance of 0.1 covers.
        expectShown(ShownSizes(*back.document()), 0.1);  // written in whole twips
        const QList<QImage> images = Images(*back.document());
        ASSERT_EQ(images.size(), qsizetype(std::size(puts)));
        // The saved file must carry the full pixels, not a picture resampled to its displayed
        // size.
        for (size_t i = 0; i < std::size(puts); ++i) EXPECT_EQ(images[i].size(), puts[i].pixels) << i;
    }
}

// Page and picture sizes beyond any paper (up to the largest number a keyword holds) are taken as the
// largest the page allows before any arithmetic on them; what is saved reads back the same.
TEST(RichEdit, HugePageAndPictureSizesAreBoundedAndReadBackTheSame) {
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const double most = RtfPage::kMaxTwips / 15.0;
    // In the first case the margins exceed the paper, and the text width comes out as 1440 twips,
    // or 96 pixels, instead of negative. In the third, 1500 twips are 100 pixels: the huge
    // horizontal scale is cut to the limit, while the negative vertical scale is ignored and
    // leaves 100. That picture is also far wider than its 576 pixel text, so pictures already in a
    // loaded file are not fitted to the page.
    const struct {
        const char* page;
        const char* picture;
        double textWidth;
        QSizeF shown;
    } cases[] = {
        {"\\paperw1\\margl2147483647\\margr2147483647", "\\picwgoal600\\pichgoal300", 1440 / 15.0, {40, 20}},
        {"\\paperw2147483647\\margl0\\margr0", "\\picwgoal2147483647\\pichgoal2147483647", most, {most, most}},
        {"", "\\picwgoal1500\\pichgoal1500\\picscalex2147483647\\picscaley-5", (12240 - 3600) / 15.0, {most, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page + std::string(" ") + c.picture);
        TestFolder folder;
        folder.Write("page.rtf", QByteArray("{\\rtf1") + c.page + " Text{\\pict\\pngblip" + c.picture + " " +
                                     png.toHex() + "}\\par}");
        TJvRichEdit e(nullptr);
        e.LoadRtf(folder.Path("page.rtf"));
        EXPECT_DOUBLE_EQ(e.PageTextWidth(), c.textWidth);
        ASSERT_EQ(ShownSizes(*e.document()).size(), 1);
        const QSizeF shown = ShownSizes(*e.document()).first();
        EXPECT_NEAR(shown.width(), c.shown.width(), 1e-9);
        EXPECT_NEAR(shown.height(), c.shown.height(), 1e-9);
        e.SaveRtf(folder.Path("saved.rtf"));
        TJvRichEdit back(nullptr);
        back.LoadRtf(folder.Path("saved.rtf"));
        EXPECT_DOUBLE_EQ(back.PageTextWidth(), c.textWidth);
        // Comparing the page keywords catches a bounded value that shifts on the second reading,
        // even where the text width happens to stay equal.
        EXPECT_EQ(RtfPage::Keywords(*back.document()), RtfPage::Keywords(*e.document()));
        ASSERT_EQ(ShownSizes(*back.document()).size(), 1);
        EXPECT_NEAR(ShownSizes(*back.document()).first().width(), shown.width(), 0.1);
        EXPECT_NEAR(ShownSizes(*back.document()).first().height(), shown.height(), 0.1);
    }
}

// Table cell edges are bounded as page sizes are: a column wider than any paper is saved at the
// largest edge the page allows, and an edge read past it (beyond what an int holds too) is taken as it.
TEST(RichEdit, HugeCellEdgesAreBoundedAndReadBackTheSame) {
    const double most = RtfPage::kMaxTwips / 15.0;
    TestFolder folder;
    TJvRichEdit e(nullptr);
    QTextCursor c(e.document());
    QTextTableFormat format;
    // At 15 twips to the pixel this is 4.5e10 twips, far beyond an int, so the bound has to be
    // applied before the value is converted.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 3e9), QTextLength()});
    c.insertTable(1, 2, format);
    e.SaveRtf(folder.Path("wide.rtf"));
    const QByteArray saved = folder.Read("wide.rtf");
    // Edges add up from the left, so once the first column reaches the limit the second edge
    // cannot go further, and both are written as the same number.
    EXPECT_EQ(saved.count("\\cellx100000"), 2) << saved.constData();
    const QByteArray read = "{\\rtf1\\trowd\\cellx3000000000\\cellx-5\\pard\\intbl a\\cell b\\cell\\row}";
    for (const QByteArray& rtf : {saved, read}) {
        TJvRichEdit back(nullptr);
        back.InsertRtfAtSelection(rtf);
        const QList<QTextTable*> tables = Tables(*back.document());
        ASSERT_EQ(tables.size(), 1);
        const QList<QTextLength> widths = tables[0]->format().columnWidthConstraints();
        ASSERT_EQ(widths.size(), 2);
        EXPECT_EQ(widths[0].type(), QTextLength::FixedLength);
        EXPECT_DOUBLE_EQ(widths[0].rawValue(), most);
        // In the saved table the second edge equals the first, and in the typed one -5 lies before
        // it. Neither leaves the second column a positive width, so it reads back as variable, not
        // as a fixed width of zero or less.
        EXPECT_EQ(widths[1].type(), QTextLength::VariableLength);
    }
}

// A school's page header and footer, as a word processor writes them: fonts and colours by their
// tables' numbers, Cyrillic as \u with a stand-in, a field (the page number) in the footer.
constexpr char kHeaderTemplate[] =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Liberation Sans;}}"
    "{\\colortbl;\\red0\\green0\\blue255;}\\paperw11906\\paperh16838"
    "{\\header\\pard\\qc{\\f1\\cf1\\fs20 \\u1064?\\u1082?\\u1086?\\u1083?\\u1072? 5}\\par}"
    "{\\footer\\pard\\qr{\\f1 \\u1057?\\u1090?\\u1088?. }{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
    "\\pard Report: %EXPERIMENT%}";

// The page header and footer of a template reach the saved report, though the editor shows neither:
// their fonts and colours named as in the template, written once more unchanged, read by LibreOffice.
TEST(RichEdit, PageHeadersAndFootersReachTheSavedReport) {
    TestFolder folder;
    folder.Write(QStringLiteral("template.rtf"), kHeaderTemplate);
    TJvRichEdit e(nullptr);
    e.LoadRtf(folder.Path("template.rtf"));
    // The header and footer words must not leak into the body text.
    EXPECT_EQ(e.toPlainText(), "Report: %EXPERIMENT%");
    // the report's own text comes first in the font table, the header's font after it
    QTextCursor c(e.document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat courier;
    courier.setFontFamilies({QStringLiteral("Liberation Mono")});
    // The extra font enlarges the report's font table, so the header's font numbers cannot simply
    // be copied from the template and have to be rewritten.
    c.insertText(QStringLiteral(" измерено"), courier);
    // rich text put into the report (a plot, a page) leaves its header alone
    QTextCursor at = e.textCursor();
    at.movePosition(QTextCursor::End);
    e.setTextCursor(at);
    e.InsertRtfAtSelection("{\\rtf1{\\header other}\\pard inserted\\par}");
    e.SaveRtf(folder.Path("report.rtf"));
    const QByteArray written = folder.Read("report.rtf");
    EXPECT_FALSE(written.contains("other"));
    // the header's \f1 names Liberation Sans in the written table, whatever its number there
    const int font = written.indexOf("Liberation Sans;");
    ASSERT_GT(font, 0) << written.toStdString();
    // Steps back from the font name to the group that opens its entry, skips the three characters
    // "{\f" and keeps what comes before the next backslash: an entry starting {\f2\fswiss gives
    // "2".
    const QByteArray number = written.mid(written.lastIndexOf("{\\f", font) + 3).split('\\').value(0);
    EXPECT_TRUE(written.contains("{\\header\\pard\\qc{\\f" + number + "\\cf")) << written.toStdString();
    EXPECT_TRUE(written.contains("\\red0\\green0\\blue255;")) << written.toStdString();
    EXPECT_TRUE(written.contains("{\\footer")) << written.toStdString();
    // read back and written again: the same file
    TJvRichEdit back(nullptr);
    back.LoadRtf(folder.Path("report.rtf"));
    TestFolder again;
    back.SaveRtf(again.Path("report.rtf"));
    EXPECT_EQ(again.Read("report.rtf"), written);
    // a document read afresh forgets the header it had
    folder.Write(QStringLiteral("plain.rtf"), "{\\rtf1 plain\\par}");
    back.LoadRtf(folder.Path("plain.rtf"));
    EXPECT_FALSE(back.Rtf().contains("\\header"));

    const QString office = outside::FindReader({QStringLiteral("soffice"), QStringLiteral("libreoffice")});
    ASSERT_FALSE(office.isEmpty()) << outside::MissingReader(QStringLiteral("LibreOffice")).toStdString();
    const QString pdftotext = outside::FindReader({QStringLiteral("pdftotext")});
    ASSERT_FALSE(pdftotext.isEmpty()) << outside::MissingReader(QStringLiteral("pdftotext")).toStdString();
    QString error;
    const QString pdf = outside::OfficeConvert(office, folder.Path("report.rtf"), QStringLiteral("pdf"),
                                               folder.Folder(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = outside::PdfText(pdftotext, pdf, &error);
    // The text may be extracted in any amount, so the error string, not an empty result, tells
    // whether the extraction worked.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // "Стр. 1" also needs the page number field in the footer to have survived as something the
    // other program can show.
    for (const char* words : {"Школа 5", "Стр. 1", "Report: %EXPERIMENT% измерено", "inserted"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
}

// A header group that never closes takes the rest of the file, and nothing after it is read as text.
TEST(RichEdit, AnUnclosedHeaderIsBounded) {
    QTextDocument doc;
    QTextCursor c(&doc);
    // The byte count claims 99 bytes where two remain, and neither the header nor the document has
    // a closing brace, so the reader has to stop at the end of the input on both accounts.
    ReadRtf("{\\rtf1 before{\\header\\bin99 {x", c);
    EXPECT_EQ(doc.toPlainText(), "before");
}

TEST(RichEdit, FileErrorsLeaveTheTextAlone) {
    TJvRichEdit e(nullptr);
    e.setPlainText("kept");
    // The missing file and the file that is not RTF raise different exception types, so callers
    // can tell them apart.
    EXPECT_THROW(e.LoadRtf("/no/such/Template.rtf"), EFOpenError);
    TestFolder folder;
    folder.Write("broken.rtf", "plain words");
    // EXPECT_THROW would check only the type; the try block lets the message, which must name the
    // file, be compared as well.
    try {
        e.LoadRtf(folder.Path("broken.rtf"));
        ADD_FAILURE() << "a file that is no rich text was read";
    } catch (const EConvertError& refused) {
        EXPECT_EQ(refused.Message(),
                  "Файл \"" + folder.Path("broken.rtf") + "\" не является документом RTF и не будет открыт.");
    }
    // Holds after both failures, so a file has to be opened and recognised as RTF before the
    // current text is cleared.
    EXPECT_EQ(e.toPlainText(), "kept");
}

}  // namespace

#pragma once
// Reads the rich text (RTF) the reports use into a text document at a cursor: paragraphs with their
// alignment, fonts, sizes, bold, italic, underline, colours, tabs, line breaks, Unicode and
// Windows-1251 characters, tables (rows of cells, read as text tables) and pictures (device-independent
// bitmaps, PNG, JPEG), and the page's size and margins, which are kept on the document (RtfPage). Groups
// the reader does not know are skipped whole when marked optional, their text kept otherwise.
#include <QByteArray>

class QTextCursor;

// Raises EConvertError when the text is not rich text at all.
void ReadRtf(const QByteArray& rtf, QTextCursor& cursor);

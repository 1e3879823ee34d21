#pragma once
// Writes a text document as rich text (RTF) with the Windows-1251 code page: paragraphs with their
// alignment, fonts, sizes, bold, italic, underline, colours, tables (one row definition per row,
// every cell bordered), pictures as PNG at the size they are shown, and the page's size and margins
// the document was read with (RtfPage).
#include <QByteArray>

class QTextDocument;

QByteArray WriteRtf(const QTextDocument& document);

#pragma once
// The programs people open our files with, run on the files the tests write: ffprobe for videos,
// LibreOffice without its window for reports and table exports, pdftoppm for the pages LibreOffice
// prints. scripts/setup installs them; a test that needs one fails with the reason when it is
// missing, so a run never passes without reading.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace outside {

// The installed program of one of these names, the first found; empty when none is.
QString FindReader(const QStringList& names);
// What the test needs when the reader is missing.
QString MissingReader(const QString& name);

// ffprobe's view of a video: "streams" (every frame read and counted) and "format", or an empty
// object with *error set.
QJsonObject ProbeVideo(const QString& ffprobe, const QString& file, QString* error);

// Converts a file with LibreOffice into outDir, in a user profile of its own (made in outDir) so
// that conversions may run side by side. to: the --convert-to argument ("txt:Text", "csv:..."),
// extra: arguments before it (an --infilter). The converted file's path, or empty with *error set.
QString OfficeConvert(const QString& office, const QString& file, const QString& to, const QString& outDir,
                      QString* error, const QStringList& extra = {});

// Renders every page of a PDF file with pdftoppm at `dpi` as grey images (PGM) into outDir. The
// pages' files in page order, or empty with *error set.
QStringList RenderPdf(const QString& pdftoppm, const QString& pdf, int dpi, const QString& outDir,
                      QString* error);

// The text of every page of a PDF file as pdftotext reads it (UTF-8, the pages' layout kept), or empty
// with *error set.
QString PdfText(const QString& pdftotext, const QString& pdf, QString* error);

}  // namespace outside

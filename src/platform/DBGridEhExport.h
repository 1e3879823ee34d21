#pragma once
// Saving a grid to a file as the grid pack's exporters do. Text: a line of column titles, one line
// per record with each cell's displayed text, one line per footer row; TAB between cells, CR LF
// after every line, Windows-1251.
#include <QString>

class TDBGridEh;

enum TDBGridEhExportClass { TDBGridEhExportAsText, TDBGridEhExportAsXLS };

// `all`: every record (the only way the program exports). Raises EFOpenError/EStreamError. The text
// holds the table as it stands at the call: its values are copied then, and the text is made and
// written on a thread of its own while the caller's events go on (RunWhileEventsTurn: timers, painting
// and devices' notices, the user's input held until the file is written).
void SaveDBGridEhToExportFile(TDBGridEhExportClass kind, TDBGridEh* grid, const QString& fileName, bool all);
// The text export's lines, joined (for tests and the clipboard).
QString DBGridEhExportText(TDBGridEh* grid);

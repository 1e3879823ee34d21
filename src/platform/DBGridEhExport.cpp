#include "DBGridEhExport.h"

#include <QFile>
#include <QStringList>

#include "Cp1251.h"
#include "Exceptions.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TextFile.h"

namespace {

QString TitleOf(TColumnEh* c) {
    QString caption = c->Title().Caption;
    if (caption.isEmpty() && c->Field()) caption = c->Field()->DisplayLabel();
    return caption;
}

// Cells as the grid shows them; tabs and line breaks inside a text would break the layout.
QString Clean(QString text) {
    text.replace('\t', ' ');
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return text;
}

}  // namespace

QString DBGridEhExportText(TDBGridEh* grid) {
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < grid->VisibleColumnCount(); ++c) cells << Clean(TitleOf(grid->VisibleColumn(c)));
    lines << cells.join('\t');
    TJvMemoryData* t = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (t && t->Active()) {
        for (int r = 0; r < t->RecordCount(); ++r) {
            cells.clear();
            for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
                TField* f = grid->VisibleColumn(c)->Field();
                cells << (f ? Clean(f->DisplayTextOf(t->StoredValue(r, f->Index()))) : QString());
            }
            lines << cells.join('\t');
        }
    }
    for (int row = 0; row < grid->FooterRowCount(); ++row) {
        cells.clear();
        for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
            TColumnEh* col = grid->VisibleColumn(c);
            cells << (row < col->FooterCount() ? Clean(col->Footers(row).Value) : QString());
        }
        lines << cells.join('\t');
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

namespace {

// The smallest spreadsheet file the spreadsheet programs read: one sheet of label and number cells
// (BIFF records, texts in Windows-1251).
class XlsWriter {
public:
    XlsWriter() { Record(0x0809, {0, 0x10, 0, 0}); }
    void Label(int row, int col, const QString& text) {
        const QByteArray bytes = cp1251::Encode(text).left(255);
        QByteArray r;
        Word(r, 0x0204);
        Word(r, 8 + bytes.size());
        Word(r, row);
        Word(r, col);
        Word(r, 0);
        Word(r, bytes.size());
        r += bytes;
        out_ += r;
    }
    void Number(int row, int col, double v) {
        QByteArray r;
        Word(r, 0x0203);
        Word(r, 14);
        Word(r, row);
        Word(r, col);
        Word(r, 0);
        r.append(reinterpret_cast<const char*>(&v), 8);  // little-endian hosts only, as the format
        out_ += r;
    }
    QByteArray Finish() {
        Record(0x000A, {});
        return out_;
    }

private:
    static void Word(QByteArray& b, int w) {
        b.append(char(w & 0xFF));
        b.append(char((w >> 8) & 0xFF));
    }
    void Record(int id, std::initializer_list<int> words) {
        Word(out_, id);
        Word(out_, static_cast<int>(words.size() * 2));
        for (int w : words) Word(out_, w);
    }
    QByteArray out_;
};

QByteArray XlsBytes(TDBGridEh* grid) {
    XlsWriter x;
    int row = 0;
    for (int c = 0; c < grid->VisibleColumnCount(); ++c) x.Label(row, c, TitleOf(grid->VisibleColumn(c)));
    ++row;
    TJvMemoryData* t = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (t && t->Active()) {
        for (int r = 0; r < t->RecordCount() && row < 65535; ++r, ++row) {
            for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
                TField* f = grid->VisibleColumn(c)->Field();
                if (!f) continue;
                const QVariant v = t->StoredValue(r, f->Index());
                if (!v.isValid()) continue;
                if (f->IsNumeric() && f->DisplayFormat().isEmpty())
                    x.Number(row, c, v.toDouble());
                else
                    x.Label(row, c, f->DisplayTextOf(v));
            }
        }
    }
    for (int fr = 0; fr < grid->FooterRowCount(); ++fr, ++row)
        for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
            TColumnEh* col = grid->VisibleColumn(c);
            if (fr < col->FooterCount() && !col->Footers(fr).Value.isEmpty())
                x.Label(row, c, col->Footers(fr).Value);
        }
    return x.Finish();
}

}  // namespace

void SaveDBGridEhToExportFile(TDBGridEhExportClass kind, TDBGridEh* grid, const QString& fileName, bool all) {
    Q_UNUSED(all);
    const QByteArray bytes =
        kind == TDBGridEhExportAsXLS ? XlsBytes(grid) : cp1251::Encode(DBGridEhExportText(grid));
    textfile::WriteBytes(fileName, bytes);
}

#include "DBGridEhExport.h"

#include <QFile>
#include <QStringList>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "Cp1251.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TextFile.h"
#include "WorkAside.h"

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

// The same for the characters of out from `from` on.
void CleanFrom(QString& out, qsizetype from) {
    const QChar* chars = out.constData();
    qsizetype i = from;
    while (i < out.size() && chars[i] != u'\t' && chars[i] != u'\r' && chars[i] != u'\n') ++i;
    if (i == out.size()) return;
    QChar* writable = out.data();
    for (; i < out.size(); ++i)
        if (writable[i] == u'\t' || writable[i] == u'\r' || writable[i] == u'\n') writable[i] = u' ';
}

// A shown column's cells as the grid shows them (TField::DisplayTextOf), numbers written straight
// into the export's text. It keeps a copy of the field's settings, so that it may write on another
// thread than the table's while the table goes on.
class tExportColumn {
public:
    explicit tExportColumn(TField* f) {
        if (!f) return;
        field_.emplace(*f);
        if (f->IsNumeric() && !f->DisplayFormat().isEmpty()) {
            kind_ = tKind::Formatted;
            number_ = std::make_unique<tFloatFormat>(f->DisplayFormat());
            // Only the pattern's literal texts may bring a tab or a line break into a number's text.
            const QString& format = f->DisplayFormat();
            breaks_ = format.contains(u'\t') || format.contains(u'\r') || format.contains(u'\n');
        } else if (f->DataType() == ftFloat) {
            kind_ = tKind::Float;
            number_ = std::make_unique<tFloatFormat>(QString());
        }
    }

    const TField* Field() const { return field_ ? &*field_ : nullptr; }

    void AppendCell(QString& out, const QVariant& v) const {
        if (!field_) return;
        if (kind_ == tKind::Float && v.isValid()) {
            // FloatToStr's text, a number's never holds a tab or a line break
            if (const double d = v.toDouble(); std::isfinite(d)) return number_->AppendTo(out, d);
        }
        const qsizetype from = out.size();
        if (kind_ == tKind::Formatted && v.isValid()) {
            number_->AppendTo(out, v.toDouble());
            if (!breaks_) return;
        } else {
            out += field_->DisplayTextOf(v);
        }
        CleanFrom(out, from);
    }

private:
    // Formatted: a number by the field's display format; Float: a float field's number without one
    // (FloatToStr's text, the empty pattern's of FormatFloat but for no number and the infinities).
    enum class tKind { Text, Formatted, Float };
    std::optional<TField> field_;
    tKind kind_ = tKind::Text;
    bool breaks_ = false;  // a formatted number's text may hold a tab or a line break
    std::unique_ptr<tFloatFormat> number_;
};

// A shown column's stored values copied from the table, eight bytes a value: a number (a double that
// is no NaN) in place, no value, or a mark with the index of any other value, kept apart. The values
// are held as the table holds its records (tRecordAllocator): a fresh large block is made present a
// huge page at a time, where memory touched for the first time is dear.
class tCellCopies {
public:
    void Reserve(int records) { bits_.reserve(size_t(records)); }
    void Add(QVariant&& v) {
        if (v.typeId() == QMetaType::Double) {
            if (const double d = v.toDouble(); !std::isnan(d)) {
                bits_.push_back(std::bit_cast<quint64>(d));
                return;
            }
        }
        if (!v.isValid()) {
            bits_.push_back(kEmpty);
            return;
        }
        bits_.push_back(kOther | quint64(others_.size()));
        others_.push_back(std::move(v));
    }
    QVariant Value(int record) const {
        const quint64 bits = bits_[size_t(record)];
        if (bits == kEmpty) return QVariant();
        if (bits >> 48 == kOther >> 48) return others_[size_t(bits & kIndex)];
        return QVariant(std::bit_cast<double>(bits));
    }

private:
    // NaN patterns, which no number kept in place has.
    static constexpr quint64 kEmpty = quint64(0xFFF9) << 48, kOther = quint64(0xFFFA) << 48;
    static constexpr quint64 kIndex = (quint64(1) << 48) - 1;
    std::vector<quint64, tRecordAllocator<quint64>> bits_;
    std::vector<QVariant> others_;
};

// What the text export writes, copied from the grid at once: the titles' line, the shown columns
// with their records' values, the footer rows' lines. The text is then made from the copy alone,
// also on another thread, and holds the table as it stood when copied.
struct tGridTextCopy {
    QString titles;  // with its CR LF
    std::vector<tExportColumn> columns;
    std::vector<tCellCopies> cells;
    int records = 0;
    QString footers;  // every footer row's line with its CR LF
};

tGridTextCopy CopyForText(TDBGridEh* grid) {
    tGridTextCopy copy;
    const int columns = grid->VisibleColumnCount();
    for (int c = 0; c < columns; ++c) {
        if (c > 0) copy.titles += u'\t';
        copy.titles += Clean(TitleOf(grid->VisibleColumn(c)));
    }
    copy.titles += u"\r\n";
    TJvMemoryData* t = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    copy.records = t && t->Active() ? t->RecordCount() : 0;
    copy.columns.reserve(size_t(columns));
    copy.cells.resize(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        copy.columns.emplace_back(grid->VisibleColumn(c)->Field());
        const TField* f = copy.columns.back().Field();
        if (!f) continue;
        tCellCopies& cells = copy.cells[size_t(c)];
        cells.Reserve(copy.records);
        const int field = f->Index();
        for (int r = 0; r < copy.records; ++r) cells.Add(t->StoredValue(r, field));
    }
    for (int row = 0; row < grid->FooterRowCount(); ++row) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0) copy.footers += u'\t';
            TColumnEh* col = grid->VisibleColumn(c);
            if (row < col->FooterCount()) copy.footers += Clean(col->Footers(row).Value);
        }
        copy.footers += u"\r\n";
    }
    return copy;
}

// The export's text, handed to `piece` a part of about kPiece characters at a time, each part whole
// lines, with the records written so far and the records in all.
constexpr qsizetype kPiece = 1 << 16;

template <class Piece>
void WriteExportText(const tGridTextCopy& copy, Piece piece) {
    QString text;
    text.reserve(kPiece + kPiece / 4);
    text += copy.titles;
    const int columns = int(copy.columns.size());
    const int records = copy.records;
    for (int r = 0; r < records; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0) text += u'\t';
            const tExportColumn& column = copy.columns[size_t(c)];
            if (column.Field()) column.AppendCell(text, copy.cells[size_t(c)].Value(r));
        }
        text += u"\r\n";
        if (text.size() >= kPiece) {
            piece(text, r + 1, records);
            text.resize(0);  // its memory kept for the next part
        }
    }
    text += copy.footers;
    piece(text, records, records);
}

// The export's bytes in Windows-1251, made a part at a time; the bytes' room set once, from the first
// part, for the records still to come, so a large table's bytes are mostly not copied as they grow.
QByteArray ExportTextBytes(const tGridTextCopy& copy) {
    QByteArray bytes;
    bool sized = false;
    WriteExportText(copy, [&bytes, &sized](const QString& text, int done, int records) {
        bytes += cp1251::Encode(text);
        if (!sized && done > 0 && done < records) {
            sized = true;
            const double perRecord = double(bytes.size()) / done;
            bytes.reserve(qsizetype(double(bytes.size()) + perRecord * (records - done) * 1.05) + kPiece * 2);
        }
    });
    return bytes;
}

}  // namespace

QString DBGridEhExportText(TDBGridEh* grid) {
    QString all;
    WriteExportText(CopyForText(grid), [&all](const QString& text, int, int) { all += text; });
    return all;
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
    if (kind == TDBGridEhExportAsXLS) return textfile::WriteBytes(fileName, XlsBytes(grid));
    // The values are copied at once; their texts are made and written away from the window's thread,
    // whose events go on meanwhile (a table of a ten-minute run takes a second).
    const tGridTextCopy copy = CopyForText(grid);
    const QString file = fileName;
    RunWhileEventsTurn([&copy, &file] { textfile::WriteBytes(file, ExportTextBytes(copy)); });
}

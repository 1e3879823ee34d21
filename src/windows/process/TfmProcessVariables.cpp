// The variable lists of the processing window's formulas and the update of the answer checks; the
// editing of the two parameter lists, their exports, the clearing of the answers and the opening of
// an external file.
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "ActionList.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TextFile.h"
#include "TfmProcess.h"
#include "TfrProcessCheck.h"
#include "Utils.h"
#include "tDecimalPoint.h"
#include "tTableScope.h"

namespace {

// Entries of a parameter list.
QString ListVariables(const TValueListEditor* list, const QString& prefix) {
    QString text;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QTableWidgetItem* value = list->item(r, 1);
        TfmProcess::AddVariable(text, prefix, TfmProcess::ListVariableName(list->Key(r)),
                                value ? value->text() : QString());
    }
    return text;
}

// The keys of a parameter list and of its cell editors go through the window's decimal point rule.
class tDecimalPointKeys : public QObject {
public:
    tDecimalPointKeys(TfmProcess* owner, TValueListEditor* list) : QObject(list), owner_(owner), list_(list) {
        list->installEventFilter(this);
        // A cell editor is made on the list's viewport.
        list->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && watched == list_->viewport()) {
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::KeyPress || forwarding_) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->text() != QLatin1String(".") && e->text() != QLatin1String(",")) return false;
        auto* editor = qobject_cast<QLineEdit*>(watched);
        const bool onValue = list_->currentColumn() == 1;
        const QString editorText = editor ? editor->text() : QString();
        QChar key = e->text().at(0);
        owner_->vleSourceKeyPress(list_, key, editor && onValue ? &editorText : nullptr);
        if (key.isNull()) return true;
        if (key == e->text().at(0)) return false;
        if (editor) {
            editor->insert(QString(key));
            return true;
        }
        // The list opens its editor with the key it gets.
        QKeyEvent replaced(QEvent::KeyPress, Qt::Key_Period, e->modifiers(), QString(key));
        forwarding_ = true;
        QApplication::sendEvent(watched, &replaced);
        forwarding_ = false;
        return true;
    }

private:
    TfmProcess* owner_;
    TValueListEditor* list_;
    bool forwarding_ = false;
};

const QString kExportTitle = QStringLiteral("Экспорт данных");

}  // namespace

std::function<bool(const QUrl&)> TfmProcess::OpenExternal = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

void TfmProcess::InstallParameterLists() {
    for (TValueListEditor* list : {vleSource, vleTemp}) {
        new tDecimalPointKeys(this, list);
        // Whatever changes a list (the user, a load, the row functions) ends what was taken from it.
        const QAbstractItemModel* m = list->model();
        const auto changed = [this, list] { ParameterListChanged(list); };
        connect(m, &QAbstractItemModel::dataChanged, this, changed);
        connect(m, &QAbstractItemModel::rowsInserted, this, changed);
        connect(m, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(m, &QAbstractItemModel::rowsMoved, this, changed);
        connect(m, &QAbstractItemModel::columnsInserted, this, changed);
        connect(m, &QAbstractItemModel::columnsRemoved, this, changed);
        connect(m, &QAbstractItemModel::columnsMoved, this, changed);
        connect(m, &QAbstractItemModel::layoutChanged, this, changed);
        connect(m, &QAbstractItemModel::modelReset, this, changed);
    }
    auto on = [this](QAction* a, std::function<void(QAction*)> run) {
        alMain->SetExecute(a, std::move(run));
        a->setEnabled(true);
    };
    on(acSourceExportText, [this](QAction*) { acSourceExportTextExecute(); });
    on(acSourceExportPicture, [this](QAction*) { acSourceExportPictureExecute(); });
    on(acTableRunExternal, [this](QAction* a) { acTableRunExternalExecute(a); });
}

void TfmProcess::vleSourceKeyPress(TValueListEditor* sender, QChar& key, const QString* editorText) {
    if (!sender || (key != u'.' && key != u',')) return;
    QString value;
    if (editorText) {
        value = *editorText;
    } else if (const QTableWidgetItem* item = sender->item(sender->currentRow(), 1)) {
        value = item->text();
    }
    // One decimal point, always '.', whatever the locale.
    key = value.contains(u'.') ? QChar() : QChar(u'.');
}

void TfmProcess::bbCheckClearClick() {
    if (MessageBox(LoadStr(6230), LoadStr(20003), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The table is not recomputed: columns an accepted answer released keep their values.
    for (int k = 0; k < pnCheck->Tag; ++k) {
        TfrProcessCheck* f = CheckFrame(k);
        f->setEnabled(true);
        f->edValue->clear();
        f->edChange();
    }
}

void TfmProcess::acSourceExportTextExecute() {
    QString fileName;
    if (!SaveFileDialog(fileName, kExportTitle, QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"),
                        QStringLiteral("txt")))
        return;
    QStringList lines;
    for (int r = 0; r < vleSource->rowCount(); ++r) {
        const QTableWidgetItem* value = vleSource->item(r, 1);
        lines.append(vleSource->Key(r) + u'=' + (value ? value->text() : QString()));
    }
    textfile::WriteLines(fileName, lines);
}

void TfmProcess::acSourceExportPictureExecute() {
    ExportControlPicture(pcProcess);
}

void TfmProcess::acTableRunExternalExecute(QObject* sender) {
    const auto* action = qobject_cast<const QAction*>(sender);
    if (!action || action->statusTip().trimmed().isEmpty()) return;
    // Only a file of the program folder is opened, and only by the desktop's handler of its kind,
    // never as a command.
    const QString path = InsideProgramFolder(action->statusTip());
    if (path.isEmpty()) throw Exception(OutsideProgramFolderText(action->statusTip()));
    if (OpenExternal) OpenExternal(QUrl::fromLocalFile(path));
}

QString TfmProcess::ListVariableName(const QString& key) {
    return key.section(u',', 0, 0);
}

void TfmProcess::AddVariable(QString& list, QStringView prefix, QStringView name, QStringView value) {
    // The list ends each entry with ';' and parts its name from its value with '='. A name holding
    // either would make or shadow other entries and no formula can refer to it: it is left out. A
    // value holding ';' would start entries of its own: it is no number, and the entry keeps its name
    // without a value.
    if (name.contains(u';') || name.contains(u'=')) return;
    if (value.contains(u';')) value = {};
    // One growth of the list (by its own growing rule) and a copy of each piece.
    const qsizetype at = list.size();
    list.resize(at + prefix.size() + name.size() + value.size() + 2);
    QChar* out = list.data() + at;
    out = std::copy(prefix.begin(), prefix.end(), out);
    out = std::copy(name.begin(), name.end(), out);
    *out++ = u'=';
    out = std::copy(value.begin(), value.end(), out);
    *out = u';';
}

void TfmProcess::AddRecordVariable(QString& list, const QString& name, int record, QStringView value) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, record + 1).ptr;
    QChar place[17] = {u'_'};
    qsizetype n = 1;
    for (const char* d = digits; d != end; ++d) place[n++] = QLatin1Char(*d);
    AddVariable(list, name, QStringView(place, n), value);
}

namespace {

inline bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The names a formula refers to (":NAME"), upper-cased as the evaluator reads them; only names short
// enough that a list entry can match them.
void AddFormulaNames(const QString& formula, std::vector<QByteArray>& names) {
    QByteArray text = cp1251::Encode(formula);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != ':') continue;
        qsizetype j = i + 1;
        while (j < text.size() && IsNameChar(text[j])) ++j;
        const qsizetype length = j - i - 1;
        if (length > 0 && length < qsizetype(sizeof tFormulaVariable::Name)) {
            QByteArray name = text.mid(i + 1, length);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
        i = j - 1;
    }
}

// Visits the footers of a table's grid that hold numbers (all but the fixed texts), field by field:
// visit(the field's index, the footer's, the footer), the fields' columns given by field.
template <typename Visit>
void VisitNumberFooters(const std::vector<TColumnEh*>& columns, Visit&& visit) {
    for (size_t i = 0; i < columns.size(); ++i) {
        TColumnEh* c = columns[i];
        if (!c) continue;
        for (int j = 0; j < c->FooterCount(); ++j)
            if (const TColumnFooterEh& footer = c->Footers(j); footer.FieldName != QLatin1String("TEXT"))
                visit(int(i), j, footer);
    }
}

// The entry of a footer's number, "TABLE_FIELD<i>_FOOTER<j>" as the list reads its name, with a
// value: false when the name is too long to take one.
bool FooterEntry(int i, int j, tFormulaVariable& entry) {
    char* const name = entry.Name;
    char* const end = name + sizeof entry.Name - 1;
    char* out = name;
    const auto put = [&out, end](std::string_view piece) {
        if (end - out < std::ptrdiff_t(piece.size())) return false;
        out = std::copy(piece.begin(), piece.end(), out);
        return true;
    };
    const auto number = [&out, end](int n) {
        const std::to_chars_result r = std::to_chars(out, end, n);
        out = r.ptr;
        return r.ec == std::errc();
    };
    if (!(put("TABLE_FIELD") && number(i) && put("_FOOTER") && number(j))) return false;
    *out = '\0';
    entry.Length = int(out - name);
    entry.Value = 0;
    entry.HasValue = true;
    return true;
}

}  // namespace

void TfmProcess::AddCheckedRecordVariables(QString& list, TJvMemoryData* data, bool skipFormulaFields) const {
    std::vector<QByteArray> names;
    for (int k = 0; k < pnCheck->Tag; ++k)
        if (const TfrProcessCheck* f = CheckFrame(k); !f->IsRight()) AddFormulaNames(f->Func, names);
    const int records = data->RecordCount();
    if (names.empty() || records == 0) return;
    // How each numeric field's entries are named. A field's entry is "<field name>_<record>=<value>;",
    // and the list reads a name as far as its letters, digits and '_' go: when the field name's last
    // piece (after its last ';', leading blanks left out) is all such characters, the record's number
    // is part of the name and a name stands for one record; otherwise the name is the same in every
    // record. Pieces before a ';' of the name make entries of their own, the same in every record.
    struct tShape {
        const TField* Field;
        QByteArray Stem;  // upper-cased last piece and '_', when the record's number is part of the name
        bool Numbered;
        bool Pieces;  // the name holds ';'
    };
    std::vector<tShape> shapes;
    for (int i = 0; i < data->FieldCount(); ++i) {
        const TField* f = data->Fields(i);
        if (!f->IsNumeric() || (skipFormulaFields && f->FieldName().contains(u':'))) continue;
        const QByteArray encoded = cp1251::Encode(f->FieldName());
        const qsizetype semicolon = encoded.lastIndexOf(';');
        QByteArray last = encoded.mid(semicolon + 1);
        qsizetype blanks = 0;
        while (blanks < last.size() && (last[blanks] == ' ' || last[blanks] == '\t' || last[blanks] == '\n'))
            ++blanks;
        last = last.mid(blanks);
        const bool numbered = std::all_of(last.begin(), last.end(), IsNameChar);
        if (numbered) {
            for (char& c : last)
                if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            last += '_';
        }
        shapes.push_back({f, numbered ? last : QByteArray(), numbered, semicolon >= 0});
    }
    // The value of the first entry named name in a record's entries of one field, as the list reads it.
    auto entryAt = [this](const tShape& shape, int record, const QByteArray& name, bool& named) {
        QString text;
        AddRecordVariable(text, shape.Field->FieldName(), record, ValueTextAt(shape.Field, record));
        const auto parsed = ParseFormulaVariables(cp1251::Encode(text).constData());
        for (const tFormulaVariable* v = parsed.get(); v->Length != 0; ++v)
            if (v->Length == name.size() && std::memcmp(v->Name, name.constData(), size_t(v->Length)) == 0) {
                named = true;
                if (v->HasValue) return std::optional<double>(v->Value);
            }
        return std::optional<double>();
    };
    for (const QByteArray& name : names) {
        // The first entry of the name with a value, record by record and field by field within a record.
        int bestRecord = records;
        double value = 0;
        for (const tShape& shape : shapes) {
            bool named = false;
            if (shape.Numbered) {
                // The pieces before a ';' in the first record, then the one record the name stands for.
                std::vector<int> candidates;
                if (shape.Pieces) candidates.push_back(0);
                if (name.startsWith(shape.Stem) && name.size() > shape.Stem.size() &&
                    name.size() - shape.Stem.size() <= 9 && name[shape.Stem.size()] != '0') {
                    int number = 0;
                    bool digits = true;
                    for (qsizetype c = shape.Stem.size(); c < name.size() && digits; ++c) {
                        digits = name[c] >= '0' && name[c] <= '9';
                        number = number * 10 + (name[c] - '0');
                    }
                    if (digits && number <= records) candidates.push_back(number - 1);
                }
                for (int r : candidates) {
                    if (r >= bestRecord) break;
                    if (const auto v = entryAt(shape, r, name, named)) {
                        bestRecord = r;
                        value = *v;
                        break;
                    }
                }
            } else {
                // The same names in every record: the records are read until one gives a value, when
                // its first record has an entry of the name at all.
                for (int r = 0; r < bestRecord; ++r) {
                    if (const auto v = entryAt(shape, r, name, named)) {
                        bestRecord = r;
                        value = *v;
                        break;
                    }
                    if (!named) break;
                }
            }
        }
        if (bestRecord == records) continue;
        // The number written so that the list reads it back the same, infinities included.
        const QString number = std::isinf(value) ? QString::fromLatin1(value > 0 ? "1E999" : "-1E999")
                               : value == 0 && std::signbit(value) ? QStringLiteral("-0")
                                                                   : QString::number(value, 'g', 17);
        AddVariable(list, {}, QString::fromLatin1(name), number);
    }
}

QString TfmProcess::GetSourceVariables() const {
    if (!TabVisible(tsSourceData)) return QString();
    const QString prefix = QStringLiteral("Source_");
    if (!sourceText_.Valid || sourceText_.Prefix != prefix)
        sourceText_ = {prefix, ListVariables(vleSource, prefix), true};
    return sourceText_.Text;
}

QString TfmProcess::GetTempVariables() const {
    // The experiment numbered 8 names its intermediate values without the prefix.
    const QString prefix = Experiment.ID == 8 ? QString() : QStringLiteral("Temp_");
    if (!tempRowsShown_) {
        if (!tempText_.Valid || tempText_.Prefix != prefix)
            tempText_ = {prefix, ListVariables(vleTemp, prefix), true};
        return tempText_.Text;
    }
    // The list shows the row functions' rows: they are read from there.
    qsizetype size = 0;
    for (size_t k = 0; k < tempRows_.size(); ++k)
        size += prefix.size() + tempRows_[k].Name.size() + TempRowText(k).size() + 2;
    QString text;
    text.reserve(size);
    for (const tTempRow& row : tempRows_) AddVariable(text, prefix, row.Name, row.Value);
    return text;
}

bool TfmProcess::GetTempEntries(std::vector<tFormulaVariable>& list) const {
    if (!tempRowsShown_) return false;
    const QString prefix = Experiment.ID == 8 ? QString() : QStringLiteral("Temp_");
    for (const tTempRow& row : tempRows_) {
        if (row.Entries < 0 || row.EntryPrefix != prefix) {
            // The entry's name as the list reads it, and whether it can hold a value at all.
            row.Entry = NamedEntry(prefix, row.Name);
            row.Entries = row.Entry.Length == 0 ? 0 : row.Entry.HasValue ? 1 : 2;
            row.EntryPrefix = prefix;
            row.ValueRead = false;
        }
        if (row.Entries == 0) continue;
        if (!row.ValueRead) {
            row.Entry.Value = 0;
            row.Entry.HasValue =
                row.Entries == 1 &&
                (row.TextDue ? StoredNumber(row.Type, row.Format, row.Stored, row.Entry.Value)
                             : ListValueNumber(row.Value, row.Entry.Value));
            if (!row.Entry.HasValue) row.Entry.Value = 0;
            row.ValueRead = true;
        }
        list.push_back(row.Entry);
    }
    return true;
}

tFormulaVariable TfmProcess::NamedEntry(QStringView prefix, QStringView name) {
    QString text;
    AddVariable(text, prefix, name, u"0");
    return ParseFormulaVariables(cp1251::Encode(text).constData())[0];
}

bool TfmProcess::ReadBaseEntries(tBaseEntries& base) const {
    QString source = GetSourceVariables(), stat = GetStatFooterVariables();
    QString temp = tempRowsShown_ ? QString() : GetTempVariables();
    if (base.Read && source == base.Source && stat == base.Stat && temp == base.Temp) return false;
    const auto parsed = ParseFormulaVariables(cp1251::Encode(source + stat + temp).constData());
    base.Entries.clear();
    for (size_t k = 0; parsed[k].Length != 0; ++k) base.Entries.push_back(parsed[k]);
    base.Source = std::move(source);
    base.Stat = std::move(stat);
    base.Temp = std::move(temp);
    base.Read = true;
    return true;
}

bool TfmProcess::ListValueNumber(QStringView value, double& number) {
    // A value holding ';' would start entries of its own: the entry has none.
    if (value.contains(u';')) return false;
    // The list is read as single-byte text: a character past ASCII is no part of a number and ends it.
    char text[64];
    qsizetype n = 0;
    for (; n < value.size() && n < qsizetype(sizeof text) - 1; ++n) {
        const char16_t c = value[n].unicode();
        if (c == 0 || c >= 0x80) break;
        text[n] = char(c);
    }
    if (n < value.size() && n == qsizetype(sizeof text) - 1)
        return FormulaVariableValue(cp1251::Encode(value.toString()).constData(), number);
    text[n] = '\0';
    return FormulaVariableValue(text, number);
}

QString TfmProcess::GetStatFooterVariables() const {
    // Only a footer holding a number gives an entry: without one (a table with no records yet), the
    // fields' columns need not be looked up.
    bool numbers = false;
    for (int k = 0; k < dbgeStat->ColumnCount() && !numbers; ++k) {
        TColumnEh* c = dbgeStat->Columns(k);
        for (int j = 0; j < c->FooterCount() && !numbers; ++j) {
            double v = 0;
            const QString& value = c->Footers(j).Value;
            numbers = !value.isEmpty() && TryStrToFloatAnySep(value, &v);
        }
    }
    if (!numbers) return QString();
    const tDecimalPoint point;
    QString text;
    for (int i = 0; i < jvmdStat->FieldCount(); ++i) {
        TColumnEh* c = dbgeStat->ColumnByFieldName(jvmdStat->Fields(i)->FieldName());
        if (!c) continue;
        for (int j = 0; j < c->FooterCount(); ++j) {
            const TColumnFooterEh& footer = c->Footers(j);
            double v = 0;
            if (!TryStrToFloatAnySep(footer.Value, &v)) continue;
            text += QStringLiteral("Stat_Field%1_Footer%2=").arg(i).arg(j) +
                    FormatFloat(footer.DisplayFormat, v) + u';';
        }
    }
    return text;
}

const std::vector<TColumnEh*>& TfmProcess::FieldColumns(const TDBGridEh* grid,
                                                        const TJvMemoryData* data) const {
    tFieldColumns& kept = fieldColumns_[grid];
    const int fields = data->FieldCount();
    const int count = grid->ColumnCount();
    bool same = kept.FieldNames.size() == size_t(fields) && kept.Shown.size() == size_t(count);
    for (int i = 0; same && i < fields; ++i)
        same = SameText(kept.FieldNames[size_t(i)], data->Fields(i)->FieldName());
    for (int k = 0; same && k < count; ++k) {
        const TColumnEh* c = grid->Columns(k);
        same = c == kept.Shown[size_t(k)] && SameText(kept.ColumnNames[size_t(k)], c->FieldName());
    }
    if (same) return kept.Columns;
    kept.FieldNames.clear();
    kept.Shown.clear();
    kept.ColumnNames.clear();
    kept.Columns.clear();
    for (int i = 0; i < fields; ++i) {
        kept.FieldNames.push_back(data->Fields(i)->FieldName());
        kept.Columns.push_back(grid->ColumnByFieldName(kept.FieldNames.back()));
    }
    for (int k = 0; k < count; ++k) {
        kept.Shown.push_back(grid->Columns(k));
        kept.ColumnNames.push_back(kept.Shown.back()->FieldName());
    }
    return kept.Columns;
}

QString TfmProcess::GetTableFooterVariables() const {
    const tDecimalPoint point;
    const QChar separator = DecimalSeparator();
    // "Table_Field<i>_Footer<j>=<text with the decimal separator>;", each piece written in place into
    // one growing list.
    QString text;
    auto addNumber = [&text](int n) {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text += QLatin1StringView(digits, end - digits);
    };
    VisitNumberFooters(FieldColumns(dbgeTable, jvmdTable), [&](int i, int j, const TColumnFooterEh& footer) {
        if (text.isEmpty()) text.reserve(256);
        text += QLatin1StringView("Table_Field");
        addNumber(i);
        text += QLatin1StringView("_Footer");
        addNumber(j);
        text += u'=';
        const qsizetype at = text.size();
        text += footer.Value;
        if (separator == u'.' || separator == u',') {
            const QChar other = separator == u'.' ? u',' : u'.';
            QChar* c0 = text.data();
            for (qsizetype k = at; k < text.size(); ++k)
                if (c0[k] == other) c0[k] = separator;
        }
        text += u';';
    });
    return text;
}

QString TfmProcess::BaseVariables() const {
    return GetSourceVariables() + GetStatFooterVariables() + GetTempVariables();
}

QString TfmProcess::ValueTextAt(const TField* field, int record) const {
    const QVariant v = field->DataSet()->StoredValue(record, field->Index());
    if (!field->DisplayFormat().isEmpty()) {
        double x = 0;
        if (v.isValid() && field->DataType() == ftString)
            TryStrToFloat(v.toString(), &x);
        else
            x = v.toDouble();
        return FormatFloat(field->DisplayFormat(), x);
    }
    return field->TextOf(v);
}

QString TfmProcess::GetFieldValueText(const TField* field) const {
    TJvMemoryData* t = field->DataSet();
    const int record = t->State() == dsInsert ? t->RecordCount() : t->CurrentIndex();
    return ValueTextAt(field, record);
}

std::vector<std::pair<TfrProcessCheck*, TfmProcess::tCheckAnswer*>> TfmProcess::OpenChecks() {
    std::vector<std::pair<TfrProcessCheck*, tCheckAnswer*>> checks;
    if (checkAnswers_.size() < size_t(std::max(pnCheck->Tag, 0))) checkAnswers_.resize(size_t(pnCheck->Tag));
    for (int k = 0; k < pnCheck->Tag; ++k) {
        TfrProcessCheck* f = CheckFrame(k);
        if (f->IsRight()) continue;
        tCheckAnswer& answer = checkAnswers_[size_t(k)];
        if (!answer.Made || answer.Func != f->Func) {
            answer = tCheckAnswer();
            answer.Made = true;
            ++checkAnswersMade_;
            answer.Func = f->Func;
            answer.Formula = cp1251::Encode(f->Func);
            AddFormulaNames(f->Func, answer.Names);
        }
        checks.emplace_back(f, &answer);
    }
    return checks;
}

void TfmProcess::UpdateAnswerChecks(const QString& variables) {
    if (pnCheck->isHidden()) return;
    const auto checks = OpenChecks();
    if (checks.empty()) return;
    // One reading of the list serves every check.
    AnswerChecks(checks, ParseFormulaVariables(cp1251::Encode(variables).constData()).get());
}

void TfmProcess::UpdateTableChecks(TJvMemoryData* data) {
    if (pnCheck->isHidden()) return;
    const auto checks = OpenChecks();
    if (checks.empty()) return;
    // The names the formulas refer to: an entry of another name is never read, and is left out. They
    // are gathered again when another check opens or closes or a formula's answer is made anew.
    tCheckNames& kept = checkNames_;
    bool same = kept.Made == checkAnswersMade_ && kept.Checks.size() == checks.size();
    for (size_t k = 0; same && k < checks.size(); ++k)
        same = kept.Checks[k] == size_t(checks[k].second - checkAnswers_.data());
    if (!same) {
        kept.Made = checkAnswersMade_;
        kept.Checks.clear();
        kept.Names.clear();
        for (const auto& check : checks) {
            kept.Checks.push_back(size_t(check.second - checkAnswers_.data()));
            for (const QByteArray& name : check.second->Names)
                if (std::find(kept.Names.begin(), kept.Names.end(), name) == kept.Names.end())
                    kept.Names.push_back(name);
        }
    }
    const std::vector<QByteArray>& names = kept.Names;
    const auto read = [&names](const tFormulaVariable& entry) {
        if (!entry.HasValue) return false;
        for (const QByteArray& name : names)
            if (name.size() == entry.Length &&
                std::memcmp(name.constData(), entry.Name, size_t(entry.Length)) == 0)
                return true;
        return false;
    };
    const auto addParsed = [&read](std::vector<tFormulaVariable>& list, const QString& text) {
        const auto parsed = ParseFormulaVariables(cp1251::Encode(text).constData());
        for (const tFormulaVariable* v = parsed.get(); v->Length != 0; ++v)
            if (read(*v)) list.push_back(*v);
    };
    // As many entries as last time, in one piece.
    std::vector<tFormulaVariable> list;
    list.reserve(checkListSize_);
    {
        // (the values read, nothing written: the views hear nothing of it)
        const tTableScope::ReadingOff off(data);
        const tDecimalPoint point;
        // The window's variables.
        ReadBaseEntries(checkBase_);
        for (const tFormulaVariable& v : checkBase_.Entries)
            if (read(v)) list.push_back(v);
        const size_t temp = list.size();
        GetTempEntries(list);
        list.erase(std::remove_if(list.begin() + std::ptrdiff_t(temp), list.end(),
                                  [&read](const tFormulaVariable& v) { return !read(v); }),
                   list.end());
        // The current record's numeric values, fields holding ':' left out, each read as its text
        // (ValueTextAt) would be.
        const int record = data->State() == dsInsert ? data->RecordCount() : data->CurrentIndex();
        if (checkFields_.size() > size_t(data->FieldCount())) checkFields_.resize(size_t(data->FieldCount()));
        for (int i = 0; i < data->FieldCount(); ++i) {
            const TField* f = data->Fields(i);
            if (!f->IsNumeric()) continue;
            if (checkFields_.size() <= size_t(i)) checkFields_.resize(size_t(i) + 1);
            tCheckField& field = checkFields_[size_t(i)];
            if (field.Name != f->FieldName()) {
                field.Name = f->FieldName();
                field.Colon = field.Name.contains(u':');
                field.Entry = field.Colon ? tFormulaVariable{} : NamedEntry({}, field.Name);
            }
            if (field.Colon || !read(field.Entry)) continue;
            tFormulaVariable entry = field.Entry;
            if (StoredNumber(f->DataType(), f->DisplayFormat(), data->StoredValue(record, i), entry.Value))
                list.push_back(entry);
        }
        if (data->Tag() > 1 && tsTable->Tag == TABLE_MODE_EDIT) {
            QString text;
            AddCheckedRecordVariables(text, data, true);
            addParsed(list, text);
        }
        // The footers (GetTableFooterVariables): "Table_Field<i>_Footer<j>=<text with '.'>;". A footer
        // whose text stayed gives the number it gave.
        size_t visited = 0;
        VisitNumberFooters(FieldColumns(dbgeTable, jvmdTable), [&](int i, int j,
                                                                   const TColumnFooterEh& footer) {
            const auto dotted = [&footer] {
                QString value = footer.Value;
                return value.replace(u',', u'.');
            };
            if (checkFooters_.size() <= visited) checkFooters_.resize(visited + 1);
            tCheckFooter& kept = checkFooters_[visited++];
            if (kept.Field != i || kept.Footer != j) {
                kept = tCheckFooter();
                kept.Field = i;
                kept.Footer = j;
                kept.Named = FooterEntry(i, j, kept.Entry);
            }
            if (!kept.Read || kept.Text != footer.Value) {
                kept.Text = footer.Value;
                kept.Read = true;
                kept.Pieces = kept.Text.contains(u';');
                kept.Has = !kept.Pieces && kept.Named && ListValueNumber(dotted(), kept.Entry.Value);
            }
            if (kept.Pieces) {
                // The value's pieces after a ';' make entries of their own.
                addParsed(list, QStringLiteral("Table_Field%1_Footer%2=").arg(i).arg(j) + dotted() + u';');
            } else if (kept.Has && read(kept.Entry)) {
                list.push_back(kept.Entry);
            }
        });
    }
    list.push_back(tFormulaVariable{});
    checkListSize_ = list.size();
    AnswerChecks(checks, list.data());
}

void TfmProcess::AnswerChecks(const std::vector<std::pair<TfrProcessCheck*, tCheckAnswer*>>& checks,
                              const tFormulaVariable* list) {
    std::vector<std::pair<TfrProcessCheck*, double>> expected;
    expected.reserve(checks.size());
    QChar separator;
    {
        const tDecimalPoint point;
        separator = DecimalSeparator();
        std::vector<std::pair<bool, uint64_t>> read;
        size_t names = 0;
        for (const auto& check : checks) names = std::max(names, check.second->Names.size());
        read.reserve(names);
        for (const auto& [f, a] : checks) {
            tCheckAnswer& answer = *a;
            // What each name reads, as the evaluator finds it.
            read.clear();
            for (const QByteArray& name : answer.Names) {
                const tFormulaVariable* v = FindFormulaVariable(list, name.constData(), int(name.size()));
                read.emplace_back(v != nullptr, v ? std::bit_cast<uint64_t>(v->Value) : 0);
            }
            if (!answer.Done || answer.Read != read || answer.Separator != separator) {
                // The evaluator upper-cases the text in place, which leaves it the same for the next time.
                double value = 0;
                answer.Error = EvaluateFormula(answer.Formula.data(), list, value);
                answer.Bits = std::bit_cast<uint64_t>(value);
                answer.Read = read;
                answer.Separator = separator;
                answer.Done = true;
            }
            if (answer.Error != 0) continue;
            expected.emplace_back(f, std::bit_cast<double>(answer.Bits));
        }
    }
    // Setting the value re-colours the frame, and an accepted answer recomputes the table: both with
    // the user's own separator again. The value's text (made with the separator of the evaluation) is
    // made when the frame or a reader needs it: while no answer is typed, the colour needs none.
    for (auto& [frame, value] : expected)
        if (!frame->IsRight()) frame->edCheck->SetNumber(value, separator);
}

#include "TJvMemoryData.h"

#include <algorithm>

#include "Exceptions.h"
#include "StringTable.h"
#include "TJvDataSource.h"

TJvMemoryData::TJvMemoryData(QObject* owner) : QObject(owner) {}

TJvMemoryData::~TJvMemoryData() {
    for (auto s : QList(sources_))
        if (s) s->SetDataSet(nullptr);
}

void TJvMemoryData::ClearFieldDefs() {
    if (Active()) throw Exception(QStringLiteral("Cannot perform this operation on an open dataset"));
    fields_.clear();
    emit structureChanged();
}

void TJvMemoryData::AddFieldDef(const QString& name, TFieldType type, int size) {
    if (Active()) throw Exception(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (name.trimmed().isEmpty()) throw Exception(QStringLiteral("Field name missing"));
    if (FindField(name)) throw Exception(QStringLiteral("Duplicate field name '%1'").arg(name));
    if (type == ftUnknown) throw Exception(QStringLiteral("Field '%1' is of an unknown type").arg(name));
    if (type == ftString && size <= 0) size = 20;
    fields_.push_back(std::make_unique<TField>(this, name, type, size, FieldCount()));
    emit structureChanged();
}

void TJvMemoryData::Open() {
    if (Active()) return;
    records_.clear();
    current_ = -1;
    auto_inc_ = 0;
    state_ = dsBrowse;
    bof_ = eof_ = true;
    emit structureChanged();
    NotifyState();
    NotifyChanged();
}

void TJvMemoryData::Close() {
    if (!Active()) return;
    records_.clear();
    current_ = -1;
    state_ = dsInactive;
    bof_ = eof_ = true;
    emit structureChanged();
    NotifyState();
    NotifyChanged();
}

TField* TJvMemoryData::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fields_[index].get();
}

TField* TJvMemoryData::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField* TJvMemoryData::FieldByName(const QString& name) const {
    if (TField* f = FindField(name)) return f;
    throw Exception(LoadStrFmt(65525, {name}));
}

void TJvMemoryData::CheckActive() const {
    if (!Active()) throw Exception(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

int TJvMemoryData::RecNo() const {
    if (state_ == dsInsert) return RecordCount() + 1;
    return current_ + 1;
}

void TJvMemoryData::CheckBrowseMode() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Post();
}

void TJvMemoryData::MoveTo(int index) {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    const int n = RecordCount();
    if (n == 0) {
        bof_ = eof_ = true;
        return;
    }
    const int target = std::clamp(index, 0, n - 1);
    const bool moved = target != current_;
    current_ = target;
    if (moved) NotifyScrolled();
}

void TJvMemoryData::First() {
    MoveTo(0);
    bof_ = true;
    eof_ = IsEmpty();
}

void TJvMemoryData::Last() {
    MoveTo(RecordCount() - 1);
    eof_ = true;
    bof_ = IsEmpty();
}

void TJvMemoryData::Next() {
    const bool atEnd = current_ >= RecordCount() - 1;
    MoveTo(current_ + 1);
    if (atEnd || IsEmpty()) {
        eof_ = true;
    } else {
        bof_ = eof_ = false;
    }
}

void TJvMemoryData::Prior() {
    const bool atStart = current_ <= 0;
    MoveTo(current_ - 1);
    if (atStart || IsEmpty()) {
        bof_ = true;
    } else {
        bof_ = eof_ = false;
    }
}

void TJvMemoryData::SetRecNo(int recNo) {
    if (recNo == RecNo() && state_ == dsBrowse) return;
    MoveTo(recNo - 1);
    bof_ = eof_ = IsEmpty();
}

void TJvMemoryData::Append() {
    CheckBrowseMode();
    if (BeforeInsert) BeforeInsert(this);  // may abort: nothing is appended
    if (BeforeScroll) BeforeScroll(this);
    buffer_ = Record{next_id_++, std::vector<QVariant>(fields_.size())};
    for (const auto& f : fields_)
        if (f->DataType() == ftAutoInc) buffer_.values[f->Index()] = ++auto_inc_;
    state_ = dsInsert;
    bof_ = eof_ = false;
    NotifyState();
    NotifyChanged();
    if (AfterInsert) AfterInsert(this);
}

void TJvMemoryData::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    if (IsEmpty()) {
        Append();
        return;
    }
    if (BeforeEdit) BeforeEdit(this);
    buffer_ = records_[current_];
    state_ = dsEdit;
    NotifyState();
}

void TJvMemoryData::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (BeforePost) BeforePost(this);  // an error here leaves the record in edit
    // The buffer is read again only after the next Append or Edit fills it.
    if (state_ == dsEdit) {
        records_[current_] = std::move(buffer_);
    } else {
        records_.push_back(std::move(buffer_));
        current_ = RecordCount() - 1;
    }
    state_ = dsBrowse;
    NotifyState();
    if (AfterPost) AfterPost(this);
    NotifyChanged();
}

void TJvMemoryData::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    state_ = dsBrowse;
    NotifyState();
    NotifyChanged();
}

void TJvMemoryData::Delete() {
    CheckActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (state_ == dsEdit) Cancel();
    if (IsEmpty()) throw Exception(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (BeforeDelete) BeforeDelete(this);  // the current record is the one that goes
    records_.erase(records_.begin() + current_);
    if (current_ >= RecordCount()) current_ = RecordCount() - 1;
    bof_ = eof_ = IsEmpty();
    if (AfterDelete) AfterDelete(this);
    NotifyChanged();
}

void TJvMemoryData::DisableControls() {
    ++disabled_;
}

void TJvMemoryData::EnableControls() {
    if (disabled_ == 0) return;
    if (--disabled_ == 0) NotifyChanged();
}

TBookmark TJvMemoryData::GetBookmark() const {
    if (current_ < 0 || current_ >= RecordCount()) return 0;
    return records_[current_].id;
}

void TJvMemoryData::GotoBookmark(TBookmark b) {
    // The bookmark of an empty table names no record: going there stays where the table is.
    if (b == 0) return;
    // Records are only ever appended with a new id or removed, so their ids ascend.
    const auto it = std::lower_bound(records_.begin(), records_.end(), b,
                                     [](const Record& r, TBookmark id) { return r.id < id; });
    if (it != records_.end() && it->id == b) {
        MoveTo(static_cast<int>(it - records_.begin()));
        bof_ = eof_ = false;
        return;
    }
    throw Exception(QStringLiteral("Record not found"));
}

QVariant TJvMemoryData::FieldValue(int field) const {
    if (drawing_ >= 0) return StoredValue(drawing_, field);
    if (state_ == dsEdit || state_ == dsInsert) return buffer_.values[field];
    if (current_ < 0 || current_ >= RecordCount()) return QVariant();
    return records_[current_].values[field];
}

void TJvMemoryData::SetFieldValue(int field, const QVariant& v) {
    if (state_ != dsEdit && state_ != dsInsert)
        throw Exception(QStringLiteral("Dataset not in edit or insert mode"));
    buffer_.values[field] = v;
    NotifyRecordChanged(fields_[field].get());
}

QVariant TJvMemoryData::StoredValue(int record, int field) const {
    if (state_ == dsEdit && record == current_) return buffer_.values[field];
    if (state_ == dsInsert && record == RecordCount()) return buffer_.values[field];
    if (record < 0 || record >= RecordCount() || field < 0 || field >= FieldCount()) return QVariant();
    return records_[record].values[field];
}

void TJvMemoryData::AddSource(TJvDataSource* s) {
    if (!sources_.contains(s)) sources_.append(s);
}

void TJvMemoryData::RemoveSource(TJvDataSource* s) {
    sources_.removeAll(s);
}

void TJvMemoryData::NotifyChanged() {
    if (ControlsDisabled()) return;
    for (auto s : QList(sources_))
        if (s) s->DataSetChanged();
}

void TJvMemoryData::NotifyScrolled() {
    if (ControlsDisabled()) return;
    for (auto s : QList(sources_))
        if (s) s->DataSetScrolled();
}

void TJvMemoryData::NotifyRecordChanged(TField* f) {
    if (ControlsDisabled()) return;
    for (auto s : QList(sources_))
        if (s) s->RecordChanged(f);
}

void TJvMemoryData::NotifyState() {
    // The grid hears of the state with the data-set-changed that enabling the controls raises.
    if (ControlsDisabled()) return;
    for (auto s : QList(sources_))
        if (s) s->StateChanged();
}

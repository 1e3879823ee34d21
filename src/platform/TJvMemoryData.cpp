#include "TJvMemoryData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>

#include "Exceptions.h"
#include "StringTable.h"
#include "TJvDataSource.h"

TJvMemoryData::TJvMemoryData(QObject* owner) : QObject(owner) {}

TJvMemoryData::~TJvMemoryData() {
    ForEachSource([](TJvDataSource* s) { s->SetDataSet(nullptr); });
}

void TJvMemoryData::ClearFieldDefs() {
    if (Active()) throw Exception(LoadStr(6170));
    fields_.clear();
    has_auto_inc_ = false;
    emit structureChanged();
}

void TJvMemoryData::AddFieldDef(const QString& name, TFieldType type, int size) {
    if (Active()) throw Exception(LoadStr(6170));
    if (name.trimmed().isEmpty()) throw Exception(LoadStr(6171));
    if (FindField(name)) throw Exception(LoadStr(6172).arg(name));
    if (type == ftUnknown) throw Exception(LoadStr(6173).arg(name));
    if (type == ftString && size <= 0) size = 20;
    fields_.push_back(std::make_unique<TField>(this, name, type, size, FieldCount()));
    has_auto_inc_ = has_auto_inc_ || type == ftAutoInc;
    emit structureChanged();
}

void TJvMemoryData::Open() {
    if (Active()) return;
    ids_.clear();
    values_.clear();
    texts_.Clear();
    reserved_ = 0;
    current_ = -1;
    auto_inc_ = 0;
    state_ = dsBrowse;
    bof_ = eof_ = true;
    ++writes_;
    emit structureChanged();
    NotifyState();
    NotifyChanged();
}

void TJvMemoryData::Close() {
    if (!Active()) return;
    ids_.clear();
    values_.clear();
    edited_.clear();
    texts_.Clear();
    reserved_ = 0;
    current_ = -1;
    state_ = dsInactive;
    bof_ = eof_ = true;
    ++writes_;
    emit structureChanged();
    NotifyState();
    NotifyChanged();
}

TField* TJvMemoryData::Fields(int index) const {
    if (index < 0 || index >= FieldCount()) throw EListError(LoadStr(6118).arg(index));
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

void TJvMemoryData::Reserve(int records) {
    const size_t n = size_t(std::max(records, 0));
    reserved_ = std::max(records, 0);
    ids_.reserve(n);
    // and the place of a record being appended
    values_.reserve((n + 1) * fields_.size());
}

// ---- Storage ------------------------------------------------------------------------------------

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// The smallest block mapped on its own: its one huge page takes a fault where its 4 KB pages took 128
// or more.
constexpr size_t kMappedBlock = kHugePage / 4;

size_t MappedBytes(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* AllocateRecordBlock(size_t bytes) {
    if (bytes < kMappedBlock) return ::operator new(bytes);
    const size_t size = MappedBytes(bytes);
    // Mapped with a huge page's room to spare, then cut to a range that starts on a huge page.
    void* mapped =
        ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(mapped);
    char* const aligned = reinterpret_cast<char*>((reinterpret_cast<quintptr>(start) + kHugePage - 1) &
                                                  ~quintptr(kHugePage - 1));
    if (aligned != start) ::munmap(start, size_t(aligned - start));
    if (const size_t tail = size_t(start + size + kHugePage - (aligned + size)))
        ::munmap(aligned + size, tail);
    ::madvise(aligned, size, MADV_HUGEPAGE);  // a hint: without huge pages the block works as well
    return aligned;
}

void FreeRecordBlock(void* block, size_t bytes) noexcept {
    if (bytes < kMappedBlock) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, MappedBytes(bytes));
}

// ---- Texts in blocks -----------------------------------------------------------------------------

namespace {

char16_t* CharactersOf(QArrayData* block) {
    using tBlock = QTypedArrayData<char16_t>;
    return tBlock::dataStart(block, alignof(tBlock::AlignmentDummy));
}

// An entry of a block of texts: the block's address (8 bytes), the text's length (4 bytes), its
// characters and a closing zero, as a text of its own ends in one (utf16() reads up to it); the next
// entry starts at the next multiple of 8 bytes.
constexpr size_t kEntryHeader = 12;
constexpr size_t kMinTextBlock = size_t(4) << 10, kMaxTextBlock = size_t(64) << 20;
// A longer text is a block of its own (SetFieldValue's way).
constexpr qsizetype kMaxEntryText = qsizetype(1) << 20;
constexpr size_t kMaxSpareTextBlocks = 4;

size_t EntryBytes(qsizetype characters) {
    return (kEntryHeader + size_t(characters + 1) * sizeof(char16_t) + 7) & ~size_t(7);
}

char* AlignedTo8(char* p) {
    return reinterpret_cast<char*>((reinterpret_cast<quintptr>(p) + 7) & ~quintptr(7));
}

}  // namespace

const void* TJvMemoryData::tTextBlocks::Store(QStringView text, size_t recordsToCome, size_t recordsSoFar) {
    const size_t need = EntryBytes(text.size());
    if (size_t(end_ - next_) < need) {
        // The entries' bytes a record took so far (this text's alone for the first record), for every
        // record still to come, an eighth to spare.
        const size_t perRecord = (bytes_ + need + recordsSoFar) / (recordsSoFar + 1);
        size_t bytes = perRecord * std::max<size_t>(recordsToCome, 1);
        bytes = std::max(std::clamp(bytes + bytes / 8, kMinTextBlock, kMaxTextBlock), need);
        // room to put the first entry on 8 bytes
        // A spare block of the table's earlier loads that holds the entry is taken first, the one
        // of the most room.
        auto spare = spares_.end();
        for (auto it = spares_.begin(); it != spares_.end(); ++it)
            if (size_t(it->d->alloc) * sizeof(char16_t) >= need + 8 &&
                (spare == spares_.end() || it->d->alloc > spare->d->alloc))
                spare = it;
        if (spare != spares_.end()) {
            blocks_.push_back(std::move(*spare));
            spares_.erase(spare);
            char16_t* const data = CharactersOf(blocks_.back().d);
            next_ = AlignedTo8(reinterpret_cast<char*>(data));
            end_ = reinterpret_cast<char*>(data + blocks_.back().d->alloc);
        } else {
            // A block of a huge page or more has a huge page's room to spare, and its entries start
            // on a huge page: the room before them is left unwritten and takes no memory, and every
            // page the entries fill can be a huge one.
            const size_t spare = bytes >= kHugePage ? kHugePage : 0;
            const auto [header, data] =
                QTypedArrayData<char16_t>::allocate(qsizetype((bytes + spare) / sizeof(char16_t) + 4));
            if (!header) throw std::bad_alloc();
            blocks_.emplace_back(header, data, 0);
            next_ = AlignedTo8(reinterpret_cast<char*>(data));
            end_ = reinterpret_cast<char*>(data + header->alloc);
            if (spare)
                next_ = reinterpret_cast<char*>((reinterpret_cast<quintptr>(next_) + kHugePage - 1) &
                                                ~quintptr(kHugePage - 1));
        }
        if (size_t(end_ - next_) >= kHugePage) {
            // a hint, as for the record blocks: the block's whole huge pages made present at once
            char* const first = reinterpret_cast<char*>((reinterpret_cast<quintptr>(next_) + kHugePage - 1) &
                                                        ~quintptr(kHugePage - 1));
            const size_t whole = size_t(end_ - first) / kHugePage * kHugePage;
            if (whole) ::madvise(first, whole, MADV_HUGEPAGE);
        }
    }
    char* const entry = next_;
    QArrayData* const block = blocks_.back().d;
    const qint32 length = qint32(text.size());
    std::memcpy(entry, &block, sizeof block);
    std::memcpy(entry + 8, &length, sizeof length);
    std::memcpy(entry + kEntryHeader, text.data(), size_t(length) * sizeof(char16_t));
    std::memset(entry + kEntryHeader + size_t(length) * sizeof(char16_t), 0, sizeof(char16_t));
    next_ += need;
    bytes_ += need;
    return entry;
}

void TJvMemoryData::tTextBlocks::Clear() {
    // A block a text read from the table still holds goes with the last such text.
    for (QString::DataPointer& block : blocks_)
        if (!block.isShared()) spares_.push_back(std::move(block));
    blocks_.clear();
    // the largest few
    std::sort(
        spares_.begin(), spares_.end(),
        [](const QString::DataPointer& a, const QString::DataPointer& b) { return a.d->alloc > b.d->alloc; });
    if (spares_.size() > kMaxSpareTextBlocks) spares_.resize(kMaxSpareTextBlocks);
    next_ = end_ = nullptr;
    bytes_ = 0;
}

// ---- Cells --------------------------------------------------------------------------------------

static_assert(sizeof(void*) == 8 && sizeof(double) == 8);

namespace {

using tTextData = QString::DataPointer;
using tTextBlock = QTypedArrayData<char16_t>;

// Heap addresses of the platforms the program runs on use 48 bits at most.
quint64 Marked(quint64 mark, const void* p, quint64 payload) {
    const quint64 bits = quint64(quintptr(p));
    if (bits & ~payload) qFatal("TJvMemoryData: a heap address beyond 48 bits");
    return mark << 48 | bits;
}

}  // namespace

quint64 TJvMemoryData::tCell::Box(QVariant* v) {
    return Marked(kBoxMark, v, kPayload);
}

bool TJvMemoryData::tCell::HoldsWholeBlock(const QString& text) {
    const tTextData& d = const_cast<QString&>(text).data_ptr();
    return d.d && d.ptr == CharactersOf(d.d) && d.d->alloc == d.size;
}

TJvMemoryData::tCell TJvMemoryData::tCell::Number(double value) noexcept {
    tCell c;
    std::memcpy(&c.bits_, &value, sizeof value);
    return c;
}

TJvMemoryData::tCell TJvMemoryData::tCell::InBlock(const void* entry) {
    tCell c;
    c.bits_ = Marked(kBlockTextMark, entry, kPayload);
    return c;
}

QString::DataPointer TJvMemoryData::tCell::BlockText() const {
    const char* const entry = reinterpret_cast<const char*>(quintptr(bits_ & kPayload));
    QArrayData* block;
    qint32 length;
    std::memcpy(&block, entry, sizeof block);
    std::memcpy(&length, entry + 8, sizeof length);
    return tTextData(static_cast<tTextBlock*>(block),
                     reinterpret_cast<char16_t*>(const_cast<char*>(entry + kEntryHeader)), length);
}

QString::DataPointer TJvMemoryData::tCell::Text() const {
    auto* block = reinterpret_cast<tTextBlock*>(quintptr(bits_ & kPayload));
    return tTextData(block, CharactersOf(block), block->alloc);
}

void TJvMemoryData::tCell::DropHeld() {
    switch (bits_ >> 48) {
        case kBoxMark:
            delete Boxed();
            break;
        case kTextMark: {
            tTextData owned = Text();  // its reference is the cell's: it goes with it
            break;
        }
        default:
            break;
    }
}

TJvMemoryData::tCell::tCell(QVariant&& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
            return;
        case QMetaType::Double: {
            const double d = *static_cast<const double*>(v.constData());
            if (std::isnan(d)) break;  // its own bits would read as a mark
            std::memcpy(&bits_, &d, sizeof d);
            return;
        }
        case QMetaType::Int:
            bits_ = kIntMark << 48 | quint32(*static_cast<const int*>(v.constData()));
            return;
        case QMetaType::QString: {
            QString* text = static_cast<QString*>(v.data());
            if (text->isNull()) {
                bits_ = kNullTextMark << 48;
                return;
            }
            if (!HoldsWholeBlock(*text)) break;
            // The cell takes the text's reference over.
            tTextData& d = text->data_ptr();
            bits_ = Marked(kTextMark, d.d, kPayload);
            d.d = nullptr;
            d.ptr = nullptr;
            d.size = 0;
            return;
        }
        default:
            break;
    }
    bits_ = Box(new QVariant(std::move(v)));
}

TJvMemoryData::tCell::tCell(const tCell& other)
    : bits_(other.IsBoxed() ? Box(new QVariant(*other.Boxed())) : other.bits_) {
    if (bits_ >> 48 == kTextMark) reinterpret_cast<QArrayData*>(quintptr(bits_ & kPayload))->ref();
}

TJvMemoryData::tCell& TJvMemoryData::tCell::operator=(const tCell& other) {
    if (this != &other) *this = tCell(other);
    return *this;
}

TJvMemoryData::tCell& TJvMemoryData::tCell::operator=(tCell&& other) noexcept {
    if (this != &other) {
        Drop();
        bits_ = other.bits_;
        other.bits_ = kEmpty;
    }
    return *this;
}

QVariant TJvMemoryData::tCell::Value() const {
    switch (bits_ >> 48) {
        case kEmptyMark:
            return QVariant();
        case kIntMark:
            return QVariant(int(quint32(bits_)));
        case kNullTextMark:
            return QVariant(QString());
        case kBoxMark:
            return *Boxed();
        case kTextMark: {
            tTextData d = Text();
            d.d->ref();
            return QVariant(QString(std::move(d)));
        }
        case kBlockTextMark: {
            tTextData d = BlockText();  // the text shares the table's block
            d.d->ref();
            return QVariant(QString(std::move(d)));
        }
        default: {
            double d;
            std::memcpy(&d, &bits_, sizeof d);
            return QVariant(d);
        }
    }
}

// ---- Records ------------------------------------------------------------------------------------

void TJvMemoryData::EraseValues(size_t record) {
    // A cell may be moved by its bytes (it owns what it points to, and nothing points to it): the
    // later records' values move down at once, where moving each in turn costs several times as much.
    const size_t n = fields_.size(), size = values_.size();
    tCell* first = values_.data() + record * n;
    std::destroy(first, first + n);
    std::memmove(static_cast<void*>(first), static_cast<const void*>(first + n),
                 (size - (record + 1) * n) * sizeof(tCell));
    // The last places hold the bytes of values now moved down: they become empty cells, to go.
    for (tCell* p = values_.data() + (size - n); p != values_.data() + size; ++p) new (p) tCell();
    values_.resize(size - n);
}

void TJvMemoryData::CheckActive() const {
    if (!Active()) throw Exception(LoadStr(6174));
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
    appended_id_ = next_id_++;
    values_.resize(values_.size() + fields_.size());
    state_ = dsInsert;
    if (has_auto_inc_) {
        tCell* values = Buffer();
        for (const auto& f : fields_)
            if (f->DataType() == ftAutoInc) values[f->Index()] = tCell(QVariant(++auto_inc_));
    }
    bof_ = eof_ = false;
    NotifyState();
    NotifyChanged(RecordCount(), RecordCount());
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
    const size_t n = fields_.size();
    const auto record = values_.begin() + std::ptrdiff_t(size_t(current_) * n);
    edited_.assign(record, record + std::ptrdiff_t(n));
    state_ = dsEdit;
    NotifyState();
}

void TJvMemoryData::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (BeforePost) BeforePost(this);  // an error here leaves the record in edit
    if (state_ == dsEdit) {
        // The edited copy is read again only after the next Edit fills it.
        std::move(edited_.begin(), edited_.end(),
                  values_.begin() + std::ptrdiff_t(size_t(current_) * fields_.size()));
    } else {
        // The record's values are in place already.
        ids_.push_back(appended_id_);
        current_ = RecordCount() - 1;
    }
    ++writes_;
    state_ = dsBrowse;
    NotifyState();
    if (AfterPost) AfterPost(this);
    NotifyChanged(current_, current_);
}

void TJvMemoryData::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    const int record = state_ == dsInsert ? RecordCount() : current_;
    if (state_ == dsInsert) values_.resize(ids_.size() * fields_.size());
    state_ = dsBrowse;
    NotifyState();
    NotifyChanged(record, record);
}

void TJvMemoryData::Delete() {
    CheckActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (state_ == dsEdit) Cancel();
    if (IsEmpty()) throw Exception(LoadStr(6175));
    if (BeforeDelete) BeforeDelete(this);  // the current record is the one that goes
    const int erased = current_;
    EraseValues(size_t(current_));
    ids_.erase(ids_.begin() + current_);
    if (current_ >= RecordCount()) current_ = RecordCount() - 1;
    bof_ = eof_ = IsEmpty();
    ++writes_;
    if (AfterDelete) AfterDelete(this);
    NotifyChanged(erased, INT_MAX);
}

void TJvMemoryData::DisableControls() {
    if (disabled_++ == 0) {
        held_current_ = current_;
        held_count_ = RecordCount();
        held_state_ = state_;
        held_state_change_ = false;
    }
}

void TJvMemoryData::EnableControlsAfterReading() {
    if (disabled_ == 1 && held_last_ < held_first_ && !held_state_change_ && state_ == held_state_ &&
        state_ == dsBrowse && current_ == held_current_ && RecordCount() == held_count_) {
        disabled_ = 0;
        return;
    }
    EnableControls();
}

void TJvMemoryData::EnableControls() {
    if (disabled_ == 0) return;
    if (--disabled_ == 0) {
        // The sources hear of the records written meanwhile, none when the table was only read.
        const int first = held_first_, last = held_last_;
        held_first_ = INT_MAX;
        held_last_ = -1;
        NotifyChanged(first, last);
    }
}

TBookmark TJvMemoryData::GetBookmark() const {
    if (current_ < 0 || current_ >= RecordCount()) return 0;
    return ids_[size_t(current_)];
}

TBookmark TJvMemoryData::BookmarkOf(int record) const {
    if (state_ == dsInsert && record == RecordCount()) return appended_id_;
    return record >= 0 && record < RecordCount() ? ids_[size_t(record)] : 0;
}

int TJvMemoryData::RecordOfBookmark(TBookmark b) const {
    if (b == 0) return -1;
    if (state_ == dsInsert && b == appended_id_) return RecordCount();
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), b);
    return it != ids_.end() && *it == b ? static_cast<int>(it - ids_.begin()) : -1;
}

void TJvMemoryData::GotoBookmark(TBookmark b) {
    // The bookmark of an empty table names no record: going there stays where the table is.
    if (b == 0) return;
    // Records are only ever appended with a new id or removed, so their ids ascend.
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), b);
    if (it != ids_.end() && *it == b) {
        MoveTo(static_cast<int>(it - ids_.begin()));
        bof_ = eof_ = false;
        return;
    }
    throw Exception(LoadStr(6176));
}

QVariant TJvMemoryData::FieldValue(int field) const {
    if (drawing_ >= 0) return StoredValue(drawing_, field);
    if (state_ == dsEdit || state_ == dsInsert) return Buffer()[field].Value();
    if (current_ < 0 || current_ >= RecordCount()) return QVariant();
    return values_[size_t(current_) * fields_.size() + size_t(field)].Value();
}

void TJvMemoryData::SetFieldValue(int field, const QVariant& v) {
    SetFieldValue(field, QVariant(v));
}

void TJvMemoryData::SetFieldValue(int field, QVariant&& v) {
    if (state_ != dsEdit && state_ != dsInsert) throw Exception(LoadStr(6177));
    Buffer()[field] = tCell(std::move(v));
    if (!ControlsDisabled()) NotifyRecordChanged(fields_[field].get());
}

void TJvMemoryData::SetFieldText(int field, QStringView text) {
    if (text.isEmpty() || text.size() > kMaxEntryText) {
        SetFieldValue(field, text.toString());
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) throw Exception(LoadStr(6177));
    const size_t soFar = ids_.size();
    const size_t toCome = size_t(reserved_) > soFar ? size_t(reserved_) - soFar : 1;
    Buffer()[field] = tCell::InBlock(texts_.Store(text, toCome, soFar));
    if (!ControlsDisabled()) NotifyRecordChanged(fields_[field].get());
}

void TJvMemoryData::SetFieldNumber(int field, double value) {
    if (std::isnan(value)) {
        SetFieldValue(field, QVariant(value));
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) throw Exception(LoadStr(6177));
    Buffer()[field] = tCell::Number(value);
    if (!ControlsDisabled()) NotifyRecordChanged(fields_[field].get());
}

const TJvMemoryData::tCell* TJvMemoryData::StoredCell(int record, int field) const {
    if (state_ == dsEdit && record == current_) return &edited_[size_t(field)];
    if (state_ == dsInsert && record == RecordCount()) return &Buffer()[field];
    if (record < 0 || record >= RecordCount() || field < 0 || field >= FieldCount()) return nullptr;
    return &values_[size_t(record) * fields_.size() + size_t(field)];
}

QVariant TJvMemoryData::StoredValue(int record, int field) const {
    const tCell* cell = StoredCell(record, field);
    return cell ? cell->Value() : QVariant();
}

std::optional<quint64> TJvMemoryData::StoredNumberBits(int record, int field) const {
    const tCell* cell = StoredCell(record, field);
    return cell ? cell->NumberBits() : std::nullopt;
}

std::optional<double> TJvMemoryData::StoredDouble(int record, int field) const {
    const tCell* cell = StoredCell(record, field);
    return cell ? cell->Double() : std::nullopt;
}

TJvMemoryData::tCell& TJvMemoryData::WritableStoredCell(int record, int field) {
    CheckActive();
    if (state_ != dsBrowse) throw Exception(LoadStr(6178));
    if (record < 0 || record >= RecordCount()) throw EListError(LoadStr(6118).arg(record));
    if (field < 0 || field >= FieldCount()) throw EListError(LoadStr(6118).arg(field));
    return values_[size_t(record) * fields_.size() + size_t(field)];
}

void TJvMemoryData::SetStoredValue(int record, int field, QVariant&& v) {
    WritableStoredCell(record, field) = tCell(std::move(v));
    ++writes_;
    NotifyChanged(record, record);
}

void TJvMemoryData::SetStoredNumber(int record, int field, double value) {
    if (std::isnan(value)) {
        SetStoredValue(record, field, QVariant(value));
        return;
    }
    WritableStoredCell(record, field) = tCell::Number(value);
    ++writes_;
    NotifyChanged(record, record);
}

void TJvMemoryData::AddSource(TJvDataSource* s) {
    if (!sources_.contains(s)) sources_.append(s);
}

void TJvMemoryData::RemoveSource(TJvDataSource* s) {
    sources_.removeAll(s);
}

void TJvMemoryData::NotifyChanged(int first, int last) {
    if (ControlsDisabled()) {
        held_first_ = std::min(held_first_, first);
        held_last_ = std::max(held_last_, last);
        return;
    }
    ForEachSource([first, last](TJvDataSource* s) { s->DataSetChanged(first, last); });
}

void TJvMemoryData::NotifyScrolled() {
    if (ControlsDisabled()) return;
    ForEachSource([](TJvDataSource* s) { s->DataSetScrolled(); });
}

void TJvMemoryData::NotifyRecordChanged(TField* f) {
    if (ControlsDisabled()) return;
    ForEachSource([f](TJvDataSource* s) { s->RecordChanged(f); });
}

void TJvMemoryData::NotifyState() {
    // The grid hears of the state with the data-set-changed that enabling the controls raises.
    if (ControlsDisabled()) {
        held_state_change_ = true;
        return;
    }
    ForEachSource([](TJvDataSource* s) { s->StateChanged(); });
}

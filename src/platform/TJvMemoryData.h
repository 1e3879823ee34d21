#pragma once
// The in-memory table the windows keep their data in: field definitions, records, a current record,
// append/edit/post/delete (each with its before and after events), bookmarks, and DisableControls,
// which holds back the data sources' events (and so the grid's refreshes) until the last
// EnableControls, which raises one data-set-changed.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TField.h"

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TJvMemoryData;
class TJvDataSource;

// The storage of a table's records and of what a window keeps by record (its footers' sums, its
// charts' points). A block of 512 KB or more is mapped on its own, in whole 2 MB pages, and offered
// huge pages: a fresh block is made present a 2 MB page at a time, where its first writes otherwise
// fault in every 4 KB page, which is most of what filling a million records costs.
void* AllocateRecordBlock(size_t bytes);
void FreeRecordBlock(void* block, size_t bytes) noexcept;
template <class T>
struct tRecordAllocator {
    using value_type = T;
    tRecordAllocator() = default;
    template <class U>
    tRecordAllocator(const tRecordAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateRecordBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreeRecordBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const tRecordAllocator<U>&) const {
        return true;
    }
};
using TDataSetNotifyEvent = std::function<void(TJvMemoryData* DataSet)>;
using TBookmark = qint64;  // a stable record id; 0 = none

class TJvMemoryData : public QObject {
    Q_OBJECT
public:
    explicit TJvMemoryData(QObject* owner);
    ~TJvMemoryData() override;

    void ClearFieldDefs();  // drops the fields too; the table must be closed
    void AddFieldDef(const QString& name, TFieldType type, int size = 0);

    void Open();
    void Close();  // drops every record; the fields stay
    bool Active() const { return state_ != dsInactive; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) const;
    TField* FieldByName(const QString& name) const;  // raises "Field '%s' not found"
    TField* FindField(const QString& name) const;    // nullptr when absent

    int RecordCount() const { return static_cast<int>(ids_.size()); }
    // Room for that many records, for a writer that knows how many it appends; the texts it stores
    // with SetFieldText go into blocks sized from the records still to come.
    void Reserve(int records);
    int RecNo() const;  // 1-based, 0 when empty
    void SetRecNo(int recNo);
    bool IsEmpty() const { return ids_.empty(); }
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    void First();
    void Last();
    void Next();
    void Prior();

    void Append();
    void Edit();
    void Post();
    void Delete();
    void Cancel();
    TDataSetState State() const { return state_; }

    void DisableControls();
    void EnableControls();
    // As EnableControls after a walk that only read: when nothing was written and no state changed
    // meanwhile, and the current record is the one the disabling found, the sources hear nothing.
    void EnableControlsAfterReading();
    bool ControlsDisabled() const { return disabled_ > 0; }

    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark b);  // 0 (none) does nothing
    void FreeBookmark(TBookmark) {}
    // The bookmark of a record without moving to it (the record being appended has its own; 0 for
    // none), and the record a bookmark names now (-1 when that record is gone).
    TBookmark BookmarkOf(int record) const;
    int RecordOfBookmark(TBookmark b) const;

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, BeforePost, AfterPost, BeforeDelete,
        AfterDelete, BeforeScroll, OnCalcFields;
    std::function<void(TJvMemoryData* DataSet, bool& Accept)> OnFilterRecord;  // kept, never raised

    // For the fields and the grid: the value in the current (or edited) record, and stored values
    // of any record without moving to it.
    QVariant FieldValue(int field) const;
    void SetFieldValue(int field, const QVariant& v);
    void SetFieldValue(int field, QVariant&& v);
    // The same as SetFieldValue(field, text.toString()) for a text that is not empty, the text held in
    // the table's own blocks of texts, many texts a block, where a text of its own is a block each: what
    // a load of many records with a text column stores.
    void SetFieldText(int field, QStringView text);
    // The same as SetFieldValue(field, value) for a double, without a QVariant between: what a load
    // stores for every number it reads.
    void SetFieldNumber(int field, double value);
    QVariant StoredValue(int record, int field) const;
    // The bits of a stored value held in place as a number: a double (no NaN), an int, or no value.
    // Two reads that give the same bits read the same value; any other value gives nothing.
    std::optional<quint64> StoredNumberBits(int record, int field) const;
    // A stored value held in place as a double, read without a QVariant between; nothing for any other
    // value.
    std::optional<double> StoredDouble(int record, int field) const;
    // Writes a value of a stored record in place, the table in browse mode, neither editing nor posting
    // the record (no handler runs): what a pass that computes a column of every record writes. The
    // data sources hear of the record as of a posted one (once the controls are enabled, in a batch).
    void SetStoredValue(int record, int field, QVariant&& v);
    void SetStoredNumber(int record, int field, double value);
    int CurrentIndex() const { return current_; }  // 0-based, -1 when none
    // Counts the writes into the stored records: a record posted or deleted (counted before the
    // after-post or after-delete handler runs), a value written in place, the table opened or closed.
    // A reader that knows every write between two counts knows what changed.
    quint64 Writes() const { return writes_; }
    // While the grid draws a row, the fields read that row, not the current record.
    void SetDrawingRecord(int record) { drawing_ = record; }

    // Data sources register themselves.
    void AddSource(TJvDataSource* s);
    void RemoveSource(TJvDataSource* s);

signals:
    void structureChanged();  // fields defined, table opened or closed

private:
    void CheckActive() const;
    void CheckBrowseMode();  // posts a pending edit
    void MoveTo(int index);  // BeforeScroll, move, scrolled
    // Records from `first` to `last` may hold other values, and records may have come or gone; the
    // whole table when not told. While the controls are disabled the records are held, and told when
    // they are enabled again.
    void NotifyChanged(int first = 0, int last = INT_MAX);
    void NotifyScrolled();
    void NotifyRecordChanged(TField* f);
    void NotifyState();
    // `tell` run for each source still there, over the sources as they stand now: one that a source's
    // handler adds or removes meanwhile changes the table's list, not this one (read only, the copy
    // shares the list's storage).
    template <class Tell>
    void ForEachSource(Tell tell) const {
        const QList<QPointer<TJvDataSource>> sources = sources_;
        for (const QPointer<TJvDataSource>& s : sources)
            if (s) tell(s.data());
    }
    void EraseValues(size_t record);  // the values of a record taken out

    // One stored value in eight bytes: a number (a double that is no NaN, an int) held in place, no
    // value, a null text, a text by its own characters' block, or any other value kept apart on the
    // heap. A table of a million records of several numeric fields holds its numbers at their own
    // size, where a value of its own took 32 bytes, and a text column its texts with no block beside
    // each. What a cell gives back is the value it was given, of the same type.
    class tCell {
    public:
        tCell() noexcept = default;
        explicit tCell(QVariant&& v);
        // A text in one of the table's blocks of texts (its entry, see tTextBlocks), which the cell does
        // not own: the blocks outlive every record.
        static tCell InBlock(const void* entry);
        // A double that is no NaN (a NaN is boxed, its bits would read as a mark).
        static tCell Number(double value) noexcept;
        tCell(const tCell& other);
        tCell(tCell&& other) noexcept : bits_(other.bits_) { other.bits_ = kEmpty; }
        tCell& operator=(const tCell& other);
        tCell& operator=(tCell&& other) noexcept;
        ~tCell() { Drop(); }
        QVariant Value() const;
        // The bits of a double, an int or no value (held in place, no pointer); nothing otherwise.
        std::optional<quint64> NumberBits() const {
            const quint64 mark = bits_ >> 48;
            if (mark == kEmptyMark || mark == kIntMark || mark < kEmptyMark) return bits_;
            return std::nullopt;
        }
        std::optional<double> Double() const {
            if (bits_ >> 48 < kEmptyMark) return std::bit_cast<double>(bits_);
            return std::nullopt;
        }

    private:
        // A double's own bits, or one of these marks in the top 16 bits (NaN patterns, which a stored
        // double never has: a NaN is kept apart) with the int or the pointer below them.
        static constexpr quint64 kEmptyMark = 0xFFF9, kIntMark = 0xFFFA, kNullTextMark = 0xFFFB,
                                 kBoxMark = 0xFFFC, kTextMark = 0xFFFD, kBlockTextMark = 0xFFFE;
        static constexpr quint64 kEmpty = kEmptyMark << 48;
        static constexpr quint64 kPayload = (quint64(1) << 48) - 1;
        bool IsBoxed() const { return bits_ >> 48 == kBoxMark; }
        QVariant* Boxed() const { return reinterpret_cast<QVariant*>(quintptr(bits_ & kPayload)); }
        static quint64 Box(QVariant* v);
        // A text whose characters fill its block from the block's start (what a text made from
        // characters is) is held by the block alone, which it shares: its start and length follow
        // from the block. Any other text is boxed.
        static bool HoldsWholeBlock(const QString& text);
        // The text's block and characters, its reference not counted; the same for a text in the
        // table's blocks.
        QString::DataPointer Text() const;
        QString::DataPointer BlockText() const;
        void Drop() {
            if (const quint64 mark = bits_ >> 48; mark == kBoxMark || mark == kTextMark) DropHeld();
        }
        void DropHeld();  // a boxed value or a text
        quint64 bits_ = kEmpty;
    };

    // The values of the record being edited or appended.
    tCell* Buffer() {
        return state_ == dsInsert ? values_.data() + ids_.size() * fields_.size() : edited_.data();
    }
    const tCell* Buffer() const {
        return state_ == dsInsert ? values_.data() + ids_.size() * fields_.size() : edited_.data();
    }

    // The cell StoredValue reads (nullptr for none), and a stored record's cell to write in place.
    const tCell* StoredCell(int record, int field) const;
    tCell& WritableStoredCell(int record, int field);

    std::vector<std::unique_ptr<TField>> fields_;
    // The records: their ids, ascending (records are appended with a new id or removed), and their
    // values, FieldCount() a record, record after record. The record being appended is made in place
    // after the last one (its values follow the last record's, its id waits in appended_id_); a record
    // being edited is a copy in edited_ until it is posted.
    std::vector<qint64, tRecordAllocator<qint64>> ids_;
    std::vector<tCell, tRecordAllocator<tCell>> values_;
    std::vector<tCell> edited_;

    // The texts SetFieldText stores: text blocks (QString's) of many texts each, one after another, each
    // text after its block's address and its length, so a text read shares the block. The table holds
    // one reference to each block for as long as it is open; a text read from it holds another, and a
    // block whose texts are all dropped goes with its last reader. A block is sized from the records
    // the table still expects (Reserve) and the text bytes of a record so far: a load of many records
    // fills a block or two, without growth by copying.
    class tTextBlocks {
    public:
        // An entry holding the text, its characters at 8-byte alignment after its header.
        const void* Store(QStringView text, size_t recordsToCome, size_t recordsSoFar);
        // Drops every text; a block no text read from the table holds any more is kept as a spare
        // for the next load (its pages are present already: a table loaded again touches no fresh
        // memory for its texts).
        void Clear();

    private:
        std::vector<QString::DataPointer> blocks_;
        std::vector<QString::DataPointer> spares_;
        char* next_ = nullptr;  // the free room of the last block
        char* end_ = nullptr;
        size_t bytes_ = 0;  // bytes of the entries stored since the last Clear
    };
    tTextBlocks texts_;
    int reserved_ = 0;  // the records a writer said it would append (Reserve)
    qint64 appended_id_ = 0;
    bool has_auto_inc_ = false;
    int current_ = -1;
    TDataSetState state_ = dsInactive;
    bool bof_ = true, eof_ = true;
    int disabled_ = 0;
    // The records written while the controls were disabled (none: first past last).
    int held_first_ = INT_MAX, held_last_ = -1;
    // What the disabling found, and whether a state change was held since.
    int held_current_ = -1, held_count_ = 0;
    TDataSetState held_state_ = dsInactive;
    bool held_state_change_ = false;
    qint64 next_id_ = 1;
    quint64 writes_ = 0;
    int auto_inc_ = 0;
    int tag_ = 0;
    int drawing_ = -1;
    QList<QPointer<TJvDataSource>> sources_;
};

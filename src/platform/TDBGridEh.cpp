#include "TDBGridEh.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "Dialogs.h"
#include "Exceptions.h"
#include "GridEhDelegate.h"
#include "GridEhFooter.h"
#include "GridEhHeader.h"
#include "GridEhModel.h"
#include "GridEhScrollBar.h"
#include "GridEhView.h"
#include "PersonInput.h"
#include "StringTable.h"
#include "TCanvas.h"
#include "TJvDataSource.h"

TDBGridEh::TDBGridEh(QWidget* parent) : QWidget(parent) {
    rowSync_.setSingleShot(true);
    rowSync_.setTimerType(Qt::PreciseTimer);
    connect(&rowSync_, &QTimer::timeout, this, &TDBGridEh::RowSyncStep);
    // (watched from the first grid on)
    PersonInput::Within(kShowInterval);
    view_ = new GridEhView(this);
    model_ = new GridEhModel(this);
    delegate_ = new GridEhDelegate(this);
    footer_ = new GridEhFooter(this);
    new GridEhHeader(view_);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The scroll bars fill the whole of themselves: a record appended moves the vertical one, and the
    // window under it need not paint each time.
    view_->verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
    view_->horizontalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    view_->verticalScrollBar()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);
    footer_->setFixedHeight(0);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDBGridEh::CurrentCellChanged);
    // The row header is hidden: it need not repaint the current row's section, which would have it
    // work out where every row stands after rows came.
    QObject::disconnect(view_->selectionModel(), SIGNAL(currentChanged(QModelIndex, QModelIndex)),
                        view_->verticalHeader(), nullptr);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalHeader(), &QHeaderView::geometriesChanged, footer_,
            qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        TColumnEh* c = VisibleColumn(section);
        if (c && c->Title().TitleButton && OnTitleBtnClick) OnTitleBtnClick(this, section, c);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // leaving the grid (editor included) for another control
        if (old && (old == this || isAncestorOf(old)) && !(now && (now == this || isAncestorOf(now))) &&
            OnExit)
            OnExit(this);
    });
    ApplyOptions();
}

TDBGridEh::~TDBGridEh() {
    OnExit = nullptr;
}

void TDBGridEh::SetDataSource(TJvDataSource* ds) {
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = ds;
    if (source_) {
        connect(source_, &TJvDataSource::changed, this, &TDBGridEh::DataSetChanged);
        connect(source_, &TJvDataSource::scrolled, this, &TDBGridEh::DataSetScrolled);
        connect(source_, &TJvDataSource::recordChanged, this, [this]() {
            if (TJvMemoryData* t = source_ ? source_->DataSet() : nullptr) {
                if (!t->ControlsDisabled())
                    model_->RowChanged(t->State() == dsInsert ? t->RecordCount() : t->CurrentIndex());
            }
        });
        connect(source_, &TJvDataSource::stateChanged, this, [this]() {
            TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
            // A record begun or given up: the rows past the records kept come or go.
            if (t && !t->ControlsDisabled() && model_->FollowedRows() != model_->TableRows())
                DataSetChanged(std::min(model_->FollowedRows(), t->RecordCount()), INT_MAX);
        });
    }
    DataSetChanged();
}

TColumnEh* TDBGridEh::Columns(int index) const {
    if (index < 0 || index >= ColumnCount()) throw EListError(LoadStr(6118).arg(index));
    return columns_[index].get();
}

TColumnEh* TDBGridEh::VisibleColumn(int index) const {
    return index >= 0 && index < VisibleColumnCount() ? shown_[index] : nullptr;
}

TColumnEh* TDBGridEh::ColumnByFieldName(const QString& name) const {
    for (const auto& c : columns_)
        if (c->FieldName().compare(name, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void TDBGridEh::RebuildColumns() {
    columns_.clear();
    TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    if (t) {
        for (int i = 0; i < t->FieldCount(); ++i) {
            TField* f = t->Fields(i);
            auto c = std::make_unique<TColumnEh>(this, f->FieldName());
            c->Title().Caption = f->DisplayLabel();
            c->SetVisible(f->Visible());
            columns_.push_back(std::move(c));
        }
    }
    Refresh();
}

void TDBGridEh::MoveColumn(int from, int to) {
    for (int index : {from, to})
        if (index < 0 || index >= ColumnCount()) throw EListError(LoadStr(6118).arg(index));
    auto column = std::move(columns_[from]);
    columns_.erase(columns_.begin() + from);
    columns_.insert(columns_.begin() + to, std::move(column));
    Refresh();
}

bool TDBGridEh::UpdateShown() {
    // The columns shown as they were are kept as far as they stay the same.
    size_t n = 0;
    bool changed = false;
    for (const auto& c : columns_) {
        TField* f = c->Field();
        if (!c->Visible() || (f && !f->Visible())) continue;
        if (!changed && n < shown_.size() && shown_[n] == c.get()) {
            ++n;
            continue;
        }
        changed = true;
        shown_.resize(n++);
        shown_.push_back(c.get());
    }
    if (n == shown_.size()) return changed;
    shown_.resize(n);
    return true;
}

void TDBGridEh::Refresh() {
    changesDue_ = false;
    UpdateShown();
    model_->Reset();
    if (auto_fit_) FitColumns();
    SyncCurrentRow();
    footer_->update();
}

bool TDBGridEh::FollowColumns() {
    TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    // columns follow the fields when the table's fields are no longer the ones shown, in any order
    bool same = t && ColumnCount() == t->FieldCount();
    // (the fields in the columns' own order, as they mostly stand, need no search)
    for (int i = 0; same && i < ColumnCount(); ++i)
        same =
            columns_[i]->FieldName() == t->Fields(i)->FieldName() || t->FindField(columns_[i]->FieldName());
    if (t && !same && t->FieldCount() > 0) {
        RebuildColumns();
        return true;
    }
    // With the same columns shown, the rows follow the table without a reset: the view keeps what it
    // laid out and reads again only the rows it shows.
    if (UpdateShown()) {
        Refresh();
        return true;
    }
    return false;
}

void TDBGridEh::DataSetChanged(int first, int last) {
    TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    if (t && t->ControlsDisabled()) return;
    if (posting_) {
        // A record of the grid's own posting: only its row shows another text.
        if (first == last) model_->RowChanged(first);
        return;
    }
    // While a showing is due, records that came since it became due (appended ones, held off the
    // screen until it) change nothing on the screen before it: the model takes their changes all at
    // once with the showing, or before a person's input, a paint or a caller reaches its rows. Records
    // kept for ones gone, a table that lost records and what follows a person's input go the whole
    // road at once, and so does a change of the whole table (opened, closed, another one).
    if (rowSyncDue_ && first >= dueFrom_ && (first > 0 || last < INT_MAX) && t && t->Active() &&
        model_->KeptFrom() < 0 && model_->TableRows() >= model_->FollowedRows() && view_->isVisible() &&
        !PersonInput::Within(kShowInterval)) {
        dueFirst_ = changesDue_ ? std::min(dueFirst_, first) : first;
        dueLast_ = changesDue_ ? std::max(dueLast_, last) : last;
        changesDue_ = true;
        SyncCurrentRowLater();
        footerDue_ = true;
        return;
    }
    if (std::exchange(changesDue_, false)) {
        first = std::min(first, dueFirst_);
        last = std::max(last, dueLast_);
    }
    if (FollowColumns()) return;
    const bool due = rowSyncDue_;
    const int followed = model_->FollowedRows();
    const int rows = model_->rowCount(), base = model_->Base();
    // On the screen, the rows of records gone stay until the event loop comes round: taking a row
    // out has the view's row header go through all its rows, and a record deleted with another
    // appended in its place then costs no row taken out at all.
    const bool keepLost = view_->isVisible();
    if (!keepLost) DropKeptRows();
    model_->SyncRows(keepLost, first, last);
    const bool moved = model_->rowCount() != rows || model_->Base() != base;
    const bool later = rowSyncDue_ || model_->KeptFrom() >= 0 || (moved && view_->isVisible());
    // (queued before the scroll bar changes, which then wait for it)
    if (later) SyncCurrentRowLater();
    if (!due && rowSyncDue_) dueFrom_ = std::min(followed, model_->FollowedRows());
    // Records that came past the window's end lengthen the scroll bar all the same.
    view_->PlaceBar();
    if (!later) SyncCurrentRow();
    // The footers' texts are set by the table's handlers after this: the cells whose texts changed
    // paint once those have run.
    if (rowSyncDue_)
        footerDue_ = true;
    else
        footer_->UpdateChangedLater();
}

void TDBGridEh::TakeDueChanges() {
    if (!std::exchange(changesDue_, false) || FollowColumns()) return;
    model_->SyncRows(view_->isVisible(), dueFirst_, dueLast_);
    view_->PlaceBar();
}

void TDBGridEh::SyncCurrentRowLater() {
    // Rows kept for records gone, a person's input, and what comes once kShowInterval has passed since
    // the last showing are shown in the next pass. What comes sooner waits at most kShowInterval: a
    // record that comes in that time and finds the interval passed shows it with itself, so records
    // that keep coming are shown in their own passes and the wait's timer runs out only after the last.
    // A record that comes while the wait runs, when the next one (as far behind it as it came behind
    // the last) would come after the wait has run out, shows what came with itself: a showing brought
    // by the timer a few milliseconds before a record would have the records after it wait on the timer
    // again, each showing waking the loop once more between two records. It never shows sooner than
    // kLeastShowInterval after the last showing.
    const qint64 gap = lastCame_.isValid() ? lastCame_.elapsed() : 0;
    lastCame_.start();
    const bool now = model_->KeptFrom() >= 0 || PersonInput::Within(kShowInterval) ||
                     !lastRowSync_.isValid() || lastRowSync_.elapsed() >= kShowInterval;
    if (rowSyncDue_) {
        // (a step due at once is queued already)
        const bool early = gap > 0 && gap >= rowSync_.remainingTime() && lastRowSync_.isValid() &&
                           lastRowSync_.elapsed() >= kLeastShowInterval;
        if (rowSync_.isActive() && (now || early)) ScheduleRowSync(0);
        return;
    }
    const int wait = now ? 0 : kShowInterval;
    rowSyncDue_ = true;
    heldBar_ = dynamic_cast<GridEhScrollBar*>(view_->verticalScrollBar());
    if (heldBar_) heldBar_->HoldWeighing();
    view_->HoldRowsAtEnd(true);
    ScheduleRowSync(wait);
}

void TDBGridEh::ScheduleRowSync(int wait) {
    if (wait > 0) {
        rowSync_.start(wait);
        return;
    }
    // At once: behind the events queued so far, before the paint, as a posted call.
    rowSync_.stop();
    const quint64 call = ++rowSyncCall_;
    QMetaObject::invokeMethod(
        this,
        [this, call] {
            if (call == rowSyncCall_ && rowSyncDue_) RowSyncStep();
        },
        Qt::QueuedConnection);
}

void TDBGridEh::RowSyncStep() {
    rowSync_.stop();
    ++rowSyncCall_;
    rowSyncDue_ = false;
    lastRowSync_.start();
    TakeDueChanges();
    dueFrom_ = INT_MAX;
    DropKeptRows();
    SyncCurrentRow();
    // (the rows that came painted where the current row's move left them)
    view_->HoldRowsAtEnd(false);
    if (std::exchange(footerDue_, false)) footer_->UpdateChangedNow();
    if (heldBar_) heldBar_->Weigh();
    heldBar_ = nullptr;
}

void TDBGridEh::DropKeptRows() {
    const int from = model_->KeptFrom();
    if (from < 0) return;
    // Taking the rows out would have made the cell above them current (the view keeps one cell
    // selected), or none when no row was left, and dropped the selection of their cells; the rows kept
    // since may hold records again. The table stays where it is: the view follows it here.
    QItemSelectionModel* selection = view_->selectionModel();
    const QModelIndex current = view_->currentIndex();
    const bool synced = syncing_;
    syncing_ = true;
    if (current.isValid() && current.row() >= from) {
        if (from > 0)
            view_->setCurrentIndex(model_->index(from - 1, current.column()));
        else
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (model_->columnCount() > 0 && from < model_->rowCount())
        selection->select(QItemSelection(model_->index(from, 0),
                                         model_->index(model_->rowCount() - 1, model_->columnCount() - 1)),
                          QItemSelectionModel::Deselect);
    syncing_ = synced;
    // The kept rows were painted empty when their records went, and those holding records again
    // when the records came.
    model_->SyncRows(false, INT_MAX, -1);
}

void TDBGridEh::DataSetScrolled() {
    if (!rowSyncDue_ && !posting_) SyncCurrentRow();
}

void TDBGridEh::SyncCurrentRow() {
    TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    if (!t || t->ControlsDisabled()) return;
    TakeDueChanges();
    const int record = t->State() == dsInsert ? t->RecordCount() : t->CurrentIndex();
    if (record < 0 || record >= model_->FollowedRows() || view_->CurrentRecord() == record) return;
    const int col = std::max(0, view_->currentIndex().column());
    model_->Cover(record, record);
    const int row = record - model_->Base();
    if (row < 0 || row >= model_->rowCount()) return;
    syncing_ = true;
    view_->setCurrentIndex(model_->index(row, std::min(col, std::max(0, model_->columnCount() - 1))));
    syncing_ = false;
}

void TDBGridEh::CurrentCellChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (syncing_ || view_->TakingBack() || !current.isValid() || current.row() == previous.row()) return;
    TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    if (!t || !t->Active()) return;
    const int row = t->State() == dsInsert ? t->RecordCount() : t->CurrentIndex();
    // The view's current cell as it is now: the view may have moved its window since the change.
    const int record = view_->CurrentRecord();
    if (record < 0 || record == row) return;
    // moving to another row posts the pending edit
    try {
        t->SetRecNo(std::min(record, t->RecordCount() - 1) + 1);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    SyncCurrentRow();
}

int TDBGridEh::RowCount() const {
    return changesDue_ ? model_->TableRows() : model_->FollowedRows();
}

void TDBGridEh::ChooseRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    TakeDueChanges();
    model_->Cover(row, row);
    view_->setCurrentIndex(model_->index(row - model_->Base(), 0));
}

bool TDBGridEh::Editable(const TColumnEh* column) const {
    if (!column || read_only_ || !(options_ & dgeEditing) || column->ReadOnly()) return false;
    TField* f = column->Field();
    return f && !f->ReadOnly() && f->DataType() != ftBlob;
}

bool TDBGridEh::CommitEdit(int row, TColumnEh* column, const QString& text) {
    TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    TField* f = column ? column->Field() : nullptr;
    if (!t || !f || !t->Active()) return false;
    try {
        const bool onInserted = t->State() == dsInsert && row == t->RecordCount();
        if (!onInserted && row != t->CurrentIndex() && t->State() == dsBrowse && t->CurrentIndex() >= 0 &&
            row < t->RecordCount()) {
            PostElsewhere(t, row, f, text);
            return true;
        }
        if (!onInserted && row != t->CurrentIndex()) t->SetRecNo(row + 1);
        if (f->AsString() == text && t->State() == dsBrowse) return true;
        t->Edit();
        f->SetAsString(text);
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
}

void TDBGridEh::PostElsewhere(TJvMemoryData* t, int row, TField* f, const QString& text) {
    const TBookmark back = t->GetBookmark();
    const bool posting = std::exchange(posting_, true);
    t->DisableControls();
    struct Restore {
        TJvMemoryData* t;
        TBookmark back;
        bool& flag;
        bool value;
        ~Restore() {
            try {
                if (t->State() != dsBrowse) t->Cancel();
                t->GotoBookmark(back);
            } catch (const Exception&) {
            }
            t->EnableControls();
            flag = value;
        }
    } restore{t, back, posting_, posting};
    t->SetRecNo(row + 1);
    if (f->AsString() == text) return;
    t->Edit();
    f->SetAsString(text);
    t->Post();
}

int TDBGridEh::EditedRecord() const {
    const TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    return t && t->Active() ? t->RecordOfBookmark(delegate_->EditedMark()) : -1;
}

void TDBGridEh::ShowError(const QString& text) {
    MessageBox(text, LoadStr(20000), MB_OK | MB_ICONERROR);
}

void TDBGridEh::SetFooterRowCount(int rows) {
    footer_rows_ = std::clamp(rows, 0, 5);
    footer_->setFixedHeight(footer_rows_ * footer_->RowHeight());
    footer_->update();
}

void TDBGridEh::SetOptions(int gridOptions) {
    options_ = gridOptions;
    ApplyOptions();
}

void TDBGridEh::SetReadOnly(bool on) {
    read_only_ = on;
    ApplyOptions();
}

void TDBGridEh::ApplyOptions() {
    view_->setSelectionBehavior(options_ & dgeRowSelect ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
    const bool editing = (options_ & dgeEditing) && !read_only_;
    view_->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
    if (!editing) delegate_->EndEdit();
    view_->viewport()->update();
}

void TDBGridEh::SetAutoFitColWidths(bool on) {
    auto_fit_ = on;
    if (on)
        FitColumns();
    else
        view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

int TDBGridEh::FitColumnsToTexts() {
    least_widths_.assign(shown_.size(), 0);
    const QFontMetrics cells(view_->font());
    // A title is drawn bold while its column holds the current cell.
    QFont boldTitle = view_->horizontalHeader()->font();
    boldTitle.setBold(true);
    const QFontMetrics titles(boldTitle);
    QStyleOptionHeader header;
    header.initFrom(view_->horizontalHeader());
    const int titleMargins = 2 * view_->style()->pixelMetric(QStyle::PM_HeaderMargin, &header, view_) + 4;
    QFont bold = footer_->font();
    bold.setBold(true);
    const QFontMetrics footers(bold);
    TJvMemoryData* t = source_ ? source_->DataSet() : nullptr;
    for (size_t c = 0; c < shown_.size(); ++c) {
        const QString title = model_->headerData(int(c), Qt::Horizontal, Qt::DisplayRole).toString();
        int widest = 0;
        for (const QString& line : title.split(u'\n'))
            widest = std::max(widest, titles.horizontalAdvance(line));
        widest += titleMargins;
        TField* f = shown_[c]->Field();
        if (t && f && t->Active()) {
            // Texts as long as the longest seen so far are measured: digits are all of one width, so
            // a number's width follows its length. A table of very many records is read at evenly
            // spread records (at most kMeasuredRecords of them, the first and the last among them),
            // so that the dialog opens at once.
            constexpr int kMeasuredRecords = 20000;
            const int count = t->RecordCount();
            const int step = std::max(1, count / kMeasuredRecords);
            qsizetype longest = 0;
            for (int r = 0; r < count; r = (r + step < count || r == count - 1) ? r + step : count - 1) {
                const QString text = f->DisplayTextOf(t->StoredValue(r, f->Index()));
                if (text.size() + 1 < longest) continue;
                longest = std::max(longest, text.size());
                // the cell's text margins (3 each side) and its frame
                widest = std::max(widest, cells.horizontalAdvance(text) + 8);
            }
        }
        // the footers' texts, bold, with the same margins
        for (int j = 0; j < std::min(shown_[c]->FooterCount(), footer_rows_); ++j)
            widest = std::max(widest, footers.horizontalAdvance(shown_[c]->Footers(j).Value) + 8);
        least_widths_[c] = widest;
    }
    FitColumns();
    int sum = 0;
    for (int w : least_widths_) sum += w;
    return sum + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
}

void TDBGridEh::FitColumns() {
    if (!auto_fit_) return;
    QHeaderView* header = view_->horizontalHeader();
    const int count = header->count();
    // Until their texts are measured the columns share the view's width evenly.
    if (least_widths_.size() != size_t(count) || count == 0) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    // Each column is as wide as its widest text; the view's width beyond their sum is shared out
    // evenly, so that they fill it. A view narrower than their sum scrolls sideways.
    int sum = 0;
    for (int w : least_widths_) sum += w;
    const int spare = std::max(0, view_->viewport()->width() - sum);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < count; ++c)
        header->resizeSection(c, least_widths_[size_t(c)] + spare / count + (c < spare % count ? 1 : 0));
}

QString TDBGridEh::ShownCellText(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void TDBGridEh::SetUseMultiTitle(bool on) {
    multi_title_ = on;
    model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, model_->columnCount() - 1));
}

TField* TDBGridEh::SelectedField() const {
    TColumnEh* c = VisibleColumn(view_->currentIndex().column());
    return c ? c->Field() : nullptr;
}

void TDBGridEh::SetSelectedField(TField* f) {
    if (!f) return;
    for (int i = 0; i < VisibleColumnCount(); ++i) {
        if (shown_[i]->FieldName().compare(f->FieldName(), Qt::CaseInsensitive) != 0) continue;
        const int row = std::max(0, view_->currentIndex().row());
        syncing_ = true;
        view_->setCurrentIndex(model_->index(std::min(row, std::max(0, model_->rowCount() - 1)), i));
        syncing_ = false;
        return;
    }
}

int TDBGridEh::SelectedIndex() const {
    TColumnEh* c = VisibleColumn(view_->currentIndex().column());
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[i].get() == c) return i;
    return -1;
}

bool TDBGridEh::EditorMode() const {
    return delegate_->Editor() != nullptr;
}

void TDBGridEh::SetEditorMode(bool on) {
    if (on) {
        if (!EditorMode() && view_->currentIndex().isValid()) view_->edit(view_->currentIndex());
    } else {
        delegate_->EndEdit();
    }
}

void TDBGridEh::DefaultDrawColumnCell(TCanvas& c, const QRect& r, int, TColumnEh* col, TGridDrawState s) {
    QPainter& p = c.Painter();
    // (a plain brush fills as its colour does, without a brush fill set up for it)
    if (c.Brush.style() == Qt::SolidPattern)
        p.fillRect(r, c.Brush.color());
    else
        p.fillRect(r, c.Brush);
    const TField* f = col ? col->Field() : nullptr;
    // (the painter mostly holds the cell's font already: the view's)
    if (p.font() != c.Font) p.setFont(c.Font);
    p.setPen(delegate_->TextPen(c.FontColor));
    const Qt::Alignment align = Qt::AlignVCenter | (f && f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft);
    const QRect room = r.adjusted(3, 0, -3, 0);
    const QFontMetrics metrics(c.Font);
    // A number that fits is drawn from its characters' glyphs, as drawText draws it, without shaping it
    // to measure it and again to draw it.
    const QRgb filled = c.Brush.style() == Qt::SolidPattern ? c.Brush.color().rgba() : 0;
    if (!cell_text_.isEmpty() &&
        !cell_numbers_.DrawNumberInBox(p, metrics, room, align, cell_text_, r, filled))
        p.drawText(room, align, ShownCellText(metrics, cell_text_, room.width()));
    if (s.Focused) c.DrawFocusRect(r);
}

QImage TDBGridEh::GrabBitmap(bool visibleAreaOnly) {
    return (visibleAreaOnly ? view_->viewport()->grab() : grab()).toImage();
}

bool TDBGridEh::HandleEditKey(QKeyEvent* e) {
    const QModelIndex idx = view_->currentIndex();
    TColumnEh* c = VisibleColumn(idx.column());
    if (!idx.isValid() || !c) return false;
    if (e->matches(QKeySequence::Copy) && (edit_actions_ & geaCopy)) {
        QApplication::clipboard()->setText(idx.data(Qt::DisplayRole).toString());
        return true;
    }
    if (e->matches(QKeySequence::Paste) && (edit_actions_ & geaPaste) && Editable(c)) {
        const QString text = QApplication::clipboard()->text().section('\n', 0, 0).trimmed();
        CommitEdit(model_->RecordOf(idx.row()), c, text);
        return true;
    }
    if (e->matches(QKeySequence::Cut) && (edit_actions_ & geaCut) && Editable(c)) {
        QApplication::clipboard()->setText(idx.data(Qt::DisplayRole).toString());
        CommitEdit(model_->RecordOf(idx.row()), c, QString());
        return true;
    }
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && (edit_actions_ & geaDelete) &&
        Editable(c)) {
        CommitEdit(model_->RecordOf(idx.row()), c, QString());
        return true;
    }
    return false;
}

bool TDBGridEh::eventFilter(QObject* watched, QEvent* event) {
    // A key acts on the current row as the records stand: those that came are shown first. (A click
    // goes where the person saw the row, on the rows as shown.)
    if (rowSyncDue_ && watched == view_ && event->type() == QEvent::KeyPress) RowSyncStep();
    // A click, the wheel or the scroll bar's drag reaches every record that came, on the rows as shown.
    if (changesDue_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
                TakeDueChanges();
                break;
            case QEvent::Paint:
                // (the rows' own paint takes them below)
                if (watched != view_->viewport()) TakeDueChanges();
                break;
            default:
                break;
        }
    }
    if (watched == view_->verticalScrollBar()) return QWidget::eventFilter(watched, event);
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::Resize && !least_widths_.empty()) FitColumns();
        // Whatever paints the rows (the event loop, a grab) shows those of the table. The current row
        // is put in place once the event loop comes round, as after any change of the rows: nothing
        // scrolls while the rows are painted.
        if (event->type() == QEvent::Paint && (model_->KeptFrom() >= 0 || changesDue_)) {
            const bool scroll = view_->hasAutoScroll();
            view_->setAutoScroll(false);
            TakeDueChanges();
            DropKeptRows();
            view_->setAutoScroll(scroll);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (forwarding_) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (watched == view_ && !EditorMode() && HandleEditKey(e)) return true;
        if (OnKeyPress && !e->text().isEmpty()) {
            QChar key = e->text().at(0);
            const QChar before = key;
            OnKeyPress(this, key);
            if (key.isNull()) return true;
            if (key != before) {
                // the handler changed the key: deliver the new one instead
                if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                    edit->insert(QString(key));
                } else {
                    QKeyEvent replaced(QEvent::KeyPress, e->key(), e->modifiers(), QString(key));
                    forwarding_ = true;
                    QApplication::sendEvent(watched, &replaced);
                    forwarding_ = false;
                }
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyRelease && OnKeyUp) {
        auto* e = static_cast<QKeyEvent*>(event);
        OnKeyUp(this, e->key(), e->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

#include "ProcessTable.h"

#include <cmath>

#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"

namespace {
tProcessTableProvider& Provider() {
    static tProcessTableProvider provider;
    return provider;
}
}  // namespace

void SetProcessTableProvider(tProcessTableProvider provider) {
    Provider() = std::move(provider);
}

bool tProcessTableSite::RecordHoldsValues() {
    TJvMemoryData* table = Table();
    if (table->IsEmpty()) return false;
    for (int i = 0; i < table->FieldCount(); ++i)
        if (const TField* f = table->Fields(i);
            f->DataType() != ftAutoInc && !f->IsNull() && !IsComputedField(f->FieldName()))
            return true;
    return false;
}

bool AskClearTable() {
    auto ask = [](const QString& text) {
        return MessageBox(text, LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) == IDYES;
    };
    return ask(QStringLiteral("Очистить таблицу накопленных данных?")) &&
           ask(QStringLiteral("Данные будут безвозвратно утеряны. Вы действительно хотите очистить таблицу "
                              "накопленных данных?"));
}

tProcessTableSite* ProcessTableSite() {
    return Provider() ? Provider()() : nullptr;
}

TJvMemoryData* ProcessTable() {
    tProcessTableSite* site = ProcessTableSite();
    return site ? site->Table() : nullptr;
}

void ProcessBatchWrite(TJvMemoryData* table, tProcessTableSite* site, const std::function<void()>& write) {
    table->DisableControls();
    const TBookmark mark = table->GetBookmark();
    const TDataSetNotifyEvent saved = table->AfterPost;
    table->AfterPost = nullptr;
    table->AfterDelete = nullptr;
    if (site) site->SetRecalcEnabled(false);
    auto restore = [table, site, &saved, mark] {
        struct Enable {
            TJvMemoryData* t;
            ~Enable() { t->EnableControls(); }
        } enable{table};
        try {
            if (table->State() == dsBrowse) table->GotoBookmark(mark);
        } catch (const Exception&) {
            // The record went in the batch (a cleared table): the position stays where the batch left it.
        }
        table->FreeBookmark(mark);
        table->AfterPost = saved;
        table->AfterDelete = saved;
        if (site) site->SetRecalcEnabled(true);
        // A table without a handler of its own has nothing to recompute.
        if (saved) saved(table);
    };
    try {
        write();
    } catch (...) {
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
}

QString TimeFormatFor(const QString& format, double step) {
    constexpr int kMostDecimals = 6;  // those of kFinestTimeStep
    if (format.isEmpty() || !std::isfinite(step) || !(step >= kFinestTimeStep)) return format;
    int needed = 0;
    // (a step a rounding below a power of ten still takes that power's decimals)
    while (needed < kMostDecimals && std::pow(10.0, -needed) > step * (1 + 1e-9)) ++needed;
    qsizetype point = -1;
    int decimals = 0, digits = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'.') {
            if (point >= 0) return format;
            point = i;
        } else if (c == u'0' || c == u'#') {
            ++digits;
            if (point >= 0) ++decimals;
        } else if (c != u',' || point >= 0) {
            return format;
        }
    }
    if (digits == 0 || decimals >= needed) return format;
    return format + (point < 0 ? QStringLiteral(".") : QString()) + QString(needed - decimals, u'0');
}

void KeepTimeSteps(const QList<TField*>& fields, double step) {
    for (TField* f : fields)
        if (f && f->IsNumeric()) {
            const QString format = TimeFormatFor(f->DisplayFormat(), step);
            if (format != f->DisplayFormat()) f->SetDisplayFormat(format);
        }
}

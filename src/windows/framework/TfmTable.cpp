#include "TfmTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringList.h"
#include "StringTable.h"
#include "TColumnEh.h"
#include "TDBGridEh.h"
#include "TField.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "Utils.h"

namespace {

// The decimals a column's texts were written with, gathered as the rows are read, and the display
// format that writes each of its numbers again as it was written: as many decimals as the texts have
// at least, and optional ones up to the most they have ("0.0###" wrote "120,0" and "0,0125": "0.0###").
// None when a text is no plain decimal the format gives back (an exponent, a grouping, a literal).
class tColumnTexts {
public:
    void Add(const QString& text, double value) {
        if (text.trimmed().isEmpty()) return;
        const qsizetype point = text.indexOf(DecimalSeparator());
        const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
        least_ = std::min(least_, decimals);
        most_ = std::max(most_, decimals);
        texts_.push_back({text, value});
    }
    QString Format() {
        if (texts_.empty()) return QString();
        QString format = QStringLiteral("0");
        if (most_ > 0) format += u'.' + QString(least_, u'0') + QString(most_ - least_, u'#');
        for (const auto& [text, value] : texts_)
            if (FormatFloat(format, value) != text) return QString();
        return format;
    }

private:
    std::vector<std::pair<QString, double>> texts_;
    int least_ = std::numeric_limits<int>::max(), most_ = 0;
};

}  // namespace

TfmTable::TfmTable(const QStringList& lines, const std::function<QString(const QString&)>& shownTitle)
    : QDialog(QApplication::activeWindow()) {
    setObjectName(QStringLiteral("fmTable"));
    // The window's row and name follow the caption: the caption is the active language's entry.
    setWindowTitle(ActiveStrOf(QStringLiteral("Таблица")));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    mteData = new TJvMemoryData(this);
    mteData->setObjectName(QStringLiteral("mteData"));
    dsData = new TJvDataSource(this);
    dsData->setObjectName(QStringLiteral("dsData"));
    dsData->SetDataSet(mteData);

    auto* layout = new QVBoxLayout(this);
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetReadOnly(true);
    DBGridEh1->SetAutoFitColWidths(true);
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbCancel = new QPushButton(QStringLiteral("Очистка"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(358, 364);

    mteData->ClearFieldDefs();
    QString header = lines.value(0);
    QStringList names, titles;
    while (!header.isEmpty()) {
        QString name;
        const qsizetype tab = header.indexOf(u'\t');
        if (tab < 0) {
            name = header;
            header.clear();
        } else {
            name = header.left(tab);
            header.remove(0, tab + 1);
        }
        // A repeated caption is numbered by how often it came before (an empty one stays empty).
        const qsizetype k = names.count(name);
        names.append(name);
        const QString number =
            k > 0 && !name.trimmed().isEmpty() ? QStringLiteral(" (") + QString::number(k) + u')' : QString();
        titles.append((shownTitle ? shownTitle(name) : name) + number);
        // A column without a title, or one whose title differs from an earlier one in case alone, still
        // opens: its field takes a name of its place, its title stays as the header gives it.
        QString field = name + number;
        for (int place = mteData->FieldCount() + 1; field.trimmed().isEmpty() || mteData->FindField(field);
             ++place)
            field = u'#' + QString::number(place);
        mteData->AddFieldDef(field, ftFloat);
    }
    mteData->Open();
    // The table writes each number as the window's lines do.
    std::vector<tColumnTexts> columns(mteData->FieldCount());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        mteData->Append();
        int field = 0;
        while (!line.isEmpty()) {
            const QString value = ExtractToken(line, u'\t', true);
            if (field >= mteData->FieldCount()) throw EListError(LoadStr(6118).arg(field));
            TField* f = mteData->Fields(field);
            f->SetAsString(value);
            if (!f->IsNull()) columns[field].Add(value, f->AsFloat());
            ++field;
        }
        mteData->Post();
    }
    for (int c = 0; c < mteData->FieldCount(); ++c) mteData->Fields(c)->SetDisplayFormat(columns[c].Format());
    DBGridEh1->SetDataSource(dsData);
    for (int c = 0; c < DBGridEh1->ColumnCount(); ++c) {
        TColumnTitleEh& title = DBGridEh1->Columns(c)->Title();
        title.Caption = titles.value(c);
        title.Alignment = Qt::AlignCenter;
        title.Color = Qt::blue;
        title.FontColor = Qt::white;
    }
    FitToValues();
}

void TfmTable::FitToValues() {
    // The dialog opens wide enough for every value whole, as far as the screen allows; on a narrower
    // screen the columns keep their values' width and the table scrolls sideways.
    const int needed = DBGridEh1->FitColumnsToTexts();
    const QMargins margins = layout()->contentsMargins();
    int wide = needed + margins.left() + margins.right();
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        wide = std::min(wide, screen->availableGeometry().width() - 16);
    if (wide > width()) resize(wide, height());
    CentreOnOwner(this, parentWidget());
}

TfmTable::~TfmTable() = default;

void TfmTable::SetupFooters(TDBGridEh* grid, const QStringList& settings) {
    if (!grid) return;
    grid->SetFooterRowCount(StrToIntDef(strlist::Value(settings, QStringLiteral("FooterRowCount")), 0));
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const QString field = QStringLiteral("Field") + QString::number(i);
        const int n = StrToIntDef(strlist::Value(settings, field + QStringLiteral("_FooterCount")), 0);
        TColumnEh* column = grid->Columns(i);
        for (int j = 0; j < n; ++j) {
            const QString footer = field + QStringLiteral("_Footer") + QString::number(j);
            TColumnFooterEh& f = column->AddFooter();
            f.ValueType = fvtStaticText;
            f.DisplayFormat = strlist::Value(settings, footer + QStringLiteral("_DisplayFormat"));
            f.Value = strlist::Value(settings, footer + QStringLiteral("_Type"));
            f.FieldName = f.Value.toUpper();
        }
    }
}

void TfmTable::UpdateFooters(TDBGridEh* grid, TJvMemoryData* data) {
    if (!grid || !data) return;
    data->DisableControls();
    const TBookmark mark = data->GetBookmark();
    struct Restore {
        TJvMemoryData* data;
        TBookmark mark;
        ~Restore() {
            try {
                if (mark) data->GotoBookmark(mark);
            } catch (...) {
                // The record may be gone; the position does not matter then.
            }
            data->EnableControls();
            data->FreeBookmark(mark);
        }
    } restore{data, mark};

    for (int fi = 0; fi < data->FieldCount(); ++fi) {
        TField* field = data->Fields(fi);
        TColumnEh* column = grid->ColumnByFieldName(field->FieldName());
        if (!column || column->FooterCount() == 0) continue;
        QString avg, err;
        if (data->RecordCount() > 0) {
            int n = 0;
            double sum = 0;
            for (int r = 0; r < data->RecordCount(); ++r) {
                const QVariant v = data->StoredValue(r, fi);
                if (!v.isValid()) continue;
                sum += v.toDouble();
                ++n;
            }
            const double mean = n ? sum / n : 0;
            double squares = 0;
            for (int r = 0; r < data->RecordCount(); ++r) {
                const QVariant v = data->StoredValue(r, fi);
                if (v.isValid()) squares += (v.toDouble() - mean) * (v.toDouble() - mean);
            }
            const double e = n ? std::sqrt(squares / n) : 0;
            for (int j = 0; j < column->FooterCount(); ++j) {
                TColumnFooterEh& f = column->Footers(j);
                if (f.FieldName == QStringLiteral("AVG")) f.Value = FormatFloat(f.DisplayFormat, mean);
                if (f.FieldName == QStringLiteral("ERR_SQR")) f.Value = FormatFloat(f.DisplayFormat, e);
            }
        } else {
            for (int j = 0; j < column->FooterCount(); ++j) {
                TColumnFooterEh& f = column->Footers(j);
                if (f.FieldName == QStringLiteral("AVG") || f.FieldName == QStringLiteral("ERR_SQR"))
                    f.Value.clear();
            }
        }
    }
    grid->Refresh();
    // The footers' values are shown whole as the records' are.
    if (auto* table = qobject_cast<TfmTable*>(grid->window());
        table && table->DBGridEh1 == grid && !table->isVisible())
        table->FitToValues();
}

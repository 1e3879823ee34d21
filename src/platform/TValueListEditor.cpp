/*
 * Keeps key and value rows in the cells of a two-column table, with no second copy beside them. An
 * own key is stored twice in its cell: as written under a data role, and as the caption in the
 * cell's text. Key reads the role first, so the searches in SetValue and Value work the same in
 * whatever language is shown, and changeEvent can rebuild the captions from it. SetKeys and
 * SetLines discard the rows there were, while SetValue changes one or appends one.
 */
#include "TValueListEditor.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <utility>
#include <vector>

#include "Tsp_Axis.h"

namespace {

// The key as the program wrote it, kept in a row whose key is the program's own.
constexpr int kOwnKeyRole = Qt::UserRole + 1;

}  // namespace

TValueListEditor::TValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Row height is taken from the font at construction: a font 14 pixels high gives rows of 20.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TValueListEditor::SetTitles(const QString& keyTitle, const QString& valueTitle) {
    setHorizontalHeaderLabels({keyTitle, valueTitle});
}

// Empty until a title is set, as the header has no item before then.
QString TValueListEditor::KeyTitle() const {
    const QTableWidgetItem* item = horizontalHeaderItem(0);
    return item ? item->text() : QString();
}

QString TValueListEditor::ValueTitle() const {
    const QTableWidgetItem* item = horizontalHeaderItem(1);
    return item ? item->text() : QString();
}

void TValueListEditor::SetKeys(const QStringList& keys, const QList<bool>& own) {
    setRowCount(0);
    for (const QString& key : keys) {
        const int row = rowCount();
        setRowCount(row + 1);
        auto* cell = new QTableWidgetItem;
        // Rows start from zero, so row is also the key's index in keys; past the end of own,
        // value() gives false and the key is a plain one.
        if (own.value(row)) {
            cell->setData(kOwnKeyRole, key);
            cell->setText(Tsp_Axis::ShownCaptionOf(key));
        } else {
            cell->setText(key);
        }
        setItem(row, 0, cell);
        setItem(row, 1, new QTableWidgetItem(QString()));
    }
}

void TValueListEditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        for (int r = 0; r < rowCount(); ++r)
            if (QTableWidgetItem* cell = item(r, 0); cell && cell->data(kOwnKeyRole).isValid())
                cell->setText(Tsp_Axis::ShownCaptionOf(cell->data(kOwnKeyRole).toString()));
    QTableWidget::changeEvent(event);
}

void TValueListEditor::SetValue(const QString& key, const QString& value) {
    for (int r = 0; r < rowCount(); ++r) {
        if (Key(r).compare(key, Qt::CaseInsensitive) == 0) {
            item(r, 1)->setText(value);
            return;
        }
    }
    // A row appended here has no own-key role, so its key stays as given when the language
    // changes.
    const int r = rowCount();
    insertRow(r);
    setItem(r, 0, new QTableWidgetItem(key));
    setItem(r, 1, new QTableWidgetItem(value));
}

// Repeats are resolved in laid before the table is touched: "a=1", "B=2", "A=3" give the rows a=3
// and B=2, the first spelling and place kept.
void TValueListEditor::SetLines(const QStringList& lines) {
    QHash<QString, int> rows;  // case-folded key -> its row
    std::vector<std::pair<QString, QString>> laid;
    laid.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        // The first '=' splits the line, so "x=y=z" has the value "y=z"; lines without one all
        // share a single row with an empty key.
        const qsizetype eq = line.indexOf(u'=');
        QString key = eq < 0 ? QString() : line.left(eq);
        QString value = eq < 0 ? QString() : line.mid(eq + 1);
        const QString folded = key.toCaseFolded();
        const auto at = rows.constFind(folded);
        if (at != rows.constEnd()) {
            laid[size_t(*at)].second = std::move(value);
            continue;
        }
        // Must come before emplace_back: the size of laid is still the index the new row will get.
        rows.insert(folded, int(laid.size()));
        laid.emplace_back(std::move(key), std::move(value));
    }
    setRowCount(0);
    setRowCount(int(laid.size()));
    for (int r = 0; r < int(laid.size()); ++r) {
        setItem(r, 0, new QTableWidgetItem(laid[size_t(r)].first));
        setItem(r, 1, new QTableWidgetItem(laid[size_t(r)].second));
    }
}

QString TValueListEditor::Value(const QString& key) const {
    for (int r = 0; r < rowCount(); ++r)
        if (Key(r).compare(key, Qt::CaseInsensitive) == 0) return item(r, 1) ? item(r, 1)->text() : QString();
    return QString();
}

// A row out of range or without a key cell gives an empty key.
QString TValueListEditor::Key(int row) const {
    const QTableWidgetItem* i = item(row, 0);
    if (!i) return QString();
    const QVariant own = i->data(kOwnKeyRole);
    return own.isValid() ? own.toString() : i->text();
}

void TValueListEditor::AssignOptions(const TValueListEditor& other) {
    SetTitles(other.KeyTitle(), other.ValueTitle());
    setSelectionBehavior(other.selectionBehavior());
    setSelectionMode(other.selectionMode());
    setEditTriggers(other.editTriggers());
    setShowGrid(other.showGrid());
    setVerticalScrollMode(other.verticalScrollMode());
    // The header's own setting, not whether it is on screen: the template list is never shown.
    horizontalHeader()->setVisible(!other.horizontalHeader()->isHidden());
    horizontalHeader()->setStretchLastSection(other.horizontalHeader()->stretchLastSection());
    // The second column's width is not copied; when the last section stretches, it fills what the
    // first leaves.
    setColumnWidth(0, other.columnWidth(0));
    setPalette(other.palette());
}

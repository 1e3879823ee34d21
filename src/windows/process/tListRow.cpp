/*
 * Copies the top-level items of a tree widget, in their order, into plain rows that later changes
 * to the widget do not reach; a null list gives no rows.
 */
#include "tListRow.h"

#include <QTreeWidget>

tListRows ListRowsOf(const QTreeWidget* list) {
    tListRows rows;
    if (!list) return rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        tListRow row;
        row.Caption = item->text(0);
        for (int c = 1; c < item->columnCount(); ++c) row.SubItems << item->text(c);
        row.Selected = item->isSelected();
        row.Focused = list->currentItem() == item;
        rows.push_back(row);
    }
    return rows;
}

#pragma once
// One row of a list view as the processing table's writers read it: the caption (the first column),
// the texts of the further columns, and whether the row is selected or has the focus.
#include <QString>
#include <QStringList>
#include <vector>

class QTreeWidget;

struct tListRow {
    QString Caption;
    QStringList SubItems;
    bool Selected = false;
    bool Focused = false;
};

using tListRows = std::vector<tListRow>;

// The rows of a list view in list order; the focused row is the view's current item.
tListRows ListRowsOf(const QTreeWidget* list);

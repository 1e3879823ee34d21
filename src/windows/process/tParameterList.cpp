/*
 * Prepares and fills a two-column table of names and values. The titles are looked up in the
 * active language, so they keep the language in force at set-up.
 */
#include "tParameterList.h"

#include "StringList.h"
#include "StringTable.h"
#include "TValueListEditor.h"

void tParameterList::SetUp(TValueListEditor* list) {
    list->SetTitles(ActiveStrOf(QStringLiteral("Параметр")), ActiveStrOf(QStringLiteral("Значение")));
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
}

void tParameterList::Fill(TValueListEditor* list, const QStringList& lines) {
    // Rows of an earlier fill go first, so a second call replaces them rather than adding to them.
    list->setRowCount(0);
    for (const QString& line : lines) {
        const int r = list->rowCount();
        list->insertRow(r);
        const bool named = line.contains(u'=');
        list->setItem(r, 0, new QTableWidgetItem(named ? strlist::NameOf(line) : line));
        list->setItem(r, 1, new QTableWidgetItem(named ? strlist::ValueOf(line) : QString()));
    }
}

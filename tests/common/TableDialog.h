#pragma once
// The column titles of the "Таблица" dialog a press opens, read as it shows them and closed as its
// close box does.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QStringList>
#include <functional>

#include "TfmTable.h"
#include "WhenModal.h"

inline QStringList TableDialogTitles(const std::function<void()>& press) {
    QStringList titles;
    WhenModal<TfmTable>([&titles](TfmTable* table) {
        const QAbstractItemModel* grid = table->findChild<QAbstractItemView*>()->model();
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->headerData(c, Qt::Horizontal).toString();
        table->reject();
    });
    press();
    return titles;
}

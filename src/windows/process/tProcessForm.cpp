/*
 * Builds form pieces from text lists: page captions, a bar of buttons bound to actions, and a
 * two-column list of names and values. The functions keep no state between calls; the widgets made
 * belong to their Qt parents.
 */
#include "tProcessForm.h"

#include <QBoxLayout>
#include <QFrame>
#include <QToolButton>

#include "ActionList.h"
#include "StringList.h"
#include "TValueListEditor.h"

QString tProcessForm::PageCaption(int page) {
    static const char* const captions[] = {"Исх. данные", "Промеж. данные", "Таблица", "График",
                                           "Статистика"};
    // Numbers outside 0 to 4 give an empty caption. The narrow literals hold Cyrillic text, hence
    // the reading as UTF-8.
    return page >= 0 && page < 5 ? QString::fromUtf8(captions[page]) : QString();
}

QWidget* tProcessForm::ToolBar(QWidget* parent, const QString& name, const QStringList& items,
                               const TActionList* actions) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const QString& item : items) {
        // An item without '=' is itself the object name.
        const QString itemName = item.contains(u'=') ? strlist::NameOf(item) : item;
        const QString action = strlist::ValueOf(item);
        // The empty action decides, not the missing '=', so "name=" makes a separator too.
        if (action.isEmpty()) {
            auto* separator = new QFrame(bar);
            separator->setObjectName(itemName);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            row->addWidget(separator);
            continue;
        }
        auto* button = new QToolButton(bar);
        button->setObjectName(itemName);
        // The button takes its text, enabled state and triggering from the action, and follows the
        // action's later changes.
        button->setDefaultAction(actions->Find(action));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(button);
    }
    // The stretch takes the spare width, so the buttons stay together at the start of the bar.
    row->addStretch();
    return bar;
}

void tProcessForm::SetUpValueList(TValueListEditor* list) {
    list->SetTitles(QStringLiteral("Параметр"), QStringLiteral("Значение"));
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
}

void tProcessForm::FillValueList(TValueListEditor* list, const QStringList& lines) {
    // Clearing the rows first makes a repeated fill replace the list.
    list->setRowCount(0);
    for (const QString& line : lines) {
        const int r = list->rowCount();
        list->insertRow(r);
        const bool named = line.contains(u'=');
        // The list takes ownership of the items set into it, so they are not deleted here.
        list->setItem(r, 0, new QTableWidgetItem(named ? strlist::NameOf(line) : line));
        list->setItem(r, 1, new QTableWidgetItem(named ? strlist::ValueOf(line) : QString()));
    }
}

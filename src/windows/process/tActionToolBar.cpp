#include "tActionToolBar.h"

#include <QBoxLayout>
#include <QFrame>
#include <QToolButton>

#include "ActionList.h"
#include "StringList.h"

QWidget* tActionToolBar::Create(QWidget* parent, const QString& name, const QStringList& items,
                                const TActionList* actions) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const QString& item : items) {
        const QString itemName = item.contains(u'=') ? strlist::NameOf(item) : item;
        const QString action = strlist::ValueOf(item);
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
        button->setDefaultAction(actions->Named(action));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(button);
    }
    row->addStretch();
    return bar;
}

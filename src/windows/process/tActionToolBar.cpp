#include "tActionToolBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QToolButton>

#include "ActionList.h"
#include "Exceptions.h"
#include "NamedControl.h"
#include "StringList.h"
#include "tBarRow.h"

QString tActionToolBar::ButtonCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" is an ampersand shown, a single '&' marks the next letter.
        if (caption[i] == u'&' && ++i >= caption.size()) break;
        text += caption[i];
    }
    return text;
}

QWidget* tActionToolBar::Item(const QWidget* window, const QString& name) {
    return NamedControl<QWidget>(window, name);
}

QWidget* tActionToolBar::Create(QWidget* parent, const QString& name, const QStringList& items,
                                const TActionList* actions) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    // Its buttons wrap to further lines where the window is narrower than the row: a window as narrow
    // as the room it is given still shows every button, and its labels whole.
    auto* row = new tBarRow;
    bar->setLayout(row);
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
        QAction* command = actions->Named(action);
        button->setDefaultAction(command);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (command) {
            // The button shows the action's caption whole: its dots tell that a question or a dialog
            // follows (a tool button's own text would drop them).
            const auto caption = [button, command] { button->setText(ButtonCaption(command->text())); };
            caption();
            QObject::connect(command, &QAction::changed, button, caption);
        }
        row->addWidget(button);
    }
    row->addStretch();
    return bar;
}

#pragma once
// A tool bar over the actions of an action list.
#include <QString>
#include <QStringList>

class QWidget;
class TActionList;

class tActionToolBar {
public:
    // A row of text-only tool buttons named by the items "button=action", in lines that wrap (tBarRow);
    // an item without an action is a separator named by the item. A button shows its action's
    // caption (ButtonCaption).
    static QWidget* Create(QWidget* parent, const QString& name, const QStringList& items,
                           const TActionList* actions);
    // The item `name` (a button or a separator) among `window`'s children; a name none has throws
    // (Exception) naming the item and the window, never hands back null.
    static QWidget* Item(const QWidget* window, const QString& name);
    // The caption as a button shows it: its trailing dots kept, its letter marks ('&') taken out.
    static QString ButtonCaption(const QString& caption);
};

#pragma once
// Form pieces the processing window and its set-up dialog make alike: the five pages, a tool bar over
// actions of an action list, and a parameter list (name and value columns) with its lines.
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <array>

class QWidget;
class TActionList;
class TValueListEditor;

class tProcessForm {
public:
    // The pages source data, intermediate data, table, chart and statistics, in this order, with their
    // captions, named by names.
    template <class Page>
    static void AddPages(QTabWidget* tabs, const std::array<const char*, 5>& names, Page*& source,
                         Page*& temp, Page*& table, Page*& chart, Page*& stat) {
        Page** pages[] = {&source, &temp, &table, &chart, &stat};
        for (int i = 0; i < 5; ++i) {
            *pages[i] = new Page(tabs);
            (*pages[i])->setObjectName(QString::fromLatin1(names[size_t(i)]));
            tabs->addTab(*pages[i], PageCaption(i));
        }
    }
    static QString PageCaption(int page);
    // A row of text-only tool buttons named by the items "button=action"; an item without an action
    // is a separator named by the item.
    static QWidget* ToolBar(QWidget* parent, const QString& name, const QStringList& items,
                            const TActionList* actions);
    // The titles "Параметр" and "Значение"; a value is edited on a double click, F2 or a typed key.
    static void SetUpValueList(TValueListEditor* list);
    // A row for each line: "name=value", or a line without '=' as a name with an empty value.
    static void FillValueList(TValueListEditor* list, const QStringList& lines);
};

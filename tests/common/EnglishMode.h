#pragma once
// English mode for a test of windows: the program's English language file, laid into the test's own
// program folder, made the active language for the fixture's life; and every text a person reads in
// a window and its parts (titles, captions, tips, tabs, column titles, actions, the plots' axis
// captions and their active lines' legends as they show, the grids' header and fixed cells and the
// titles of the table the window opens), to look for Russian left in it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include "ActionList.h"
#include "Cp1251.h"
#include "TValueListEditor.h"
#include "TestFolder.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "tLanguageManager.h"

class EnglishMode {
public:
    EnglishMode() {
        QFile english(QStringLiteral(TARVEL_ENGLISH_LNG));
        // In Windows-1251, as the build lays the file out beside the program.
        if (english.open(QIODevice::ReadOnly))
            folder_.Write(QStringLiteral("English.lng"),
                          cp1251::Encode(QString::fromUtf8(english.readAll())));
        tLanguageManager::Instance().SetDefaultLanguageID(1049);
        tLanguageManager::Instance().ScanForLangFiles(folder_.Folder(), QStringLiteral("*.lng"));
        tLanguageManager::Instance().SetLanguageID(1033);
    }
    ~EnglishMode() {
        tLanguageManager::Instance().ScanForLangFiles(QString(), QStringLiteral("*.lng"));
        tLanguageManager::Instance().SetLanguageID(1049);
    }
    bool Active() const { return tLanguageManager::Instance().LanguageID() == 1033; }
    EnglishMode(const EnglishMode&) = delete;
    EnglishMode& operator=(const EnglishMode&) = delete;

private:
    TestFolder folder_;
};

inline QStringList ScreenTexts(QWidget* window);

// The header and fixed cells of the window's grids as a person reads them, as "<object> <what>: <text>":
// every value list's keys (its fixed column), and every text of the table the window's "Таблица"
// opens, its column titles among them (read as it shows, then closed as its close box does: nothing of
// the window changes). A box the action shows instead of a table is closed unread.
inline QStringList GridTexts(QWidget* window) {
    QStringList texts;
    const auto keys = [&texts](QWidget* w) {
        QList<TValueListEditor*> lists = w->findChildren<TValueListEditor*>();
        if (auto* self = qobject_cast<TValueListEditor*>(w)) lists.prepend(self);
        for (const TValueListEditor* list : lists)
            for (int r = 0; r < list->rowCount(); ++r)
                if (const QTableWidgetItem* key = list->item(r, 0); key && !key->text().isEmpty())
                    texts << list->objectName() + QStringLiteral(" key: ") + key->text();
    };
    keys(window);
    for (TActionList* actions : window->findChildren<TActionList*>()) {
        QAction* table = actions->Find(QStringLiteral("acToolsTable"));
        if (!table) continue;
        QWidget* const before = QApplication::activeModalWidget();
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || shown == before) return;
            poll.stop();
            if (shown->objectName() == QLatin1String("fmTable"))
                for (const QString& text : ScreenTexts(shown))
                    texts << table->objectName() + QStringLiteral(" table ") + text;
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
            else
                shown->close();
        });
        poll.start();
        try {
            actions->Trigger(table);
        } catch (...) {
            // A header the table cannot take (a column without a title) opens no table to read.
        }
    }
    return texts;
}

// Every text of the window and its parts, as "<object> <what>: <text>".
inline QStringList ScreenTexts(QWidget* window) {
    QStringList texts;
    const auto add = [&texts](const QObject* o, const char* what, const QString& text) {
        if (!text.isEmpty())
            texts << o->objectName() + u' ' + QString::fromLatin1(what) + QStringLiteral(": ") + text;
    };
    const auto addAction = [&add](const QAction* a) {
        add(a, "action", a->text());
        add(a, "action tip", a->toolTip());
        add(a, "action status tip", a->statusTip());
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w->isWindow()) add(w, "title", w->windowTitle());
        add(w, "tip", w->toolTip());
        add(w, "status tip", w->statusTip());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, "text", b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) add(w, "text", l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, "title", g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w)) add(w, "placeholder", e->placeholderText());
        if (auto* m = qobject_cast<QMenu*>(w)) add(w, "menu", m->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                add(tabs, "tab", tabs->tabText(i));
                add(tabs, "tab tip", tabs->tabToolTip(i));
            }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                add(view, "column", view->model()->headerData(c, Qt::Horizontal).toString());
        for (const QAction* a : w->actions()) addAction(a);
        if (auto* plot = qobject_cast<Tsp_XYPlot*>(w))
            for (const Tsp_Axis* axis :
                 {plot->LeftAxis(), plot->BottomAxis(), plot->RightAxis(), plot->TopAxis()})
                add(w, "axis caption", axis->ShownCaption());
        if (auto* plot = qobject_cast<Tsp_XYPlot*>(w))
            for (int i = 0; i < plot->SeriesCount(); ++i)
                if (const Tsp_XYDataSeries* line = plot->Series(i); line && line->Active())
                    add(w, "legend", line->ShownLegend());
    }
    for (const QAction* a : window->findChildren<QAction*>()) addAction(a);
    texts += GridTexts(window);
    return texts;
}

// The texts of the window that hold a Russian letter.
inline QStringList RussianTexts(QWidget* window) {
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    return ScreenTexts(window).filter(cyrillic);
}

// The items of every list and combo box of the window that hold a Russian letter, as
// "<object> item: <text>".
inline QStringList RussianItems(QWidget* window) {
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    QStringList texts;
    for (const QComboBox* box : window->findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            texts << box->objectName() + QStringLiteral(" item: ") + box->itemText(i);
    for (const QListWidget* list : window->findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            texts << list->objectName() + QStringLiteral(" item: ") + list->item(i)->text();
    return texts.filter(cyrillic);
}

// The scripted run's state dump: what the screen shows (the texts of the top windows, boxes and
// menus), and the main window's rows, windows, plots and tables as the program tests read them.
#include "tScriptRunner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ActionList.h"
#include "BoxOwners.h"
#include "Cp1251.h"
#include "DataModule.h"
#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "ProcessTable.h"
#include "TDBGridEh.h"
#include "TbcButton.h"
#include "TextFile.h"
#include "TfmExperiment.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmProcessSetup.h"
#include "TfmReport.h"
#include "TfmTarvel.h"
#include "TfrReport.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

QJsonArray Point(const Tsp_XYDataSeries& s, int index) {
    return QJsonArray{s.X(index), s.Y(index)};
}

// The X window (or other native window) of a top-level window, as the window system names it; 0
// before the window is made.
double WindowId(const QWidget* w) {
    return w->windowHandle() ? static_cast<double>(w->windowHandle()->winId()) : 0.0;
}

// The plots of a window as the state lists them: each plot's bottom-axis caption and its series.
QJsonArray PlotsState(const QWidget* w) {
    QJsonArray plots;
    for (const Tsp_XYPlot* plot : w->findChildren<Tsp_XYPlot*>()) {
        QJsonArray series;
        for (int s = 0; s < plot->SeriesCount(); ++s) {
            const Tsp_XYDataSeries* ds = plot->Series(s);
            if (!ds) continue;
            QJsonObject so{{QStringLiteral("name"), ds->objectName()},
                           {QStringLiteral("legend"), ds->Legend()},
                           {QStringLiteral("count"), ds->Count()}};
            if (ds->Count() > 0) {
                so.insert(QStringLiteral("first"), Point(*ds, 0));
                so.insert(QStringLiteral("last"), Point(*ds, ds->Count() - 1));
            }
            // For a counting sensor, whose every sample is one more than the one before: a repeated
            // value is a double, any other step a gap.
            int gaps = 0;
            int doubles = 0;
            for (int i = 1; i < ds->Count(); ++i) {
                const double step = ds->Y(i) - ds->Y(i - 1);
                if (std::abs(step) < 1e-9)
                    ++doubles;
                else if (std::abs(step - 1) > 1e-6)
                    ++gaps;
            }
            if (auto* line = qobject_cast<const Tsp_XYLine*>(ds))
                so.insert(QStringLiteral("markers"), line->PointAttr().Visible);
            so.insert(QStringLiteral("gaps"), gaps);
            so.insert(QStringLiteral("doubles"), doubles);
            series.append(so);
        }
        plots.append(QJsonObject{{QStringLiteral("name"), plot->objectName()},
                                 {QStringLiteral("bottom"), plot->BottomAxis()->Caption()},
                                 {QStringLiteral("series"), series}});
    }
    return plots;
}

}  // namespace

namespace {

// A caption without its key marks ("&&" stays as one "&").
QString Unmarked(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// The commands of a menu and of its submenus, as a click on the menu shows them.
void MenuTexts(const QMenu* menu, QStringList& out, int depth = 0) {
    if (!menu || depth > 4) return;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        out << Unmarked(a->text());
        MenuTexts(a->menu(), out, depth + 1);
    }
}

}  // namespace

QJsonArray tScriptRunner::ShownTexts(const QWidget* only) {
    QStringList texts;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || (only && top != only)) continue;
        texts << top->windowTitle();
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(top)) continue;
            if (const auto* sub = qobject_cast<const QMdiSubWindow*>(w)) texts << sub->windowTitle();
            // a picture with words on it names them as its accessible name
            if (!w->accessibleName().isEmpty()) texts << w->accessibleName();
            if (const auto* b = qobject_cast<const QAbstractButton*>(w))
                texts << Unmarked(b->text()) << b->toolTip();
            if (const auto* l = qobject_cast<const QLabel*>(w)) texts << Unmarked(l->text());
            if (const auto* c = qobject_cast<const QComboBox*>(w))
                for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
            if (const auto* tabs = qobject_cast<const QTabBar*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->isTabVisible(i)) texts << Unmarked(tabs->tabText(i));
            if (const auto* tree = qobject_cast<const QTreeWidget*>(w))
                // the rows a click unfolds among them
                for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
                    for (int c = 0; c < tree->columnCount(); ++c) texts << (*it)->text(c);
            if (const auto* list = qobject_cast<const QListWidget*>(w))
                for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
            if (const auto* bar = qobject_cast<const QToolBar*>(w))
                for (const QAction* a : bar->actions())
                    if (a->isVisible() && !a->isSeparator()) texts << Unmarked(a->text()) << a->toolTip();
            if (const auto* menus = qobject_cast<const QMenuBar*>(w))
                for (const QAction* a : menus->actions()) {
                    texts << Unmarked(a->text());
                    MenuTexts(a->menu(), texts);
                }
            // a window's popup menus, shown by a right click
            if (const auto* menu = qobject_cast<const QMenu*>(w)) MenuTexts(menu, texts);
        }
        for (const QMenu* menu : top->findChildren<QMenu*>())
            if (!qobject_cast<const QMenuBar*>(menu->parentWidget())) MenuTexts(menu, texts);
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    QJsonArray shown;
    for (const QString& t : texts) shown.append(t);
    return shown;
}

QString tScriptRunner::DoState(const QString& fileName) {
    // At the start screen only what the screen shows.
    const QByteArray json =
        QJsonDocument(main_ ? State(*main_) : QJsonObject{{QStringLiteral("shown"), ShownTexts()}})
            .toJson(QJsonDocument::Indented);
    return WriteFile(fileName, json) ? QStringLiteral("written") : QStringLiteral("cannot write");
}

QJsonObject tScriptRunner::State(const TfmMain& main) {
    QJsonArray rows;
    for (int i = 0; i < main.lvSensors->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = main.lvSensors->topLevelItem(i);
        QJsonArray subItems;
        for (int c = 1; c < main.lvSensors->columnCount(); ++c) subItems.append(row->text(c));
        rows.append(QJsonObject{{QStringLiteral("caption"), row->text(0)},
                                {QStringLiteral("checked"), row->checkState(0) == Qt::Checked},
                                {QStringLiteral("subitems"), subItems}});
    }

    QJsonArray windows;
    for (QWidget* w : main.MdiChildren()) {
        QJsonObject o{{QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className())},
                      {QStringLiteral("name"), w->objectName()},
                      {QStringLiteral("caption"), w->windowTitle()}};
        // Where the window stands in the MDI area, whether it is closing or maximised, and whether it
        // covers the whole inside of its frame (where it does not, nothing paints the frame's inside).
        if (const auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            o.insert(QStringLiteral("place"),
                     QJsonArray{frame->x(), frame->y(), frame->width(), frame->height()});
            o.insert(QStringLiteral("closing"), frame->isHidden());
            o.insert(QStringLiteral("maximized"), frame->isMaximized());
            o.insert(QStringLiteral("covers"), w->geometry().contains(frame->contentsRect()));
        }
        if (auto* mdi = qobject_cast<TfmMDI*>(w)) {
            o.insert(QStringLiteral("tag"), mdi->Tag);
            if (auto* measure = qobject_cast<TfmMeasureMDI*>(w))
                o.insert(QStringLiteral("sensor"), measure->FExperimentSensor);
            int port = -1;
            const tDevice* device = main.GetDeviceByChannel(mdi->Tag, port);
            int index = -1;
            for (size_t d = 0; device && d < main.Devices.size(); ++d)
                if (main.Devices[d].get() == device) index = static_cast<int>(d);
            o.insert(QStringLiteral("channel"),
                     device ? QJsonValue(QJsonObject{{QStringLiteral("device"), index},
                                                     {QStringLiteral("port"), port}})
                            : QJsonValue(QJsonValue::Null));
        }
        // A window that tells what it shows itself (the camera window).
        QJsonObject own;
        if (w->metaObject()->indexOfMethod("State()") >= 0 &&
            QMetaObject::invokeMethod(w, "State", Qt::DirectConnection, Q_RETURN_ARG(QJsonObject, own)))
            o.insert(QStringLiteral("state"), own);
        o.insert(QStringLiteral("plots"), PlotsState(w));
        // The readout of the window's markers ("lbData"), as it shows: empty while hidden.
        if (const auto* readout = w->findChild<QLabel*>(QStringLiteral("lbData")))
            o.insert(QStringLiteral("readout"), readout->isHidden() ? QString() : readout->text());
        // Where the window's named line markers stand.
        QJsonObject markers;
        for (const Tsp_LineMarker* m : w->findChildren<Tsp_LineMarker*>())
            if (!m->objectName().isEmpty()) markers.insert(m->objectName(), m->Position());
        o.insert(QStringLiteral("markers"), markers);
        windows.append(o);
    }
    // The menu bar's titles, in the language in effect.
    QJsonArray menus;
    for (QAction* m : main.mmMain->actions()) menus.append(m->text());
    QJsonObject state{{QStringLiteral("title"), main.windowTitle()},
                      {QStringLiteral("menus"), menus},
                      {QStringLiteral("mode"), main.DataEntryMode()},
                      {QStringLiteral("rows"), rows},
                      {QStringLiteral("windows"), windows}};
    // The windows' area and the floating windows over it, in screen coordinates.
    const QPoint area = main.mdiArea->mapToGlobal(QPoint(0, 0));
    state.insert(QStringLiteral("area"),
                 QJsonArray{area.x(), area.y(), main.mdiArea->width(), main.mdiArea->height()});
    QJsonArray floating;
    for (const QWidget* w : FloatingWindows(main))
        floating.append(
            QJsonObject{{QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className())},
                        {QStringLiteral("name"), w->objectName()},
                        {QStringLiteral("caption"), w->windowTitle()},
                        {QStringLiteral("place"),
                         QJsonArray{main.FloatingFrame(w).x(), main.FloatingFrame(w).y(),
                                    main.FloatingFrame(w).width(), main.FloatingFrame(w).height()}},
                        {QStringLiteral("window"), WindowId(w)},
                        {QStringLiteral("plots"), PlotsState(w)}});
    state.insert(QStringLiteral("floating"), floating);
    // The sensor list's strip, in screen coordinates, and whether the list is unfolded.
    const QRect strip(main.Button1->mapToGlobal(QPoint(0, 0)), main.Button1->size());
    state.insert(QStringLiteral("list"),
                 QJsonObject{{QStringLiteral("strip"),
                              QJsonArray{strip.x(), strip.y(), strip.width(), strip.height()}},
                             {QStringLiteral("unfolded"), !main.RollOutCollapsed}});
    // ▶ and ■ on the tool bar, in screen coordinates, and whether each is what shows at its centre
    // (`top`: no window stands over it there); the active window.
    QJsonObject tools;
    for (QAction* a : {main.acMeasureStart, main.acMeasureStop}) {
        const QWidget* button = main.tbMain->widgetForAction(a);
        if (!button) continue;
        const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
        tools.insert(a->objectName(),
                     QJsonObject{{QStringLiteral("place"),
                                  QJsonArray{place.x(), place.y(), place.width(), place.height()}},
                                 {QStringLiteral("top"), QApplication::widgetAt(place.center()) == button},
                                 {QStringLiteral("enabled"), a->isEnabled()}});
    }
    state.insert(QStringLiteral("tools"), tools);
    const QWidget* active = QApplication::activeWindow();
    state.insert(QStringLiteral("active"),
                 active ? QString::fromLatin1(active->metaObject()->className()) : QString());
    // The processing window tells what it shows itself.
    QJsonObject process;
    if (main.ProcessWindow &&
        QMetaObject::invokeMethod(main.ProcessWindow.data(), "State", Qt::DirectConnection,
                                  Q_RETURN_ARG(QJsonObject, process)))
        state.insert(QStringLiteral("process"), process);
    // The dependency window tells what it plots.
    QJsonObject dependency;
    if (main.PreProcessWindow && main.PreProcessWindow->metaObject()->indexOfMethod("State()") >= 0 &&
        QMetaObject::invokeMethod(main.PreProcessWindow.data(), "State", Qt::DirectConnection,
                                  Q_RETURN_ARG(QJsonObject, dependency)))
        state.insert(QStringLiteral("dependency"), dependency);
    // The report window's processing submenu: whether it is enabled, and its items' captions.
    if (auto* report = qobject_cast<TfmReport*>(main.ReportWindow.data())) {
        const QMenu* process = report->frReport1->miProcess;
        QJsonArray items;
        for (const QAction* item : process->actions()) items.append(item->text());
        // Where it stands and whether it shows at its centre, above every other window there.
        const QRect place = report->frameGeometry();
        const QWidget* at = QApplication::widgetAt(report->geometry().center());
        state.insert(
            QStringLiteral("report"),
            QJsonObject{
                {QStringLiteral("process"), process->menuAction()->isEnabled()},
                {QStringLiteral("items"), items},
                {QStringLiteral("shown"), report->isVisible()},
                {QStringLiteral("place"), QJsonArray{place.x(), place.y(), place.width(), place.height()}},
                {QStringLiteral("top"), at && at->window() == report},
                {QStringLiteral("close"), QJsonArray{report->tbClose->mapToGlobal(QPoint(0, 0)).x(),
                                                     report->tbClose->mapToGlobal(QPoint(0, 0)).y(),
                                                     report->tbClose->width(), report->tbClose->height()}}});
    }
    // The processing set-up while it is open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* setup = qobject_cast<TfmProcessSetup*>(w); setup && setup->isVisible())
            state.insert(QStringLiteral("setup"), setup->State());
    // The modal boxes and dialogs that show: caption, a message box's text, the window it stands over
    // and its frame in screen coordinates.
    QJsonArray boxes;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowModality() == Qt::NonModal || !qobject_cast<const QDialog*>(w))
            continue;
        const auto* box = qobject_cast<const QMessageBox*>(w);
        const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        const QRect frame = w->frameGeometry();
        // Its buttons' places in screen coordinates, by caption.
        QJsonObject buttons;
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) continue;
            const QRect place(b->mapToGlobal(QPoint(0, 0)), b->size());
            buttons.insert(b->text().remove(u'&'),
                           QJsonArray{place.x(), place.y(), place.width(), place.height()});
        }
        boxes.append(QJsonObject{
            {QStringLiteral("caption"), w->windowTitle()},
            {QStringLiteral("text"), box ? box->text() : QString()},
            {QStringLiteral("owner"),
             owner ? QString::fromLatin1(owner->metaObject()->className()) : QString()},
            {QStringLiteral("place"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}},
            {QStringLiteral("buttons"), buttons},
            {QStringLiteral("shown"), ShownTexts(w)},
            {QStringLiteral("window"), WindowId(w)}});
    }
    state.insert(QStringLiteral("boxes"), boxes);
    state.insert(QStringLiteral("shown"), ShownTexts());
    return state;
}

// Every measurement window the sensor table can open, at its form size in the main window's area: no
// caption of its control bar is cut, and every command of its tool bars is on a button that shows or
// in the tool bar's overflow menu.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "HubTestSupport.h"
#include "Timer.h"
#include "tSensorWindowTable.h"

namespace {

// What a bar shows wrongly: a button or list narrower than its caption needs (the text's width and the
// style's margins around it, as the control's size hint tells), or a command that cannot be reached.
QStringList BarFaults(TfmMDI* w) {
    QStringList faults;
    const QString at = QStringLiteral(" (%1 px wide)");
    for (QWidget* c : w->cbMDI->findChildren<QWidget*>()) {
        // A control the window hides, or gives no width at all, is not on the bar.
        if (!c->isVisibleTo(w) || c->maximumWidth() == 0) continue;
        if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c)) continue;
        if (c->width() < c->sizeHint().width()) {
            const auto* b = qobject_cast<QAbstractButton*>(c);
            const auto* box = qobject_cast<QComboBox*>(c);
            faults << QStringLiteral("cut: %1 \"%2\" %3 < %4")
                          .arg(c->objectName(), b ? b->text() : box->currentText())
                          .arg(c->width())
                          .arg(c->sizeHint().width());
        }
    }
    for (QToolBar* bar : w->cbMDI->findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(w)) continue;
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        const QList<QAction*> overflow =
            more && more->isVisibleTo(w) && more->menu() ? more->menu()->actions() : QList<QAction*>();
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QWidget* shown = bar->widgetForAction(a);
            if ((shown && shown->isVisibleTo(w)) || overflow.contains(a)) continue;
            faults << QStringLiteral("unreachable: %1 \"%2\" on %3").arg(a->objectName(), a->text(),
                                                                          bar->objectName()) +
                          at.arg(bar->width());
        }
    }
    return faults;
}

TEST_F(HubFixture, EveryWindowShowsItsWholeBarAtItsFormSize) {
    main->resize(1400, 1000);
    main->show();
    main->tmStartup->SetEnabled(false);
    // Each window class once, as the table opens it.
    QStringList seen;
    int checked = 0;
    for (const tSensorWindowRow& row : tSensorWindowTable::Rows()) {
        const QString opened = row.ClassName;
        if (seen.contains(opened)) continue;
        seen << opened;
        SCOPED_TRACE(opened.toStdString());
        TfmMeasureMDI* w = nullptr;
        try {
            w = row.Create(main.get());
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        w->FNotifyClose = false;
        // A row opens a window of the class it names.
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), opened);
        w->setWindowTitle(opened);
        QCoreApplication::processEvents();
        // The window stands at its form size.
        EXPECT_EQ(w->size(), w->ClientSize());
        const QStringList faults = BarFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        ++checked;
        delete w->SubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(checked, 60);
    main->hide();
}

}  // namespace

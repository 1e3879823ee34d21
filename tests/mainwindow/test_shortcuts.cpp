// Short-cuts as a person meets them: keys pressed on whatever has the focus after a click on a sensor
// window's plot, title bar or bar button reach that window's actions and no other window's, and the
// main window's keys reach the main window whichever window is active, the camera window included,
// with no key of a sensor window standing in their way.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

#include "../mainwindow/HubTestSupport.h"
#include "ActionList.h"
#include "DataModule.h"
#include "SimConfig.h"
#include "TfmCamera.h"

namespace {

struct ShortcutFixture : ::testing::Test {
    void SetUp() override {
        dmMain = &module;
        main = MainOnSerialPorts(folder);
        sim::DeviceConfig hub;
        hub.sensors = {HubSensor("port=0\nmodel=F727\ncoding=decimal\n"),
                       HubSensor("port=1\nmodel=V647\ncoding=decimal\n"),
                       HubSensor("port=2\nmodel=W749\nfreq=100000\nmin_freq=20000\nmax_freq=1000000\n"),
                       HubSensor("port=3\nmodel=R747\nfreq=10000\nmin_freq=1000\nmax_freq=1000000\n")};
        host = std::make_unique<sim::SimPtyHost>(hub);
        qputenv("TARVEL_TEST_TTYS", QByteArray::fromStdString(host->SlavePath()));
        main->acMeasureConnectExecute(main->Action(QStringLiteral("acMeasureConnect")));
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        for (TfmMeasureMDI* w : main->MeasureWindows()) windows[w->GetModelCode()] = w;
        ASSERT_EQ(windows.size(), 4u);
        // The keys are followed to the actions they reach; what the actions then do (dialogs, closing
        // the window, choosing an experiment and closing the sensor windows) is not run.
        for (TActionList* list : main->findChildren<TActionList*>()) list->SetSuspended(true);
        // The chooser has a list to open.
        folder.Write("experiments.txt", "1=group.ini\r\n");
        folder.Write("group.ini", "[General]\r\nName=Group\r\n");
        main->ExperimentsListFile = QStringLiteral("experiments.txt");
        main->alMain->SetSuspended(false);
        main->alMain->updateAll();
        main->alMain->SetSuspended(true);
    }
    void TearDown() override {
        main.reset();
        dmMain = nullptr;
        qunsetenv("TARVEL_TEST_TTYS");
    }
    // Presses the key on the widget that has the focus, as the keyboard does.
    static void Press(const QKeySequence& key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QKeyCombination k = key[0];
        // A letter of another alphabet (Alt+С) comes with its text, as a keyboard of that layout gives it.
        if (k.key() < 0x80)
            QTest::keyClick(focus, k.key(), k.keyboardModifiers());
        else
            QTest::sendKeyEvent(QTest::Click, focus, k.key(), QString(QChar(k.key())), k.keyboardModifiers());
    }
    // How many times each of the actions ran on the key.
    static std::vector<int> Runs(const std::vector<QAction*>& actions, const QKeySequence& key) {
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction* a : actions) spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
        Press(key);
        std::vector<int> runs;
        for (const auto& s : spies) runs.push_back(static_cast<int>(s->count()));
        return runs;
    }
    // The clicks after which a window's keys must work.
    static std::vector<std::pair<const char*, std::function<void(TfmMeasureMDI*)>>> Clicks() {
        return {
            {"plot",
             [](TfmMeasureMDI* w) {
                 auto* plot = w->findChild<Tsp_XYPlot*>();
                 ASSERT_NE(plot, nullptr);
                 QTest::mouseClick(plot, Qt::LeftButton, {}, plot->rect().center());
             }},
            {"title bar",
             [](TfmMeasureMDI* w) {
                 QMdiSubWindow* sub = w->SubWindow();
                 const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
                 QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 3, title / 2));
             }},
            {"bar button",
             [](TfmMeasureMDI* w) {
                 auto* button = w->findChild<QToolButton*>(QStringLiteral("tbFixMinX"));
                 ASSERT_NE(button, nullptr);
                 QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
             }},
        };
    }

    NoWaits noWaits;
    TestFolder folder;
    ScriptedAnswerer answers;
    TdmMain module;
    std::unique_ptr<TfmMain> main;
    std::unique_ptr<sim::SimPtyHost> host;
    std::map<QString, TfmMeasureMDI*> windows;
};

}  // namespace

TEST_F(ShortcutFixture, AClickAnywhereInASensorWindowGivesItsKeysToThatWindowAlone) {
    for (const auto& [where, click] : Clicks()) {
        for (const auto& [model, window] : windows) {
            SCOPED_TRACE(std::string(where) + " of " + model.toStdString());
            click(window);
            ASSERT_EQ(main->mdiArea->activeSubWindow(), window->SubWindow());
            for (const auto& [key, pick] :
                 std::vector<std::pair<QKeySequence, std::function<QAction*(TfmMeasureMDI*)>>>{
                     {QKeySequence(Qt::ALT | Qt::Key_T), [](TfmMeasureMDI* w) { return w->acToolsTable; }},
                     {QKeySequence(Qt::ALT | Qt::Key_E), [](TfmMeasureMDI* w) { return w->acToolsExport; }},
                     {QKeySequence(Qt::ALT | Qt::Key_F), [](TfmMeasureMDI* w) { return w->acToolsFreq; }},
                     {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_X),
                      [](TfmMeasureMDI* w) { return w->acChangeXLimits; }}}) {
                std::vector<QAction*> actions;
                std::vector<int> expected;
                for (const auto& [other, w] : windows) {
                    actions.push_back(pick(w));
                    expected.push_back(w == window ? 1 : 0);
                }
                EXPECT_EQ(Runs(actions, key), expected) << key.toString().toStdString();
            }
        }
    }
}

TEST_F(ShortcutFixture, TheMainWindowsKeysWorkWhicheverWindowIsActive) {
    main->alMain->SetSuspended(false);
    ASSERT_TRUE(main->alMain->Trigger(QStringLiteral("acMeasureCamera")));
    main->alMain->updateAll();
    main->alMain->SetSuspended(true);
    auto* camera = main->findChild<TfmCamera*>();
    ASSERT_NE(camera, nullptr);
    std::vector<std::pair<std::string, std::function<void()>>> activate;
    for (const auto& [model, window] : windows)
        activate.push_back({model.toStdString(), [w = window] {
                                auto* plot = w->findChild<Tsp_XYPlot*>();
                                QTest::mouseClick(plot, Qt::LeftButton, {}, plot->rect().center());
                            }});
    activate.push_back({"camera", [camera] {
                            QMdiSubWindow* sub = camera->SubWindow();
                            const int title =
                                sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
                            QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 3, title / 2));
                        }});
    for (const auto& [name, click] : activate) {
        SCOPED_TRACE(name);
        click();
        for (const char* action :
             {"acFileExit", "acMeasureChooseExperiment", "acMeasureParams", "acHelpAbout"}) {
            QAction* a = main->Action(QString::fromLatin1(action));
            ASSERT_TRUE(a->isEnabled()) << action;
            for (const QKeySequence& key : a->shortcuts()) {
                // The window's own actions must not take the main window's keys.
                std::vector<QAction*> all{a};
                for (const auto& [model, w] : windows)
                    for (QAction* own : w->findChildren<QAction*>())
                        if (own->shortcuts().contains(key)) all.push_back(own);
                std::vector<int> expected(all.size(), 0);
                expected[0] = 1;
                EXPECT_EQ(Runs(all, key), expected) << action << " " << key.toString().toStdString();
            }
        }
    }
}

TEST_F(ShortcutFixture, TheMainWindowsPointKeysStayItsOwnBesideAWindowThatAddsPointsByPress) {
    // The data-entry mode by press offers "Запомнить" and "Удалить"; the combined sensor's window, in
    // its own mode by press while measuring, offers its "+" and "-" at the same time.
    main->cbMode->setCurrentIndex(1);
    main->cbModeChange(main->cbMode);
    TfmMeasureMDI* combined = windows.at(QStringLiteral("W749"));
    auto* add = combined->findChild<QAction*>(QStringLiteral("acPointsSetPoint"));
    auto* drop = combined->findChild<QAction*>(QStringLiteral("acPointsDropPoint"));
    ASSERT_TRUE(add && drop);
    add->setEnabled(true);
    drop->setEnabled(true);
    auto* plot = combined->findChild<Tsp_XYPlot*>();
    QTest::mouseClick(plot, Qt::LeftButton, {}, plot->rect().center());
    QAction* save = main->Action(QStringLiteral("acMeasureSavePoint"));
    QAction* remove = main->Action(QStringLiteral("acMeasureDropPoint"));
    ASSERT_TRUE(save->isEnabled() && remove->isEnabled());
    EXPECT_EQ(Runs({save, remove, add, drop}, save->shortcut()), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(Runs({save, remove, add, drop}, remove->shortcut()), (std::vector<int>{0, 1, 0, 0}));
    // The window's own keys still add and drop its points.
    EXPECT_EQ(Runs({save, remove, add, drop}, add->shortcut()), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(Runs({save, remove, add, drop}, drop->shortcut()), (std::vector<int>{0, 0, 0, 1}));
}

// A window opened from the main window beside it (as the processing, dependency and report windows
// are) carries the main window's keys: pressed in its text field, they reach the main window's actions;
// a key the window has an action of its own for stays its own, and Space stays the text field's.
TEST_F(ShortcutFixture, TheMainWindowsKeysActFromItsOtherWindows) {
    main->cbMode->setCurrentIndex(1);
    main->cbModeChange(main->cbMode);
    QWidget beside(main.get(), Qt::Window);
    auto* field = new QLineEdit(&beside);
    QAction* list = main->Action(QStringLiteral("acMeasureList"));
    auto* own = new QAction(&beside);
    own->setShortcut(list->shortcut());
    beside.addAction(own);
    beside.show();
    QApplication::setActiveWindow(&beside);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&beside));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    for (const char* action : {"acFileExit", "acMeasureChooseExperiment", "acMeasureParams", "acHelpAbout"}) {
        QAction* a = main->Action(QString::fromLatin1(action));
        ASSERT_TRUE(a->isEnabled()) << action;
        for (const QKeySequence& key : a->shortcuts())
            EXPECT_EQ(Runs({a}, key), std::vector<int>{1}) << action << " " << key.toString().toStdString();
    }
    list->setEnabled(true);
    EXPECT_EQ(Runs({own, list}, list->shortcut()), (std::vector<int>{1, 0}));
    QAction* save = main->Action(QStringLiteral("acMeasureSavePoint"));
    ASSERT_TRUE(save->isEnabled());
    EXPECT_EQ(Runs({save}, save->shortcut()), std::vector<int>{0});
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    // A modal window answers its own keys alone.
    QWidget modal(main.get(), Qt::Window);
    modal.setWindowModality(Qt::ApplicationModal);
    auto* modalField = new QLineEdit(&modal);
    modal.show();
    QApplication::setActiveWindow(&modal);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&modal));
    modalField->setFocus();
    QAction* exit = main->Action(QStringLiteral("acFileExit"));
    EXPECT_EQ(Runs({exit}, exit->shortcut()), std::vector<int>{0});
}

// A key that a window opened beside the main window gains after it shows, on an action added to one of
// its widgets or set on an action it holds, stays the window's own as one it had from the start does:
// the window's action runs, the main window's does not, where both would match and neither act.
TEST_F(ShortcutFixture, AKeyAWindowGainsAfterItShowsStaysItsOwn) {
    QWidget beside(main.get(), Qt::Window);
    auto* field = new QLineEdit(&beside);
    auto* held = new QAction(&beside);
    beside.addAction(held);
    beside.show();
    QApplication::setActiveWindow(&beside);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&beside));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QAction* list = main->Action(QStringLiteral("acMeasureList"));
    QAction* about = main->Action(QStringLiteral("acHelpAbout"));
    list->setEnabled(true);
    ASSERT_TRUE(about->isEnabled());
    ASSERT_EQ(Runs({list}, list->shortcut()), std::vector<int>{1});
    ASSERT_EQ(Runs({about}, about->shortcut()), std::vector<int>{1});

    auto* added = new QAction(&beside);
    added->setShortcut(list->shortcut());
    field->addAction(added);
    EXPECT_EQ(Runs({added, list}, list->shortcut()), (std::vector<int>{1, 0}));
    held->setShortcut(about->shortcut());
    EXPECT_EQ(Runs({held, about}, about->shortcut()), (std::vector<int>{1, 0}));
    // The main window's other keys still act there.
    QAction* exit = main->Action(QStringLiteral("acFileExit"));
    EXPECT_EQ(Runs({exit}, exit->shortcut()), std::vector<int>{1});
}

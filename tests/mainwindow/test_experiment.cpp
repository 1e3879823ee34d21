// Experiments in the main window: binding the open windows to a scenario's sensors, the set-up check
// before a start, the choice and its question, the window layout actions, and a scenario of two
// simulated sensors chosen, bound, arranged and measured.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <thread>

#include "ActionList.h"
#include "CameraTestSupport.h"
#include "Cp1251.h"
#include "DataModule.h"
#include "HubTestSupport.h"
#include "TfmCamera.h"
#include "TfmExperiment.h"
#include "TfmProcess.h"
#include "Timer.h"
#include "tMultiSensorWindow.h"
#include "tScriptRunner.h"

namespace {

// The text has to match what the main window asks character for character, line break included,
// because SetupQuestions counts dialogs by comparing against it. If the wording differs, the count
// is 0 and the cases that expect a question fail.
const QString kSetupQuestion =
    QStringLiteral("Внимание! Установка собрана не полностью.\r\nЗапустить измерения?");

// A sensor window that records what the binding asks of it.
class BindWindow : public TfmMeasureMDI {
public:
    // Tag and model are written straight into the window's fields, so no sensor needs to be
    // connected. The row caption gives a title such as "0 : F727", which the window menu test
    // looks up later. The closed list is optional and belongs to the caller; it has to outlive the
    // window, since closeEvent writes to it.
    BindWindow(QWidget* owner, int tag, const QString& model, std::vector<int>* closed = nullptr)
        : TfmMeasureMDI(owner), closed_(closed) {
        Tag = tag;
        FModelCode = model;
        FNotifyClose = false;
        ShowRowCaption(tag, model);
    }
    // The base method still runs, so a window that loses its sensor really ends up with an empty
    // FExperimentSensor. The tests read that name next to the recorded calls, as in ": clear".
    void ClearExperimentSensor() override {
        Calls << QStringLiteral("clear");
        TfmMeasureMDI::ClearExperimentSensor();
    }
    // Recorded without calling the base, so the sensor name the tests see is not set here. The
    // name logged is that of the sensor description handed in: when window F727 stands in for
    // sensor A through an alternative, the log reads "init F727" while FExperimentSensor is "A".
    void InitExperiment(const tMySensor& s) override { Calls << QStringLiteral("init ") + s.Name; }
    void ApplyExperimentBindings() override { Calls << QStringLiteral("apply"); }
    QStringList Calls;

protected:
    // The tag is noted before the base handles the event, so the list holds the order in which
    // closing was asked for, whatever the base then does with the window.
    void closeEvent(QCloseEvent* e) override {
        if (closed_) closed_->push_back(Tag);
        TfmMeasureMDI::closeEvent(e);
    }

private:
    // Not owned, and null for windows whose closing is of no interest to the test.
    std::vector<int>* closed_;
};

// A multi-sensor hub window: it may serve several sensors of a scenario.
class MultiBindWindow : public BindWindow, public tMultiSensorWindow {
    Q_OBJECT
public:
    using BindWindow::BindWindow;
};

// Calls itself once per alternative, and those inner calls have no alternatives of their own, so
// the depth is at most two: Sensor("A", {"M"}) gives a sensor A that a window of model M can
// serve.
tMySensor Sensor(const char* name, std::vector<const char*> alternatives = {}) {
    tMySensor s;
    s.Name = QString::fromLatin1(name);
    for (const char* a : alternatives) s.Alternatives.push_back(Sensor(a));
    return s;
}

// Adds the data module that holds the scenarios to the hub fixture. The main window reaches the
// module through the global dmMain, so a test only has to fill module.Experiments and set an
// ExperimentID.
struct ExperimentFixture : HubFixture {
    void SetUp() override {
        HubFixture::SetUp();
        dmMain = &module;
    }
    // The base tears down first, while dmMain still points at the module, so code run by that
    // teardown can still reach it.
    void TearDown() override {
        HubFixture::TearDown();
        dmMain = nullptr;
    }
    // One sensor-list row per channel with its model code.
    void Rows(const QStringList& models) {
        // Blocks the list's own signals while the rows are made, so that filling it is not taken
        // for a user's change.
        const QSignalBlocker quiet(main->lvSensors);
        for (int c = 0; c < models.size(); ++c)
            new QTreeWidgetItem(main->lvSensors, {QString::number(c), models[c]});
    }
    // One character per row from the top: "-+" means row 0 is unchecked and row 1 is checked. A
    // partly checked row would count as '-'.
    QString Checks() const {
        QString s;
        for (int i = 0; i < main->lvSensors->topLevelItemCount(); ++i)
            s += main->lvSensors->topLevelItem(i)->checkState(0) == Qt::Checked ? u'+' : u'-';
        return s;
    }
    // Other dialogs are passed over, so a test can tell a missing question from a different one.
    int SetupQuestions() const {
        int n = 0;
        for (const DialogCall& c : answers.Calls()) n += c.text == kSetupQuestion;
        return n;
    }
    // As a member of the derived fixture it is destroyed before the base fixture's members, so
    // none of those may still need it by then.
    TdmMain module;
};

}  // namespace

// Runs the binding on a table of scenarios and compares four results: which sensor each window
// took and in what order it was called, which rows stay checked, which windows are minimised, and
// whether a start would ask about an incomplete set-up.
TEST_F(ExperimentFixture, WindowsBindToTheScenarioSensors) {
    struct Win {
        const char* model;
        bool multi = false;
    };
    struct Case {
        const char* name;
        std::vector<tMySensor> sensors;
        std::vector<Win> windows;
        // The lines of the scenario's process and measure sections in "key=value" form, copied as
        // they are into the experiment.
        QStringList process, measure;
        QStringList bound;  // each window: its scenario sensor and what the binding asked of it
        QString checks;
        QString minimised;
        bool asks;  // the start asks the set-up question
    };
    // The multi-sensor case shows how one window serves two sensors: A and B both accept model M,
    // so the window is cleared once, initialised twice and applied once, and its name is that of
    // the last sensor, B. An ordinary window takes one sensor, so two F727 sensors with one F727
    // window leave the set-up incomplete.
    const Case cases[] = {
        {"a camera sensor without the camera window",
         {Sensor("F727"), Sensor("CAMERA")},
         {{"F727"}},
         {},
         {},
         {"F727: clear, init F727, apply"},
         "+",
         "-",
         true},
        {"two sensors of one model and one window",
         {Sensor("F727"), Sensor("F727")},
         {{"F727"}},
         {},
         {},
         {"F727: clear, init F727, apply"},
         "+",
         "-",
         true},
        {"two windows of one model take one sensor each",
         {Sensor("F727"), Sensor("F727")},
         {{"F727"}, {"F727"}},
         {},
         {},
         {"F727: clear, init F727, apply", "F727: clear, init F727, apply"},
         "++",
         "--",
         false},
        {"one multi-sensor window serves two sensors",
         {Sensor("A", {"M"}), Sensor("B", {"M"})},
         {{"M", true}},
         {},
         {},
         {"B: clear, init M, init M, apply"},
         "+",
         "-",
         false},
        {"a window stands in for an alternative",
         {Sensor("A", {"F727"})},
         {{"F727"}},
         {},
         {},
         {"A: clear, init F727, apply"},
         "+",
         "-",
         false},
        {"unused windows are unchecked",
         {Sensor("F727")},
         {{"V347"}, {"F727"}},
         {},
         {},
         {": clear, apply", "F727: clear, init F727, apply"},
         "-+",
         "--",
         false},
        {"HideUnusedSensors 0 keeps them",
         {Sensor("F727")},
         {{"V347"}, {"F727"}},
         {"HideUnusedSensors=0"},
         {},
         {": clear, apply", "F727: clear, init F727, apply"},
         "++",
         "--",
         false},
        {"an unparsable HideUnusedSensors counts as 1",
         {Sensor("F727")},
         {{"V347"}, {"F727"}},
         {"HideUnusedSensors=no"},
         {},
         {": clear, apply", "F727: clear, init F727, apply"},
         "-+",
         "--",
         false},
        {"a placeholder sensor is neither bound nor missing",
         {Sensor("_FAKE_"), Sensor("F727")},
         {{"F727"}},
         {},
         {},
         {"F727: clear, init F727, apply"},
         "+",
         "-",
         false},
        {"the scenario minimises a model's window",
         {Sensor("F727"), Sensor("V347")},
         {{"F727"}, {"V347"}},
         {},
         {"Sensor_F727_Window=minimize"},
         {"F727: clear, init F727, apply", "V347: clear, init V347, apply"},
         "++",
         "m-",
         false},
        {"a sensor without a window", {Sensor("F727")}, {}, {}, {}, {}, "", "", true},
        {"no window for any sensor keeps them all",
         {Sensor("Z999"), Sensor("CAMERA")},
         {{"V347"}, {"F727"}},
         {},
         {},
         {": clear, apply", ": clear, apply"},
         "++",
         "--",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of the preceding case would shift the channel numbers, as window i is meant to
        // belong to row i.
        main->lvSensors->clear();
        QStringList models;
        for (const Win& w : c.windows) models << QString::fromLatin1(w.model);
        Rows(models);
        std::vector<BindWindow*> windows;
        // The index serves as the window's tag and as its row number, which ties the two together
        // in the expected strings.
        for (int i = 0; i < int(c.windows.size()); ++i)
            windows.push_back(c.windows[i].multi ? new MultiBindWindow(main.get(), i, models[i])
                                                 : new BindWindow(main.get(), i, models[i]));
        // The same entry 7 is used by all cases, so the three lists are replaced in full and
        // nothing of the preceding scenario remains.
        tMyExperiment& e = module.Experiments[7];
        e.Sensors = c.sensors;
        e.Process = c.process;
        e.Measure = c.measure;
        // Setting the number directly goes round the chooser and its question; the layout then
        // works on entry 7.
        main->ExperimentID = 7;
        main->ApplyExperimentLayout();

        QStringList bound;
        QString minimised;
        for (BindWindow* w : windows) {
            bound << w->FExperimentSensor + QStringLiteral(": ") + w->Calls.join(QStringLiteral(", "));
            minimised += w->SubWindow()->isMinimized() ? u'm' : u'-';
        }
        EXPECT_EQ(bound, c.bound);
        EXPECT_EQ(Checks(), c.checks);
        EXPECT_EQ(minimised, c.minimised);
        // Dialogs from the layout are dropped, so the count covers the set-up check alone. The
        // prepared answer is No, so a check that asks has to return false, while one that has
        // nothing to ask returns true and leaves the answer unused.
        answers.Clear();
        answers.Answer(IDNO);
        EXPECT_EQ(main->CheckSetupComplete(), !c.asks);
        EXPECT_EQ(SetupQuestions(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE));
        }
        // Removes an answer that was not used up, which would otherwise be waiting in the next
        // case.
        answers.Clear();
        // Deleting the frame deletes the window inside it, so the next case starts with no windows
        // open.
        for (BindWindow* w : windows) delete w->SubWindow();
    }
    // No experiment: nothing is bound and nothing asked.
    main->ExperimentID = -1;
    EXPECT_TRUE(main->CheckSetupComplete());
    EXPECT_TRUE(answers.Calls().empty());
}

// A window opened while an experiment is chosen takes the sensor the scenario's order gives it, as the
// layout would; the windows already bound are not initialised again, and a window the order now leaves
// without a sensor writes no more into its columns. Without an experiment nothing is bound.
TEST_F(ExperimentFixture, AWindowOpenedAgainIsBoundInTheScenariosOrder) {
    Rows({"F727", "V347", "F727"});
    std::vector<BindWindow*> w = {new BindWindow(main.get(), 0, QStringLiteral("F727")),
                                  new BindWindow(main.get(), 1, QStringLiteral("V347")),
                                  new BindWindow(main.get(), 2, QStringLiteral("F727"))};
    tMyExperiment& e = module.Experiments[7];
    e.Sensors = {Sensor("F727"), Sensor("V347")};
    // Keeps the window that gets no sensor open. Two F727 windows share one F727 sensor here, and
    // the default would uncheck the row of the spare one.
    e.Process = {QStringLiteral("HideUnusedSensors=0")};
    main->ExperimentID = 7;
    main->ApplyExperimentLayout();
    // Reports and then empties the call lists, so each use shows only what happened since the one
    // before. It reads w by reference and therefore sees windows that were replaced meanwhile.
    auto bound = [&] {
        QStringList list;
        for (BindWindow* b : w) {
            list << b->FExperimentSensor + QStringLiteral(": ") + b->Calls.join(QStringLiteral(", "));
            b->Calls.clear();
        }
        return list;
    };
    ASSERT_EQ(bound(), QStringList({"F727: clear, init F727, apply", "V347: clear, init V347, apply",
                                    ": clear, apply"}));
    // The pointer in w is replaced right after the old window is deleted, so bound() does not
    // touch a deleted window. The new window has the old channel and thus its old place in the
    // order.
    auto reopen = [&](int channel, const char* model) {
        delete w[size_t(channel)]->SubWindow();
        w[size_t(channel)] = new BindWindow(main.get(), channel, QString::fromLatin1(model));
        main->BindOpenedWindow(w[size_t(channel)]);
    };

    reopen(1, "V347");
    // Only the new window is initialised. Window 0 has an empty call list because its binding did
    // not change, and window 2 is cleared but not applied, since the order still gives it nothing.
    EXPECT_EQ(bound(), QStringList({"F727: ", "V347: clear, init V347, apply", ": clear"}));
    reopen(0, "F727");
    EXPECT_EQ(bound(), QStringList({"F727: clear, init F727, apply", "V347: ", ": clear"}));
    // The later window of the model, bound meanwhile, gives the sensor back to the earlier one.
    w[2]->FExperimentSensor = QStringLiteral("F727");
    reopen(0, "F727");
    EXPECT_EQ(bound(), QStringList({"F727: clear, init F727, apply", "V347: ", ": clear"}));

    main->ExperimentID = -1;
    reopen(1, "V347");
    // Window 0 keeps the name it already had, while the reopened window 1 stays without a sensor
    // and without calls.
    EXPECT_EQ(bound(), QStringList({"F727: ", ": ", ": "}));
    for (BindWindow* b : w) delete b->SubWindow();
}

// The camera window of a scenario that names the camera, opened after the processing window and again
// after it was closed, gives the processing window's photo its live picture.
TEST_F(ExperimentFixture, ACameraWindowOpenedAgainFeedsTheProcessingPhoto) {
    // An ASSERT that fails inside a helper only leaves the helper; this wrapper makes the test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(cameratest::InstallCameras(
        folder, "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n"));
    tMyExperiment& e = module.Experiments[7];
    e.Sensors = {Sensor("CAMERA")};
    main->ExperimentID = 7;
    // The processing window has to exist before the camera is opened, because the camera window is
    // given that window's photo as its target.
    main->ProcessWindow = main->GetProcessWindow();
    auto* process = qobject_cast<TfmProcess*>(main->ProcessWindow.data());
    ASSERT_TRUE(process);
    // The second round repeats the opening after the first camera window was deleted, which shows
    // that the link to the photo is made at each opening and not just the first time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        main->alMain->updateAll();
        ASSERT_TRUE(main->alMain->Trigger(QStringLiteral("acMeasureCamera")));
        TfmCamera* camera = nullptr;
        for (QWidget* child : main->MdiChildren())
            if (auto* c = qobject_cast<TfmCamera*>(child)) camera = c;
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->FPhotoTarget.data(), process->imPhoto);
        EXPECT_TRUE(camera->tmGrabFrame->Enabled());
        delete camera->SubWindow();
    }
    delete process;
}

TEST_F(ExperimentFixture, ChoosingSetsTheTitleAndCancellingLeavesNone) {
    main->ExperimentsListFile = QStringLiteral("experiments.txt");
    ASSERT_TRUE(QDir(folder.Folder()).mkpath(QStringLiteral("scenario")));
    // Each line of the list maps an experiment number to its scenario file. The number 1 is what
    // the choice below passes and what ExperimentID then holds; the title comes from the
    // scenario's Name.
    folder.Write(QStringLiteral("experiments.txt"), "1=.\\scenario\\001scn.ini\r\n");
    folder.Write(QStringLiteral("scenario/001scn.ini"),
                 "[General]\r\nName=Opyt\r\nSensorCount=1\r\n[Sensor0]\r\nName=F727\r\n"
                 "[Process]\r\nExternalAppHint=Calc\r\n");
    QAction* choose = main->Action(QStringLiteral("acMeasureChooseExperiment"));
    main->alMain->updateAll();
    EXPECT_TRUE(choose->isEnabled());

    // The first choice asks nothing.
    TfmExperiment::ScriptChoice(1);
    ASSERT_TRUE(main->alMain->Execute(choose));
    // The prepared choice replaces the chooser's dialog for as long as it is set. It has to be
    // dropped here, since the cancelling step further down needs the real dialog to appear.
    TfmExperiment::ClearScriptChoice();
    EXPECT_TRUE(answers.Calls().empty());
    EXPECT_EQ(main->ExperimentID, 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Тарвел. Физика - [Opyt]"));
    EXPECT_EQ(main->Action(QStringLiteral("acServiceRunExt"))->statusTip(), QStringLiteral("Calc"));

    // A new choice asks; No keeps the experiment.
    answers.Answer(IDNO);
    ASSERT_TRUE(main->alMain->Execute(choose));
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(
        answers.Calls()[0].text,
        QStringLiteral("ВНИМАНИЕ! Все несохраненные данные будут утеряны.\r\nВы действительно хотите выбрать "
                       "новый сценарий проведения эксперимента?"));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(main->ExperimentID, 1);

    // Yes, then the chooser cancelled: no experiment, the plain title, the report window gone.
    QPointer<QWidget> report = new QWidget;
    // The QPointer turns null when the widget is destroyed, which is how the test sees that the
    // choice removed the report window.
    main->ReportWindow = report;
    answers.Answer(IDYES);
    // Execute does not return while the chooser is open, so the cancelling is queued beforehand
    // and runs inside the dialog's own event loop. Queued after Execute, it would come too late
    // and the test would hang.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    ASSERT_TRUE(main->alMain->Execute(choose));
    EXPECT_EQ(main->ExperimentID, -1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Тарвел. Физика"));
    EXPECT_TRUE(report.isNull());

    // Without a list file, or while measuring, there is no choice.
    main->ExperimentsListFile.clear();
    main->alMain->updateAll();
    EXPECT_FALSE(choose->isEnabled());
    main->ExperimentsListFile = QStringLiteral("experiments.txt");
    // Imitates a running measurement without any sensor: start is held disabled and stop enabled,
    // the state from which the choice has to conclude that it is not available.
    main->alMain->SetUpdate(main->Action(QStringLiteral("acMeasureStart")),
                            [](QAction* a) { a->setEnabled(false); });
    main->alMain->SetUpdate(main->Action(QStringLiteral("acMeasureStop")),
                            [](QAction* a) { a->setEnabled(true); });
    // The chooser's update runs before the start's: the next idle pass sees the measurement.
    main->alMain->updateAll();
    main->alMain->updateAll();
    EXPECT_FALSE(choose->isEnabled());
}

TEST_F(ExperimentFixture, WindowActionsTileCascadeAndClose) {
    // Room for two by two windows at their form size: the tiling divides the area evenly.
    main->resize(1100, 800);
    main->show();
    // Stops the start-up timer, so that its work does not run in the middle of the test when
    // events are processed.
    main->tmStartup->SetEnabled(false);
    std::vector<int> closed;
    std::vector<BindWindow*> w;
    for (int i = 0; i < 5; ++i) w.push_back(new BindWindow(main.get(), i, QStringLiteral("F727"), &closed));
    const QRect area = main->mdiArea->viewport()->rect();
    // The second half is written as W - W / 2 below so that an odd size loses no pixel: a width of
    // 1001 gives columns of 500 and 501.
    const int W = area.width(), H = area.height();
    auto geometries = [&](int n) {
        std::vector<QRect> g;
        for (int i = 0; i < n; ++i) g.push_back(w[i]->SubWindow()->geometry());
        return g;
    };
    w[4]->SubWindow()->showMinimized();  // minimised windows keep their place
    w[3]->SubWindow()->hide();           // a closing window is left alone
    w[2]->SubWindow()->hide();
    main->alMain->updateAll();
    // Just windows 0 and 1 take part, as 2 and 3 are hidden and 4 is minimised. A vertical tiling
    // puts them side by side, a horizontal one puts them one above the other.
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acWindowTileVertical")));
    EXPECT_EQ(geometries(2), (std::vector<QRect>{QRect(0, 0, W / 2, H), QRect(W / 2, 0, W - W / 2, H)}));
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acWindowTileHorizontal")));
    EXPECT_EQ(geometries(2), (std::vector<QRect>{QRect(0, 0, W, H / 2), QRect(0, H / 2, W, H - H / 2)}));
    EXPECT_TRUE(w[4]->SubWindow()->isMinimized());

    // Four windows: a grid of two by two.
    w[2]->SubWindow()->show();
    w[3]->SubWindow()->show();
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acWindowTileVertical")));
    // The grid is filled column by column: windows 0 and 1 share the left half, windows 2 and 3
    // the right half.
    EXPECT_EQ(geometries(4), (std::vector<QRect>{QRect(0, 0, W / 2, H / 2), QRect(0, H / 2, W / 2, H - H / 2),
                                                 QRect(W / 2, 0, W - W / 2, H / 2),
                                                 QRect(W / 2, H / 2, W - W / 2, H - H / 2)}));

    // Cascade: one size, each window lower and further right than the one before.
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acWindowCascade")));
    const std::vector<QRect> c = geometries(4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(c[i].size(), c[0].size());
        EXPECT_GT(c[i].top(), c[i - 1].top());
        EXPECT_GT(c[i].left(), c[i - 1].left());
        EXPECT_TRUE(area.contains(c[i]));
    }

    // Close all: from the last to the first; then the window actions have nothing to act on.
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acWindowCloseAll")));
    EXPECT_EQ(closed, (std::vector<int>{4, 3, 2, 1, 0}));
    // The closed windows are deleted through posted events and no event loop is running here, so
    // the events are delivered by hand. Without this the next update pass could still find windows
    // to act on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->alMain->updateAll();
    for (const char* a :
         {"acWindowCascade", "acWindowTileHorizontal", "acWindowTileVertical", "acWindowCloseAll"})
        EXPECT_FALSE(main->Action(QString::fromLatin1(a))->isEnabled()) << a;
    // The windows are gone through once a pass; a command given between passes sees a window opened
    // since the last one.
    std::vector<int> closedLater;
    new BindWindow(main.get(), 0, QStringLiteral("F727"), &closedLater);
    // No update pass comes between making the window and this command. The action was found
    // disabled just above, yet the trigger has to work and close the new window.
    EXPECT_TRUE(main->alMain->Trigger(QStringLiteral("acWindowCloseAll")));
    EXPECT_EQ(closedLater, (std::vector<int>{0}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->hide();
}

TEST_F(ExperimentFixture, AnArrangementLeavesEveryWindowAtLeastItsFormSize) {
    // An area too small for four windows at their form size.
    main->resize(700, 500);
    main->show();
    main->tmStartup->SetEnabled(false);
    std::vector<BindWindow*> w;
    for (int i = 0; i < 4; ++i) w.push_back(new BindWindow(main.get(), i, QStringLiteral("F727")));
    // Larger than the main window, so no tile of the visible area can hold it.
    w[3]->resize(842, 534);  // a window with a larger form of its own
    QCoreApplication::processEvents();
    const QRect area = main->mdiArea->viewport()->rect();
    // The arrangements follow one another on the same windows. From the second on they start with
    // the area scrolled by the menu clicks of the round before, and still have to place the
    // windows from its top left corner.
    for (const char* action : {"acWindowTileHorizontal", "acWindowTileVertical", "acWindowCascade"}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(main->alMain->Execute(QString::fromLatin1(action)));
        std::vector<QRect> places;
        for (BindWindow* b : w) {
            const QSize least = b->FrameSizeFor(b->ClientSize());
            const QRect place = b->SubWindow()->geometry();
            places.push_back(place);
            EXPECT_GE(place.width(), least.width());
            EXPECT_GE(place.height(), least.height());
            EXPECT_GE(b->SubWindow()->contentsRect().width(), b->ClientSize().width());
            EXPECT_GE(b->SubWindow()->contentsRect().height(), b->ClientSize().height());
            // Only the left and top edges are bounded. To the right and below a window may lie
            // outside the visible area, which then scrolls.
            EXPECT_GE(place.left(), area.left());
            EXPECT_GE(place.top(), area.top());
        }
        EXPECT_EQ(w[3]->ClientSize(), QSize(842, 534));
        // Each keeps a place of its own; tiled windows do not overlap: the area scrolls to them.
        for (size_t i = 1; i < places.size(); ++i) EXPECT_NE(places[i].topLeft(), places[i - 1].topLeft());
        // Cascaded windows overlap by design; for them it is enough that neighbours in the order
        // have different corners.
        if (QLatin1String(action) != QLatin1String("acWindowCascade")) {
            for (size_t i = 0; i < places.size(); ++i)
                for (size_t j = i + 1; j < places.size(); ++j)
                    EXPECT_FALSE(places[i].intersects(places[j])) << i << " " << j;
        }
        // The window menu lists the windows below its commands; an entry makes its window the active
        // one and scrolls the area until the window shows whole (from its top left when it is larger).
        emit main->miWindow->aboutToShow();
        for (BindWindow* b : w) {
            SCOPED_TRACE(b->windowTitle().toStdString());
            QAction* entry = nullptr;
            // The leading space keeps titles apart that end alike: "0 : F727" matches "&1 0 :
            // F727" but would not match an entry for "10 : F727".
            for (QAction* a : main->miWindow->actions())
                if (a->text().endsWith(QStringLiteral(" ") + b->windowTitle())) entry = a;
            ASSERT_TRUE(entry);
            entry->trigger();
            QCoreApplication::processEvents();
            // Read again after each click, together with the frame, because scrolling moves the
            // frames relative to the viewport.
            const QRect view = main->mdiArea->viewport()->rect();
            const QRect frame = b->SubWindow()->geometry();
            EXPECT_EQ(main->mdiArea->activeSubWindow(), b->SubWindow());
            if (frame.width() <= view.width() && frame.height() <= view.height())
                EXPECT_TRUE(view.contains(frame)) << frame.x() << "," << frame.y();
            else
                EXPECT_EQ(frame.topLeft(), view.topLeft());
        }
    }
    const QStringList menu = [&] {
        QStringList texts;
        for (QAction* a : main->miWindow->actions()) texts << a->text();
        return texts;
    }();
    // The empty texts are separators. The menu has been filled once per arrangement by now, three
    // times in all, so four window entries also show that old entries are replaced and not added
    // to.
    EXPECT_EQ(menu,
              QStringList({"&Каскад", "Мозаика &горизонтальная", "Мозаика &вертикальная", "", "&Закрыть все",
                           "", "&1 0 : F727", "&2 1 : F727", "&3 2 : F727", "&4 3 : F727"}));
    for (BindWindow* b : w) delete b->SubWindow();
    main->hide();
}

TEST_F(ExperimentFixture, FoldingOrUnfoldingTheSensorListLaysTheWindowsOutAgain) {
    main->resize(1100, 800);
    main->show();
    main->tmStartup->SetEnabled(false);
    std::vector<BindWindow*> w;
    for (int i = 0; i < 3; ++i) w.push_back(new BindWindow(main.get(), i, QStringLiteral("F727")));
    ASSERT_TRUE(main->RollOutCollapsed);
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acWindowTileHorizontal")));
    // One above another across the area's whole width, whether the list is folded or not: none
    // runs off the area's right edge.
    for (int fold = 0; fold < 3; ++fold) {
        SCOPED_TRACE(fold);
        if (fold > 0) main->Button1Click();
        QCoreApplication::processEvents();
        EXPECT_EQ(main->RollOutCollapsed, fold != 1);
        // The area's width changes with the list, so the right edge is taken afresh in each round.
        const QRect view = main->mdiArea->viewport()->rect();
        for (BindWindow* b : w) {
            const QRect frame = b->SubWindow()->geometry();
            EXPECT_EQ(frame.left(), 0);
            EXPECT_EQ(frame.right(), view.right());
        }
    }
    for (BindWindow* b : w) delete b->SubWindow();
    main->hide();
}

TEST_F(ExperimentFixture, ArrangementOptionOfTheScenario) {
    main->resize(1100, 800);
    main->show();
    main->tmStartup->SetEnabled(false);
    Rows({QStringLiteral("F727"), QStringLiteral("V347")});
    auto* a = new BindWindow(main.get(), 0, QStringLiteral("F727"));
    auto* b = new BindWindow(main.get(), 1, QStringLiteral("V347"));
    const QRect area = main->mdiArea->viewport()->rect();
    struct Case {
        const char* option;
        QRect first, second;
    };
    const int W = area.width(), H = area.height();
    // The options are written in different letter case on purpose of the comparison: each must be
    // recognised as it stands.
    const Case cases[] = {
        {"WindowArrange=tile_vertical", QRect(0, 0, W / 2, H), QRect(W / 2, 0, W - W / 2, H)},
        {"WindowArrange=TILE_HORIZONTAL", QRect(0, 0, W, H / 2), QRect(0, H / 2, W, H - H / 2)},
        {"WindowArrange=none", QRect(0, 0, W, H / 2), QRect(0, H / 2, W, H - H / 2)},  // the binding's tiling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        tMyExperiment& e = module.Experiments[3];
        e.Name = QStringLiteral("Two");
        e.Sensors = {Sensor("F727"), Sensor("V347")};
        e.Process = {QString::fromLatin1(c.option)};
        main->ChooseExperiment(3);
        EXPECT_EQ(a->SubWindow()->geometry(), c.first);
        EXPECT_EQ(b->SubWindow()->geometry(), c.second);
    }
    // Only the option changes; the name and the two sensors remain from the loop above.
    module.Experiments[3].Process = {QStringLiteral("WindowArrange=Cascade")};
    main->ChooseExperiment(3);
    EXPECT_EQ(a->SubWindow()->size(), b->SubWindow()->size());
    EXPECT_GT(b->SubWindow()->y(), a->SubWindow()->y());
    main->hide();
}

namespace {

// A main window connected to simulated sensors on pseudo-terminals, as discovery finds them.
struct LiveExperimentFixture : ::testing::Test {
    // The configuration file and dmMain are in place before the main window is built. With
    // UseFTDI=0 sensors can be found on serial ports alone, and the empty Sleep makes the
    // program's waits take no time.
    void SetUp() override {
        folder.Write(QStringLiteral("tarvel.cfg"),
                     "UseFTDI=0\r\nUseCDC=1\r\nTimeout=5000\r\nExperimentsListFile1=experiments.txt\r\n");
        dmMain = &module;
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
    }
    // The main window goes first, while the pseudo-terminals it is connected to still exist. The
    // modem status and the environment variable live outside the fixture, so they are reset here
    // or the next test in the process would meet them.
    void TearDown() override {
        main.reset();
        dmMain = nullptr;
        for (auto& h : hosts) tSerialPort::SetTestModemStatus(QString::fromStdString(h->SlavePath()), -1);
        qunsetenv("TARVEL_TEST_TTYS");
    }
    // The host is kept in hosts, so its terminal stays open for the rest of the test. The variable
    // names only the newest terminal, so a second call would replace the first path and not add to
    // it.
    void Connect(const sim::DeviceConfig& config) {
        hosts.push_back(std::make_unique<sim::SimPtyHost>(config));
        qputenv("TARVEL_TEST_TTYS", QByteArray::fromStdString(hosts.back()->SlavePath()));
        main->acMeasureConnectExecute(main->Action(QStringLiteral("acMeasureConnect")));
    }
    QStringList Windows() const {
        // Windows already closed but waiting for deletion are removed first, so that they do not
        // appear in the list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList list;
        for (TfmMeasureMDI* w : main->MeasureWindows())
            list << QStringLiteral("%1 %2").arg(w->windowTitle(), w->FExperimentSensor);
        return list;
    }
    NoWaits noWaits;
    TestFolder folder;
    ScriptedAnswerer answers;
    TdmMain module;
    std::unique_ptr<TfmMain> main;
    // Members are destroyed in reverse order, which would take the hosts away before main; the
    // explicit reset of main in TearDown has to come before that.
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts;
};

}  // namespace

TEST_F(LiveExperimentFixture, ScenarioOfTwoSensorsIsBoundArrangedAndMeasured) {
    ASSERT_TRUE(QDir(folder.Folder()).mkpath(QStringLiteral("scenario")));
    folder.Write(QStringLiteral("experiments.txt"), "5=.\\scenario\\005scn.ini\r\n");
    folder.Write(QStringLiteral("scenario/005scn.ini"),
                 "[General]\r\nName=Two sensors\r\nSensorCount=2\r\n"
                 "[Sensor0]\r\nName=F727\r\nFreq=10000\r\n"
                 "[Sensor1]\r\nName=V647\r\nFreq=10000\r\n"
                 "[Process]\r\nWindowArrange=TILE_VERTICAL\r\n");
    sim::DeviceConfig hub = SimHub();
    // Four sensors are connected but the scenario names only those on ports 0 and 2, so choosing
    // it has to close the windows of ports 1 and 3.
    hub.sensors = {SimSensor("F727", 0), SimSensor("G747", 1), SimSensor("V647", 2), SimSensor("T045", 3)};
    main->resize(1000, 700);
    main->show();
    main->tmStartup->SetEnabled(false);
    Connect(hub);
    ASSERT_EQ(Windows().size(), 4);

    main->alMain->updateAll();
    TfmExperiment::ScriptChoice(5);
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acMeasureChooseExperiment")));
    TfmExperiment::ClearScriptChoice();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Тарвел. Физика - [Two sensors]"));
    // The unused windows close; the two bound ones stand side by side.
    EXPECT_EQ(Windows(), QStringList({"0 : F727 F727", "2 : V647 V647"}));
    const QRect area = main->mdiArea->viewport()->rect();
    const std::vector<TfmMeasureMDI*> windows = main->MeasureWindows();
    EXPECT_EQ(windows[0]->SubWindow()->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(windows[1]->SubWindow()->geometry().left(), area.width() / 2);

    // The set-up is complete: the start asks nothing, and both windows fill.
    answers.Clear();
    main->alMain->updateAll();
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acMeasureStart")));
    auto lines = [](TfmMeasureMDI* w) {
        QStringList l;
        w->ExportToList(&l);
        return l.size();
    };
    // Waits until both windows export at least four lines, with a limit of 1000 passes of 10 ms,
    // about ten seconds. If data fails to arrive, the loop ends and the checks below fail instead
    // of the test hanging.
    for (int i = 0; i < 1000 && (lines(windows[0]) < 4 || lines(windows[1]) < 4); ++i) {
        QCoreApplication::processEvents();
        main->tmStartTimeTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    main->alMain->updateAll();
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acMeasureStop")));
    EXPECT_TRUE(answers.Calls().empty());
    EXPECT_GE(lines(windows[0]), 4);
    EXPECT_GE(lines(windows[1]), 4);

    // The scripted run's export writes the active window's export.
    main->mdiArea->setActiveSubWindow(windows[1]->SubWindow());
    // The step is handed to Run directly, so the script path given here is a file this test does
    // not create.
    tScriptRunner runner(main.get(), folder.Path(QStringLiteral("none.txt")));
    tScriptRunner::Step step;
    step.verb = QStringLiteral("export");
    step.argument = folder.Path(QStringLiteral("script.txt"));
    EXPECT_EQ(runner.Run(step), QStringLiteral("%1 lines").arg(lines(windows[1])));
    ASSERT_TRUE(windows[1]->SaveExport(folder.Path(QStringLiteral("action.txt"))));
    QFile script(folder.Path(QStringLiteral("script.txt"))),
        action(folder.Path(QStringLiteral("action.txt")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly) && action.open(QIODevice::ReadOnly));
    const QByteArray bytes = script.readAll();
    // Both exports are taken after the measurement was stopped, so they cover the same rows and
    // can be compared byte by byte.
    EXPECT_EQ(bytes, action.readAll());
    // The voltage sensor's window is the calibrated sensor window: its time axis reads "t, с".
    EXPECT_TRUE(cp1251::Decode(bytes).startsWith(QStringLiteral("t, с\t")));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    main->hide();
}

TEST_F(LiveExperimentFixture, SensorsConnectedUnderAChosenExperimentBindAtOnce) {
    module.Experiments[9].Sensors = {Sensor("V647")};
    // The experiment is set before the sensors are connected, so the binding has to happen as
    // their windows open. F727 on port 0 is not in the scenario and its window does not stay; V647
    // keeps number 1 from its port.
    main->ExperimentID = 9;
    sim::DeviceConfig hub = SimHub();
    hub.sensors = {SimSensor("F727", 0), SimSensor("V647", 1)};
    Connect(hub);
    EXPECT_EQ(Windows(), QStringList({"1 : V647 V647"}));
    EXPECT_TRUE(answers.Calls().empty());
}

#include "test_experiment.moc"

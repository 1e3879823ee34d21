// The camera window in measurements and processing: figures stamped with the frame and time of the
// video, the playback marker following other windows and announced to them, the figure rows written
// into the processing table by its mode, and the scenario descriptor.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>

#include "CameraFixtures.h"
#include "CameraTestSupport.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "NumberFormat.h"
#include "ProcessTestSupport.h"
#include "TModMediaPlayer.h"
#include "TfmCamera.h"
#include "Timer.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "tFigureEditor.h"
#include "tGraphicObject.h"

using namespace cameratest;

namespace {

// Records the marker messages posted to the application.
struct MarkerMessages : QObject {
    // A filter on the application object sees the events of every object in the main thread, not
    // just the application's own.
    MarkerMessages() { QCoreApplication::instance()->installEventFilter(this); }
    ~MarkerMessages() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Both checks are needed before the cast: the first drops events bound for other objects,
        // the second makes the static_cast valid.
        if (watched == QCoreApplication::instance() && event->type() == tLabMessageEvent::EventType()) {
            auto* e = static_cast<tLabMessageEvent*>(event);
            if (e->Message == WM_LAB_LINE_MARKER_MOVED) tags.push_back(int(e->WParam));
            // Every tLabMessageEvent sent to the application is swallowed here, recorded or not,
            // so while this object lives the application does not handle these messages itself.
            return true;
        }
        return false;
    }
    // WParam of each marker message in order of delivery; the tests compare it with the Tag of the
    // announcing window.
    std::vector<int> tags;
};

// Keeps one shown camera window per test, with the decimal separator fixed to a dot so that
// expected texts do not depend on the locale.
struct CameraProcess : ::testing::Test {
    CameraProcess() : old(DecimalSeparator()) {
        SetDecimalSeparator(u'.');
        // The ASSERT form returns from the function and cannot be used in a constructor, so a
        // failure here is recorded and construction goes on.
        EXPECT_NO_FATAL_FAILURE(InstallCameras(folder, ""));
        window = std::make_unique<TfmCamera>(nullptr);
        window->resize(1011, 613);
        window->show();
        // The value the tests expect in every announcement from this window.
        window->Tag = -1;
    }
    ~CameraProcess() override { SetDecimalSeparator(old); }
    // Leaves v.avi in the test folder, where a test can open it again. Its assertions are fatal
    // only to this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void OpenVideo(int frames) {
        const QString file = folder.Path(QStringLiteral("v.avi"));
        ASSERT_TRUE(WriteVideo(file, frames));  // 25 frames a second
        window->OpenVideo(file);
        ASSERT_TRUE(window->FPlayer->Opened());
    }
    // The tool is chosen once for the whole list of clicks, and each click is completed by a
    // release. A point takes one click and a line two, so six clicks with ToolLine give three
    // segments.
    void Place(tFigureEditor::Tool tool, const std::vector<QPoint>& clicks) {
        window->Figures->ChooseTool(tool);
        for (const QPoint& p : clicks) {
            window->Figures->Click(p.x(), p.y());
            window->Figures->MouseUp();
        }
    }

    // Members are destroyed in reverse order, so the window goes first, while the folder holding
    // its video and the answerer still exist.
    QChar old;
    TestFolder folder;
    ScriptedAnswerer answers;
    std::unique_ptr<TfmCamera> window;
};

TEST_F(CameraProcess, FiguresTakeTheFrameAndTheWholeSecondsOfThePlayer) {
    ASSERT_NO_FATAL_FAILURE(OpenVideo(130));
    // The position has to be set before the click, because the figure is stamped when it is
    // placed.
    window->FPlayer->SetPosition(120);
    Place(tFigureEditor::ToolPoint, {QPoint(10, 10)});
    QTreeWidgetItem* row = window->Figures->lvPoints->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), "120");
    // Frame 120 at 40 ms a frame is 4800 ms.
    EXPECT_EQ(row->text(2), "04.800");
    EXPECT_EQ(window->FPlayer->GetTM(), tfFrames);
    // With "Объекты" checked only the figures of the shown frame are drawn.
    tGraphicObject* figure = window->Figures->FFigures.back();
    window->Figures->Action(QStringLiteral("acActionsHide"))->setChecked(true);
    EXPECT_TRUE(window->Figures->Shown(figure));
    // The figure carries frame 120, so moving the player to 100 is enough to hide it.
    window->FPlayer->SetPosition(100);
    EXPECT_FALSE(window->Figures->Shown(figure));
}

TEST_F(CameraProcess, TheMarkerSeeksTheTruncatedFrameAndStepsAreAnnouncedAsTheCamera) {
    ASSERT_NO_FATAL_FAILURE(OpenVideo(100));
    MarkerMessages messages;
    Tsp_LineMarker source(nullptr);
    struct Case {
        double seconds;
        int frame;
    } cases[] = {{2.01, 50}, {2.07, 51}, {0, 0}, {99, 100}};
    // Seconds divided by 0.04 are cut down, not rounded: 2.07 gives 51.75 and so frame 51. 99 s
    // lies far past the end and is held at 100, the frame count. The window's own marker then
    // stands at the time of the frame, 2.04 s for 2.07, not at the source's time.
    for (const Case& c : cases) {
        source.SetPosition(c.seconds);
        window->SyncLineMarker(&source);
        EXPECT_EQ(window->FPlayer->GetPosition(), c.frame) << c.seconds;
        EXPECT_NEAR(window->LineMarker0->Position(), c.frame * 0.04, 1e-9) << c.seconds;
    }
    // 3.5 s is 87.5 frames, so an unchanged 3.5 shows that the static marker is not snapped to a
    // frame.
    source.SetPosition(3.5);
    window->SyncStaticMarker(&source);
    EXPECT_EQ(window->StaticMarker0->Position(), 3.5);

    window->FPlayer->SetPosition(10);
    QCoreApplication::processEvents();  // what earlier windows posted
    messages.tags.clear();
    ASSERT_TRUE(window->Execute(QStringLiteral("acVideoStep")));
    QCoreApplication::processEvents();
    // Without this check the loop below would pass with no message at all.
    ASSERT_FALSE(messages.tags.empty());
    for (int tag : messages.tags) EXPECT_EQ(tag, -1);
    // Compared with the frame the player reached, so the test does not depend on the step length.
    EXPECT_NEAR(window->LineMarker0->Position(), window->FPlayer->GetPosition() * 0.04, 1e-9);
}

// A video the program opens (a stopped recording, a file chosen) stands at frame 0 unannounced, and so
// does one that follows another window's marker: the sensor windows' markers stay where they are. A
// play the person started is announced where it ends.
TEST_F(CameraProcess, OnlyThePersonsMovesThroughTheVideoAreAnnounced) {
    // Installed before the video is opened, so that messages posted by the opening itself are
    // caught.
    MarkerMessages messages;
    ASSERT_NO_FATAL_FAILURE(OpenVideo(100));
    // The player's notifications, then any message they post.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.tags, std::vector<int>());
    Tsp_LineMarker source(nullptr);
    source.SetPosition(2.0);
    // Following must stay silent, or the window would answer each announcement with one of its
    // own.
    window->SyncLineMarker(&source);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.tags, std::vector<int>());
    // Opened again, as a stopped recording is, after the person had moved through it.
    ASSERT_TRUE(window->Execute(QStringLiteral("acVideoStep")));
    // Delivers the announcement of the step, so that clearing the tags removes it and what follows
    // belongs to the reopening.
    QCoreApplication::processEvents();
    messages.tags.clear();
    // Calls the window directly, since the fixture's OpenVideo would write the file again first.
    window->OpenVideo(folder.Path(QStringLiteral("v.avi")));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.tags, std::vector<int>());

    qint64 now = 0;
    // The clock is replaced before the play starts, so playback advances by changing now and
    // calling ProgressPlay, with no real waiting.
    window->FPlayer->Clock = [&now] { return now; };
    ASSERT_TRUE(window->Execute(QStringLiteral("acVideoPlay")));
    now += 100000;
    window->FPlayer->ProgressPlay();
    // The player's notification, then the message it posts.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The exact list demands a single announcement for the whole play, not one for each frame
    // passed.
    EXPECT_EQ(messages.tags, std::vector<int>({-1}));
    EXPECT_NEAR(window->LineMarker0->Position(), window->FPlayer->GetPosition() * 0.04, 1e-9);
}

TEST_F(CameraProcess, RowsGoIntoTheTableByItsMode) {
    // The column order of the before and after rows below. N takes the row's number from 1, Length
    // its length, and Length_0 to Length_2 the length of the row with that index. _Other belongs
    // to no figure, so it must keep its value.
    const QStringList names = {"_Camera_Line_N",        "_Camera_Line_Length",   "_Camera_Line_Length_0",
                               "_Camera_Line_Length_1", "_Camera_Line_Length_2", "_Other"};
    ASSERT_NO_FATAL_FAILURE(OpenVideo(10));
    window->Figures->Action(QStringLiteral("acActionsPin"))->setChecked(true);
    // Segments 20, 40 and 60 pixels long: 1, 2 and 3 units.
    Place(tFigureEditor::ToolLine,
          {QPoint(10, 10), QPoint(30, 10), QPoint(10, 20), QPoint(50, 20), QPoint(10, 30), QPoint(70, 30)});
    ASSERT_EQ(window->Figures->lvLines->topLevelItemCount(), 3);
    // Focuses the second segment, which is why the EDIT case expects 2 in N, Length and Length_1
    // and leaves Length_0 and Length_2 empty.
    window->Figures->lvLines->setCurrentItem(window->Figures->lvLines->topLevelItem(1));

    // Stands for an empty cell. NaN is unequal even to itself, so the check below tests for it
    // with isnan instead of comparing values.
    const double e = std::nan("");
    struct Case {
        const char* mode;
        std::vector<std::vector<double>> before;
        std::vector<std::vector<double>> after;
    } cases[] = {
        // Filled camera cells: a record for every row.
        {"APPEND",
         {{9, 9, 9, 9, 9, 9}},
         {{9, 9, 9, 9, 9, 9}, {1, 1, 1, e, e, e}, {2, 2, e, 2, e, e}, {3, 3, e, e, 3, e}}},
        // An empty camera cell in the current record: every row goes into it.
        {"APPEND", {{9, e, 9, 9, 9, 9}}, {{3, 3, 1, 2, 3, 9}}},
        // Edit mode: the focused row into the current record.
        {"EDIT", {{e, e, e, e, e, 7}}, {{2, 2, e, 2, e, 7}}},
        {"REWRITE",
         {{9, 9, 9, 9, 9, 9}, {8, 8, 8, 8, 8, 8}},
         {{1, 1, 1, e, e, e}, {2, 2, e, 2, e, e}, {3, 3, e, e, 3, e}}},
        {"REWRITE_MULTI", {{9, 9, 9, 9, 9, 9}}, {{9, 9, 9, 9, 9, 9}}},
    };
    // Each case gets a freshly loaded process, while the three segments are shared. Where all rows
    // go into one record they are written in turn, so N and Length end with the last row's 3 while
    // the indexed columns keep 1, 2 and 3.
    for (const Case& c : cases) {
        auto process = LoadProcess({{QStringLiteral("tsTable.Mode=") + c.mode}, FloatFields(names)});
        for (const auto& values : c.before) AddRecord(process->jvmdTable, values);
        window->Figures->pcFile->setCurrentWidget(window->Figures->lvLines);
        window->AddToProcess();
        TJvMemoryData* t = process->jvmdTable;
        // Fatal, because the loop below reads every expected record by its index.
        ASSERT_EQ(t->RecordCount(), int(c.after.size())) << c.mode;
        for (size_t r = 0; r < c.after.size(); ++r)
            for (int k = 0; k < names.size(); ++k) {
                const QVariant v = t->StoredValue(int(r), k);
                if (std::isnan(c.after[r][k]))
                    EXPECT_TRUE(v.isNull()) << c.mode << " record " << r << " " << names[k].toStdString();
                else
                    EXPECT_EQ(v.toDouble(), c.after[r][k])
                        << c.mode << " record " << r << " " << names[k].toStdString();
            }
    }
}

TEST_F(CameraProcess, DescribesItselfAsTheScenarioCamera) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("s.ini")));
    window->WriteDescriptor(&ini, QStringLiteral("Sensor1"));
    // Read through a second object while the writer still exists, so the values must be available
    // before the writer is destroyed.
    TIniFile back(dir.filePath(QStringLiteral("s.ini")));
    // The defaults passed to the reads differ from the expected values, so a missing key fails the
    // test.
    EXPECT_EQ(back.ReadInteger(QStringLiteral("Sensor1"), QStringLiteral("ID"), 0), 7);
    EXPECT_EQ(back.ReadString(QStringLiteral("Sensor1"), QStringLiteral("Name"), QString()),
              QStringLiteral("CAMERA"));
    EXPECT_EQ(back.ReadInteger(QStringLiteral("Sensor1"), QStringLiteral("Freq"), 0), 20000);
}

// Does without the fixture, because the camera has to be installed before the window is created.
TEST(CameraPhotoGrab, CopiesTheLiveFrameEveryTickUntilStopped) {
    TestFolder folder;
    ASSERT_NO_FATAL_FAILURE(
        InstallCameras(folder, "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n"));
    TfmCamera window(nullptr);
    window.show();
    QImage frame;
    // GetFrame can leave the image null until the camera has delivered a picture, so it is polled
    // before the grab starts.
    ASSERT_TRUE(WaitFor([&] {
        window.GetFrame(&frame);
        return !frame.isNull();
    }));
    QLabel photo;
    window.StartPhotoGrab(&photo);
    EXPECT_TRUE(window.tmGrabFrame->Enabled());
    // Fires the tick by hand instead of waiting for the timer's interval.
    window.tmGrabFrame->Trigger();
    EXPECT_EQ(photo.pixmap().size(), QSize(640, 480));
    window.StopPhotoGrab();
    EXPECT_FALSE(window.tmGrabFrame->Enabled());
    // Emptied first, so that a picture found after the next tick could only have come from a grab
    // that was still running.
    photo.clear();
    window.tmGrabFrame->Trigger();
    EXPECT_TRUE(photo.pixmap().isNull());
}

}  // namespace

// The camera window offscreen: its camera list and commands with and without the simulated cameras,
// recording and the recorded file on "&Файл", the snapshot, opening and stepping generated videos,
// the status panels, closing a file with and without its coordinate frame, the caption after a file
// that fails to open, and the picture geometry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>

#include "ActionList.h"
#include "AnotherUser.h"
#include "CameraFixtures.h"
#include "CameraTestSupport.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "OutsideReaders.h"
#include "SmallDevice.h"
#include "TModMediaPlayer.h"
#include "TdxCaptureManager.h"
#include "TextFile.h"
#include "TfmCamera.h"
#include "Timer.h"
#include "tAviReader.h"
#include "tAxis.h"
#include "tFigureEditor.h"

using namespace cameratest;

namespace {

// An unreadable path gives a marker text instead of an empty array, so a missing file cannot pass
// for an empty one when bytes are compared.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Two cameras offering the same format. With the entry for no camera they make three lines in the
// camera list, and each id comes back in the Path part of the device name.
const QByteArray kDemoCameras =
    "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n"
    "[camera]\nname = Демо-камера 2\nid = demo-2\nformats = 640x480@25\n";

// Shared ground of the window tests. A test first calls Make with its camera list, queues replies
// in answers for the boxes it expects, then drives the window through its commands and timers and
// reads the result from its public members. Until Make has run, window is null and none of the
// helpers may be called.
struct CameraWindow : ::testing::Test {
    // The camera list is installed before the window is constructed, so the window starts with the
    // cameras the test asked for. A fatal assertion here only leaves Make, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Make(const QByteArray& cameras) {
        ASSERT_NO_FATAL_FAILURE(InstallCameras(folder, cameras));
        window = std::make_unique<TfmCamera>(nullptr);
        window->resize(1011, 613);
        window->show();
        window->alCamera->updateAll();
        window->alControl->updateAll();
    }
    // Both action lists are updated first, so the answer follows the window's state at this moment
    // and not the state at some earlier update.
    bool Enabled(const char* name) {
        window->alCamera->updateAll();
        window->alControl->updateAll();
        return window->Action(QString::fromLatin1(name))->isEnabled();
    }
    QString Page() const { return window->pcMain->tabText(window->pcMain->currentIndex()); }
    // Reads the frame number out of the picture on screen, so a test can tell the frame really
    // shown from the position the player reports.
    int ShownFrame() const { return FrameOf(window->Image1->Picture()); }
    // Runs the events waiting in the queue. The player's notification that the position changed
    // comes this way, so a step shows its frame only after this call.
    void Deliver() { QCoreApplication::processEvents(); }
    // The camera's first frame, once it has come (a null picture when none comes).
    QImage WaitForFrame() {
        QImage frame;
        // The result of the wait is dropped on purpose: on a timeout frame is still null, and
        // callers assert on that.
        WaitFor([&] {
            window->GetFrame(&frame);
            return !frame.isNull();
        });
        return frame;
    }

    // Members are destroyed in reverse order: the window goes first, while the scripted answers
    // and the folder with its files still exist. Keep window last.
    TestFolder folder;
    ScriptedAnswerer answers;
    std::unique_ptr<TfmCamera> window;
};

// An empty camera list is a valid state: opening files must still work, while everything that
// needs a camera is disabled.
TEST_F(CameraWindow, WithoutCameraOnlyNoneIsListedAndTheCameraCommandsAreDisabled) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    ASSERT_EQ(window->cbCamera->count(), 1);
    EXPECT_EQ(window->cbCamera->itemText(0), QStringLiteral("Отсутствует"));
    EXPECT_EQ(window->cbCamera->currentIndex(), 0);
    for (const char* name : {"acViewRecord", "acViewSave", "acViewSetup", "acViewSource", "acViewCompress"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("acFileOpen"));
    EXPECT_FALSE(Enabled("acVideoPlay"));
    EXPECT_FALSE(window->Action(QStringLiteral("acViewSync"))->isVisible());
    // The tab text carries the ampersand that marks the shortcut letter, so it belongs in the
    // expected string.
    EXPECT_EQ(Page(), QStringLiteral("&Камера"));
}

TEST_F(CameraWindow, FirstCameraIsChosenAndGivesItsFrame) {
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    // One entry for no camera and two for the cameras. Index 0 is the empty choice, so the first
    // real camera is index 1.
    EXPECT_EQ(window->cbCamera->count(), 3);
    EXPECT_EQ(window->cbCamera->currentIndex(), 1);
    // The list reads as the cameras are named; the device name it chooses by stays with each entry.
    EXPECT_EQ(window->cbCamera->itemText(1), QStringLiteral("Демо-камера"));
    EXPECT_EQ(window->cbCamera->itemText(2), QStringLiteral("Демо-камера 2"));
    EXPECT_EQ(window->cbCamera->itemData(2).toString(), QStringLiteral("Демо-камера 2(Path:demo-2)"));
    for (const char* name : {"acViewRecord", "acViewSave", "acViewSetup", "acViewSource", "acViewCompress"})
        EXPECT_TRUE(Enabled(name)) << name;
    QImage frame;
    // Frames arrive some time after the window opens, so GetFrame is asked again until it gives a
    // picture.
    ASSERT_TRUE(WaitFor([&] {
        window->GetFrame(&frame);
        return !frame.isNull();
    }));
    EXPECT_EQ(frame.size(), QSize(640, 480));
}

// The same command starts and stops a recording. Stopping must hand the finished file to the
// player and turn to the file page.
TEST_F(CameraWindow, AStoppedRecordingOpensOnTheFilePageAtFrameZero) {
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    const QString file = folder.Path(QStringLiteral("rec.avi"));
    // The old file has three frames, so the length of 12 checked below can only come from the new
    // recording.
    ASSERT_TRUE(WriteVideo(file, 3));  // an old file is replaced
    ASSERT_FALSE(WaitForFrame().isNull());
    answers.AnswerText(file);
    // Pressed as a click does: the mark changes before the handler runs.
    ASSERT_TRUE(window->alCamera->Trigger(QStringLiteral("acViewRecord")));
    EXPECT_TRUE(window->Recording());
    EXPECT_TRUE(window->Action(QStringLiteral("acViewRecord"))->isChecked());
    EXPECT_FALSE(window->cbCamera->isEnabled());
    // While recording, the camera choice, the snapshot and the setup are locked, so the source of
    // the frames cannot change in the middle of a file.
    EXPECT_FALSE(Enabled("acViewSave"));
    EXPECT_FALSE(Enabled("acViewSetup"));
    // The recording timer is fired by hand, one frame a tick, so the frame count does not depend
    // on the speed of the machine.
    for (int i = 0; i < 12; ++i) window->tmWineTimer->Trigger();
    ASSERT_TRUE(window->alCamera->Trigger(QStringLiteral("acViewRecord")));
    EXPECT_FALSE(window->Recording());
    EXPECT_FALSE(window->Action(QStringLiteral("acViewRecord"))->isChecked());
    EXPECT_TRUE(window->cbCamera->isEnabled());
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsFile);
    EXPECT_EQ(Page(), TfmCamera::CompactPath(file));
    EXPECT_TRUE(window->FPlayer->Opened());
    EXPECT_EQ(window->FPlayer->GetPosition(), 0);
    // Ten frames a second: twelve ticks, each a 640 x 480 frame, and the step is one second.
    EXPECT_EQ(window->FAviInfo.Length, 12u);
    // The file keeps its rate as a fraction: 1000 / 100 is 10 frames a second. One second is then
    // 10 frames, which fits in the 12 recorded, so the step is 10 and not a single frame.
    EXPECT_EQ(window->FAviInfo.Rate, 1000u);
    EXPECT_EQ(window->FAviInfo.Scale, 100u);
    EXPECT_EQ(window->StepLength(), 10);
    EXPECT_EQ(window->Image1->Picture().size(), QSize(640, 480));
}

TEST_F(CameraWindow, ARecordingWhoseFileCannotBeOpenedIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    // The folder in this path was never made, so creating the file fails before any frame is
    // taken.
    answers.AnswerText(folder.Path(QStringLiteral("no-such-folder/rec.avi")));
    window->alCamera->Trigger(QStringLiteral("acViewRecord"));
    EXPECT_FALSE(window->Recording());
    // The click had already set the mark, so a refused start has to take it back; otherwise the
    // next click would look like a stop.
    EXPECT_FALSE(window->Action(QStringLiteral("acViewRecord"))->isChecked());
    EXPECT_TRUE(window->cbCamera->isEnabled());
    EXPECT_EQ(window->FAviWriter, nullptr);
    ASSERT_FALSE(answers.Calls().empty());
    EXPECT_TRUE(answers.Calls().back().text.startsWith(QStringLiteral("Невозможно создать файл")));
}

// A recording over an earlier one on a full device: the frame that does not fit stops it with a box
// naming the file and the reason; the earlier recording stays as it was, nothing is left beside it,
// and the window does not open the earlier file as if it were the new one.
TEST_F(CameraWindow, ARecordingThatCannotBeWrittenLeavesTheEarlierOneWhole) {
    SmallDevice device;
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    const QString file = device.Path(QStringLiteral("rec.avi"));
    // The earlier recording is tiny, 8 x 6 points, against the 640 x 480 frames of the camera, so
    // the new one needs far more room.
    ASSERT_TRUE(WriteVideo(file, 3, 40, QSize(8, 6)));
    const QByteArray earlier = ReadBytes(file);
    device.Fill();
    // Listed after the device is filled, so whatever the filling leaves there is in both lists and
    // only the recording's own leftovers would make a difference.
    const QStringList files = device.Files();
    ASSERT_FALSE(WaitForFrame().isNull());
    answers.AnswerText(file);
    ASSERT_TRUE(window->alCamera->Trigger(QStringLiteral("acViewRecord")));
    // The start succeeds even on the full device; the lack of room shows up with the first frame,
    // on the timer tick below.
    ASSERT_TRUE(window->Recording());
    window->tmWineTimer->Trigger();
    EXPECT_FALSE(window->Recording());
    EXPECT_FALSE(window->Action(QStringLiteral("acViewRecord"))->isChecked());
    ASSERT_FALSE(answers.Calls().empty());
    EXPECT_EQ(answers.Calls().back().text,
              QStringLiteral("Ошибка записи в файл \"%1\". Нет свободного места на устройстве.\r\n"
                             "Запись остановлена, записанные кадры не сохранены.")
                  .arg(file));
    EXPECT_EQ(ReadBytes(file), earlier);
    EXPECT_EQ(device.Files(), files);
    EXPECT_NE(window->pcMain->currentWidget(), window->tsFile);
    // No file was opened in this window, so the player pointer is tested before it is used.
    EXPECT_FALSE(window->FPlayer && window->FPlayer->Opened());
}

// A new recording whose device fills after some frames (the writer's n-th write fails): the box
// names the file and the reason, and the frames written before stand as a file the window opens and
// our reader and ffprobe read.
TEST_F(CameraWindow, ARecordingThatFillsTheDeviceKeepsTheFramesWrittenBefore) {
    const QString ffprobe = outside::FindReader({QStringLiteral("ffprobe")});
    // A missing ffprobe fails the test instead of skipping it, so the outside check cannot drop
    // out unnoticed.
    ASSERT_FALSE(ffprobe.isEmpty()) << outside::MissingReader(QStringLiteral("ffprobe")).toStdString();
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    ASSERT_FALSE(WaitForFrame().isNull());
    const QString file = folder.Path(QStringLiteral("rec.avi"));
    answers.AnswerText(file);
    ASSERT_TRUE(window->alCamera->Trigger(QStringLiteral("acViewRecord")));
    ASSERT_TRUE(window->Recording());
    // Ends the simulated lack of room on every way out, including an assertion that returns early;
    // left on, it would make writes in later tests fail.
    struct Restore {
        ~Restore() { textfile::NoRoomFromWrite(0); }
    } restore;
    // Each frame is one write, after the room kept for it and the index; the fourth frame fails.
    textfile::NoRoomFromWrite(9, folder.Folder());
    // The fourth tick is expected to end the recording. The bound of ten only keeps the loop
    // finite if the failure never comes.
    for (int i = 0; i < 10 && window->Recording(); ++i) window->tmWineTimer->Trigger();
    EXPECT_FALSE(window->Recording());
    ASSERT_FALSE(answers.Calls().empty());
    // Unlike the box for a recording over an earlier file, this one does not say the frames were
    // lost: the three written before remain in the file.
    EXPECT_EQ(answers.Calls().back().text,
              QStringLiteral("Ошибка записи в файл \"%1\". Нет свободного места на устройстве.\r\n"
                             "Запись остановлена.")
                  .arg(file));
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsFile);
    EXPECT_TRUE(window->FPlayer && window->FPlayer->Opened());
    tAviReader reader;
    ASSERT_EQ(reader.Open(file), AVIERR_OK);
    // Length comes from our own reader; the count from ffprobe below is an independent check that
    // three frames can really be read.
    EXPECT_EQ(reader.Info().Length, 3u);
    QString error;
    const QJsonObject probe = outside::ProbeVideo(ffprobe, file, &error);
    ASSERT_FALSE(probe.isEmpty()) << error.toStdString();
    const QJsonArray streams = probe[QStringLiteral("streams")].toArray();
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].toObject()[QStringLiteral("nb_read_frames")].toString(), QStringLiteral("3"));
}

// A recording over a file larger than the bytes kept in memory, in a folder the user may not write
// (so it would be written in place), where no copy of the old file fits: refused before the first
// frame with the reason, the old file untouched, and another file is asked for at once.
TEST_F(CameraWindow, ARecordingOverALargeFileThatCannotBeKeptAsksForAnother) {
    // Changing to another user needs root. Under an ordinary account the test cannot set up its
    // situation, so it is skipped, not failed.
    if (::geteuid() != 0) GTEST_SKIP() << "the folder is made unwritable for another user as root only";
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    ASSERT_FALSE(WaitForFrame().isNull());
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(open));
    // A temporary folder is open to its owner alone, so the outer one gets 0755 to let the other
    // user pass through. In shared that user may read but create nothing; in open anybody may
    // create files.
    for (const auto& [path, mode] : {std::pair{dir.path(), 0755}, {shared, 0755}, {open, 0777}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    const QString large = QDir(shared).filePath(QStringLiteral("earlier.avi"));
    // 64 * 1048576 + 512 = 67109376 bytes: just past 64 MB, so the old content is too large to be
    // held in memory during the recording.
    QByteArray earlier((qint64(64) << 20) + 512, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which does not divide the usual block sizes, so a block
    // written at a wrong place would show in the comparison.
    for (qsizetype i = 0; i < earlier.size(); ++i) earlier[i] = char(i % 251);
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }
    // The file itself is writable for everybody although its folder is not, which leaves writing
    // in place as the only way to replace it.
    ASSERT_EQ(::chmod(QFile::encodeName(large).constData(), 0666), 0);
    struct Restore {
        ~Restore() { textfile::NoRoomFromWrite(0); }
    } restore;
    const QString other = QDir(open).filePath(QStringLiteral("rec.avi"));
    // Replies are used in the order they are queued: the large file for the first save box, OK for
    // the refusal, then another file for the second save box.
    answers.AnswerText(large);
    answers.Answer(IDOK);
    answers.AnswerText(other);
    {
        // The other user's rights last as long as this object. Only the start of the recording
        // runs under them; the checks afterwards run as root again.
        const AnotherUser pupil;
        ASSERT_TRUE(pupil.Switched());
        textfile::NoRoomFromWrite(1);
        ASSERT_TRUE(window->alCamera->Trigger(QStringLiteral("acViewRecord")));
    }
    // Room is given back before the first frame is written, so the recording into the second file
    // can succeed.
    textfile::NoRoomFromWrite(0);
    // Exactly three boxes: save, refusal, save again. One click leads through all of them, without
    // a second press of the command.
    ASSERT_EQ(answers.Calls().size(), 3u);
    EXPECT_EQ(answers.Calls()[0].kind, DialogCall::SaveFile);
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Невозможно создать файл \"%1\". Прежний файл не удаётся сохранить на время записи: "
                             "Нет свободного места на устройстве. Без этой копии ошибка записи уничтожила бы "
                             "его. Выберите другой файл.\r\nЗапись не начата.")
                  .arg(large));
    EXPECT_EQ(answers.Calls()[2].kind, DialogCall::SaveFile);
    EXPECT_TRUE(window->Recording());
    window->tmWineTimer->Trigger();
    ASSERT_TRUE(window->alCamera->Trigger(QStringLiteral("acViewRecord")));
    EXPECT_FALSE(window->Recording());
    tAviReader reader;
    ASSERT_EQ(reader.Open(other), AVIERR_OK);
    EXPECT_EQ(reader.Info().Length, 1u);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 64 MB arrays on a failure.
    EXPECT_TRUE(ReadBytes(large) == earlier);
}

TEST_F(CameraWindow, ACancelledSaveBoxStartsNoRecordingAndTheNextClickRecords) {
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    QAction* record = window->Action(QStringLiteral("acViewRecord"));
    answers.Cancel();
    ASSERT_TRUE(window->alCamera->Trigger(record));
    EXPECT_FALSE(window->Recording());
    // The click ticked the mark before the box was shown, so cancelling has to clear it again.
    EXPECT_FALSE(record->isChecked());
    // Nothing was recorded, so nothing is opened: the window stays on its camera, with no box.
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsCamera);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].kind, DialogCall::SaveFile);

    const QString file = folder.Path(QStringLiteral("rec.avi"));
    // The same action once more. It starts a recording only if the cancelled attempt left the
    // state and the mark as they were before.
    answers.AnswerText(file);
    ASSERT_TRUE(window->alCamera->Trigger(record));
    EXPECT_TRUE(window->Recording());
    EXPECT_TRUE(record->isChecked());
    // The calls add up over the whole test, so the second save box is entry 1.
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[1].kind, DialogCall::SaveFile);
}

TEST_F(CameraWindow, SnapshotOpensThePictureUnderAFreshFrame) {
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    QImage frame;
    ASSERT_TRUE(WaitFor([&] {
        window->GetFrame(&frame);
        return !frame.isNull();
    }));
    const QString file = folder.Path(QStringLiteral("snap.bmp"));
    answers.AnswerText(file);
    ASSERT_TRUE(window->Execute(QStringLiteral("acViewSave")));
    // The file is loaded back from disk, which shows the snapshot was really written and not only
    // displayed.
    EXPECT_EQ(QImage(file).size(), QSize(640, 480));
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsFile);
    EXPECT_EQ(window->Image1->Picture().size(), QSize(640, 480));
    EXPECT_FALSE(window->FPlayer->Opened());
    ASSERT_EQ(window->Figures->FFigures.size(), 1u);
    ASSERT_NE(window->Figures->Frame(), nullptr);
    // A fresh coordinate frame has its origin 50 points from the left edge and 50 above the
    // bottom. Y grows downwards, hence the height minus 50.
    EXPECT_EQ(window->Figures->Frame()->Origin.X, 50);
    EXPECT_EQ(window->Figures->Frame()->Origin.Y, window->PaintBox1->height() - 50);
    EXPECT_TRUE(Enabled("acFileClose"));
    // A still picture can be closed like a video, but there is nothing to step through.
    EXPECT_FALSE(Enabled("acVideoStep"));
}

TEST_F(CameraWindow, StepLengthStartsAtOneSecondOrOneFrame) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    struct Case {
        int frames;
        int step;
    };
    // The videos run at 25 frames a second. Ten frames are less than a second, so the step is one
    // frame; 25 is the smallest count that gives a full second; 250 shows the step does not grow
    // with the length.
    for (const Case& c : {Case{10, 1}, Case{25, 25}, Case{250, 25}}) {
        const QString file = folder.Path(QStringLiteral("v%1.avi").arg(c.frames));
        ASSERT_TRUE(WriteVideo(file, c.frames));
        window->OpenVideo(file);
        EXPECT_EQ(window->StepLength(), c.step) << c.frames;
        EXPECT_EQ(window->FPlayer->GetPosition(), 0);
        EXPECT_EQ(ShownFrame(), 0);
        // Closing asks whether to keep the coordinate frame. No drops it, so the next video in the
        // loop opens with a fresh one.
        answers.Answer(IDNO);
        window->Execute(QStringLiteral("acFileClose"));
    }
}

TEST_F(CameraWindow, StepsToTheEndShowTheLastFrameAndBack) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString file = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(file, 250));
    window->OpenVideo(file);
    Deliver();
    // The step is 25 frames, so 240 + 25 = 265 would pass the end and is cut to 250.
    window->FPlayer->SetPosition(240);
    ASSERT_TRUE(window->Execute(QStringLiteral("acVideoStep")));
    Deliver();
    EXPECT_EQ(window->FPlayer->GetPosition(), 250);
    window->ShowCurrentFrame();
    // Position 250 equals the length and lies one past the last frame, whose number is 249; at the
    // end the window must show that last frame instead of nothing.
    EXPECT_EQ(ShownFrame(), FrameTag(249));
    EXPECT_FALSE(Enabled("acVideoStep"));
    ASSERT_TRUE(window->Execute(QStringLiteral("acVideoBack")));
    Deliver();
    // One step back from the end: 250 - 25 = 225.
    EXPECT_EQ(window->FPlayer->GetPosition(), 225);
    window->FPlayer->SetPosition(10);
    ASSERT_TRUE(window->Execute(QStringLiteral("acVideoBack")));
    // 10 - 25 would be negative, so the position is held at 0, where stepping back is disabled.
    EXPECT_EQ(window->FPlayer->GetPosition(), 0);
    EXPECT_FALSE(Enabled("acVideoBack"));
}

// With only ten frames the step is a single frame, so each command must show the next one, and it
// must do so through the queued notification with no direct call to draw it.
TEST_F(CameraWindow, StepShowsTheFrameThroughTheNotification) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString file = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(file, 10));
    window->OpenVideo(file);
    Deliver();
    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_TRUE(window->Execute(QStringLiteral("acVideoStep")));
        Deliver();
        EXPECT_EQ(ShownFrame(), expected);
    }
    EXPECT_EQ(window->PanelText(2), QStringLiteral("3 / 10"));
    // At 25 frames a second a frame lasts 40 ms: three frames make 120 ms, and all ten make 400
    // ms.
    EXPECT_EQ(window->PanelText(1), QStringLiteral("00:00.120 / 00:00.400"));
}

// The video is opened and indexed once: frames shown later come from the open file, even after
// its name was removed from the folder.
TEST_F(CameraWindow, StepsReadTheVideoOpenedOnce) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString file = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(file, 10));
    window->OpenVideo(file);
    Deliver();
    // On a POSIX system an open file stays readable after its name is gone, while opening the path
    // again would fail. The steps below therefore succeed only if the first handle is still in
    // use.
    ASSERT_TRUE(QFile::remove(file));
    for (int expected = 1; expected <= 2; ++expected) {
        ASSERT_TRUE(window->Execute(QStringLiteral("acVideoStep")));
        Deliver();
        EXPECT_EQ(ShownFrame(), expected);
    }
}

TEST_F(CameraWindow, PlayAtTheEndRestartsAtFrameZero) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString file = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(file, 10));
    window->OpenVideo(file);
    qint64 now = 0;
    // The player takes its time from this variable, so playback moves only when the test adds
    // milliseconds.
    window->FPlayer->Clock = [&now] { return now; };
    // Position 10 is the end of a ten-frame video; playing from there must start over, as there is
    // nothing left to play.
    window->FPlayer->SetPosition(10);
    ASSERT_TRUE(window->Execute(QStringLiteral("acVideoPlay")));
    EXPECT_EQ(window->FPlayer->GetMode(), mpPlaying);
    EXPECT_EQ(window->FPlayer->GetPosition(), 0);
    // 120 ms at 40 ms a frame is frame 3. The window's timer is fired by hand to make it show the
    // new position.
    now += 120;
    window->tm->Trigger();
    EXPECT_EQ(ShownFrame(), 3);
    // Played to the last frame, the player stops and the notification shows it.
    now += 10000;
    // Ten seconds is far beyond the 400 ms of the video. Playing stops on the last frame, 9,
    // whereas stepping may go on to position 10.
    EXPECT_EQ(window->FPlayer->GetPosition(), 9);
    Deliver();
    EXPECT_EQ(ShownFrame(), 9);
    EXPECT_TRUE(Enabled("acVideoPlay"));
}

TEST_F(CameraWindow, StatusShowsTimesOfTheRoundedRate) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString file = folder.Path(QStringLiteral("ntsc.avi"));
    // The rate is the fraction 30000 / 1001, about 29.97 frames a second.
    ASSERT_TRUE(WriteRateVideo(file, 400, 30000, 1001));
    window->OpenVideo(file);
    EXPECT_EQ(window->StepLength(), 30);  // 29.97 rounds up
    window->FPlayer->SetPosition(300);
    window->tmTimer();
    // Only the step uses the rounded 30. The times follow the fraction: 300 * 1001 / 30000 =
    // 10.010 s and 400 * 1001 / 30000 = 13.347 s; at exactly 30 they would be 10.000 and 13.333.
    EXPECT_EQ(window->PanelText(1), QStringLiteral("00:10.010 / 00:13.347"));
    EXPECT_EQ(window->PanelText(2), QStringLiteral("300 / 400"));
}

TEST_F(CameraWindow, AVideoSlowerThanHalfAFramePerSecondCountsAsOne) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString file = folder.Path(QStringLiteral("slow.avi"));
    ASSERT_TRUE(WriteRateVideo(file, 5, 1, 10));  // a frame every ten seconds
    window->OpenVideo(file);
    // 1 / 10 is 0.1 frames a second, which rounds to 0. Taken as it is, it would give a step of no
    // frames, so the rate counts as 1: a step of one frame and timers of 1000 ms.
    EXPECT_EQ(window->StepLength(), 1);
    EXPECT_EQ(window->tm->Interval(), 1000);
    ASSERT_TRUE(window->FPlayer->Opened());
    // A step forward first, so that playing backwards does not begin at frame zero.
    window->Execute(QStringLiteral("acVideoStep"));
    window->Execute(QStringLiteral("acVideoPlayStepBack"));
    EXPECT_EQ(window->tmPlayBack->Interval(), 1000);
}

TEST_F(CameraWindow, ClosingWithYesKeepsTheFrameAndNoGivesAFreshOne) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString file = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(file, 10));
    window->OpenVideo(file);
    // A reference to the window's own list, so the checks below see each change that closing and
    // opening make to it.
    std::vector<tGraphicObject*>& figures = window->Figures->FFigures;
    ASSERT_EQ(figures.size(), 1u);
    const int freshY = window->Figures->Frame()->Origin.Y;
    // The user moved the frame and placed a point.
    window->Figures->Frame()->Move(70 - 50, 20 - freshY);
    figures.push_back(new tPoint(5, 5, true));
    answers.Answer(IDYES);
    ASSERT_TRUE(window->Execute(QStringLiteral("acFileClose")));
    // The question put away unanswered (Escape, its close button) keeps the frame, as "Да" does.
    ASSERT_FALSE(answers.Calls().empty());
    EXPECT_TRUE(answers.Calls().back().flags & MB_CLOSE_IS_DEFAULT);
    EXPECT_EQ(window->pcMain->tabText(window->pcMain->indexOf(window->tsFile)), QStringLiteral("Файл"));
    EXPECT_FALSE(window->FPlayer->Opened());
    EXPECT_TRUE(window->PanelText(1).isEmpty());
    window->OpenVideo(file);
    // Yes keeps only the coordinate frame: the point added above is gone, and opening the file
    // adds no second frame.
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(window->Figures->Frame()->Origin.X, 70);
    EXPECT_EQ(window->Figures->Frame()->Origin.Y, 20);
    answers.Answer(IDNO);
    ASSERT_TRUE(window->Execute(QStringLiteral("acFileClose")));
    EXPECT_TRUE(figures.empty());
    window->OpenVideo(file);
    ASSERT_EQ(figures.size(), 1u);
    // After No the list was empty, so opening creates the frame anew at its starting place and not
    // where the user had moved it.
    EXPECT_EQ(window->Figures->Frame()->Origin.X, 50);
    EXPECT_EQ(window->Figures->Frame()->Origin.Y, freshY);
}

TEST_F(CameraWindow, OpenCommandTakesPicturesAndFallsBackToVideo) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString video = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(video, 10));
    const QString jpeg = folder.Path(QStringLiteral("p.jpg"));
    QImage picture(80, 60, QImage::Format_RGB888);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
    answers.AnswerText(jpeg);
    ASSERT_TRUE(window->Execute(QStringLiteral("acFileOpen")));
    EXPECT_EQ(window->Image1->Picture().size(), QSize(80, 60));
    EXPECT_FALSE(window->FPlayer->Opened());
    answers.AnswerText(video);
    // Something is open already, so the command closes it first and asks about its coordinate
    // frame; the reply has to be queued in advance.
    answers.Answer(IDYES);  // keep the frame
    ASSERT_TRUE(window->Execute(QStringLiteral("acFileOpen")));
    EXPECT_TRUE(window->FPlayer->Opened());
    EXPECT_EQ(window->Image1->Picture().size(), QSize(64, 48));
    // A file that is neither: the player's error, and nothing open.
    const QString junk = folder.Path(QStringLiteral("junk.avi"));
    folder.Write(QStringLiteral("junk.avi"), "not a video");
    answers.AnswerText(junk);
    answers.Answer(IDYES);
    window->Execute(QStringLiteral("acFileOpen"));
    // The failed attempt must also leave the earlier video closed, or commands would go on working
    // on a file the user has left.
    EXPECT_FALSE(window->FPlayer->Opened());
}

TEST(CameraGeometry, PictureRectKeepsTheAspectAtTheTopLeft) {
    struct Case {
        QSize picture, client;
        QRect rect;
    };
    // The tighter side sets the scale and fractions are cut: 640 x 480 in 400 x 200 is bound by
    // the height, and 640 * 200 / 480 = 266.67 gives 266. An empty picture gives an empty
    // rectangle and must not lead to a division by zero.
    const Case cases[] = {{{640, 480}, {400, 400}, {0, 0, 400, 300}},
                          {{640, 480}, {400, 200}, {0, 0, 266, 200}},
                          {{480, 640}, {400, 400}, {0, 0, 300, 400}},
                          {{480, 640}, {200, 400}, {0, 0, 200, 266}},
                          {{0, 0}, {200, 400}, {0, 0, 0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(TfmCamera::PictureRect(c.picture, c.client), c.rect) << c.picture.width();
}

TEST(CameraGeometry, CompactPathKeepsTheNameAndAtMost24Characters) {
    EXPECT_EQ(TfmCamera::CompactPath(QStringLiteral("/tmp/a.avi")), QStringLiteral("/tmp/a.avi"));
    const QString compact = TfmCamera::CompactPath(QStringLiteral("/home/pupil/experiments/2026/rec.avi"));
    EXPECT_LE(compact.size(), 24);
    // The middle folders are replaced by dots, while the beginning of the path and the whole file
    // name stay.
    EXPECT_TRUE(compact.endsWith(QStringLiteral(".../rec.avi"))) << compact.toStdString();
    EXPECT_TRUE(compact.startsWith(QStringLiteral("/home/"))) << compact.toStdString();
    const QString longName = TfmCamera::CompactPath(QStringLiteral("/x/a-very-long-recording-name.avi"));
    // The name alone has 30 characters, more than the 24 allowed, so it must be cut too; its end
    // is kept, with the extension.
    EXPECT_EQ(longName.size(), 24);
    EXPECT_TRUE(longName.endsWith(QStringLiteral("name.avi")));
}

TEST_F(CameraWindow, FitPreviewCentresTheFrameAtNinetyFivePercent) {
    ASSERT_NO_FATAL_FAILURE(Make(kDemoCameras));
    // The preview takes its proportions from the camera's frame size, so the test waits until that
    // is known.
    ASSERT_TRUE(WaitFor([&] { return window->FCaptureManager->getWidth() == 640; }));
    // A fixed size keeps the layout from changing the page again before FitPreview measures it.
    window->tsCamera->setFixedSize(1003, 536);
    window->tsCamera->resize(1003, 536);
    window->FitPreview();
    // The height is the tighter side: 95% of 536 is 509, and 509 * 640 / 480 gives a width of 678.
    // Centred, the left edge is (1003 - 678) / 2 = 162 and the top (536 - 509) / 2 = 13. QRect
    // counts both corner points, so the right one is 162 + 678 - 1 = 839 and the bottom one 13 +
    // 509 - 1 = 521.
    EXPECT_EQ(window->pnCamera->geometry(), QRect(QPoint(162, 13), QPoint(839, 521)));
    EXPECT_TRUE(window->tmResize->Enabled());
}

}  // namespace

TEST_F(CameraWindow, AFileThatFailsToOpenLeavesTheFilePageCaptionedAsWithNoFile) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString video = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(video, 10));
    const QString jpeg = folder.Path(QStringLiteral("p.jpg"));
    QImage picture(80, 60, QImage::Format_RGB888);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
    folder.Write(QStringLiteral("junk.avi"), "not a video");
    const QString junk = folder.Path(QStringLiteral("junk.avi"));
    const auto caption = [this] { return window->pcMain->tabText(window->pcMain->indexOf(window->tsFile)); };

    // Pairs a name for the failure trace with the method to call, so the loops can try all four
    // orders of a good opening followed by a failing one.
    struct Open {
        const char* name;
        void (TfmCamera::*open)(const QString&);
    };
    const Open opens[] = {{"video", &TfmCamera::OpenVideo}, {"picture", &TfmCamera::OpenPicture}};
    for (const Open& good : opens) {
        for (const Open& bad : opens) {
            SCOPED_TRACE(std::string(good.name) + " then a failing " + bad.name);
            ((*window).*good.open)(good.open == &TfmCamera::OpenVideo ? video : jpeg);
            // Makes sure the good file did change the caption; without this the check after the
            // failure would prove nothing.
            ASSERT_NE(caption(), QStringLiteral("Файл"));
            // Called directly, both methods report the failure by an exception, and the caption
            // must already be restored when it leaves them.
            EXPECT_THROW(((*window).*bad.open)(junk), Exception);
            EXPECT_EQ(caption(), QStringLiteral("Файл"));
        }
    }
    // Through the open command: the failing file closes what was open and names nothing.
    answers.AnswerText(video);
    answers.Answer(IDYES);
    ASSERT_TRUE(window->Execute(QStringLiteral("acFileOpen")));
    ASSERT_EQ(caption(), TfmCamera::CompactPath(video));
    answers.AnswerText(junk);
    answers.Answer(IDYES);
    window->Execute(QStringLiteral("acFileOpen"));
    EXPECT_FALSE(window->FPlayer->Opened());
    EXPECT_EQ(caption(), QStringLiteral("Файл"));
}

// A video with its headers and no frame is refused once, with a message naming it, and not left open.
TEST_F(CameraWindow, AVideoWithoutFramesIsRefusedAndNotOpened) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    const QString empty = folder.Path(QStringLiteral("empty.avi"));
    ASSERT_TRUE(WriteRateVideo(empty, 0, 25, 1));
    QString message;
    // The exception is caught to compare its text. If none is thrown, message stays empty and the
    // comparison fails.
    try {
        window->OpenVideo(empty);
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, QStringLiteral("Невозможно открыть видео \"%1\": в файле нет кадров.")
                           .arg(QDir::toNativeSeparators(empty)));
    EXPECT_FALSE(window->FPlayer->Opened());
    EXPECT_TRUE(window->FFileName.isEmpty());
    EXPECT_EQ(window->pcMain->tabText(window->pcMain->indexOf(window->tsFile)), QStringLiteral("Файл"));
}

// A picture the loader refuses for its size says why in the program's words, not the player's; a file
// that is no regular file, or a picture past its bound, is refused unread. Nothing is left open.
TEST_F(CameraWindow, RefusedPicturesSayWhy) {
    ASSERT_NO_FATAL_FAILURE(Make(""));
    // A bitmap header of 20000 × 20000 points: past the loader's memory limit.
    const auto bitmapHeader = [](qint32 width, qint32 height) {
        QByteArray h("BM");
        const auto put = [&h](quint32 v, int bytes) {
            // Bitmap fields are stored with the lowest byte first, whatever the byte order of the
            // machine.
            for (int i = 0; i < bytes; ++i) h.append(char((v >> (8 * i)) & 0xFF));
        };
        put(54 + 16, 4), put(0, 4), put(54, 4);                       // file size, reserved, data offset
        put(40, 4), put(quint32(width), 4), put(quint32(height), 4);  // info header
        put(1, 2), put(24, 2), put(0, 4), put(0, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
        return h + QByteArray(16, '\0');
    };
    folder.Write(QStringLiteral("huge.bmp"), bitmapHeader(20000, 20000));
    folder.Write(QStringLiteral("big.bmp"), bitmapHeader(8, 8));
    // The header describes a harmless 8 x 8 picture, and the file is then stretched to one byte
    // past the bound, so the file size is the only reason to refuse it.
    ASSERT_TRUE(QFile::resize(folder.Path(QStringLiteral("big.bmp")), TfmCamera::kMaxPictureBytes + 1));
    // Opening a pipe that nobody writes to would block, so the window must find out what kind of
    // file it is before opening it.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    // Each case pairs a file with the words that must appear in a box. The memory limit is taken
    // from Qt at run time, so the expected text follows its setting.
    const struct {
        QString file;
        QString says;
    } cases[] = {
        {folder.Path(QStringLiteral("huge.bmp")),
         QStringLiteral(
             "изображение 20000 × 20000 точек слишком велико (в памяти допускается не более %1 МБ).")
             .arg(QImageReader::allocationLimit())},
        {folder.Path(QStringLiteral("big.bmp")), QStringLiteral("больше 268435456 байт (268435457 байт)")},
        {folder.Path(QStringLiteral("pipe.jpg")), QStringLiteral("не является обычным файлом")},
        {QStringLiteral("/dev/zero"), QStringLiteral("не является обычным файлом")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Forgets the boxes of the previous case, whose texts could otherwise satisfy the search
        // below.
        answers.Clear();
        answers.AnswerText(c.file);
        answers.Answer(IDYES);
        window->Execute(QStringLiteral("acFileOpen"));
        const QStringList texts = answers.Texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
            return t.contains(c.says);
        })) << texts.join(u'|').toStdString();
        // The player's own error text must not appear as well: a refused picture is not to be
        // tried as a video afterwards.
        for (const QString& t : texts) EXPECT_FALSE(t.contains(QStringLiteral("MCI"))) << t.toStdString();
        EXPECT_FALSE(window->FPlayer->Opened());
        EXPECT_EQ(window->pcMain->tabText(window->pcMain->indexOf(window->tsFile)), QStringLiteral("Файл"));
    }
}

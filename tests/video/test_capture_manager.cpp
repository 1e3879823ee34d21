// The capture manager on the simulated cameras: the lists, choosing by name, frames, the rebuilds
// that every change makes, recording into an AVI file that rebuilds never restart, and the format
// page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "CameraTestSupport.h"
#include "TdxCaptureManager.h"
#include "TfmCaptureFormat.h"
#include "tAviReader.h"

using namespace cameratest;

namespace {

// The list entry that stands for no camera at all. The two below it are a description followed by
// the device path in brackets; both cameras share the description, so only the path tells them
// apart.
const QString kNone = QStringLiteral("Отсутствует");
const QString kCameraA = QStringLiteral("Камера(Path:cam-a)");
const QString kCameraB = QStringLiteral("Камера(Path:cam-b)");

// Each test builds its own manager as a local, so the manager is destroyed before the fixture's
// `owner`, the parent widget of its preview.
struct CaptureManager : ::testing::Test {
    void SetUp() override {
        // A fatal failure inside the helper only returns from the helper; the macro also ends
        // SetUp, and gtest then skips the test body instead of running it without cameras.
        ASSERT_NO_FATAL_FAILURE(InstallCameras(folder, kTwoCameras));
        owner.resize(800, 600);
    }
    // The first frame after the build, and its number.
    QImage NextFrame(TdxCaptureManager& m) {
        QImage frame;
        // S_OK alone is not enough, because GetFrame also succeeds with a null image while the
        // grabber holds nothing. The check is an EXPECT since ASSERT cannot be used in a function
        // that returns a value; after a timeout the caller gets the image as it stands.
        EXPECT_TRUE(WaitFor([&] { return m.GetFrame(&frame) == S_OK && !frame.isNull(); }));
        return frame;
    }
    TestFolder folder;
    QWidget owner;
};

TEST_F(CaptureManager, ListsIdenticalCamerasByTheirPaths) {
    TdxCaptureManager m(&owner, QRect(0, 0, 320, 240), true);
    // The list starts out with an entry to show that the enumeration appends to it and does not
    // clear it.
    QStringList cameras{kNone};
    m.EnumVideoCaptureDevices(&cameras);
    EXPECT_EQ(cameras, (QStringList{kNone, kCameraA, kCameraB}));
    // As a person reads them: the description, the second identical camera numbered.
    EXPECT_EQ(TdxCaptureManager::ShownNames(cameras),
              (QStringList{kNone, QStringLiteral("Камера"), QStringLiteral("Камера (2)")}));
    // The number counts equal descriptions, not positions: the third entry becomes "(2)" although
    // a different camera stands between the two USB ones.
    EXPECT_EQ(TdxCaptureManager::ShownNames({QStringLiteral("USB Camera(Path:/dev/video0)"),
                                             QStringLiteral("Камера(Path:cam-a)"),
                                             QStringLiteral("USB Camera(Path:/dev/video2)")}),
              (QStringList{QStringLiteral("USB Camera"), QStringLiteral("Камера"), QStringLiteral("USB Camera (2)")}));
    // Neither compressors nor sound devices exist here.
    QStringList others;
    m.EnumVideoCompressDevices(&others);
    m.EnumAudioCaptureDevices(&others);
    m.EnumAudioCompressDevices(&others);
    EXPECT_TRUE(others.isEmpty());
}

TEST_F(CaptureManager, NameChoosesTheCamera) {
    struct Case {
        QString name;
        std::optional<QString> device;
    };
    // An empty name takes the first camera, while a description without its path matches none,
    // even though two cameras carry it. A name that matches nothing still builds with S_OK, so
    // only VideoCaptureDevice tells the cases apart.
    const Case cases[] = {{QString(), QStringLiteral("cam-a")},
                          {kCameraB, QStringLiteral("cam-b")},
                          {kNone, std::nullopt},
                          {QStringLiteral("Камера"), std::nullopt}};
    for (const Case& c : cases) {
        // A new manager for each case, so that no earlier choice carries over.
        TdxCaptureManager m(&owner, QRect(0, 0, 320, 240), true);
        m.SetVideoCaptureDeviceName(c.name);
        EXPECT_EQ(m.ConstructGraph(true, true), S_OK) << c.name.toStdString();
        EXPECT_EQ(m.VideoCaptureDevice(), c.device) << c.name.toStdString();
    }
}

TEST_F(CaptureManager, BeforeTheFirstBuildAndWithoutACameraThereIsNoFrame) {
    TdxCaptureManager m(&owner, QRect(0, 0, 320, 240), true);
    // Starts as a real 2x2 image, so that the null check after the build proves GetFrame emptied
    // it.
    QImage frame(2, 2, QImage::Format_RGB888);
    EXPECT_EQ(m.GetFrame(&frame), E_FAIL);
    EXPECT_EQ(m.GetFrame(nullptr), E_FAIL);
    EXPECT_EQ(m.getWidth(), 0);
    EXPECT_EQ(m.getHeight(), 0);

    // A missing camera is no failure: the capture is built without a picture.
    m.SetVideoCaptureDeviceName(kNone);
    EXPECT_EQ(m.ConstructGraph(true, true), S_OK);
    // The result differs from the E_FAIL given before the first build: the graph exists now, but
    // no camera feeds it.
    EXPECT_EQ(m.GetFrame(&frame), VFW_E_NOT_CONNECTED);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(m.getWidth(), 0);
    EXPECT_EQ(m.PreviewWindow(), nullptr);
    EXPECT_EQ(m.ShowPreviewWindow(), E_FAIL);
}

TEST_F(CaptureManager, FramesOfTheChosenCameraInThePreview) {
    TdxCaptureManager m(&owner, QRect(10, 20, 320, 240), true);
    m.SetVideoCaptureDeviceName(kCameraB);
    ASSERT_EQ(m.ConstructGraph(true, true), S_OK);
    ASSERT_NE(m.PreviewWindow(), nullptr);
    EXPECT_EQ(m.PreviewWindow()->parentWidget(), &owner);
    EXPECT_EQ(m.PreviewWindow()->geometry(), QRect(10, 20, 320, 240));

    const QImage first = NextFrame(m);
    EXPECT_EQ(first.size(), QSize(640, 480));
    EXPECT_EQ(m.getWidth(), 640);
    EXPECT_EQ(m.getHeight(), 480);
    // The second camera paints its own background.
    EXPECT_EQ(first.pixelColor(5, 478), QColor(30, 120, 60));
    const uint32_t number = FrameNumber(first);
    QImage later;
    // Strictly greater, so that getting the same frame again does not pass for a running stream.
    ASSERT_TRUE(WaitFor([&] { return m.GetFrame(&later) == S_OK && FrameNumber(later) > number; }));

    // Without preview the grabber gets nothing.
    ASSERT_EQ(m.SetPreview(false), S_OK);
    EXPECT_EQ(m.PreviewWindow(), nullptr);
    QImage none;
    // No frame is not an error here: the camera is still connected, so the call succeeds and the
    // image is null.
    EXPECT_EQ(m.GetFrame(&none), S_OK);
    EXPECT_TRUE(none.isNull());
}

TEST_F(CaptureManager, EveryChangeRebuildsOnceAndIdleStopsDoNothing) {
    TdxCaptureManager m(&owner, QRect(0, 0, 320, 240), true);
    m.SetVideoCaptureDeviceName(kCameraA);
    m.ConstructGraph(true, true);
    EXPECT_EQ(m.GraphBuilds(), 1);
    // Nothing is being recorded yet, so the stop must leave the count at 1.
    m.StopCapture();
    EXPECT_EQ(m.GraphBuilds(), 1);
    ASSERT_EQ(m.SetVideoRect(QRect(5, 5, 100, 80)), S_OK);
    EXPECT_EQ(m.GraphBuilds(), 2);
    EXPECT_EQ(m.PreviewWindow()->geometry(), QRect(5, 5, 100, 80));

    QTemporaryDir dir;
    m.CaptureFileName = dir.filePath(QStringLiteral("twice.avi"));
    m.StartCapture();
    // The second start finds the recording already running: the pair takes the count from 2 to 3,
    // not to 4. The two stops below likewise add a single build.
    m.StartCapture();
    EXPECT_EQ(m.GraphBuilds(), 3);
    EXPECT_EQ(m.WaitForCaptureStarted(), S_OK);
    m.StopCapture();
    m.StopCapture();
    EXPECT_EQ(m.GraphBuilds(), 4);
    EXPECT_EQ(m.WaitForCaptureStarted(), VFW_E_TIMEOUT);
}

// A rebuild while recording (the picture moved, the compressor changed) goes on writing the same
// file: the recording holds every frame from the start, in order.
TEST_F(CaptureManager, RecordingSurvivesRebuildsAndHoldsTheDeliveredFrames) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("recording.avi"));
    TdxCaptureManager m(&owner, QRect(0, 0, 320, 240), true);
    m.SetVideoCaptureDeviceName(kCameraA);
    m.ConstructGraph(true, true);
    m.CaptureFileName = file;
    ASSERT_EQ(m.StartCapture(), S_OK);
    // Some frames must be in the file before the first rebuild, or a file started afresh by it
    // would go unnoticed.
    ASSERT_TRUE(WaitFor([&] { return m.CapturedFrames() >= 3; }));
    ASSERT_EQ(m.SetVideoRect(QRect(0, 0, 200, 150)), S_OK);
    m.SetVideoCompressDeviceName(kNone);
    ASSERT_EQ(m.ConstructGraph(false, false), S_OK);
    // Read after both rebuilds, so the three further frames can only come from the rebuilt graph.
    const uint32_t before = m.CapturedFrames();
    ASSERT_TRUE(WaitFor([&] { return m.CapturedFrames() >= before + 3; }));
    m.StopCapture();
    // Read after the stop, when the count no longer grows, so it can be compared exactly with the
    // length in the file.
    const uint32_t written = m.CapturedFrames();

    tAviReader r;
    ASSERT_EQ(r.Open(file), AVIERR_OK);
    EXPECT_EQ(r.Info().Length, written);
    // The frame rate is Rate / Scale: 1000 / 40 = 25.
    EXPECT_EQ(r.Info().Scale, 40u);  // 25 frames a second
    EXPECT_EQ(r.Info().Rate, 1000u);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < r.FrameCount(); ++i) {
        QImage frame;
        ASSERT_EQ(r.ReadFrame(i, &frame), AVIERR_OK);
        const uint32_t number = FrameNumber(frame);
        // The camera may have counted on before the recording began, so the first number is free.
        // From there each must be one higher, for example 7, 8, 9; a gap or a repeat at a rebuild
        // fails.
        if (i > 0) {
            EXPECT_EQ(number, previous + 1) << i;
        }
        previous = number;
    }
}

TEST_F(CaptureManager, FormatPageRestartsTheCameraInTheChosenFormat) {
    TdxCaptureManager m(&owner, QRect(0, 0, 320, 240), true);
    m.SetVideoCaptureDeviceName(kCameraA);
    m.ConstructGraph(true, true);
    ASSERT_EQ(NextFrame(m).width(), 640);

    auto choose = [](int row, bool accept) {
        // Queued before the page is opened, because that call returns only once the page is
        // closed; the timer fires in the page's own event loop. The values are captured by copy,
        // since `choose` has returned by then.
        QTimer::singleShot(0, [row, accept] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfmCaptureFormat*>(w); d && d->isVisible()) {
                    EXPECT_EQ(d->lbFormats->count(), 2);
                    EXPECT_EQ(d->lbFormats->item(1)->text(), QStringLiteral("320 x 240, 30 кадр/с"));
                    d->lbFormats->setCurrentRow(row);
                    accept ? d->accept() : d->reject();
                }
        });
    };
    // The other row is selected and then the page is cancelled: S_FALSE, and the camera keeps its
    // 640 pixel format.
    choose(1, false);
    EXPECT_EQ(m.DisplayVideoCapturePinPropertyPage(&owner), S_FALSE);
    EXPECT_EQ(NextFrame(m).width(), 640);

    choose(1, true);
    EXPECT_EQ(m.DisplayVideoCapturePinPropertyPage(&owner), S_OK);
    const QImage frame = NextFrame(m);
    EXPECT_EQ(frame.size(), QSize(320, 240));
    EXPECT_EQ(m.VideoFormat(), (tCaptureFormat{320, 240, 30}));

    // The camera's and the compressor's own pages do not exist here.
    EXPECT_EQ(m.DisplayVideoCaptureDeviceProperty(&owner), E_FAIL);
    EXPECT_EQ(m.DisplayVideoCompressDeviceProperty(&owner), E_FAIL);
    m.SetVideoCaptureDeviceName(kNone);
    m.ConstructGraph(true, false);
    // With no camera there is no page to show, which gives E_FAIL and not the S_FALSE of a
    // cancelled one.
    EXPECT_EQ(m.DisplayVideoCapturePinPropertyPage(&owner), E_FAIL);
}

}  // namespace

namespace {

// Without the camera library in the program folder the system's cameras are listed through Qt
// Multimedia; choosing none builds without a picture.
TEST(CaptureManagerSystem, WithoutTheCameraLibraryTheSystemsCamerasAreUsed) {
    // A bare folder in place of the fixture, which would install the simulated cameras.
    TestFolder folder;
    QWidget owner;
    TdxCaptureManager m(&owner, QRect(0, 0, 320, 240), true);
    QStringList cameras;
    m.EnumVideoCaptureDevices(&cameras);
    // The machine's cameras are unknown, so only the form of each name is checked; an empty list
    // passes too.
    for (const QString& name : cameras)
        EXPECT_TRUE(name.contains(QStringLiteral("(Path:"))) << name.toStdString();
    m.SetVideoCaptureDeviceName(kNone);
    EXPECT_EQ(m.ConstructGraph(true, true), S_OK);
    QImage frame;
    EXPECT_EQ(m.GetFrame(&frame), VFW_E_NOT_CONNECTED);
}

}  // namespace

// The media player over our AVI files, on a fake clock: play, pause, resume, the one-shot settings,
// auto-rewind, the notifications and what the AVI device refuses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "CameraFixtures.h"
#include "TModMediaPlayer.h"

namespace {

// Each test drives one player over a ten-frame file written to a temporary directory, and time
// passes only when a test adds milliseconds to the fixture's clock. At 25 frames per second a
// frame lasts 40 ms, so adding 200 moves a playing video five frames. Notifications are posted, so
// a test must run the event loop through the fixture before it looks at the collected values.
struct Player : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("ten.avi"));
        ASSERT_TRUE(cameratest::WriteVideo(file, 10));  // 10 frames at 25 per second
        player.Clock = [this] { return now; };
        player.OnNotify = [this](TModMediaPlayer* p) { notes.push_back(p->NotifyValue); };
        // Only the name is set here, so a test can still check the closed player or make settings
        // that the opening itself uses up.
        player.FileName = file;
    }
    void Open() {
        player.Open();
        // Set after opening, so that the positions and lengths the tests compare are frame
        // numbers.
        player.SetTimeFormat(tfFrames);
    }
    // Lets the posted notifications arrive.
    void Deliver() { QCoreApplication::processEvents(); }

    QTemporaryDir dir;
    QString file;
    qint64 now = 1000;
    TModMediaPlayer player{nullptr};
    std::vector<int> notes;
};

TEST_F(Player, ClosedReportsNotReadyAtZeroAndRaisesForCommands) {
    EXPECT_EQ(player.GetMode(), mpNotReady);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_THROW(player.Play(), EMCIDeviceError);
    EXPECT_THROW(player.Step(), EMCIDeviceError);
    EXPECT_THROW(player.Pause(), EMCIDeviceError);
    // Reading the length of a closed player raises, unlike reading its position, which gives 0.
    EXPECT_THROW(player.GetLength(), EMCIDeviceError);
}

TEST_F(Player, OpensWithLengthTenthAsFramesAndOneTrack) {
    Open();
    EXPECT_EQ(player.GetLength(), 10);
    // The default step is a tenth of the length: 10 / 10 = 1.
    EXPECT_EQ(player.Frames, 1);
    EXPECT_EQ(player.GetTracks(), 1);
    EXPECT_EQ(player.GetMode(), mpStopped);
    EXPECT_EQ(player.DisplayWidth, 64);
    EXPECT_EQ(player.DisplayHeight, 48);
    // Milliseconds: frame 5 at 25 per second is 200 ms.
    player.SetPosition(5);
    player.SetTimeFormat(tfMilliseconds);
    EXPECT_EQ(player.GetTM(), tfMilliseconds);
    EXPECT_EQ(player.GetPosition(), 200);
    // Ten frames of 40 ms each.
    EXPECT_EQ(player.GetLength(), 400);
}

TEST_F(Player, PlaysOnTheClockToTheEndAndNotifies) {
    Open();
    player.Play();
    EXPECT_EQ(player.GetMode(), mpPlaying);
    now += 200;  // five frames
    EXPECT_EQ(player.GetPosition(), 5);
    // The clock is now 1200 ms past the start, time enough for 30 frames, but the position stops
    // at the length, 10.
    now += 1000;
    EXPECT_EQ(player.GetPosition(), 10);
    EXPECT_EQ(player.GetMode(), mpStopped);
    Deliver();
    EXPECT_EQ(notes, std::vector<int>{nvSuccessful});
}

TEST_F(Player, PlayAtTheEndRewindsUnlessFromIsSet) {
    Open();
    player.SetPosition(10);
    player.Play();
    EXPECT_EQ(player.GetPosition(), 0);
    player.Stop();
    player.SetPosition(10);
    player.SetFrom(3);
    player.Play();
    // A start frame that was set takes precedence over the rewind, which would have given 0.
    EXPECT_EQ(player.GetPosition(), 3);
    now += 40;
    EXPECT_EQ(player.GetPosition(), 4);
}

TEST_F(Player, PauseResumesAPausedVideoAndLeavesAStoppedOne) {
    Open();
    player.Pause();  // stopped: nothing
    EXPECT_EQ(player.GetMode(), mpStopped);
    player.Play();
    now += 80;
    player.Pause();
    EXPECT_EQ(player.GetMode(), mpPaused);
    EXPECT_EQ(player.GetPosition(), 2);
    now += 1000;  // a paused video stays
    EXPECT_EQ(player.GetPosition(), 2);
    player.Pause();
    EXPECT_EQ(player.GetMode(), mpPlaying);
    now += 120;
    // Only playing time counts: 80 ms before the pause give 2 frames, the paused second gives
    // none, and 120 ms after it give 3 more.
    EXPECT_EQ(player.GetPosition(), 5);
}

TEST_F(Player, WaitAndNotifySetBeforeOpenApplyToItOnly) {
    player.SetWait(true);
    player.SetNotify(true);
    Open();
    Deliver();
    EXPECT_EQ(notes, std::vector<int>{nvSuccessful});
    // The next play uses the defaults again: it neither waits nor stays silent.
    player.Play();
    EXPECT_EQ(player.GetMode(), mpPlaying);
    // A stop by default asks for no notification of its own; the play it ends is aborted.
    player.Stop();
    Deliver();
    EXPECT_EQ(notes, (std::vector<int>{nvSuccessful, nvAborted}));
    // A waiting play has ended when it returns.
    player.SetWait(true);
    player.SetFrom(0);
    player.Play();
    EXPECT_EQ(player.GetMode(), mpStopped);
    // The clock has not moved since the play began, so a waiting play reaches the end without the
    // test advancing time.
    EXPECT_EQ(player.GetPosition(), 10);
}

TEST_F(Player, StepAndBackMoveByFramesWithinTheVideo) {
    Open();
    player.Frames = 4;
    // The order matters, because each move starts where the previous one ended. From 8 a step of 4
    // would reach 12 and is held at 10; the next rewinds to 0 and lands on 4; going back from 0
    // stays at 0.
    const std::pair<void (TModMediaPlayer::*)(), int> moves[] = {
        {&TModMediaPlayer::Step, 4},  {&TModMediaPlayer::Step, 8},
        {&TModMediaPlayer::Step, 10}, {&TModMediaPlayer::Step, 4},  // at the end, auto-rewind first
        {&TModMediaPlayer::Back, 0},  {&TModMediaPlayer::Back, 0}};
    for (const auto& [move, expected] : moves) {
        (player.*move)();
        EXPECT_EQ(player.GetPosition(), expected);
    }
}

TEST_F(Player, RefusesWhatTheAviDeviceCannotDo) {
    Open();
    for (void (TModMediaPlayer::*command)() :
         {&TModMediaPlayer::StartRecording, &TModMediaPlayer::Eject, &TModMediaPlayer::Save}) {
        // Cleared before each command, so that a code left by the previous one cannot satisfy the
        // check. These refusals are reported in this field, not thrown.
        player.Error = 0;
        (player.*command)();
        EXPECT_EQ(player.Error, MCIERR_UNSUPPORTED_FUNCTION);
    }
    player.GetTrackLength(1);
    EXPECT_EQ(player.Error, MCIERR_UNSUPPORTED_FUNCTION);
    player.Close();
    player.SetDeviceType(dtCDAudio);
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    // The AVI type is restored so that the next failure comes from the missing file and not from
    // the device type.
    player.SetDeviceType(dtAVIVideo);
    player.FileName = dir.filePath(QStringLiteral("missing.avi"));
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    EXPECT_FALSE(player.Opened());
}

TEST_F(Player, DisplayRectOfZerosIsTheVideoSizeAtItsCorner) {
    Open();
    // QRect's second corner is inclusive, so -1, -1 stands for right and bottom edges at 0. Only
    // the top left corner, 5, 7, is kept, and the size comes from the 64 x 48 video.
    player.SetDisplayRect(QRect(QPoint(5, 7), QPoint(-1, -1)));
    EXPECT_EQ(player.GetDisplayRect(), QRect(5, 7, 64, 48));
    player.SetDisplayRect(QRect(1, 2, 30, 20));
    EXPECT_EQ(player.GetDisplayRect(), QRect(1, 2, 30, 20));
}

}  // namespace

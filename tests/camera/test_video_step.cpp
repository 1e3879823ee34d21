// The step-length dialog (ranges, each edit following the other, the result from the frames
// counter) and the file information dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "Dialogs.h"
#include "SeparatorScope.h"

#include "CameraFixtures.h"
#include "TfmVideoFileInfo.h"
#include "TfmVideoStep.h"

namespace {

TEST(VideoStep, RangesFollowTheVideo) {
    struct Case {
        int length, fps, framesMax, secondsMax;
    };
    // 100 frames at 25 a second last 4 seconds. 10000 frames would last 400, but the time is
    // capped at 60 seconds, which is 60 * 25 = 1500 frames. 10 frames last 0.4 seconds, and the
    // upper bound in seconds is still 1, so it never falls below the lower one.
    for (const Case& c : {Case{100, 25, 100, 4}, Case{10000, 25, 1500, 60}, Case{10, 25, 10, 1}}) {
        TfmVideoStep dialog(nullptr, c.length, c.fps);
        EXPECT_EQ(dialog.udFrames.Min, 1);
        EXPECT_EQ(dialog.udFrames.Max, c.framesMax) << c.length;
        EXPECT_EQ(dialog.udTime.Min, 1);
        EXPECT_EQ(dialog.udTime.Max, c.secondsMax) << c.length;
    }
}

TEST(VideoStep, SecondsAndFramesFollowEachOther) {
    TfmVideoStep dialog(nullptr, 100, 25);
    // The radio button decides which edit is typed into; the other turns read-only and only shows
    // the converted value.
    dialog.rbTime->setChecked(true);
    EXPECT_FALSE(dialog.edTime->isReadOnly());
    EXPECT_TRUE(dialog.edFrames->isReadOnly());
    // 2.5 * 25 = 62.5, and the step is a whole number of frames: 62.
    dialog.edTime->setText(QStringLiteral("2.5"));
    EXPECT_EQ(dialog.edFrames->text(), QStringLiteral("62"));
    EXPECT_EQ(dialog.Frames(), 62);
    dialog.edTime->setText(QStringLiteral("2,5x"));  // not a number: nothing changes
    EXPECT_EQ(dialog.edFrames->text(), QStringLiteral("62"));
    dialog.rbFrames->setChecked(true);
    dialog.edFrames->setText(QStringLiteral("50"));
    // This test sets no decimal separator, so the comparison accepts either one. 50 / 25 = 2
    // seconds, shown with three decimals.
    EXPECT_EQ(dialog.edTime->text().replace(u',', u'.'), QStringLiteral("2.000"));
    EXPECT_EQ(dialog.Frames(), 50);
    // Outside the counter's range, or no number: the counter's bound, or its last position.
    dialog.edFrames->setText(QStringLiteral("500"));
    // 500 is brought down to the counter's maximum, the 100 frames of the video. The word typed
    // next leaves the counter at that position, hence 100 again.
    EXPECT_EQ(dialog.Frames(), 100);
    dialog.edFrames->setText(QStringLiteral("many"));
    EXPECT_EQ(dialog.Frames(), 100);
}

// A step typed into the chosen edit and OK pressed: a text out of the frames counter's range, an empty
// one or a word is refused with the field's box and range and the dialog stays open on that edit; the
// ends of the range close it with their step.
TEST(VideoStep, OkRefusesAStepOutOfTheCountersRange) {
    // Fixes the comma, since the expected boxes spell the range as "0,04" and the typed seconds
    // use a comma too.
    SeparatorScope comma{u','};
    ScriptedAnswerer answers;
    struct Case {
        bool time;
        QString typed;
        QString box;  // empty: taken
        int frames;
    };
    const QString frames = QStringLiteral(
        "Поле \"Кадров\": значение \"%1\" не принято.\r\n"
        "Введите целое число от 1 до 100.");
    // The range in seconds is the frame range divided by the rate: 1 / 25 = 0,04 and 100 / 25 = 4.
    const QString seconds = QStringLiteral(
        "Поле \"Секунд\": значение \"%1\" не принято.\r\n"
        "Введите число от 0,04 до 4.");
    std::vector<Case> cases;
    for (const char* bad : {"0", "-1", "1e300", "2147483647", "101", "abc"})
        cases.push_back({false, bad, frames.arg(QLatin1String(bad)), 0});
    cases.push_back({false, "", "Поле \"Кадров\" не заполнено.\r\nВведите целое число от 1 до 100.", 0});
    // The near misses show that the typed seconds are checked themselves and not a rounded frame
    // count: 4,001 * 25 = 100.025 would still become 100 frames, and 0,039 * 25 = 0.975 lies just
    // under one frame.
    for (const char* bad : {"0", "-1", "1e300", "2147483647", "4,001", "0,039", "abc"})
        cases.push_back({true, bad, seconds.arg(QLatin1String(bad)), 0});
    cases.push_back({true, "", "Поле \"Секунд\" не заполнено.\r\nВведите число от 0,04 до 4.", 0});
    cases.push_back({false, "1", QString(), 1});
    cases.push_back({false, "100", QString(), 100});
    cases.push_back({true, "0,04", QString(), 1});
    cases.push_back({true, "4", QString(), 100});
    for (const Case& c : cases) {
        SCOPED_TRACE((c.time ? "seconds: " : "frames: ") + c.typed.toStdString());
        TfmVideoStep dialog(nullptr, 100, 25);
        dialog.show();
        (c.time ? dialog.rbTime : dialog.rbFrames)->setChecked(true);
        // The starting step is 7, which no accepted case expects, so a result of 1 or 100 must
        // come from the typed text.
        dialog.SetFrames(7);
        QLineEdit* edit = c.time ? dialog.edTime : dialog.edFrames;
        edit->setFocus();
        // The text is replaced through key events, as a person would do it. For the cases with an
        // empty text nothing is typed after Delete, so the edit stays empty when OK is pressed.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, c.typed);
        // The answerer is shared by all the cases, so its calls are cleared for the counts below
        // to cover only this press of OK.
        answers.Clear();
        QTest::mouseClick(dialog.bbOK, Qt::LeftButton);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(answers.Calls().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Frames(), c.frames);
            continue;
        }
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(answers.Calls()[0].text.toStdString(), c.box.toStdString());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(edit->text(), c.typed);
        // hasFocus needs an active window, which a test run may not have. The dialog's focusWidget
        // names the edit that would take the keys even then.
        EXPECT_TRUE(edit->hasFocus() || dialog.focusWidget() == edit);
    }
}

TEST(VideoFileInfo, RowsOfAHundredFramesAtTwentyFive) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("v.avi"));
    ASSERT_TRUE(cameratest::WriteVideo(file, 100, 40, QSize(32, 16)));
    tAviFileInfo info;
    info.Width = 32;
    info.Height = 16;
    // Rate / Scale is the frame rate: 1000 / 40 = 25 frames a second. With 100 frames the duration
    // is 4 seconds, shown as "00:04.0".
    info.Rate = 1000;
    info.Scale = 40;
    info.Length = 100;
    TfmVideoFileInfo dialog(nullptr, info, file);
    const auto rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], qMakePair(QStringLiteral("Имя файла"), file));
    EXPECT_EQ(rows[1].first, QStringLiteral("Размер файла"));
    // Only the unit is checked, because the number depends on how large the written file turned
    // out.
    EXPECT_TRUE(rows[1].second.endsWith(QStringLiteral(" Кб")));
    EXPECT_EQ(rows[2], qMakePair(QStringLiteral("Разрешение"), QStringLiteral("32x16")));
    EXPECT_EQ(rows[3], qMakePair(QStringLiteral("Длительность, сек"), QStringLiteral("00:04.0")));
    EXPECT_EQ(rows[4], qMakePair(QStringLiteral("Количество кадров"), QStringLiteral("100")));
    EXPECT_EQ(rows[5], qMakePair(QStringLiteral("Кадров в секунду"), QStringLiteral("25")));
    // A missing file has no size row.
    TfmVideoFileInfo missing(nullptr, info, dir.filePath(QStringLiteral("gone.avi")));
    EXPECT_EQ(missing.Rows().size(), 5);
}

}  // namespace

// The compressor dialog and the photo's preview and camera choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "CameraTestSupport.h"
#include "Exceptions.h"
#include "TdxCaptureManager.h"
#include "TfmPreview.h"
#include "TfmVideoCompress.h"
#include "TfmVideoSelect.h"
#include "tCameraFrameSource.h"

using namespace cameratest;

namespace {

// An owner that opens compressor settings, as the camera window does.
class SettingsOwner : public QWidget, public tCompressorSettingsHost {
public:
    // Records the name instead of opening anything, so the test can see which compressor was asked
    // for and how often.
    void ShowCompressorSettings(const QString& name) override { asked.append(name); }
    QStringList asked;
};

TEST(VideoCompress, ChoiceOfTheCompressor) {
    SettingsOwner owner;
    TfmVideoCompress dialog(&owner);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры сжатия"));
    EXPECT_EQ(dialog.bbCancel->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(dialog.bbParams->text(), QStringLiteral("Настройки"));
    dialog.lbVideoCompress->addItem(QStringLiteral("Отсутствует"));
    // Nothing selected: no name, and OK cannot be pressed.
    EXPECT_EQ(dialog.GetCompressorName(), QString());
    EXPECT_FALSE(dialog.bbOK->isEnabled());
    dialog.lbVideoCompress->setCurrentRow(0);
    EXPECT_EQ(dialog.GetCompressorName(), QStringLiteral("Отсутствует"));
    EXPECT_TRUE(dialog.bbOK->isEnabled());
    dialog.bbParams->click();
    // Comparing the whole list also proves that one click makes exactly one request.
    EXPECT_EQ(owner.asked, QStringList{QStringLiteral("Отсутствует")});

    // Another owner opens nothing.
    QWidget plain;
    // A plain QWidget does not implement tCompressorSettingsHost; the click only has to pass
    // without harm.
    TfmVideoCompress other(&plain);
    other.bbParams->click();
}

// Cancel, Escape and the close box all put back the compressor the dialog opened with; OK keeps the
// new choice.
TEST(VideoCompress, EveryWayOutButOkKeepsTheCompressorInUse) {
    // One way of leaving the dialog; kept tells whether the row chosen while it was open survives.
    struct Case {
        const char* name;
        std::function<void(TfmVideoCompress&)> leave;
        bool kept;
    };
    const Case cases[] = {
        {"Cancel button", [](TfmVideoCompress& d) { d.bbCancel->click(); }, false},
        {"Escape key",
         [](TfmVideoCompress& d) {
             // sendEvent delivers before it returns and takes no ownership, so the event can live
             // on the stack.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         },
         false},
        {"close box", [](TfmVideoCompress& d) { d.close(); }, false},
        {"OK", [](TfmVideoCompress& d) { d.bbOK->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        TfmVideoCompress dialog(&owner);
        dialog.lbVideoCompress->addItems({QStringLiteral("Отсутствует"), QStringLiteral("MJPEG")});
        // Row 0 is selected before exec, which makes it the choice that a rejected dialog has to
        // return to.
        dialog.lbVideoCompress->setCurrentRow(0);
        // The zero timer fires only once exec runs its event loop, so the change to row 1 happens
        // while the dialog is open. exec blocks until then, which keeps the captured references
        // valid.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.lbVideoCompress->setCurrentRow(1);
            c.leave(dialog);
        });
        EXPECT_EQ(dialog.exec(), c.kept ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.GetCompressorName(), c.kept ? QStringLiteral("MJPEG") : QStringLiteral("Отсутствует"));
    }
}

struct Preview : ::testing::Test {
    // Answers the camera choice once it shows: the entry, or cancel for -1.
    static void AnswerChoice(int entry) {
        // Call this before constructing TfmPreview: the constructor itself waits for the choice,
        // so an answer queued afterwards would come too late. The entry is captured by value
        // because this function returns before the timer fires.
        QTimer::singleShot(0, [entry] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfmVideoSelect*>(w); d && d->isVisible()) {
                    EXPECT_EQ(d->cbSource->count(), 3);
                    EXPECT_EQ(d->cbSource->currentIndex(), 0);
                    if (entry < 0) {
                        d->bbCancel->click();
                    } else {
                        d->cbSource->setCurrentIndex(entry);
                        d->bbOK->click();
                    }
                }
        });
    }
    // The frame stays null until the camera has delivered one, hence the polling. After a timeout
    // the expectation fails without stopping the test, and the null image returned fails the
    // caller's comparison as well.
    QImage Grab(TfmPreview& preview) {
        QImage frame;
        EXPECT_TRUE(WaitFor([&] {
            preview.GrabFrame(&frame);
            return !frame.isNull();
        }));
        return frame;
    }
    TestFolder folder;
};

TEST_F(Preview, WithoutACameraThePhotoIsDeclined) {
    // An ASSERT inside a helper only returns from that helper; this wrapper makes its failure end
    // the test too.
    ASSERT_NO_FATAL_FAILURE(InstallCameras(folder, ""));
    try {
        TfmPreview preview(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Пользователь отказался от вставки фото."));
    }
}

TEST_F(Preview, TheOnlyCameraIsTakenWithoutAsking) {
    ASSERT_NO_FATAL_FAILURE(InstallCameras(folder, "[camera]\nformats = 64x48@25\n"));
    // No answer is queued here, so a choice dialog would leave the constructor waiting.
    TfmPreview preview(nullptr);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Предпросмотр"));
    EXPECT_EQ(preview.pnPreview->size(), QSize(640, 480));
    // The frame has the camera's 64 x 48, not the 640 x 480 of the panel that shows it.
    EXPECT_EQ(Grab(preview).size(), QSize(64, 48));
}

TEST_F(Preview, OfSeveralCamerasTheChosenOneOrNone) {
    ASSERT_NO_FATAL_FAILURE(InstallCameras(folder, kTwoCameras));
    // Two cameras give three entries, and entry 2 is the second camera, cam-b.
    AnswerChoice(2);
    {
        TfmPreview preview(nullptr);
        // Stops here on a null manager, which the next line would dereference.
        ASSERT_TRUE(preview.FCaptureManager);
        EXPECT_EQ(preview.FCaptureManager->VideoCaptureDevice(), QStringLiteral("cam-b"));
        EXPECT_EQ(Grab(preview).pixelColor(5, 478), QColor(30, 120, 60));
    }
    // Confirming the preselected entry 0 with OK counts as declining, just as Cancel (-1) does;
    // both make the constructor throw.
    for (int declined : {0, -1}) {
        AnswerChoice(declined);
        EXPECT_THROW(TfmPreview preview(nullptr), Exception) << declined;
    }
}

}  // namespace

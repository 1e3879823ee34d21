// The camera window and the video dialogs in English mode, each opened as the program opens it: the
// camera window on both its pages with its figures' lists, the step length and the file information of
// an opened video, the compression and the capture format of a camera, the photo sheet, and the photo
// preview with its camera choice. A camera's name is the camera's own: the capture format dialog is
// captioned with it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "ActionList.h"
#include "CameraFixtures.h"
#include "CameraTestSupport.h"
#include "Dialogs.h"
#include "EnglishMode.h"
#include "Exceptions.h"
#include "TfmCamera.h"
#include "TfmCaptureFormat.h"
#include "TfmImgProcess.h"
#include "TfmPreview.h"
#include "TfmVideoCompress.h"
#include "TfmVideoFileInfo.h"
#include "TfmVideoSelect.h"
#include "TfmVideoStep.h"
#include "WhenModal.h"
#include "tFigureEditor.h"

using namespace cameratest;

namespace {

const QString kCameraName = QStringLiteral("Демо-камера");

struct Seen {
    bool shown = false;
    QString title;
    QStringList russian;
};

Seen Read(QWidget* w) {
    return {true, w->windowTitle(), RussianTexts(w)};
}

// Runs open, which opens a modal dialog of class D; reads the dialog as it shows and closes it as
// Cancel does.
template <class D>
Seen OpenAndRead(const std::function<void()>& open) {
    Seen seen;
    WhenModal<D>([&seen](D* d) {
        seen = Read(d);
        d->reject();
    });
    open();
    return seen;
}

}  // namespace

TEST(CameraEnglish, TheCameraWindowAndTheVideoDialogsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    TestFolder folder;
    ScriptedAnswerer answers;
    ASSERT_NO_FATAL_FAILURE(InstallCameras(folder, "[camera]\nname = " + kCameraName.toUtf8() +
                                                       "\nid = demo-1\nformats = 640x480@25, 320x240@30\n"));
    const QString video = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(video, 50));
    TfmCamera window(nullptr);
    window.resize(1011, 613);
    window.show();
    QApplication::processEvents();
    // The camera list's entry of no camera.
    EXPECT_EQ(window.cbCamera->itemText(0), QStringLiteral("None"));

    struct Case {
        const char* name;
        std::function<Seen()> open;
        QString title;
    };
    // The window's own texts: the compression dialog it keeps is read when it shows.
    const auto readWindow = [&window] {
        Seen seen = Read(&window);
        for (const QString& t : RussianTexts(window.FVideoCompress)) seen.russian.removeOne(t);
        return seen;
    };
    const Case cases[] = {
        {"camera page", readWindow, QStringLiteral("Video capture device")},
        {"compression",
         [&] {
             return OpenAndRead<TfmVideoCompress>([&] { window.Execute(QStringLiteral("acViewCompress")); });
         },
         QStringLiteral("Compression parameters")},
        // Captioned with the camera's device name.
        {"capture format",
         [&] {
             Seen seen =
                 OpenAndRead<TfmCaptureFormat>([&] { window.Execute(QStringLiteral("acViewSetup")); });
             EXPECT_TRUE(seen.title.startsWith(kCameraName)) << seen.title.toStdString();
             seen.russian.removeOne(QStringLiteral("fmCaptureFormat title: ") + seen.title);
             seen.title.clear();
             return seen;
         },
         QString()},
        {"file page",
         [&] {
             window.OpenVideo(video);
             QApplication::processEvents();
             EXPECT_EQ(window.pcMain->tabText(window.pcMain->indexOf(window.tsCamera)),
                       QStringLiteral("&Camera"));
             return readWindow();
         },
         QStringLiteral("Video capture device")},
        {"step length",
         [&] {
             return OpenAndRead<TfmVideoStep>([&] { window.Execute(QStringLiteral("acVideoStepSize")); });
         },
         QStringLiteral("Step length")},
        {"file information",
         [&] {
             Seen seen;
             WhenModal<TfmVideoFileInfo>([&seen](TfmVideoFileInfo* d) {
                 seen = Read(d);
                 // The rows' names and the size's unit too.
                 static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
                 for (const auto& [name, value] : d->Rows())
                     if (cyrillic.match(name + value).hasMatch())
                         seen.russian << name + QStringLiteral(": ") + value;
                 d->reject();
             });
             window.Execute(QStringLiteral("acProcessInfo"));
             return seen;
         },
         QStringLiteral("File information")},
        {"closed file page",
         [&] {
             answers.Answer(IDNO);
             window.Execute(QStringLiteral("acFileClose"));
             window.pcMain->setCurrentWidget(window.tsFile);
             QApplication::processEvents();
             EXPECT_EQ(window.pcMain->tabText(window.pcMain->indexOf(window.tsFile)), QStringLiteral("File"));
             return readWindow();
         },
         QStringLiteral("Video capture device")},
        {"photo sheet",
         [] {
             TfmImgProcess sheet(nullptr);
             Seen seen;
             QTimer::singleShot(0, &sheet, [&] {
                 seen = Read(&sheet);
                 sheet.reject();
             });
             sheet.ShowModal();
             return seen;
         },
         QStringLiteral("Photograph")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.alCamera->updateAll();
        window.alControl->updateAll();
        const Seen seen = c.open();
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_TRUE(seen.russian.isEmpty()) << seen.russian.join(u'\n').toStdString();
    }
}

// The photo preview of several cameras asks which one, then shows it.
TEST(CameraEnglish, ThePhotoPreviewAndItsCameraChoiceSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    TestFolder folder;
    ASSERT_NO_FATAL_FAILURE(InstallCameras(folder, kTwoCameras));
    Seen choice;
    WhenModal<TfmVideoSelect>([&choice](TfmVideoSelect* d) {
        choice = Read(d);
        EXPECT_EQ(d->cbSource->itemText(0), QStringLiteral("None"));
        d->cbSource->setCurrentIndex(1);
        d->bbOK->click();
    });
    TfmPreview preview(nullptr);
    ASSERT_TRUE(choice.shown);
    EXPECT_EQ(choice.title, QStringLiteral("Source"));
    EXPECT_TRUE(choice.russian.isEmpty()) << choice.russian.join(u'\n').toStdString();
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview"));
    const QStringList russian = RussianTexts(&preview);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

// The camera window's refusals, questions and prompts are the interface language's: a garbage video
// and a garbage picture refused, the file closed, the scale segment's length asked for.
TEST(CameraEnglish, ItsBoxesAndPromptsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    TestFolder folder;
    ScriptedAnswerer answers;
    ASSERT_NO_FATAL_FAILURE(InstallCameras(
        folder, "[camera]\nname = " + kCameraName.toUtf8() + "\nid = demo-1\nformats = 640x480@25\n"));
    const QString video = folder.Path(QStringLiteral("v.avi"));
    ASSERT_TRUE(WriteVideo(video, 20));
    const QString garbageVideo = folder.Path(QStringLiteral("g.avi"));
    const QString garbagePicture = folder.Path(QStringLiteral("g.bmp"));
    for (const QString& name : {garbageVideo, garbagePicture}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    TfmCamera window(nullptr);
    window.show();
    QApplication::processEvents();
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    const auto refusal = [](const std::function<void()>& open) {
        try {
            open();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("no refusal");
    };
    // What each press raised: a refusal's text, or the box or prompt it showed.
    const auto shown = [&answers](const std::function<void()>& press) {
        const size_t before = answers.Calls().size();
        press();
        QApplication::processEvents();
        return answers.Calls().size() > before ? answers.Calls().back().text : QStringLiteral("no box");
    };
    struct Case {
        const char* name;
        std::function<QString()> press;
    };
    const Case cases[] = {
        {"garbage video", [&] { return refusal([&] { window.OpenVideo(garbageVideo); }); }},
        {"garbage picture", [&] { return refusal([&] { window.OpenPicture(garbagePicture); }); }},
        {"scale segment",
         [&] {
             window.OpenVideo(video);
             QApplication::processEvents();
             answers.Cancel();
             return shown([&] { window.Figures->acFiguresRuler->trigger(); });
         }},
        {"file closed",
         [&] {
             answers.Answer(IDNO);
             return shown([&] { window.Execute(QStringLiteral("acFileClose")); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = c.press();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.startsWith(QStringLiteral("no "))) << text.toStdString();
        EXPECT_FALSE(cyrillic.match(text).hasMatch()) << text.toStdString();
    }
}

// Every dialog of the program, at its form size and at the smallest size it lets itself be given: every
// caption shows whole inside the part of its widget the parents leave visible.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <functional>
#include <memory>

#include "CameraTestSupport.h"
#include "HubTestSupport.h"
#include "TGG3DControl.h"
#include "TGG3DHelp.h"
#include "TValueListEditor.h"
#include "TfmAbout.h"
#include "TfmAxisSetup.h"
#include "TfmCalibrate.h"
#include "TfmCancellableProgress.h"
#include "TfmCaptureFormat.h"
#include "TfmChartSetup.h"
#include "TfmChooseCoords.h"
#include "TfmChooseFunctions.h"
#include "TfmColumnSelect.h"
#include "TfmColumnSetup.h"
#include "TfmCommand.h"
#include "TfmCorrector.h"
#include "TfmFirmwareUpdate.h"
#include "TfmG577Process.h"
#include "TfmGain.h"
#include "TfmID.h"
#include "TfmImgProcess.h"
#include "TfmInfo.h"
#include "TfmL147_Params.h"
#include "TfmL149_Params.h"
#include "TfmLimits.h"
#include "TfmLinearization.h"
#include "TfmPreProcessSetup.h"
#include "TfmPreview.h"
#include "TfmProcessSetup.h"
#include "TfmProgress.h"
#include "TfmSensor.h"
#include "TfmSetFreq.h"
#include "TfmSetZero.h"
#include "TfmSettings.h"
#include "TfmTable.h"
#include "TfmV047_Choose.h"
#include "TfmV949_Params.h"
#include "TfmV999_Params.h"
#include "TfmVideoCompress.h"
#include "TfmVideoFileInfo.h"
#include "TfmVideoSelect.h"
#include "TfmVideoStep.h"
#include "TfmY747_Params.h"
#include "TfmY749_Params.h"
#include "TfrSettings.h"
#include "Timer.h"
#include "WholeCaptions.h"
#include "WindowFaults.h"
#include "tMultiSensorInfo.h"

namespace {

// Builds the program's dialogs one after another over a shown main window and checks that none of
// their captions is cut. A table pairs a class name with a factory that returns the dialog already
// filled with sample data where it needs some. The test walks the table: it makes a dialog,
// compares its real class with the name, shows it, lets Qt lay it out and collects caption faults,
// first at the size it opens at, then at its smallest. A dialog is destroyed before the next one
// is made, so they share little beyond the main window and the application font.
struct DialogCase {
    // Must spell the class exactly, since the test compares it with the meta-object's class name;
    // it also labels failures.
    const char* name;
    // Returns a new dialog that the caller takes over. A factory may ignore the owner, and may
    // throw Exception, which the test records as a failure of that row.
    std::function<QDialog*(QWidget* owner)> make;
};

// Every dialog class, filled as the program fills it before showing it.
std::vector<DialogCase> Dialogs() {
    // Only the factories are stored here. A dialog is constructed when its row's turn comes, after
    // the main window is up.
    return {
        {"TGG3DControl", [](QWidget* o) { return new TGG3DControl(o); }},
        {"TGG3DHelp", [](QWidget* o) { return new TGG3DHelp(o); }},
        {"TfmAbout", [](QWidget* o) { return new TfmAbout(o); }},
        {"TfmAxisSetup", [](QWidget* o) { return new TfmAxisSetup(o); }},
        {"TfmCalibrate", [](QWidget* o) { return new TfmCalibrate(o, 'U'); }},
        {"TfmCancellableProgress", [](QWidget* o) { return new TfmCancellableProgress(o); }},
        {"TfmCaptureFormat",
         [](QWidget* o) {
             const std::vector<tCaptureFormat> formats = {{640, 480, 30}, {1280, 720, 15}};
             return new TfmCaptureFormat(o, QStringLiteral("Камера"), formats, formats[0]);
         }},
        {"TfmChartSetup", [](QWidget* o) { return new TfmChartSetup(o); }},
        {"TfmChooseCoords", [](QWidget* o) { return new TfmChooseCoords(o); }},
        {"TfmChooseFunctions", [](QWidget* o) { return new TfmChooseFunctions(o); }},
        {"TfmColumnSelect", [](QWidget* o) { return new TfmColumnSelect(o); }},
        {"TfmColumnSetup", [](QWidget* o) { return new TfmColumnSetup(o); }},
        {"TfmCommand", [](QWidget* o) { return new TfmCommand(o, nullptr); }},
        // The configurator with the settings a sensor with an amplifier answers.
        {"TfmCorrector",
         [](QWidget* o) {
             auto* d = new TfmCorrector(o);
             // The values go in before the dialog is shown, so the list is measured with rows in
             // it rather than empty.
             for (const char* key : {"ID", "GAIN_ST1", "GAIN_ST2", "OUT_OFFSET", "FILTER", "PRECISION"})
                 d->vleData->SetValue(QString::fromLatin1(key), QStringLiteral("1"));
             return d;
         }},
        {"TfmFirmwareUpdate", [](QWidget* o) { return new TfmFirmwareUpdate(o); }},
        {"TfmG577Process", [](QWidget* o) { return new TfmG577Process(o); }},
        {"TfmGain", [](QWidget* o) { return new TfmGain(o); }},
        {"TfmID", [](QWidget* o) { return new TfmID(o, nullptr); }},
        {"TfmImgProcess", [](QWidget* o) { return new TfmImgProcess(o); }},
        {"TfmInfo",
         [](QWidget* o) {
             auto* d = new TfmInfo(o);
             tDeviceInfo info;
             info.Name = QStringLiteral("LD47");
             info.Version = QStringLiteral("2.05");
             info.Date = QStringLiteral("12.03.2024");
             info.PortCount = 4;
             info.Serial = QStringLiteral("0000123456");
             // The tab is added before the dialog is returned, so its texts are among the captions
             // measured.
             d->AddDeviceTab(QStringLiteral("LD47"), info);
             return d;
         }},
        {"TfmL147_Params", [](QWidget* o) { return new TfmL147_Params(o); }},
        {"TfmL149_Params", [](QWidget* o) { return new TfmL149_Params(o); }},
        {"TfmLimits", [](QWidget* o) { return new TfmLimits(o); }},
        {"TfmLinearization", [](QWidget* o) { return new TfmLinearization(o); }},
        {"TfmPreProcessSetup", [](QWidget* o) { return new TfmPreProcessSetup(o); }},
        // The photo preview on the one simulated camera the test's program folder holds.
        {"TfmPreview", [](QWidget* o) { return new TfmPreview(o); }},
        {"TfmProcessSetup", [](QWidget* o) { return new TfmProcessSetup(o); }},
        {"TfmProgress", [](QWidget* o) { return new TfmProgress(o); }},
        {"TfmSensor", [](QWidget* o) { return new TfmSensor(o); }},
        {"TfmSetFreq", [](QWidget* o) { return new TfmSetFreq(o, 10000, 5000000, 1); }},
        {"TfmSetZero", [](QWidget* o) { return new TfmSetZero(o); }},
        {"TfmSettings",
         [](QWidget* o) {
             // A page of every kind of channel settings.
             auto* d = new TfmSettings(o);
             // Counts up through the codes, so that the pages get different channels: V679 gets 0,
             // V673 gets 1, and U970, the eleventh, gets 10.
             int channel = 0;
             for (const char* code :
                  {"V679", "V673", "G079", "S047", "S072", "D971", "R617", "F547", "U949", "R773", "U970"}) {
                 tMultiSensorInfo record;
                 record.Name = QStringLiteral("Акселерометр");
                 record.HwName = QString::fromLatin1(code);
                 // The frame is requested from the record itself, so the record's names are filled
                 // in before this call.
                 TfrSettings* frame = record.CreateSettingsFrame();
                 frame->SetChannel(record, record.HwName, channel++);
                 d->AddFrame(frame);
             }
             return d;
         }},
        {"TfmTable",
         [](QWidget*) {
             // Takes no owner, so the test's smart pointer alone frees it. Tabs split each string
             // into cells: a heading line and two rows of two columns.
             return new TfmTable({"t, с\tU, В", "1\t2", "2\t4"});
         }},
        {"TfmV047_Choose", [](QWidget* o) { return new TfmV047_Choose(o); }},
        {"TfmV949_Params", [](QWidget* o) { return new TfmV949_Params(o); }},
        {"TfmV999_Params", [](QWidget* o) { return new TfmV999_Params(o); }},
        {"TfmVideoCompress", [](QWidget* o) { return new TfmVideoCompress(o); }},
        {"TfmVideoFileInfo",
         [](QWidget* o) {
             tAviFileInfo info;
             info.Width = 640;
             info.Height = 480;
             // In AVI terms Rate divided by Scale is the frame rate: 10 / 1 gives 10 frames a
             // second, so the 100 frames below last 10 seconds.
             info.Scale = 1;
             info.Rate = 10;
             info.Length = 100;
             info.Streams = 1;
             return new TfmVideoFileInfo(o, info, QStringLiteral("запись.avi"));
         }},
        // The camera chooser, as the photo preview fills it with the cameras found.
        {"TfmVideoSelect",
         [](QWidget*) {
             // With a null owner nothing but the test's smart pointer deletes this dialog.
             auto* d = new TfmVideoSelect(nullptr);
             d->cbSource->addItems({QStringLiteral("Отсутствует"), QStringLiteral("USB Camera")});
             return d;
         }},
        {"TfmVideoStep", [](QWidget* o) { return new TfmVideoStep(o, 100, 25); }},
        {"TfmY747_Params", [](QWidget* o) { return new TfmY747_Params(o); }},
        {"TfmY749_Params", [](QWidget* o) { return new TfmY749_Params(o); }},
    };
}

// The checks inside the loop are EXPECT, so a fault in one dialog is reported and the rest are
// still examined. Only a failed camera setup ends the test early.
TEST_F(HubFixture, EveryDialogShowsItsWholeCaptionsAtItsFormAndSmallestSize) {
    ProgramFont font;
    // A fatal assertion inside a helper leaves only the helper; this wrapper makes it stop the
    // test too. The cameras must be in the folder before the preview dialog is made.
    ASSERT_NO_FATAL_FAILURE(
        cameratest::InstallCameras(folder, "[camera]\nname = Камера\nid = cam-a\nformats = 640x480@25\n"));
    main->resize(1400, 1000);
    main->show();
    // Switched off before the first processEvents below, so that the timer cannot go off in the
    // middle of the measuring.
    main->tmStartup->SetEnabled(false);
    // Titles are measured in the application font, whatever font a dialog sets for itself.
    const QFontMetrics title(QApplication::font());
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        // Declared outside the try block so that it outlives it. It is destroyed at the end of
        // each turn, while the main window still exists; Qt then takes the dialog off its parent's
        // list of children, so it is not deleted twice.
        std::unique_ptr<QDialog> d;
        try {
            d.reset(c.make(main.get()));
        } catch (const Exception& e) {
            // No dialog exists after a throw, so the turn has to end here: the lines below use the
            // pointer unchecked.
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        // Catches a row whose name and factory do not belong together. A class without Q_OBJECT
        // would report its base class's name and fail as well.
        EXPECT_EQ(QString::fromLatin1(d->metaObject()->className()), QString::fromLatin1(c.name));
        d->show();
        // Showing only queues part of the work; the pending layout and resize events must run
        // before sizes mean anything.
        QCoreApplication::processEvents();
        // A window manager shows the whole title beside its buttons.
        EXPECT_GE(d->width(), title.horizontalAdvance(d->windowTitle()) + kTitleBarExtras)
            << d->windowTitle().toStdString();
        // An empty list means a pass; otherwise the entries are joined into the failure message
        // with the size at which they arose.
        const QStringList cut = CaptionFaults(d.get());
        EXPECT_TRUE(cut.isEmpty()) << "form size " << d->width() << "x" << d->height() << ": "
                                   << cut.join(QStringLiteral("; ")).toStdString();
        // Takes the larger value in each direction: a hint of 300x200 with a minimum of 250x240
        // gives 300x240. A dialog without a layout has an invalid hint of -1x-1, so its set
        // minimum decides.
        d->resize(d->minimumSizeHint().expandedTo(d->minimumSize()));
        // The layout must follow the new size before the captions are measured a second time.
        QCoreApplication::processEvents();
        const QStringList smallest = CaptionFaults(d.get());
        EXPECT_TRUE(smallest.isEmpty()) << "smallest " << d->width() << "x" << d->height() << ": "
                                        << smallest.join(QStringLiteral("; ")).toStdString();
        d->hide();
    }
    main->hide();
}

}  // namespace

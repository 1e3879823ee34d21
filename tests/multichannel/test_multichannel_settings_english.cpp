// A multi-channel sensor's settings dialog in English mode, with a page of every kind of channel
// settings: the pages' captions and choices speak English. A page's tab names its channel as the
// sensor names it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include "Dialogs.h"
#include "EnglishMode.h"
#include "TfmSettings.h"
#include "TfrSettings.h"
#include "tMultiSensorInfo.h"

TEST(SettingsDialogEnglish, EveryKindOfPageSpeaksEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    QWidget owner;
    TfmSettings dialog(&owner);
    QStringList tabs;
    int channel = 0;
    for (const char* code :
         {"V679", "V673", "G079", "S047", "S072", "D971", "R617", "F547", "U949", "R773", "U970"}) {
        tMultiSensorInfo record;
        record.Name = QStringLiteral("Акселерометр");
        record.HwName = QString::fromLatin1(code);
        TfrSettings* frame = record.CreateSettingsFrame();
        ASSERT_NE(frame, nullptr) << code;
        frame->SetChannel(record, record.HwName, channel++);
        dialog.AddFrame(frame);
        tabs << QStringLiteral("pcMain tab: ") + frame->GetTabCaption();
    }
    dialog.show();
    QApplication::processEvents();
    QStringList russian = RussianTexts(&dialog);
    // The tabs name the channels as the sensor does.
    for (const QString& tab : tabs) russian.removeAll(tab);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    // The choices too.
    const auto* signal = dialog.findChild<QComboBox*>(QStringLiteral("cbSignal"));
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(signal->itemText(0), QStringLiteral("Direct current"));
    dialog.hide();
}

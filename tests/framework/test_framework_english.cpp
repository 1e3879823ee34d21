// The sensor window's shared dialogs in English mode, each opened as the window opens it: the table, the
// sampling period, an axis's limits, the configurator with its amplifier calculation, and the zero
// levels. The table's column titles, the window's data header (its quantities and units, the
// program's own), show in English as the plots show those captions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <functional>

#include "ActionList.h"
#include "Dialogs.h"
#include "EnglishMode.h"
#include "FrameworkTestSupport.h"
#include "NumberFormat.h"
#include "TValueListEditor.h"
#include "TfmCorrector.h"
#include "TfmGain.h"
#include "TfmSetZero.h"
#include "TfmTable.h"
#include "WhenModal.h"

namespace {

// A window whose data lines are given by the test.
class LinesWindow : public TfmMeasureMDI {
public:
    using TfmMeasureMDI::TfmMeasureMDI;
    void ExportToList(QStringList* lines) override { *lines += Lines; }
    QStringList Lines;
};

struct Seen {
    bool shown = false;
    QString title;
    QStringList russian;
};

// Runs open, which opens a modal dialog of class D; reads the dialog as it shows and closes it as
// Cancel does.
template <class D>
Seen OpenAndRead(const std::function<void()>& open) {
    Seen seen;
    WhenModal<D>([&seen](D* d) {
        seen.shown = true;
        seen.title = d->windowTitle();
        seen.russian = RussianTexts(d);
        d->reject();
    });
    open();
    return seen;
}

}  // namespace

TEST(FrameworkEnglish, TheSharedDialogsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    SetDecimalSeparator(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    owner.SetRow(0, QStringLiteral("T045"));
    auto* w = new LinesWindow(&owner);
    w->FNotifyClose = false;
    w->FExperimentSensor = QStringLiteral("T045");
    w->ShowRowCaption(0, QStringLiteral("T045"));
    // The window's own data header: its quantities and their units, as the program names them.
    const QStringList header = {QStringLiteral("t, с"), QStringLiteral("U, В")};
    w->Lines = {header.join(u'\t'), QStringLiteral("0.5\t1.25")};
    w->FFreq = 1000;
    w->FMinFreq = 100;
    w->FMaxFreq = 100000;
    w->SetXLimits(0, 20);

    struct Case {
        const char* name;
        std::function<Seen()> open;
        QString title;
    };
    const Case cases[] = {
        {"table", [&] { return OpenAndRead<TfmTable>([&] { w->alTools->Trigger(w->acToolsTable); }); },
         QStringLiteral("Table 0 : T045")},
        {"sampling period",
         [&] { return OpenAndRead<QDialog>([&] { w->alTools->Trigger(w->acToolsFreq); }); },
         QStringLiteral("Sampling period")},
        {"limits", [&] { return OpenAndRead<QDialog>([&] { w->alXAxis->Trigger(w->acChangeXLimits); }); },
         QStringLiteral("Axis X")},
        {"configurator",
         [&] { return OpenAndRead<TfmCorrector>([&] { w->alTools->Trigger(w->acCorrector); }); },
         QStringLiteral("Configurator")},
        // The amplifier calculation, from the configurator of a sensor with an amplifier.
        {"amplifier",
         [] {
             TfmCorrector corrector(nullptr);
             for (const char* key : {"GAIN_ST1", "GAIN_ST2", "OUT_OFFSET"})
                 corrector.vleData->SetValue(QString::fromLatin1(key), QStringLiteral("1"));
             corrector.show();
             QApplication::processEvents();
             EXPECT_TRUE(corrector.sbCalc->isVisible());
             return OpenAndRead<TfmGain>([&] { corrector.sbCalc->click(); });
         },
         QStringLiteral("Amplifier calculation")},
        {"zero levels",
         [] {
             TfmSetZero levels(nullptr);
             levels.vleData->SetValue(QStringLiteral("ZERO_X"), QStringLiteral("1"));
             return OpenAndRead<TfmSetZero>([&] { levels.exec(); });
         },
         QStringLiteral("Setting the levels")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen = c.open();
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_TRUE(seen.russian.isEmpty()) << seen.russian.join(u'\n').toStdString();
    }
    delete w->SubWindow();
}

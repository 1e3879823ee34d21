// The settings pages of a multichannel window's channels: the scripts each page writes from its
// controls, the replies it takes, its experiment keys, and the dialog that holds the pages; the
// channel record's legend, caption and page factory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "Dialogs.h"
#include "Exceptions.h"
#include "NamedControl.h"
#include "TfmSettings.h"
#include "TfrF547Settings.h"
#include "TfrR61USettings.h"
#include "TfrR773Settings.h"
#include "TfrRangeSettings.h"
#include "TfrU949Settings.h"
#include "TfrV6UUSettings.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tMultiSensorInfo.h"

namespace {

// Builds a page through the channel record's own factory, so the tests also exercise its lookup by
// hardware name. The unique_ptr owns the page and is null when the name has none. The record dies
// on return, before the page is used.
std::unique_ptr<TfrSettings> Frame(const char* hw) {
    tMultiSensorInfo c;
    c.HwName = QString::fromLatin1(hw);
    return std::unique_ptr<TfrSettings>(c.CreateSettingsFrame());
}

// The list goes in holding "stale", and no expected script contains that word, so a page has to
// replace the list's contents rather than append to them. A page with nothing to send must still
// leave the list empty, as R617 without its tick does.
QStringList Apply(TfrSettings* f) {
    QStringList lines{QStringLiteral("stale")};
    f->GetApplyScript(&lines);
    return lines;
}

QStringList Query(TfrSettings* f) {
    QStringList lines;
    f->GetQueryScript(&lines);
    return lines;
}

// The callers use the pointer at once, so a name in the tables below must belong to a control on
// that page.
QComboBox* Combo(TfrSettings* f, const char* name) {
    return NamedControl<QComboBox>(f, QString::fromLatin1(name));
}

}  // namespace

TEST(ChannelRecord, LegendCaptionAndFactory) {
    tMultiSensorInfo c;
    c.Name = QStringLiteral("Датчик 1");
    c.Min = -20.5;
    c.Max = 110;
    EXPECT_EQ(c.GetLegend(), QStringLiteral(" Датчик 1 [-20.5 .. 110]"));
    EXPECT_EQ(c.GetCaption(), QStringLiteral("Датчик 1"));
    c.Units = QStringLiteral("лк");
    EXPECT_EQ(c.GetCaption(), QStringLiteral("Датчик 1, лк"));

    const struct {
        const char* hw;
        const char* frame;  // null: no page
    } table[] = {{"V679", "TfrV6UUSettings"}, {"V696", "TfrV6UUSettings"}, {"V673", "TfrV673Settings"},
                 {"G079", "TfrG079Settings"}, {"S047", "TfrS047Settings"}, {"S072", "TfrS072Settings"},
                 {"D971", "TfrD971Settings"}, {"R617", "TfrR61USettings"}, {"F547", "TfrF547Settings"},
                 {"U949", "TfrU949Settings"}, {"R773", "TfrR773Settings"}, {"U970", "TfrU970Settings"},
                 {"g079", nullptr},           {"G079 ", nullptr},          {"", nullptr},
                 {"SENSOR", nullptr}};
    for (const auto& row : table) {
        const std::unique_ptr<TfrSettings> f = Frame(row.hw);
        if (!row.frame) {
            EXPECT_EQ(f, nullptr) << row.hw;
            continue;
        }
        ASSERT_NE(f, nullptr) << row.hw;
        // The factory returns the base type, so the meta-object is asked for the class that was
        // really created.
        EXPECT_STREQ(f->metaObject()->className(), row.frame) << row.hw;
    }
}

// Records are copied and destroyed as the table changes, while the line and the label belong to
// the owner widget. Destroying a record must therefore leave both alone, or the surviving copy
// would point at deleted objects.
TEST(ChannelRecord, ErasingACopyLeavesLineAndLabel) {
    QWidget owner;
    auto* line = new Tsp_XYLine(&owner);
    auto* label = new QLabel(&owner);
    {
        std::vector<tMultiSensorInfo> table(1);
        table[0].Line = line;
        table[0].Label = label;
        table.push_back(table[0]);
        // Erasing the first of two assigns the second over it and destroys the last element. The
        // closing brace then destroys the remaining record too, so every copy is gone before the
        // counts are taken.
        table.erase(table.begin());
    }
    // A deleted QObject removes itself from its parent's children, so a count of 1 shows the line
    // is still alive.
    EXPECT_EQ(owner.findChildren<Tsp_XYLine*>().size(), 1);
    EXPECT_EQ(owner.findChildren<QLabel*>().size(), 1);
}

// Each page's query script and its apply script from the state of its controls.
TEST(SettingsFrames, ScriptsFromControlStates) {
    // Each setting is followed by a request for the new limits, so V673, which sends a voltage and
    // a range, asks for them twice. R773 asks once for both pairs after its ranges, and leaves out
    // the gyro range here because none is chosen. The zero command of S047 comes after the range
    // and limits.
    const struct {
        const char* hw;
        const char* combo;  // the combo set first (null: none)
        int index;
        const char* check;  // a box ticked (null: none)
        QStringList query, apply;
    } table[] = {
        {"V679",
         "cbSignal",
         1,
         nullptr,
         {"1,VOLTAGE=?"},
         {"0,VOLTAGE=A", "39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        {"V679", nullptr, 0, nullptr, {"1,VOLTAGE=?"}, {"0,VOLTAGE=D", "39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        {"V673",
         "cbRange",
         2,
         nullptr,
         {"1,VOLTAGE=?", "1,RANGE=?"},
         {"0,VOLTAGE=D", "39,MIN_VALUE=?", "39,MAX_VALUE=?", "0,RANGE=2", "39,MIN_VALUE=?",
          "39,MAX_VALUE=?"}},
        {"G079", "cbRange", 1, nullptr, {"1,RANGE=?"}, {"0,RANGE=1", "39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        // A range list without a choice leaves the range out rather than sending "-1".
        {"D971", nullptr, 0, nullptr, {"1,RANGE=?"}, {"39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        {"U970", "cbRange", 2, nullptr, {"1,RANGE=?"}, {"0,RANGE=2", "39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        {"S047",
         "cbRange",
         0,
         "chSetZero",
         {"1,RANGE=?"},
         {"0,RANGE=0", "39,MIN_VALUE=?", "39,MAX_VALUE=?", "0,ZERO"}},
        {"S072", "cbRange", 1, nullptr, {"1,RANGE=?"}, {"0,RANGE=1", "39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        {"U949", nullptr, 0, nullptr, {"1,RANGE=?"}, {"0,RANGE=0", "39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        {"F547", "cbRange", 2, nullptr, {"1,SCOPE=?"}, {"0,SCOPE=2", "39,MIN_VALUE=?", "39,MAX_VALUE=?"}},
        {"R617", nullptr, 0, nullptr, {}, {}},
        {"R617", nullptr, 0, "chNeedSetup", {}, {"-1,TUNING"}},
        {"R773",
         "cbAccRange",
         3,
         nullptr,
         {"1,ACC_RANGE=?", "1,GYRO_RANGE=?"},
         {"0,ACC_RANGE=3", "39,ACC_MIN_VALUE=?", "39,ACC_MAX_VALUE=?", "39,GYRO_MIN_VALUE=?",
          "39,GYRO_MAX_VALUE=?"}},
    };
    for (const auto& row : table) {
        const std::unique_ptr<TfrSettings> f = Frame(row.hw);
        ASSERT_NE(f, nullptr) << row.hw;
        // Without a combo in the row the page keeps its initial state, which differs between
        // pages: U949 starts on entry 0 and sends "0,RANGE=0", while D971 starts without a choice.
        if (row.combo) Combo(f.get(), row.combo)->setCurrentIndex(row.index);
        if (row.check) f->findChild<QCheckBox*>(QString::fromLatin1(row.check))->setChecked(true);
        EXPECT_EQ(Query(f.get()), row.query) << row.hw;
        EXPECT_EQ(Apply(f.get()), row.apply) << row.hw;
    }
}

// A new V673 page has no range chosen and refuses the whole script, unlike D971, which leaves the
// range out. The list must still be empty after the throw, so the check has to come before the
// voltage lines are written.
TEST(SettingsFrames, RefusedApplyScriptsWriteNothing) {
    const std::unique_ptr<TfrSettings> v673 = Frame("V673");
    QStringList lines;
    EXPECT_THROW(v673->GetApplyScript(&lines), Exception);
    EXPECT_TRUE(lines.isEmpty());
    const std::unique_ptr<TfrSettings> v679 = Frame("V679");
    // Entry 0 stands for D and entry 1 for A, so -1 leaves no signal type to send.
    Combo(v679.get(), "cbSignal")->setCurrentIndex(-1);
    try {
        v679->GetApplyScript(&lines);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неизвестный тип сигнала."));
    }
}

// One-character replies by the digit rule; the conductivity page takes a letter as its first range.
TEST(SettingsFrames, RepliesTakenIntoControls) {
    // A single digit selects the entry of that index, and a letter clears the choice, except on
    // U949, where it selects entry 0. A longer reply such as "12", or a request without "=?",
    // changes nothing. The digit 9 on cbAccRange ends at -1.
    const struct {
        const char* hw;
        const char* request;
        const char* reply;
        const char* combo;
        int before, after;
    } table[] = {
        {"G079", "RANGE=?", "1", "cbRange", -1, 1},
        {"G079", "RANGE=?", "x", "cbRange", 2, -1},
        {"G079", "RANGE=?", "12", "cbRange", 2, 2},
        {"G079", "RANGE", "1", "cbRange", 0, 0},
        {"U949", "RANGE=?", "1", "cbRange", 0, 1},
        {"U949", "RANGE=?", "x", "cbRange", 1, 0},
        {"V679", "VOLTAGE=?", "A", "cbSignal", 0, 1},
        {"V679", "VOLTAGE=?", "D", "cbSignal", 1, 0},
        {"F547", "SCOPE=?", "2", "cbRange", 0, 2},
        {"R773", "GYRO_RANGE=?", "4", "cbGyroRange", -1, 4},
        {"R773", "ACC_RANGE=?", "9", "cbAccRange", 1, -1},
    };
    for (const auto& row : table) {
        const std::unique_ptr<TfrSettings> f = Frame(row.hw);
        QComboBox* combo = Combo(f.get(), row.combo);
        // The starting index differs from the expected one wherever the reply must take effect, so
        // a page that ignored it would fail. In the two rows where nothing may change, the indexes
        // are equal.
        combo->setCurrentIndex(row.before);
        f->ParseReply(QString::fromLatin1(row.request), QString::fromLatin1(row.reply));
        EXPECT_EQ(combo->currentIndex(), row.after) << row.hw << " " << row.request << " " << row.reply;
    }
    // A voltage reply that is neither A nor D raises an error instead of clearing the choice as a
    // range reply does.
    const std::unique_ptr<TfrSettings> v679 = Frame("V679");
    try {
        v679->ParseReply(QStringLiteral("VOLTAGE=?"), QStringLiteral("X"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неверный ответ о напряжении."));
    }
}

// Loaded keys are checked through the apply script they lead to. A missing Range key gives range
// 0, not an empty choice, and a second load on the same page replaces the first.
TEST(SettingsFrames, ExperimentKeys) {
    const std::unique_ptr<TfrSettings> g079 = Frame("G079");
    g079->LoadSettings({QStringLiteral("Other=1")});
    EXPECT_EQ(Apply(g079.get()).front(), QStringLiteral("0,RANGE=0"));
    g079->LoadSettings({QStringLiteral("Range=2")});
    EXPECT_EQ(Apply(g079.get()).front(), QStringLiteral("0,RANGE=2"));

    const std::unique_ptr<TfrSettings> v673 = Frame("V673");
    // "Range=x" is not a number and falls back to 0, so the script is written instead of being
    // refused for want of a range.
    v673->LoadSettings({QStringLiteral("Voltage=A"), QStringLiteral("Range=x")});
    EXPECT_EQ(Apply(v673.get()).mid(0, 4),
              QStringList({"0,VOLTAGE=A", "39,MIN_VALUE=?", "39,MAX_VALUE=?", "0,RANGE=0"}));

    const std::unique_ptr<TfrSettings> r773 = Frame("R773");
    // The key is AccelRange while the device command is ACC_RANGE. With both ranges set, the two
    // commands stand side by side ahead of the limit requests.
    r773->LoadSettings({QStringLiteral("AccelRange=1"), QStringLiteral("GyroRange=3")});
    EXPECT_EQ(Apply(r773.get()).mid(0, 2), QStringList({"0,ACC_RANGE=1", "0,GYRO_RANGE=3"}));

    // The conductivity page has no keys.
    const std::unique_ptr<TfrSettings> u949 = Frame("U949");
    // Entry 1 is chosen first so that a page that did read "Range=0" would show it by sending 0.
    Combo(u949.get(), "cbRange")->setCurrentIndex(1);
    u949->LoadSettings({QStringLiteral("Range=0")});
    EXPECT_EQ(Apply(u949.get()).front(), QStringLiteral("0,RANGE=1"));
}

TEST(SettingsDialog, PagesFindAndCancel) {
    QWidget owner;
    ScriptedAnswerer answers;
    TfmSettings dialog(&owner);
    EXPECT_FALSE(dialog.HasFrames());
    EXPECT_EQ(dialog.FindFrame(-1), nullptr);

    tMultiSensorInfo c;
    c.Name = QStringLiteral("Датчик 3");
    c.HwName = QStringLiteral("G079");
    TfrSettings* g079 = c.CreateSettingsFrame();
    g079->SetChannel(c, c.HwName, 3);
    dialog.AddFrame(g079);
    // The factory returns null for a channel without a page, so the dialog has to accept null.
    dialog.AddFrame(nullptr);
    c.HwName = QStringLiteral("S047");
    auto* s047 = static_cast<TfrS047Settings*>(c.CreateSettingsFrame());
    s047->SetChannel(c, c.HwName, 5);
    dialog.AddFrame(s047);
    EXPECT_TRUE(dialog.HasFrames());
    // Tab 0 is the template's page, so the first added one is tab 1. Its title combines the
    // channel number, name and hardware name, and still says G079 although the shared record now
    // holds S047.
    EXPECT_EQ(dialog.pcMain->tabText(1), QStringLiteral("3: Датчик 3(G079)"));
    EXPECT_EQ(dialog.FindFrame(3), g079);
    EXPECT_EQ(dialog.FindFrame(5), s047);
    EXPECT_EQ(dialog.FindFrame(4), nullptr);
    EXPECT_EQ(dialog.FindFrame(-1), nullptr);
    // Shown, the first channel's page stands under its tab, not the template's empty page.
    dialog.show();
    EXPECT_EQ(dialog.pcMain->currentIndex(), 1);
    EXPECT_TRUE(g079->isVisible());
    dialog.hide();

    // Opening remembers the pages (and clears the zero request); Cancel puts them back.
    s047->cbRange->setCurrentIndex(0);
    s047->chSetZero->setChecked(true);
    dialog.setWindowTitle(QStringLiteral("Настройки датчика"));
    answers.Cancel();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(s047->chSetZero->isChecked());
    // Saving by hand stands in for opening: range 0 is remembered, 1 is chosen, and the Cancel
    // button must bring back 0 without exec running.
    dialog.SaveFrames();
    s047->cbRange->setCurrentIndex(1);
    dialog.bbCancel->click();
    EXPECT_EQ(s047->cbRange->currentIndex(), 0);
    answers.AnswerText(QString());
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // One call for each exec; the button click in between adds none.
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Настройки датчика"));
}

// Cancel, Escape and the close box are one answer: each puts back what was changed on the pages (a
// range chosen, a zero request ticked), so the next OK sends nothing the user cancelled; OK keeps it.
TEST(SettingsDialog, EveryWayOutButOkPutsThePagesBack) {
    struct Case {
        const char* name;
        std::function<void(TfmSettings&)> leave;
        bool kept;
    };
    const Case cases[] = {
        {"Cancel button", [](TfmSettings& d) { d.bbCancel->click(); }, false},
        {"Escape key",
         [](TfmSettings& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         },
         false},
        {"close box", [](TfmSettings& d) { d.close(); }, false},
        {"OK", [](TfmSettings& d) { d.bbOK->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog so that it is destroyed after it.
        QWidget owner;
        TfmSettings dialog(&owner);
        tMultiSensorInfo info;
        info.Name = QStringLiteral("Датчик 5");
        info.HwName = QStringLiteral("S047");
        auto* s047 = static_cast<TfrS047Settings*>(info.CreateSettingsFrame());
        s047->SetChannel(info, info.HwName, 5);
        dialog.AddFrame(s047);
        // Set before exec, so range 0 is part of the state that a cancel must restore.
        s047->cbRange->setCurrentIndex(0);
        // The zero timer fires inside exec's event loop, after opening has remembered the pages.
        // Changes made before exec would be remembered as the old state and prove nothing. The
        // references stay valid because exec does not return until the dialog is left.
        QTimer::singleShot(0, &dialog, [&] {
            s047->cbRange->setCurrentIndex(1);
            s047->chSetZero->setChecked(true);
            c.leave(dialog);
        });
        EXPECT_EQ(dialog.exec(), c.kept ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(s047->cbRange->currentIndex(), c.kept ? 1 : 0);
        EXPECT_EQ(s047->chSetZero->isChecked(), c.kept);
    }
}

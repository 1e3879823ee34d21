/*
 * Builds the main window in process for a given chapter number and checks what it shows, asks,
 * writes to its status bar and releases, with no real user or device. The constructor reads the
 * settings file, so a test writes its settings first, then calls Make, then replaces the form's
 * hooks such as Sleep, FreeLibraries or OpenDocument. Timers are driven by Trigger and commands by
 * triggering actions, so most steps run synchronously within the test. Message boxes go to the
 * scripted answerer, which records each call and gives the answers queued for it; a question with
 * none queued gets its default button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "ActionList.h"
#include "DataModule.h"
#include "Device.h"
#include "Dialogs.h"
#include "EventCount.h"
#include "Exceptions.h"
#include "Settings.h"
#include "TestFolder.h"
#include "TfmMain.h"
#include "Timer.h"

namespace {

// Google Test makes a fresh fixture for each test, so settings, help files and recorded dialogs
// don't carry over from one test to the next. Rounds of a loop inside one test do share them.
struct MainFormFixture : ::testing::Test {
    void SetUp() override { WriteSettings("Timeout=5000\r\n"); }
    void WriteSettings(const QByteArray& text) { folder.Write(QStringLiteral("tarvel.cfg"), text); }
    // Sleep is replaced right after construction, so that releasing devices later doesn't really
    // wait. A test that needs to see the waits puts its own recorder in the same place.
    std::unique_ptr<TfmMain> Make(int chapter) {
        auto form = std::make_unique<TfmMain>(nullptr, chapter);
        form->Sleep = [](int) {};
        return form;
    }
    // A form made by Make is a local of the test body and is destroyed before these members, so
    // its destructor still finds the folder and the answerer in place.
    TestFolder folder;
    ScriptedAnswerer answers;
};

// Qt calls a URL handler by method name through the meta-object, so open must be invokable and the
// class needs Q_OBJECT. As the class is declared in a .cpp, the .moc include further down is
// needed to link it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

// An action's visible flag is its own and doesn't depend on the window being on screen, so this
// works for forms that were never shown. A null action counts as not shown.
bool Shown(QAction* a) {
    return a && a->isVisible();
}

}  // namespace

// Goes through chapters 0 to 5 and checks that just chapter 1 offers the data entry items. A
// change to one chapter's tool bar has to keep the other five rows true as well.
TEST_F(MainFormFixture, ChapterTable) {
    struct Row {
        int chapter;
        const char* title;
        bool dataEntry;  // mode box, marked points, curve continuation, tables
    };
    const Row rows[] = {{0, "Тарвел. Химия", false},    {1, "Тарвел. Физика", true},
                        {2, "Тарвел. Биология", false}, {3, "Тарвел. Естествознание", false},
                        {4, "Тарвел. Экология", false}, {5, "Тарвел. Физиология", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.chapter);
        auto f = Make(r.chapter);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(r.title));
        EXPECT_EQ(TfmMain::GetTitle(r.chapter), QString::fromUtf8(r.title));
        EXPECT_EQ(f->ApplicationID, r.chapter);
        EXPECT_EQ(Shown(f->ToolItem(QStringLiteral("cbModeItem"))), r.dataEntry);
        EXPECT_EQ(Shown(f->ToolItem(QStringLiteral("tbSeparator6"))), r.dataEntry);
        for (const char* n : {"acServiceContinue", "acMeasureTableExport"})
            EXPECT_EQ(Shown(f->Action(QString::fromLatin1(n))), r.dataEntry) << n;
        // Hidden at design time everywhere; chapter 1 shows them when its modes need them.
        for (const char* n : {"acMeasureSavePoint", "acMeasureDropPoint", "acMeasureTable"})
            EXPECT_FALSE(Shown(f->Action(QString::fromLatin1(n)))) << n;
        if (!r.dataEntry) {
            for (const char* n : {"acMeasureSavePoint", "acMeasureDropPoint", "acServiceContinue",
                                  "acMeasureTable", "acMeasureTableExport"})
                EXPECT_FALSE(f->Action(QString::fromLatin1(n))->isEnabled()) << n;
        }
        // Periodic readings are unreachable in every chapter.
        for (const char* n : {"acMeasureOnce", "acMeasureOnceTimeout", "tbSeparator3"}) {
            // The name's prefix picks the look-up: names in "ac" are actions, the separator is a
            // tool bar item. A missing name throws in either look-up, so the pointer can be used
            // without a null check.
            const QString name = QString::fromLatin1(n);
            QAction* a = name.startsWith(QLatin1String("ac")) ? f->Action(name) : f->ToolItem(name);
            EXPECT_FALSE(Shown(a)) << n;
            EXPECT_FALSE(a->isEnabled()) << n;
        }
        for (const char* n :
             {"acFileExit", "acHelpAbout", "acHelpContent", "acMeasureConnect", "acMeasureStart",
              "acMeasureStop", "acMeasureChooseExperiment", "acServiceRunExt", "acDataReport"})
            EXPECT_TRUE(Shown(f->Action(QString::fromLatin1(n)))) << n;
        EXPECT_FALSE(f->miService->menuAction()->isVisible());
        EXPECT_EQ(f->cbMode->count(), 6);
        EXPECT_EQ(f->cbMode->currentIndex(), 0);
        // The trailing space belongs to the item's text; trimming it in the form would fail here.
        EXPECT_EQ(f->cbMode->itemText(4), QStringLiteral("Зависимость одного от другого "));
    }
    // 6 is the first number past the last chapter, and -1 and 255 lie outside on either side. The
    // constructor has to throw, so reaching the line after it is the failure.
    for (int bad : {6, -1, 255}) {
        try {
            TfmMain f(nullptr, bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Неизвестный ApplicationID."));
        }
    }
}

// A tool bar item or action the code names and the window does not have is a fault naming it, never a
// null to pass over: a renamed item fails the look-up that asks for it by its old name.
TEST_F(MainFormFixture, AToolItemOrActionNotThereIsAFaultNamingIt) {
    auto f = Make(1);
    for (const QString& name : {QStringLiteral("tbSeparator6"), QStringLiteral("cbModeItem")}) {
        QAction* item = f->ToolItem(name);
        item->setObjectName(QStringLiteral("renamed"));
        // The tool bar's widget for an item may carry the same object name as the item. It is
        // renamed too, so that a look-up going by widget names can't still find the old one.
        if (QWidget* w = f->tbMain->widgetForAction(item); w && w->objectName() == name)
            w->setObjectName(QStringLiteral("renamed"));
    }
    for (const char* name : {"tbSeparator6", "cbModeItem", "acNoSuchAction"}) {
        // The text stays empty when nothing is thrown, and an empty text can't contain the name.
        // The one check below thus covers both that the look-up fails and that its message names
        // what was asked for.
        QString message;
        try {
            if (QLatin1String(name).startsWith(QLatin1String("ac")))
                f->Action(QString::fromLatin1(name));
            else
                f->ToolItem(QString::fromLatin1(name));
        } catch (const Exception& fault) {
            message = fault.Message();
        }
        EXPECT_TRUE(message.contains(QLatin1String(name))) << name << ": " << message.toStdString();
    }
}

TEST_F(MainFormFixture, ActionsCarryCaptionsShortcutsAndImages) {
    auto f = Make(1);
    struct Row {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Row rows[] = {{"acFileExit", "Выход...", "Alt+X"},
                        {"acHelpAbout", "&О программе...", "Ctrl+F1"},
                        {"acHelpContent", "&Справка...", "F1"},
                        {"acMeasureChooseExperiment", "Выбор эксперимента...", "Alt+C"},
                        {"acMeasureStart", "&Старт", "Ctrl+S"},
                        {"acMeasureStop", "С&топ", "Ctrl+T"},
                        {"acMeasureList", "&Опрос портов...", "Ctrl+L"},
                        {"acMeasureParams", "&Параметры...", "Ctrl+Alt+Z"},
                        {"acMeasureFlash", "&Прошивка...", "Ctrl+Alt+X"},
                        {"acMeasureID", "Идентификация устройства", "Ctrl+Alt+A"},
                        {"acMeasureCmd", "Консоль команд", "Ctrl+Alt+C"},
                        {"acMeasureSavePoint", "&Запомнить", "Space"},
                        {"acMeasureDropPoint", "&Удалить", "Backspace"},
                        {"acServiceEditExperiments", "&Редактор экспериементов...", ""}};
    for (const Row& r : rows) {
        QAction* a = f->Action(QString::fromLatin1(r.name));
        ASSERT_TRUE(a) << r.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption)) << r.name;
        // An empty string makes an empty key sequence, so the last row checks that its action has
        // no shortcut at all.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut))) << r.name;
    }
    // shortcut() returns the first of an action's shortcuts. This action has a second one besides
    // the Alt+C checked above, and setting a single shortcut on it would lose that one.
    EXPECT_EQ(f->Action(QStringLiteral("acMeasureChooseExperiment"))->shortcuts().size(), 2);
    EXPECT_EQ(f->alMain->Actions().size(), 33u);
    for (QAction* a : f->alMain->Actions()) {
        // After construction, before the window is shown, these four are the enabled ones among
        // the 33 actions. A new action changes the count above and has to start disabled or be
        // added here.
        const bool own = a->objectName() == QLatin1String("acFileExit") ||
                         a->objectName() == QLatin1String("acHelpAbout") ||
                         a->objectName() == QLatin1String("acHelpContent") ||
                         a->objectName() == QLatin1String("acServiceEditExperiments");
        EXPECT_EQ(a->isEnabled(), own) << a->objectName().toStdString();
    }
    for (const char* n : {"acMeasureStart", "acMeasureConnect", "acHelpContent", "acFileExit"})
        EXPECT_FALSE(f->Action(QString::fromLatin1(n))->icon().isNull()) << n;
    EXPECT_TRUE(f->Action(QStringLiteral("acServiceContinue"))->isCheckable());
    EXPECT_FALSE(f->Action(QStringLiteral("acServiceContinue"))->isChecked());
}

TEST_F(MainFormFixture, StateStatusBarAndPanelAfterConstructionAndShow) {
    auto f = Make(1);
    EXPECT_EQ(f->ExperimentID, -1);
    EXPECT_EQ(f->ParamFreq, 10000);
    EXPECT_EQ(f->XYWindowA, -100);
    EXPECT_EQ(f->XYWindowB, -100);
    EXPECT_FALSE(f->lvSensors->isEnabled());
    EXPECT_EQ(f->lvSensors->columnCount(), 4);
    EXPECT_TRUE(f->RollOutCollapsed);
    EXPECT_EQ(f->Button1->text(), QStringLiteral("»"));
    // Each click toggles the side panel: the first opens it and turns the caption to «, the second
    // collapses it again.
    f->Button1Click();
    EXPECT_EQ(f->Button1->text(), QStringLiteral("«"));
    // The form isn't shown yet, so isVisible would be false for any child. isHidden tells the
    // panel's own state instead.
    EXPECT_FALSE(f->slMain->isHidden());
    f->Button1Click();
    EXPECT_TRUE(f->slMain->isHidden());

    // Construction sets the intervals but leaves the clock and the start-up timer off; showing the
    // window turns both on. The start-up work therefore can't begin for a form that is built and
    // never shown.
    EXPECT_FALSE(f->tmTime->Enabled());
    EXPECT_FALSE(f->tmStartup->Enabled());
    EXPECT_EQ(f->tmTime->Interval(), 500);
    EXPECT_EQ(f->tmStartTime->Interval(), 50);
    EXPECT_EQ(f->tmStartup->Interval(), 500);
    EXPECT_EQ(f->tmBT->Interval(), 1000);

    f->show();
    // No event loop runs between show and these checks, so the texts come from showing the window
    // and not from a timer tick.
    EXPECT_EQ(f->PanelText(1), QString());
    EXPECT_EQ(f->PanelText(2), QStringLiteral("<НЕТ>"));
    EXPECT_EQ(f->PanelText(3), QStringLiteral("00:00.0"));
    EXPECT_FALSE(f->PanelText(4).isEmpty());
    EXPECT_TRUE(f->tmTime->Enabled());
    EXPECT_TRUE(f->tmStartup->Enabled());
    const QFontMetrics fm(f->stbMain->font());
    // A panel is one and a half times as wide as its sample text in the bar's font, cut to whole
    // pixels: a sample of 75 pixels gives 112.5 and so 112. Rounding instead of cutting would fail
    // for odd widths.
    EXPECT_EQ(f->PanelWidth(2), int(1.5 * fm.horizontalAdvance(QStringLiteral("88,88,88,88"))));
    EXPECT_EQ(f->PanelWidth(3), int(1.5 * fm.horizontalAdvance(QStringLiteral("88:88.8"))));
    EXPECT_EQ(f->PanelWidth(4), int(1.5 * fm.horizontalAdvance(QStringLiteral(" 88:88:88 "))));
    EXPECT_EQ(f->PanelWidth(1), 0);
    // The panel is emptied first, so that a text found after the tick must have been written by
    // the tick.
    f->SetPanelText(4, QString());
    f->tmTime->Trigger();
    EXPECT_FALSE(f->PanelText(4).isEmpty());
    // The form is hidden rather than closed, since closing would raise the exit question.
    f->hide();
}

// The clock panels change their texts many times a second while measuring: a new text repaints the
// panel and does not lay the status bar out anew (nor the window after it), and the panels stand in
// the bar's row as a panel of a free height does.
TEST_F(MainFormFixture, AClockPanelsNewTextLaysNothingOutAnew) {
    auto f = Make(1);
    f->show();
    // (the start-up and the clock stay still: the test sets the texts)
    f->tmStartup->SetEnabled(false);
    f->tmTime->SetEnabled(false);
    f->SetPanelText(1, QStringLiteral("HUB4"));
    EventCount requests(QEvent::LayoutRequest);
    // Showing the window and the text of panel 1 leave layout requests in the queue. They are
    // worked off before the filter is installed, or the counts expected to be 0 would include
    // them.
    QCoreApplication::processEvents();
    // (the bar's layout, once asked, lays the window out in turn)
    f->stbMain->installEventFilter(&requests);
    // Panel 1 is the measure for the others: panels 2 to 4 must share its top edge and height
    // after every new text.
    auto* free = f->stbMain->findChild<QLabel*>(QStringLiteral("stbMainPanel1"));
    ASSERT_NE(free, nullptr);
    // A whole time leaves the panel's (empty) hint as it was: the hint is not set anew.
    EventCount hints(QEvent::ToolTipChange);
    auto* clock = f->stbMain->findChild<QLabel*>(QStringLiteral("stbMainPanel3"));
    ASSERT_NE(clock, nullptr);
    clock->installEventFilter(&hints);
    for (const QString& text :
         {QStringLiteral("00:00.1"), QStringLiteral("00:01.2"), QStringLiteral("12:34.5")}) {
        f->SetPanelText(3, text);
        f->SetPanelText(4, text);
        QCoreApplication::processEvents();
        EXPECT_EQ(requests.count, 0) << text.toStdString();
        EXPECT_EQ(hints.count, 0) << text.toStdString();
        EXPECT_EQ(clock->toolTip(), QString());
        for (int i = 2; i < 5; ++i) {
            auto* panel = f->stbMain->findChild<QLabel*>(QStringLiteral("stbMainPanel%1").arg(i));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->geometry().top(), free->geometry().top()) << i;
            EXPECT_EQ(panel->height(), free->height()) << i;
        }
    }
    EXPECT_EQ(f->PanelText(3), QStringLiteral("12:34.5"));
    // A time too long for the panel shows its start and "…", as any text does, the whole as its hint.
    EXPECT_EQ(clock->text(), QStringLiteral("12:34.5"));
    const QString lng = QStringLiteral("1234567890:12.34");
    f->SetPanelText(3, lng);
    // The room for text is the label's width less frame and margin on both sides. A width of 100
    // with a frame of 2 and a margin of 1 leaves 100 - 4 - 2 = 94 pixels.
    const int room = clock->width() - 2 * clock->frameWidth() - 2 * clock->margin();
    EXPECT_EQ(clock->text(), clock->fontMetrics().elidedText(lng, Qt::ElideRight, room));
    // Shows that the text was really cut; with enough room the check above would hold without any
    // eliding. PanelText still returns the whole text, so callers never read the shortened one
    // back.
    EXPECT_NE(clock->text(), lng);
    EXPECT_EQ(clock->toolTip(), lng);
    EXPECT_EQ(f->PanelText(3), lng);
    // Setting the long time changes the hint once, and the whole time after it changes it a second
    // time. The three short times before added nothing, which is why the counts are exactly 1 and
    // 2.
    EXPECT_EQ(hints.count, 1);
    // A whole time again takes the hint away.
    f->SetPanelText(3, QStringLiteral("12:34.6"));
    EXPECT_EQ(clock->toolTip(), QString());
    EXPECT_EQ(hints.count, 2);
    f->SetPanelText(3, lng);
    // The filters go before the font changes, since a new font has to lay the bar out anew. The
    // long time stays in the panel, so the heights are checked with a shortened text.
    clock->removeEventFilter(&hints);
    f->stbMain->removeEventFilter(&requests);
    // Another font (larger, then smaller again) gives the clock panels the row's new height, as the free
    // panel beside them takes it.
    const QFont normal = f->stbMain->font();
    const int before = clock->height();
    int previous = before;
    for (const int points : {normal.pointSize() + 8, normal.pointSize()}) {
        QFont font = normal;
        font.setPointSize(points);
        f->stbMain->setFont(font);
        // The new layout arrives through queued events, so the test runs the event loop until it
        // has settled. Requiring a height other than the previous one keeps the wait from passing
        // on the old layout, where both panels already agree.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return clock->height() != previous && clock->height() == free->height() &&
                   clock->geometry().top() == free->geometry().top();
        })) << points
            << ": " << clock->height() << " against " << free->height();
        previous = clock->height();
    }
    // Going back to the first font must give the first height again; a panel that could only grow
    // would fail here.
    EXPECT_EQ(clock->height(), before);
    f->hide();
}

// The elapsed time reads minutes (two digits at least), seconds and the tenth.
TEST(MainFormElapsedText, MinutesSecondsAndTheTenth) {
    // The last digit is the remainder by ten, the rest is split by sixty. 123456 tenths are 12345
    // seconds and 6 tenths, and 12345 = 205 * 60 + 45, so 205:45.6. Minutes aren't folded into
    // hours and simply take more digits, up to the largest 32-bit value in the last row.
    const struct {
        uint32_t tenths;
        const char* text;
    } cases[] = {{0, "00:00.0"},
                 {9, "00:00.9"},
                 {10, "00:01.0"},
                 {599, "00:59.9"},
                 {600, "01:00.0"},
                 {5999, "09:59.9"},
                 {6000, "10:00.0"},
                 {59999, "99:59.9"},
                 {60000, "100:00.0"},
                 {123456, "205:45.6"},
                 {4294967295u, "7158278:49.5"}};
    for (const auto& c : cases) EXPECT_EQ(TfmMain::ElapsedText(c.tenths), QLatin1String(c.text)) << c.tenths;
}

TEST_F(MainFormFixture, StartupTimerRunsConnectThenChooserOnceThroughTheActions) {
    auto f = Make(2);
    QStringList ran;
    // The handlers are replaced by recorders, so a tick shows which actions ran and in what order
    // without connecting to anything or opening the chooser.
    f->alMain->SetExecute(f->Action(QStringLiteral("acMeasureConnect")), [&](QAction*) { ran << "connect"; });
    // The test sets the actions' enabled state itself.
    f->alMain->SetUpdate(f->Action(QStringLiteral("acMeasureConnect")), [](QAction*) {});
    f->alMain->SetExecute(f->Action(QStringLiteral("acMeasureChooseExperiment")),
                          [&](QAction*) { ran << "choose"; });
    f->alMain->SetUpdate(f->Action(QStringLiteral("acMeasureChooseExperiment")), [](QAction*) {});
    // Disabled actions do nothing.
    f->tmStartup->SetEnabled(true);
    // The tick turns the timer off even though both actions were disabled and nothing ran.
    // Start-up is thus tried once per enabling and not repeated until the actions become
    // available.
    f->tmStartup->Trigger();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(f->tmStartup->Enabled());

    f->Action(QStringLiteral("acMeasureConnect"))->setEnabled(true);
    f->Action(QStringLiteral("acMeasureChooseExperiment"))->setEnabled(true);
    f->tmStartup->Trigger();  // the timer is off: a late tick is ignored
    EXPECT_TRUE(ran.isEmpty());
    f->tmStartup->SetEnabled(true);
    f->tmStartup->Trigger();
    EXPECT_EQ(ran, QStringList({"connect", "choose"}));
}

TEST_F(MainFormFixture, SettingsKeys) {
    struct Row {
        const char* cfg;
        int chapter;
        const char* listFile;
        int btInterval;
    };
    // The list file's key ends in the chapter number, so chapter 2 takes bio.txt and ignores
    // chapter 0's entry. Chapter 0 falls back to experiments.txt when its key is absent, but a key
    // that is present and empty stays empty. An interval that is no number gives 1000, and $1F4 is
    // hexadecimal: 256 + 240 + 4 = 500.
    const Row rows[] = {
        {"Timeout=5000\r\n", 0, "experiments.txt", 1000},
        {"Timeout=5000\r\n", 3, "", 1000},
        {"ExperimentsListFile0=\r\n", 0, "", 1000},
        {"ExperimentsListFile2=bio.txt\r\nExperimentsListFile0=chem.txt\r\n", 2, "bio.txt", 1000},
        {"CheckBluetoothTimeout=abc\r\n", 1, "", 1000},
        {"CheckBluetoothTimeout=250\r\n", 1, "", 250},
        {"CheckBluetoothTimeout=0500\r\n", 1, "", 500},  // decimal, not octal
        {"CheckBluetoothTimeout=$1F4\r\n", 1, "", 500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cfg);
        WriteSettings(r.cfg);
        auto f = Make(r.chapter);
        EXPECT_EQ(f->ExperimentsListFile, QString::fromLatin1(r.listFile));
        EXPECT_EQ(f->tmBT->Interval(), r.btInterval);
        ASSERT_TRUE(f->Settings);
        EXPECT_EQ(f->Settings->GetFileName(), folder.Path(QStringLiteral("tarvel.cfg")));
    }
}

TEST_F(MainFormFixture, ColourByUserLevel) {
    TdmMain module;
    // The form finds the user level through this global pointer, which here points at a local. It
    // is set back to null at the end, so that later tests don't follow it to a destroyed module.
    dmMain = &module;
    struct Row {
        int level;
        QColor colour;
    };
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Levels 1 to 3 have colours of their own; 0 and the unknown 7 fall back to the palette's
    // button colour. The level is set before Make, as the colour is checked on a newly built form
    // each time.
    for (const Row& r : {Row{1, QColor(128, 0, 0)}, Row{2, QColor(0, 0, 128)}, Row{3, QColor(0, 128, 128)},
                         Row{0, face}, Row{7, face}}) {
        module.UserLevel = r.level;
        auto f = Make(0);
        EXPECT_EQ(f->mdiArea->background().color(), r.colour) << r.level;
    }
    dmMain = nullptr;
}

TEST_F(MainFormFixture, MissingSettingsFileFailsConstructionWithTheStoreMessage) {
    QFile::remove(folder.Path(QStringLiteral("tarvel.cfg")));
    try {
        TfmMain f(nullptr, 0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Невозможно прочитать настройки из '") +
                                   folder.Path(QStringLiteral("tarvel.cfg")) +
                                   QStringLiteral("'.\r\nПричина: Файл не найден."));
    }
    // The constructor reports the failure by throwing and opens no box of its own, which leaves it
    // to the caller to show the message.
    EXPECT_TRUE(answers.Calls().empty());
}

TEST_F(MainFormFixture, CloseQuestionNoKeepsTheWindowYesClosesAndReleases) {
    auto f = Make(1);
    int closed = 0;
    QObject::connect(f.get(), &TfmMain::Closed, [&] { ++closed; });
    f->show();

    answers.Answer(IDNO);
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    // A refused close must leave the form fully usable, so the settings are released only after
    // the answer is yes.
    EXPECT_TRUE(f->Settings);
    // Without an answer the default button (No) counts.
    EXPECT_FALSE(f->close());
    ASSERT_EQ(answers.Calls().size(), 2u);
    const DialogCall& c = answers.Calls()[0];
    EXPECT_EQ(c.text, QStringLiteral("Вы действительно хотите выйти из программы?"));
    EXPECT_EQ(c.caption, QStringLiteral("Выход из программы"));
    // The second button, No, is the default. That is why the close above with no answer queued
    // keeps the window open.
    EXPECT_EQ(c.flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_LAB_STYLE));
    EXPECT_EQ(closed, 0);

    answers.Answer(IDYES);
    // The exit action leads to the same question as closing the window and takes the queued
    // answer. Once it is yes, the form hides, signals Closed once, drops its settings and stops
    // its timers.
    f->Action(QStringLiteral("acFileExit"))->trigger();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f->Settings, nullptr);
    EXPECT_FALSE(f->tmTime->Enabled());
    EXPECT_FALSE(f->tmStartup->Enabled());
    EXPECT_FALSE(f->tmStartTime->Enabled());
}

// A chapter the start screen opened closes back to it: the question names the chapter, not the program.
TEST_F(MainFormFixture, TheCloseQuestionNamesTheChapterWhenOnlyTheChapterCloses) {
    auto f = Make(1);
    // By default the question speaks of leaving the program. With the flag cleared, both text and
    // caption change, while the flags, and with them the default No, stay the same.
    f->closingEndsProgram_ = false;
    f->show();
    answers.Answer(IDNO);
    EXPECT_FALSE(f->close());
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Вы действительно хотите закрыть раздел \"Физика\"?"));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_LAB_STYLE));
    answers.Answer(IDYES);
    EXPECT_TRUE(f->close());
}

TEST_F(MainFormFixture, NoQuestionWhileTheSessionEnds) {
    auto f = Make(4);
    f->show();
    // The query alone suspends the question, and WMEndSession(false) brings it back, so the close
    // after it asks and is refused for want of an answer. WMEndSession(true) closes the window
    // itself: the count of questions stays at 1.
    f->WMQueryEndSession();
    f->WMEndSession(false);  // the session goes on: the question is back
    EXPECT_FALSE(f->close());
    EXPECT_EQ(answers.Calls().size(), 1u);
    f->WMQueryEndSession();
    f->WMEndSession(true);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(answers.Calls().size(), 1u);
}

// A log-out asked for and then cancelled: the user works in the program again, and the question is back.
TEST_F(MainFormFixture, TheQuestionComesBackWhenTheSessionGoesOn) {
    // No message says here that the session goes on; a key press or a click is taken as the sign.
    // The click lands on a child's viewport, so input has to be noticed beyond the form's own
    // event handlers.
    const std::function<void(TfmMain&)> inputs[] = {
        [](TfmMain& f) { QTest::keyClick(&f, Qt::Key_Shift); },
        [](TfmMain& f) { QTest::mouseClick(f.lvSensors->viewport(), Qt::LeftButton); },
    };
    for (const auto& input : inputs) {
        auto f = Make(4);
        f->show();
        // The recorded calls add up over both rounds, so each round compares against the count it
        // started with.
        const size_t asked = answers.Calls().size();
        f->WMQueryEndSession();
        input(*f);
        EXPECT_FALSE(f->close());
        EXPECT_EQ(answers.Calls().size(), asked + 1);
        // A second session end asked for closes without the question again.
        f->WMQueryEndSession();
        EXPECT_TRUE(f->close());
        EXPECT_EQ(answers.Calls().size(), asked + 1);
    }
}

TEST_F(MainFormFixture, ReleaseResourcesInOrderAndTwice) {
    QStringList order;  // outlives the form, whose destructor releases once more
    auto f = Make(0);
    auto* process = new QWidget;
    auto* preProcess = new QWidget;
    QObject::connect(process, &QObject::destroyed, [&] { order << "process"; });
    QObject::connect(preProcess, &QObject::destroyed, [&] { order << "preprocess"; });
    f->ProcessWindow = process;
    f->PreProcessWindow = preProcess;
    // The entry depends on whether the settings still exist when the libraries are freed, which
    // makes that order visible: the libraries must go while the settings are there.
    f->FreeLibraries = [&] { order << (f->Settings ? "libraries" : "libraries after settings"); };
    f->Sleep = [&](int ms) { order << QStringLiteral("sleep %1").arg(ms); };
    f->tmBT->SetEnabled(true);
    f->ReleaseResources();
    // The form has no devices, so no sleep is recorded: there are no ports to wait for.
    EXPECT_EQ(order, QStringList({"preprocess", "process", "libraries"}));
    EXPECT_EQ(f->Settings, nullptr);
    EXPECT_TRUE(f->ProcessWindow.isNull());
    EXPECT_FALSE(f->tmBT->Enabled());
    f->ReleaseResources();
    // The second release adds a single entry to the three. The windows are already gone, but the
    // libraries are freed again, so FreeLibraries has to bear repeated calls.
    EXPECT_EQ(order.size(), 4);
    EXPECT_EQ(f->Settings, nullptr);
}

// The devices go before the driver libraries they call into, and their ports settle in between.
TEST_F(MainFormFixture, ReleaseFreesTheDevicesBeforeTheLibraries) {
    QStringList order;
    tSettings settings(false);
    auto f = Make(1);
    // The deleter records the id when the last reference is dropped, so the order shows when a
    // device is really destroyed and not merely taken off the list. A copy kept elsewhere in the
    // form would delay its entry.
    for (const char* id : {"ttyS90", "ttyS91"})
        f->Devices.push_back(std::shared_ptr<tDevice>(new tDevice(id, DEVICE_TYPE_COM, &settings, false),
                                                      [&order](tDevice* d) {
                                                          order << d->GetDevID();
                                                          delete d;
                                                      }));
    f->FreeLibraries = [&] { order << "libraries"; };
    f->Sleep = [&](int ms) { order << QStringLiteral("sleep %1").arg(ms); };
    f->ReleaseResources();
    // There is one wait of 300 for all devices together, after the last of them is gone, not one
    // per device.
    EXPECT_EQ(order, QStringList({"ttyS90", "ttyS91", "sleep 300", "libraries"}));
    EXPECT_TRUE(f->Devices.empty());
}

TEST_F(MainFormFixture, HelpOpensTheFileNamedLikeTheProgram) {
    auto f = Make(2);
    folder.Write(QStringLiteral("tarvel.hlp"), "help");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    f->Action(QStringLiteral("acHelpContent"))->trigger();
    // The trigger calls the handler before it returns, so the handler can be removed at once. Left
    // in place, it would take the file links opened by later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), folder.Path(QStringLiteral("tarvel.hlp")));
    EXPECT_TRUE(answers.Calls().empty());
}

TEST_F(MainFormFixture, HelpThatCannotBeShownIsToldInAWarningNamingTheFile) {
    const QString help = folder.Path(QStringLiteral("tarvel.hlp"));
    struct Case {
        const char* what;
        bool present;
        QString text;
    };
    const Case cases[] = {
        {"missing", false, QStringLiteral("Файл справки \"%1\" не найден.").arg(help)},
        {"no viewer", true,
         QStringLiteral("Невозможно открыть файл справки \"%1\": нет программы для его просмотра.")
             .arg(help)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(help);
        if (c.present) folder.Write(QStringLiteral("tarvel.hlp"), "help");
        auto f = Make(2);
        QList<QUrl> offered;
        // Returning false stands for a system that has no viewer for the file. Recording the link
        // as well tells that case from the one where no opening was tried.
        f->OpenDocument = [&offered](const QUrl& url) {
            offered << url;
            return false;
        };
        answers.Clear();
        f->Action(QStringLiteral("acHelpContent"))->trigger();
        ASSERT_EQ(answers.Calls().size(), 1u);
        const DialogCall& box = answers.Calls().front();
        EXPECT_EQ(box.kind, DialogCall::Message);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, QStringLiteral("Внимание"));
        EXPECT_EQ(box.flags, unsigned(MB_OK | MB_ICONWARNING | MB_LAB_STYLE));
        // The file's presence is checked first: a missing file is reported without being offered
        // to the system, an existing one is offered once.
        EXPECT_EQ(offered.size(), c.present ? 1 : 0);
    }
}

#include "test_mainform.moc"

TEST_F(MainFormFixture, ClearSensorListEmptiesAndDisablesTheList) {
    auto f = Make(1);
    f->lvSensors->setEnabled(true);
    for (int i = 0; i < 2; ++i) {
        auto* row = new QTreeWidgetItem(f->lvSensors, {QString::number(i), QStringLiteral("L001")});
        row->setCheckState(0, Qt::Checked);
    }
    QStringList unchecked;
    // The rows are checked before this connection is made, so what it records comes from
    // ClearSensorList alone. The rows must be unchecked before they are removed, or listeners to
    // itemChanged would not learn that the sensors are off.
    QObject::connect(f->lvSensors, &QTreeWidget::itemChanged, [&](QTreeWidgetItem* item, int) {
        if (item->checkState(0) == Qt::Unchecked) unchecked << item->text(0);
    });
    // These values differ from the -100 set at construction, so the checks below show a real
    // reset.
    f->XYWindowA = 0;
    f->XYWindowB = 1;
    f->ClearSensorList();
    EXPECT_EQ(unchecked, QStringList({"0", "1"}));
    EXPECT_EQ(f->lvSensors->topLevelItemCount(), 0);
    EXPECT_FALSE(f->lvSensors->isEnabled());
    EXPECT_EQ(f->lvSensors->palette().color(QPalette::Base), f->palette().color(QPalette::Button));
    EXPECT_EQ(f->XYWindowA, -100);
    EXPECT_EQ(f->XYWindowB, -100);
}

TEST_F(MainFormFixture, AboutBoxOpensModallyFromTheMenu) {
    auto f = Make(0);
    f->show();
    QString shown;
    // The trigger doesn't return while the modal box is open, so the closing is queued beforehand
    // and runs in the box's own event loop. If no modal box appears, the name stays empty and the
    // check fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = QString::fromLatin1(box->metaObject()->className());
            box->close();
        }
    });
    f->Action(QStringLiteral("acHelpAbout"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("TfmAbout"));
}

// The processing window that its contents widen after it was placed (a fit's deviation label on its
// tool bar) is moved to stay within the screen.
TEST_F(MainFormFixture, AFloatingWindowThatGrowsStaysWithinTheScreen) {
    auto f = Make(1);
    f->show();
    QWidget process(f.get(), Qt::Window);
    auto* row = new QHBoxLayout(&process);
    auto* label = new QLabel(QStringLiteral("Отклонение"), &process);
    row->addWidget(label);
    f->ProcessWindow = &process;
    process.resize(300, 200);
    process.show();
    const QRect screen = process.screen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen of
    // columns 0 to 1919, a frame 300 wide goes to 1620 and ends exactly at 1919, so any growth
    // would cross the edge.
    process.move(screen.right() + 1 - process.frameGeometry().width(), screen.top() + 10);
    ASSERT_TRUE(screen.contains(process.frameGeometry()));
    label->setMinimumWidth(400);
    // Activating the layout applies the label's new minimum at once, without the event loop. The
    // window has to be back within the screen by the next line.
    row->activate();
    EXPECT_GE(process.width(), 400);
    EXPECT_TRUE(screen.contains(process.frameGeometry()))
        << process.frameGeometry().x() << "+" << process.frameGeometry().width() << " past "
        << screen.right();
    // Releasing the form's resources destroys its processing window, and this one lives on the
    // stack, so it is taken away from the form first.
    f->ProcessWindow = nullptr;
}

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QTimer>

#include "Application.h"
#include "Dialogs.h"
#include "TbcButton.h"
#include "TestFolder.h"
#include "TfmMain.h"
#include "TfmTarvel.h"
#include "Timer.h"
#include "tLanguageManager.h"

namespace {

struct StartScreenFixture : ::testing::Test {
    void SetUp() override { folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\n"); }
    // Closes the chapter's main window as soon as it runs, answering the close question Yes.
    void CloseChapterWhenShown() {
        answers.Answer(IDYES);
        QTimer::singleShot(0, [this] {
            ranTitle = fmMain ? fmMain->windowTitle() : QString();
            ranModal = fmMain && fmMain->isModal() && TarvelApplication::MainForm() == fmMain;
            if (fmMain) fmMain->close();
        });
    }
    TestFolder folder;
    ScriptedAnswerer answers;
    QString ranTitle;
    bool ranModal = false;
};

}  // namespace

TEST(StartScreen, CommandLineTable) {
    struct Row {
        QStringList params;
        int chapter;
    };
    const Row rows[] = {
        {{}, -1},         {{"-id:2"}, 2},          {{"/ID:1", "/ID:x"}, 1},  {{"/ID:7"}, 7},
        {{"/ID:-1"}, -1}, {{"/ID:3", "-ID:0"}, 0}, {{"-Id:4", "LOG"}, 4},    {{"ID:3"}, -1},
        {{"/ID:"}, -1},   {{"/IDX:2"}, -1},        {{"/ID:5", "/ID:-2"}, 5},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TfmTarvel::ChapterFromParams(r.params), r.chapter) << r.params.join(' ').toStdString();
}

TEST_F(StartScreenFixture, LayoutScalesTheDesignCanvas) {
    TfmTarvel s(nullptr, {});
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Тарвел"));
    EXPECT_EQ(s.minimumSize(), QSize(800, 450));
    EXPECT_TRUE(s.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(s.tmDelayedInit->Interval(), 300);
    EXPECT_EQ(s.tmDelayedInit->Tag, 0);
    EXPECT_TRUE(s.bcChemistry->isHidden());
    // The margins take the background's corner colour.
    EXPECT_EQ(s.palette().color(QPalette::Window), s.imBgN.pixelColor(0, 0));

    struct Row {
        QSize client;
        double scale;
        int x, y;
        QRect chemistry, close;
    };
    const Row rows[] = {
        {{1920, 1080}, 1.0, 0, 0, {185, 280, 488, 330}, {1659, 105, 80, 80}},
        {{1280, 1024}, 1280.0 / 1920, 0, 152, {123, 152 + 186, 325, 220}, {1106, 152 + 70, 53, 53}},
        {{960, 540}, 0.5, 0, 0, {92, 140, 244, 165}, {829, 52, 40, 40}},
        {{1000, 540}, 0.5, 20, 0, {112, 140, 244, 165}, {849, 52, 40, 40}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.client.width());
        s.setWindowState(Qt::WindowNoState);
        s.resize(r.client);
        s.tmDelayedInit->Trigger();
        EXPECT_DOUBLE_EQ(s.Scale, r.scale);
        EXPECT_EQ(s.OffsetX, r.x);
        EXPECT_EQ(s.OffsetY, r.y);
        EXPECT_EQ(s.bcChemistry->geometry(), r.chemistry);
        EXPECT_EQ(s.bcClose->geometry(), r.close);
        EXPECT_FALSE(s.bcChemistry->isHidden());
        EXPECT_EQ(s.bcChemistry->GlyphPassive().size(), r.chemistry.size());
        EXPECT_EQ(s.imBackground->geometry(), QRect(r.x, r.y, int(1920 * r.scale), int(1080 * r.scale)));
    }
    // The glyphs are cut from the four looks at the button's place.
    EXPECT_EQ(s.bcPhysics->GlyphDisabled().pixelColor(100, 5),
              s.bcChemistry->GlyphDisabled().pixelColor(100, 5));
    EXPECT_NE(s.bcPhysics->GlyphPassive().pixelColor(20, 80),
              s.bcPhysics->GlyphDisabled().pixelColor(20, 80));
}

TEST_F(StartScreenFixture, ABurstOfResizesGivesOneLayout) {
    TfmTarvel s(nullptr, {});
    s.setWindowState(Qt::WindowNoState);
    s.show();
    s.tmDelayedInit->Trigger();  // the layout after showing
    const int layouts = s.LayoutCount;
    const int starts = s.tmDelayedInit->StartCount();
    s.resize(1000, 600);
    s.resize(1100, 700);
    EXPECT_EQ(s.tmDelayedInit->StartCount(), starts + 1);
    EXPECT_TRUE(s.tmDelayedInit->Enabled());
    s.tmDelayedInit->Trigger();
    EXPECT_FALSE(s.tmDelayedInit->Enabled());
    EXPECT_EQ(s.LayoutCount, layouts + 1);
    s.tmDelayedInitTimer(nullptr);  // not from a timer: ignored
    EXPECT_EQ(s.LayoutCount, layouts + 1);
}

TEST_F(StartScreenFixture, ChapterButtonRunsTheMainWindowModallyAndComesBack) {
    TfmTarvel s(nullptr, {});
    s.show();
    TarvelApplication::SetMainForm(&s);
    CloseChapterWhenShown();
    s.bcChapterClick(s.bcBiology);
    EXPECT_EQ(ranTitle, QStringLiteral("Тарвел. Биология"));
    EXPECT_TRUE(ranModal);
    EXPECT_EQ(fmMain, nullptr);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(TarvelApplication::MainForm(), &s);
    EXPECT_TRUE(s.bcBiology->isEnabled());
    s.bcChapterClick(&s);  // not a button: ignored
    EXPECT_EQ(answers.Calls().size(), 1u);
}

TEST_F(StartScreenFixture, WithoutSettingsTheChapterButtonIsDisabledSilently) {
    QFile::remove(folder.Path(QStringLiteral("tarvel.cfg")));
    TfmTarvel s(nullptr, {});
    s.setWindowState(Qt::WindowNoState);
    s.resize(960, 540);
    s.tmDelayedInit->Trigger();
    s.show();
    TarvelApplication::SetMainForm(&s);
    s.bcChapterClick(s.bcEcology);
    EXPECT_TRUE(answers.Calls().empty());
    EXPECT_EQ(fmMain, nullptr);
    EXPECT_FALSE(s.bcEcology->isEnabled());
    EXPECT_TRUE(s.bcPhysics->isEnabled());
    EXPECT_EQ(s.bcEcology->GlyphPassive(), s.bcEcology->GlyphDisabled());
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(TarvelApplication::MainForm(), &s);
}

TEST_F(StartScreenFixture, CommandLineChapterRunsAtOnceAndThenClosesTheStartScreen) {
    CloseChapterWhenShown();
    TfmTarvel s(nullptr, {"/ID:x", "-id:2"});
    EXPECT_EQ(ranTitle, QStringLiteral("Тарвел. Биология"));
    EXPECT_TRUE(s.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(s.tmDelayedInit->Tag, 1);
    EXPECT_TRUE(s.tmDelayedInit->Enabled());
    EXPECT_TRUE(s.isVisible());
    s.tmDelayedInit->Trigger();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.LayoutCount, 0);
}

// The minimised start screen of a command-line chapter reads no picture; restored, it shows its
// background with the margins in its corner colour, like a start screen that started normally.
TEST_F(StartScreenFixture, CommandLineStartScreenRestoredShowsItsBackground) {
    CloseChapterWhenShown();
    TfmTarvel s(nullptr, {"-ID:1"});
    ASSERT_TRUE(s.isVisible() && s.isMinimized());
    EXPECT_TRUE(s.imBgN.isNull());
    EXPECT_TRUE(s.imBgA.isNull());
    s.setWindowState(Qt::WindowNoState);
    ASSERT_FALSE(s.imBgN.isNull());
    EXPECT_EQ(s.palette().color(QPalette::Window), s.imBgN.pixelColor(0, 0));
    EXPECT_EQ(s.imBackground->pixmap().size(), s.imBgN.size());
}

TEST_F(StartScreenFixture, UnknownCommandLineChapterStartsNormally) {
    TfmTarvel s(nullptr, {"/ID:7"});
    EXPECT_FALSE(s.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(s.tmDelayedInit->Tag, 0);
    EXPECT_TRUE(answers.Calls().empty());
}

TEST_F(StartScreenFixture, CloseButtonClosesTheStartScreen) {
    TfmTarvel s(nullptr, {});
    s.show();
    emit s.bcClose->OnClick(s.bcClose);
    EXPECT_FALSE(s.isVisible());
}

// Qt's own texts (its boxes' buttons, the file boxes) speak the stored language from the start screen
// on, before any chapter makes it active: the forms' own, Russian, by default, and none of Qt's
// catalogues for English stored with its language file.
TEST_F(StartScreenFixture, QtsOwnTextsSpeakTheStoredLanguageFromTheStart) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translation is not installed in " << translations.toStdString();
    tLanguageManager& languages = tLanguageManager::Instance();
    struct Restore {
        ~Restore() {
            tLanguageManager::Instance().ScanForLangFiles(QString(), QStringLiteral("*.lng"));
            tLanguageManager::Instance().SetLanguageID(1049);
        }
    } restore;
    languages.LoadQtTranslationsOf(1033);  // (as the program starts: none)
    {
        TfmTarvel s(nullptr, {});
        EXPECT_TRUE(languages.QtTranslationFiles().contains(translations + QStringLiteral("/qtbase_ru.qm")))
            << languages.QtTranslationFiles().join(u' ').toStdString();
    }
    folder.Write(QStringLiteral("English.lng"), "[Language]\r\nID=1033\r\n");
    folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\nLanguageID=1033\r\n");
    TfmTarvel s(nullptr, {});
    EXPECT_TRUE(languages.QtTranslationFiles().isEmpty());
}

// The start screen speaks the stored language: its caption, its chapters' names and the words its
// pictures carry (painted anew where they stood, the rest of the picture as it is); the forms' own
// language shows the pictures as they are.
TEST_F(StartScreenFixture, TheStartScreenSpeaksTheStoredLanguage) {
    struct Restore {
        ~Restore() {
            tLanguageManager::Instance().ScanForLangFiles(QString(), QStringLiteral("*.lng"));
            tLanguageManager::Instance().SetLanguageID(1049);
        }
    } restore;
    const QImage russian =
        QImage(QStringLiteral(":/pictures/startN.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(russian.size(), QSize(1920, 1080));
    {
        TfmTarvel s(nullptr, {});
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Тарвел"));
        EXPECT_EQ(s.bcPhysics->accessibleName(), QStringLiteral("Физика"));
        EXPECT_EQ(s.imBgN, russian);
    }
    folder.Write(QStringLiteral("English.lng"),
                 "[Language]\r\nID=1033\r\n[Strings]\r\n5100=Tarvel\r\n5101=Digital laboratory. Choose a "
                 "section\r\n5102=Chemistry\r\n5103=Physics\r\n5104=Biology\r\n5105=Natural science\r\n"
                 "5106=Ecology\r\n5107=Physiology\r\n");
    folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\nLanguageID=1033\r\n");
    TfmTarvel s(nullptr, {});
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Tarvel"));
    const QStringList names{"Chemistry", "Physics", "Biology", "Natural science", "Ecology", "Physiology"};
    for (int tag = 1; tag <= 6; ++tag) EXPECT_EQ(s.ButtonByTag(tag)->accessibleName(), names[tag - 1]);
    EXPECT_EQ(TfmMain::GetTitle(1), QStringLiteral("Tarvel. Physics"));
    // The words' places: the name and the line under it, and each chapter's name under its picture.
    auto changed = [&s, &russian](const QRect& part) {
        int n = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) n += s.imBgN.pixel(x, y) != russian.pixel(x, y);
        return n;
    };
    EXPECT_GT(changed(QRect(185, 119, 400, 90)), 1000);
    EXPECT_GT(changed(QRect(185, 210, 800, 35)), 1000);
    const QPoint tiles[] = {{185, 280}, {717, 280}, {1251, 280}, {185, 648}, {717, 648}, {1251, 648}};
    for (const QPoint& t : tiles) {
        EXPECT_GT(changed(QRect(t.x() + 30, t.y() + 240, 428, 40)), 500) << t.x() << ',' << t.y();
        // the tile's picture above and its edge below stay
        EXPECT_EQ(changed(QRect(t.x() + 20, t.y() + 40, 448, 160)), 0) << t.x() << ',' << t.y();
        EXPECT_EQ(changed(QRect(t.x() + 20, t.y() + 305, 448, 20)), 0) << t.x() << ',' << t.y();
    }
    // the close button and the ground beside the name
    EXPECT_EQ(changed(QRect(1650, 90, 110, 110)), 0);
    EXPECT_EQ(changed(QRect(1210, 0, 400, 270)), 0);
}

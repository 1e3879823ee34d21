// Reports: the template's placeholders, a picture as rich text, the report window opened from the
// main window, its date in the interface language, and a report with the measurement plots saved,
// read back and printed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <functional>

#include "ActionList.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "EnglishMode.h"
#include "Exceptions.h"
#include "OutsideReaders.h"
#include "RtfPage.h"
#include "RunShown.h"
#include "TJvRichEdit.h"
#include "TestFolder.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmReport.h"
#include "TfrReport.h"
#include "Tsp_XYPlot.h"
#include "tLanguageManager.h"
#include "tScriptRunner.h"

namespace {

// Walks the text blocks in document order and, inside each, its fragments, adding 1 for a fragment
// whose format is an image format. A fragment is a run of one character format, so adjoining
// pictures count apart only as long as their formats differ.
int Pictures(const QTextDocument& doc) {
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) n += it.fragment().charFormat().isImageFormat();
    return n;
}

// One row of the replacement table. The strings are UTF-8 bytes and pass through QString::fromUtf8
// before use, since some hold Cyrillic letters.
struct PlaceholderCase {
    const char* text;
    const char* placeholder;
    const char* value;
    const char* expected;
};

TEST(Report, ReplacesPlaceholdersAsWholeWordsInAnyCase) {
    // The rows cover, in turn: line ends and a full stop next to a placeholder, two on one line, a
    // placeholder in small letters, one glued to a word and so left alone, an empty value, and a
    // value that itself holds the placeholder. In the last row one hit becomes two copies of the
    // placeholder and stays so: a search that started again from the inserted text would never
    // end.
    const PlaceholderCase cases[] = {
        {"%DATE% written\nsigned %DATE%.", "%DATE%", "01.02.2026", "01.02.2026 written\nsigned 01.02.2026."},
        {"%EXPERIMENT% %EXPERIMENT%: pendulum", "%EXPERIMENT%", "X", "X X: pendulum"},
        {"Experiment: %experiment%", "%EXPERIMENT%", "Маятник", "Experiment: Маятник"},
        {"by%USER% and %USER%", "%USER%", "Ivan", "by%USER% and Ivan"},
        {"%USER%", "%USER%", "", ""},
        {"%EXPERIMENT% once", "%EXPERIMENT%", "%EXPERIMENT% %EXPERIMENT%", "%EXPERIMENT% %EXPERIMENT% once"},
    };
    for (const PlaceholderCase& c : cases) {
        // A new editor for each row, so that no text or format of the row before can reach the
        // next one.
        TJvRichEdit editor(nullptr);
        editor.setPlainText(QString::fromUtf8(c.text));
        TfrReport::ReplacePlaceholder(&editor, QString::fromUtf8(c.placeholder), QString::fromUtf8(c.value));
        EXPECT_EQ(editor.toPlainText(), QString::fromUtf8(c.expected)) << c.text;
    }
}

// Checks the RTF picture text byte for byte, then that the editor turns such a bitmap into one
// picture. Numbers in the header are little-endian hex: 40 is 0x28 and is written 28000000.
TEST(Report, BitmapAsRichText) {
    // Two pixels of three bytes make a row of 6 bytes, which a device-independent bitmap pads to a
    // multiple of four, hence 8 bytes. The six colour bytes all differ, so a swapped channel or
    // pixel would show in the hex.
    QImage bitmap(2, 1, QImage::Format_RGB888);
    bitmap.setPixelColor(0, 0, QColor(0x11, 0x22, 0x33));
    bitmap.setPixelColor(1, 0, QColor(0xAA, 0xBB, 0xCC));
    const QByteArray header =
        "28000000"  // header size 40
        "02000000"  // width 2
        "01000000"  // height 1
        "0100"      // planes
        "1800"      // 24 bits per pixel
        "00000000"  // no compression
        "08000000"  // image size: one row padded to 8 bytes
        "00000000"
        "00000000"
        "00000000"
        "00000000";
    const QByteArray pixels = "332211CCBBAA0000";  // blue, green, red; 2 bytes of padding
    // The bitmap's first pixel, 11 22 33 as red, green and blue, has to come out as 332211, and
    // the second as CCBBAA, followed by the two zero bytes of padding.
    EXPECT_EQ(BitmapToRtf(bitmap), "{\\rtf1 {\\pict\\dibitmap " + header + pixels + " }}");

    // The exact text above proves the writing; here the editor has to take the bitmap in and show
    // it as a picture.
    TJvRichEdit editor(nullptr);
    TfrReport::InsertBitmapRtf(&editor, bitmap);
    EXPECT_EQ(Pictures(*editor.document()), 1);
}

// Gives each test a program folder of its own, a data module with one named experiment, a main
// window with that experiment chosen, and an answerer that stands in for the user at the dialog
// boxes. A test writes its template into the folder and then calls Open().
struct ReportFixture : ::testing::Test {
    void SetUp() override {
        // Written before the main window is built, because the settings take effect when it is
        // built: the tests that change the language rewrite the file and then build a new window.
        folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\n");
        // dmMain is a global pointer that is set here to the fixture's own module, so it has to be
        // cleared again before the module goes.
        dmMain = &module;
        // The index 4 matches the ExperimentID set below; the name is what %EXPERIMENT% turns into
        // in the tests.
        module.Experiments[4].Name = QStringLiteral("Маятник");
        main = std::make_unique<TfmMain>(nullptr, 1);
        // Replaces the window's waiting function by one that returns at once, so that no test
        // spends time in it.
        main->Sleep = [](int) {};
        main->ExperimentID = 4;
    }
    void TearDown() override {
        // The window goes first, while dmMain still points at a living module; clearing the
        // pointer before that would leave the window's destructor with a null module.
        main.reset();
        dmMain = nullptr;
    }
    // Opens the report the way the user does, through the main window's action, lets the queued
    // events run, and returns the window the main form now holds. The result is null if there is
    // none or it is of another class, so callers check it with ASSERT_NE before using it; the
    // function returns a value and cannot use ASSERT itself.
    TfmReport* Open() {
        EXPECT_TRUE(main->alMain->Execute(QStringLiteral("acDataReport")));
        QApplication::processEvents();
        return qobject_cast<TfmReport*>(main->ReportWindow.data());
    }
    // Counts the recorded calls of kind Message since the last Clear(), whatever their icon or
    // buttons. The count grows over a test, so a test that opens several reports clears the
    // answerer or compares with an earlier count.
    int ErrorBoxes() const {
        int n = 0;
        for (const DialogCall& c : answers.Calls()) n += c.kind == DialogCall::Message;
        return n;
    }
    // Members are destroyed in reverse order, so the folder and the answerer outlive the module,
    // and the module outlives the window even if TearDown did not run.
    TestFolder folder;
    ScriptedAnswerer answers;
    TdmMain module;
    std::unique_ptr<TfmMain> main;
};

TEST_F(ReportFixture, ActionOnlyWhileAnExperimentIsChosen) {
    QAction* report = main->Action(QStringLiteral("acDataReport"));
    // An action's enabled state is brought up to date by updateAll(), so it runs before each
    // check; changing ExperimentID is not followed by a check without it.
    main->alMain->updateAll();
    EXPECT_TRUE(report->isEnabled());
    // Minus one means that no experiment is chosen.
    main->ExperimentID = -1;
    main->alMain->updateAll();
    EXPECT_FALSE(report->isEnabled());
}

TEST_F(ReportFixture, EmptyTemplateKeyTakesTheDefaultTemplate) {
    // The key is present but has no value, which must count as naming no template.
    module.Experiments[4].Process = {QStringLiteral("ReportTemplate=")};
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 Report: %EXPERIMENT%, %USER%.\\par}");
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->TemplateFile, folder.Path(QStringLiteral("Template.rtf")));
    // No user name is set in the module, so %USER% becomes nothing and the full stop follows the
    // blank directly. The text is trimmed because the closing \par leaves an empty paragraph
    // behind it.
    EXPECT_EQ(report->frReport1->Editor->toPlainText().trimmed(), QStringLiteral("Report: Маятник, ."));
    EXPECT_EQ(ErrorBoxes(), 0);
}

TEST_F(ReportFixture, TemplateKeyNamesTheTemplate) {
    // A bare file name is looked up in the program folder.
    module.Experiments[4].Process = {QStringLiteral("ReportTemplate=Pendulum.rtf")};
    // The placeholder stands in small letters here, so the replacement in any case is proved
    // through the window as well.
    folder.Write(QStringLiteral("Pendulum.rtf"), "{\\rtf1 %experiment%\\par}");
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->frReport1->Editor->toPlainText().trimmed(), QStringLiteral("Маятник"));
}

TEST_F(ReportFixture, MissingTemplateGivesOneErrorBox) {
    // No template has been written, and the report window has to open all the same, with an empty
    // editor.
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    // Further rounds of events give a repeated load or a late box the chance to show itself before
    // the count is checked.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_EQ(report->frReport1->Editor->LineCount(), 0);
}

// Opens the report with one unfit template after another. Each has to give exactly one box with
// the right reason and leave the editor empty, while the window itself still opens.
TEST_F(ReportFixture, ATemplateOutsideTheFolderOrNoRegularFileIsRefusedUnread) {
    QTemporaryDir outsideDir;  // not the program folder, which the fixture's folder is
    const QString outsideFile = QDir(outsideDir.path()).filePath(QStringLiteral("tpl.rtf"));
    ASSERT_TRUE(WriteFile(outsideFile, "{\\rtf1 outside\\par}"));
    // By its name the link lies in the program folder, but its target does not, so the check has
    // to follow the link before it judges the place.
    ASSERT_TRUE(QFile::link(outsideFile, folder.Path(QStringLiteral("link.rtf"))));
    // A named pipe inside the folder passes the check of the place and must fail on its kind.
    // Opening a pipe for reading waits for a writer, so a program that tried it would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path(QStringLiteral("pipe.rtf"))).constData(), 0600), 0);
    const QString outsideText = QStringLiteral("находится вне папки программы и не будет открыт.");
    const QString notRegular = QStringLiteral("не является обычным файлом и не будет открыт.");
    // Climbs out of the program folder and down into the other temporary folder, so that a
    // relative name is judged by where it leads.
    const QString relative = QStringLiteral("../") + QFileInfo(outsideDir.path()).fileName() + "/tpl.rtf";
    // The device /dev/zero is both outside the folder and no regular file; the text expected for
    // it shows that the place is checked before the kind.
    const struct {
        QString name;
        QString says;
    } cases[] = {
        {outsideFile, outsideText},
        {relative, outsideText},
        {QStringLiteral("link.rtf"), outsideText},
        {QStringLiteral("/dev/zero"), outsideText},
        {QStringLiteral("pipe.rtf"), notRegular},
    };
    for (const auto& c : cases) {
        module.Experiments[4].Process = {QStringLiteral("ReportTemplate=") + c.name};
        // Forgets the boxes of the row before, so that the count of 1 below belongs to this row
        // alone.
        answers.Clear();
        TfmReport* report = Open();
        ASSERT_NE(report, nullptr);
        ASSERT_EQ(ErrorBoxes(), 1) << c.name.toStdString();
        EXPECT_TRUE(answers.Calls().back().text.contains(c.says))
            << answers.Calls().back().text.toStdString();
        EXPECT_EQ(report->frReport1->Editor->LineCount(), 0);
        // An open report window is reused by the action, with its text. Deleting it makes the next
        // Open() build a new one, which reads the template named in the next row.
        delete report;
        QApplication::processEvents();
    }
}

// A template that is no rich text: one box names it, and the empty report closes at its "Закрыть",
// though the user went to another window and came back with the click before it.
TEST_F(ReportFixture, ATemplateThatIsNoRichTextIsNamedOnceAndTheReportCloses) {
    // The file exists and can be read, but does not begin as RTF does, so the refusal comes from
    // its content and not from its place or kind.
    folder.Write(QStringLiteral("Template.rtf"), "plain words, no rich text");
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(ErrorBoxes(), 1);
    EXPECT_EQ(answers.Calls().back().text,
              QStringLiteral("Файл \"%1\" не является документом RTF и не будет открыт.")
                  .arg(folder.Path(QStringLiteral("Template.rtf"))));
    // Moves the focus away from the report and back before the click. If the load were tried again
    // on activation, a second box would appear and the count of 1 below would fail.
    main->show();
    main->activateWindow();
    QApplication::processEvents();
    report->activateWindow();
    QApplication::processEvents();
    report->tbClose->click();
    QApplication::processEvents();
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_FALSE(report->isVisible());
}

// Calls the editor's loader directly, without a window, and expects an EFOpenError that names the
// file and gives the reason.
TEST(ReportTemplate, AFileLargerThanTheBoundIsRefusedUnreadAndDevicesAreNoFiles) {
    TestFolder folder;
    QFile big(folder.Path(QStringLiteral("big.rtf")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte above the bound is the smallest size that has to be refused.
    ASSERT_TRUE(big.resize(TJvRichEdit::kMaxRtfBytes + 1));  // sparse: no disk is filled
    big.close();
    TJvRichEdit editor(nullptr);
    // Reading /dev/zero never reaches an end, so the loader has to refuse it by its kind; a size
    // check could not catch it, as a device reports no useful size.
    for (const QString& name : {big.fileName(), QStringLiteral("/dev/zero")}) {
        try {
            editor.LoadRtf(name);
            // Reached only if LoadRtf returned without throwing. Another type of exception is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << name.toStdString();
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
            // The word for bytes belongs to the refusal for size, the other word to the refusal of
            // anything but a regular file, so each file must be turned away for its own reason.
            EXPECT_TRUE(e.Message().contains(name == big.fileName() ? QStringLiteral("байт")
                                                                    : QStringLiteral("обычным")))
                << e.Message().toStdString();
        }
    }
}

TEST_F(ReportFixture, TheDateIsWrittenAsTheInterfaceLanguageWritesIt) {
    // The language manager is one object shared by the whole test program. The destructor sets it
    // back to Russian, 1049, even when an ASSERT leaves the test early; otherwise later tests
    // would meet English texts.
    struct Restore {
        ~Restore() { tLanguageManager::Instance().SetLanguageID(1049); }
    } restore;
    // The language file's ID has to equal the LanguageID in the settings, 1033 for US English, for
    // the second case to find its language.
    folder.Write(QStringLiteral("English.lng"), "[Language]\r\nID=1033\r\n");
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 %DATE%\\par}");
    struct Case {
        const char* settings;
        const char* format;
    };
    // The first case names no language and gets the Russian form. The first of February 2026 is
    // written 01.02.2026 there and 2/1/26 in the second.
    const Case cases[] = {{"Timeout=5000\r\n", "dd.MM.yyyy"},
                          {"Timeout=5000\r\nLanguageID=1033\r\n", "M/d/yy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The old window goes before the settings change and a new one is built after, since the
        // settings are taken when it is built. The new window also needs its Sleep and
        // ExperimentID again, as SetUp set them on the old one.
        main.reset();
        folder.Write(QStringLiteral("tarvel.cfg"), c.settings);
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        main->ExperimentID = 4;
        // Taken before the report is opened, so that the date it writes lies between this day and
        // the one read in the check.
        const QDate before = QDate::currentDate();
        TfmReport* report = Open();
        ASSERT_NE(report, nullptr);
        const QString written = report->frReport1->Editor->toPlainText().trimmed();
        const QString format = QString::fromLatin1(c.format);
        // A run across midnight may write either day.
        EXPECT_TRUE(written == before.toString(format) || written == QDate::currentDate().toString(format))
            << written.toStdString();
    }
}

// In English mode, from the program's English language file, the report window, its tool bars, its
// actions and its menu speak English, and so does its status bar's mark of a changed report.
TEST_F(ReportFixture, EveryTextOfTheWindowIsEnglishInEnglishMode) {
    struct Restore {
        ~Restore() { tLanguageManager::Instance().SetLanguageID(1049); }
    } restore;
    QFile english(QStringLiteral(TARVEL_ENGLISH_LNG));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    // The program's real language file is copied into the folder, so a text without a translation
    // in it shows up here as Russian.
    folder.Write(QStringLiteral("English.lng"), english.readAll());
    folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\nLanguageID=1033\r\n");
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 %EXPERIMENT%\\par}");
    // SetUp has already built a window with Russian texts; a new one has to be built from the
    // settings just written.
    main.reset();
    main = std::make_unique<TfmMain>(nullptr, 1);
    main->Sleep = [](int) {};
    main->ExperimentID = 4;
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    // A change by the user's hand, needed to bring up the mark of a changed report in the status
    // bar.
    report->frReport1->Editor->insertPlainText(QStringLiteral("x"));
    QApplication::processEvents();
    // Collects the texts of the window that are still Russian; the message lists them all, so that
    // one failing run names each missing translation.
    const QStringList russian = RussianTexts(report);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Report"));
    EXPECT_TRUE(ScreenTexts(report).contains(QStringLiteral(" text: Modified")))
        << ScreenTexts(report).join(u'\n').toStdString();
    // The report is still changed when the test ends, so an answer lies ready should the closing
    // of the windows ask about saving.
    answers.Answer(IDNO);  // not saved
}

// In English mode the boxes of common faults read English: a file refused unread, a file that is not
// what it should be, a save the disk refuses, a device that is not there, a number a field refuses.
TEST_F(ReportFixture, TheBoxesOfCommonFaultsSpeakEnglishInEnglishMode) {
    struct Restore {
        ~Restore() { tLanguageManager::Instance().SetLanguageID(1049); }
    } restore;
    QFile english(QStringLiteral(TARVEL_ENGLISH_LNG));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    folder.Write(QStringLiteral("English.lng"), english.readAll());
    folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\nLanguageID=1033\r\n");
    main.reset();
    main = std::make_unique<TfmMain>(nullptr, 1);
    main->Sleep = [](int) {};
    main->ExperimentID = 4;
    QTemporaryDir outsideDir;
    const QString outside = QDir(outsideDir.path()).filePath(QStringLiteral("tpl.rtf"));
    ASSERT_TRUE(WriteFile(outside, "{\\rtf1 outside\\par}"));
    const QString plain = folder.Path(QStringLiteral("Plain.rtf"));
    folder.Write(QStringLiteral("Plain.rtf"), "plain words, no rich text");
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 %EXPERIMENT%\\par}");
    // A folder that bears the name of the file to save. Writing to it fails for any user, root
    // included, where a file without write permission would not stop root.
    const QString taken = folder.Path(QStringLiteral("taken.rtf"));
    ASSERT_TRUE(QDir().mkpath(taken));
    // Names the template and opens a new report with it. The old window is deleted first, because
    // an open one would be shown again without reading the new template; deleting a null pointer,
    // when there is none yet, does nothing.
    auto openWith = [this](const QString& templateName) {
        module.Experiments[4].Process = {QStringLiteral("ReportTemplate=") + templateName};
        delete main->ReportWindow.data();
        QApplication::processEvents();
        Open();
    };
    // Looks the frame up anew on each call, as openWith() replaces the window and a kept pointer
    // would dangle. It needs an open report.
    auto report = [this] { return qobject_cast<TfmReport*>(main->ReportWindow.data())->frReport1; };
    // The functions hold the locals by reference and run in the loop below, while those still
    // live. The rows run in this order and share one main window.
    const struct {
        const char* road;
        std::function<void()> provoke;
        QString english;
    } cases[] = {
        {"a template outside the program folder", [&] { openWith(outside); },
         QStringLiteral("File \"%1\" lies outside the program folder and will not be opened.").arg(outside)},
        {"a template that is no rich text", [&] { openWith(QStringLiteral("Plain.rtf")); },
         QStringLiteral("File \"%1\" is not an RTF document and will not be opened.").arg(plain)},
        {"a save onto a folder",
         [&] {
             // An empty key value leads to the default Template.rtf, which loads without a box, so
             // the one box counted comes from the save.
             openWith(QString());
             // The file name is queued before SaveAs() runs, because the save box asks for it
             // inside that call.
             answers.AnswerText(taken);
             RunShown([&] { report()->SaveAs(); });
         },
         QStringLiteral("Cannot create the file \"%1\". This is not a regular file.").arg(taken)},
        {"no device connected", [&] { EXPECT_TRUE(main->alMain->Trigger(main->acMeasureID)); },
         QStringLiteral("No measuring devices are connected.")},
        {"a font size that is no number",
         [&] {
             openWith(QString());
             QLineEdit* size = report()->FontSize;
             size->setFocus();
             size->selectAll();
             // Typing replaces the selected text, and Enter then hands the field's value over,
             // which is where it is refused.
             QTest::keyClicks(size, QStringLiteral("1x"));
             QTest::keyClick(size, Qt::Key_Return);
         },
         QStringLiteral(
             "The field \"Font size\": the value \"1x\" is not accepted.\nEnter a whole number from 1 "
             "to 1638.")},
    };
    // The range is Unicode's Cyrillic block, so one Russian letter in a caption is enough for a
    // match.
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        // Clears both the calls recorded and whatever the row before left over, so that the row is
        // judged by its own boxes.
        answers.Clear();
        c.provoke();
        std::vector<DialogCall> boxes;
        for (const DialogCall& call : answers.Calls())
            if (call.kind == DialogCall::Message) boxes.push_back(call);
        // Opening the report is part of some rows, so a box raised by the opening itself would
        // fail the count as well.
        ASSERT_EQ(boxes.size(), 1u);
        // Word joiners, U+2060, are invisible and only forbid a line break; they are taken out so
        // that the visible words are compared.
        EXPECT_EQ(QString(boxes[0].text).remove(QChar(0x2060)).toStdString(), c.english.toStdString());
        // The caption is a string table entry, or the program's own name.
        EXPECT_TRUE(!cyrillic.match(boxes[0].caption).hasMatch() ||
                    boxes[0].caption == TarvelApplication::Title())
            << boxes[0].caption.toStdString();
    }
    // Clears the mark of a change, so that the report left open by the last row has nothing to ask
    // about when the windows go. The window is checked first, since report() must not be called
    // without one.
    if (main->ReportWindow) report()->Editor->document()->setModified(false);
}

// Closing hides the window and keeps its text, and opening again returns the same object. Only
// leaving the experiment destroys it.
TEST_F(ReportFixture, OpeningTwiceShowsTheSameWindowWithItsText) {
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 %EXPERIMENT%\\par}");
    TfmReport* first = Open();
    ASSERT_NE(first, nullptr);
    first->frReport1->Editor->setPlainText(QStringLiteral("edited"));
    // Queued before close(), since the question would be put, and has to be answered, inside that
    // call.
    answers.Answer(IDNO);  // not saved
    first->close();
    EXPECT_FALSE(first->isVisible());
    TfmReport* second = Open();
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->frReport1->Editor->toPlainText(), QStringLiteral("edited"));

    // Choosing no experiment destroys the report, and the pointer held by the main window becomes
    // null, so first and second must not be used after this.
    main->ChooseExperiment(-1);
    EXPECT_EQ(main->ReportWindow.data(), nullptr);
}

// A report with changes asks whether to save them before it closes or goes with its chapter: Cancel
// keeps it open, Yes saves it through the save box (a cancelled box keeps it open), No closes it with
// its text. The template as filled in is no change.
TEST_F(ReportFixture, AChangedReportAsksToBeSavedBeforeItClosesOrGoes) {
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 %EXPERIMENT%\\par}");
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    // Filling in the placeholders changes the document too, yet the report has to count as
    // unchanged and close without a question.
    EXPECT_TRUE(report->close());
    EXPECT_TRUE(answers.Calls().empty());
    report = Open();
    report->frReport1->Editor->insertPlainText(QStringLiteral("x"));
    const QString file = folder.Path(QStringLiteral("kept.rtf"));
    // The answers are queued in order before close(); closes and asked are what the call has to
    // return and whether a box may appear.
    struct Case {
        const char* name;
        std::vector<int> answers;
        QString file;  // the save box's answer; empty: cancelled
        bool closes, asked;
    };
    // The rows build on one another. The typed x stays unsaved through the first two, the third
    // writes it to the file and clears the mark of a change, and so the fourth closes without
    // asking.
    for (const Case& c : {Case{"Cancel keeps it", {IDCANCEL}, {}, false, true},
                          Case{"Yes, the save box cancelled, keeps it", {IDYES}, {}, false, true},
                          Case{"Yes and a file saves and closes it", {IDYES}, file, true, true},
                          Case{"saved, it closes unasked", {}, {}, true, false}}) {
        SCOPED_TRACE(c.name);
        answers.Clear();
        // After a row that closed the window this shows it again; after one that kept it open it
        // changes nothing but brings it forward.
        report = Open();
        ASSERT_TRUE(report->isVisible());
        for (int id : c.answers) answers.Answer(id);
        // Without a queued name the save box counts as cancelled, which is what the second row
        // needs.
        if (!c.file.isEmpty()) answers.AnswerText(c.file);
        EXPECT_EQ(report->close(), c.closes);
        EXPECT_EQ(report->isVisible(), !c.closes);
        ASSERT_EQ(!answers.Calls().empty(), c.asked);
        if (!c.asked) continue;
        // The question about saving is the first call; a save box, where there is one, comes after
        // it.
        EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Сохранить изменения в отчете?"));
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION | MB_LAB_STYLE));
    }
    // Reads the file with a fresh editor, so that the text found comes from the disk and not from
    // the open report.
    TJvRichEdit back(nullptr);
    back.LoadRtf(file);
    EXPECT_TRUE(back.toPlainText().contains(u'x'));
    EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("Маятник")));

    // The chapter's close: Cancel for the report keeps the chapter and the report; No lets both go.
    report = Open();
    report->frReport1->Editor->insertPlainText(QStringLiteral("y"));
    main->show();
    answers.Clear();
    // Two questions are put in turn: the first answer goes to the one that comes before the
    // report's, the second to the report's own, as the check of the second call's text shows.
    answers.Answer(IDYES);
    answers.Answer(IDCANCEL);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->ReportWindow.data(), report);
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[1].text, QStringLiteral("Сохранить изменения в отчете?"));
    // Runs the same two questions again, now with No for the report, after which both windows may
    // go.
    answers.Answer(IDYES);
    answers.Answer(IDNO);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(main->ReportWindow.data(), nullptr);
}

// The shipped template sets its title 16 pt bold and the experiment's name below it 12 pt regular: the
// name takes the placeholder's format, not the title's, and the placeholders within a line keep theirs.
TEST_F(ReportFixture, ValuesKeepTheShippedTemplatesFormat) {
    // QFile::copy does not overwrite, which is no matter here because the fixture puts no
    // Template.rtf into the folder.
    ASSERT_TRUE(
        QFile::copy(QString::fromUtf8(TARVEL_SHIPPED_TEMPLATE), folder.Path(QStringLiteral("Template.rtf"))));
    // Has to be set before Open(), as the placeholders are filled in when the report opens.
    module.UserName = QStringLiteral("Иванов");
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    const QTextDocument& doc = *report->frReport1->Editor->document();
    // Finds the first place of the text and returns the format of its last character, since
    // charFormat() describes the character before the cursor and find() leaves the cursor behind
    // the match. A text that is not found fails the check and yields an empty format.
    auto formatOf = [&doc](const QString& text) {
        const QTextCursor found = doc.find(text);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        return found.charFormat();
    };
    struct Case {
        const char* text;
        double points;
        bool bold;
    } cases[] = {{"Отчет о лабораторной работе", 16, true}, {"Маятник", 12, false}, {"Иванов", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QTextCharFormat format = formatOf(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(format.fontPointSize(), c.points);
        // Compared with the threshold and not for equality, so that heavier weights count as bold
        // too.
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold);
    }
}

// Follows two plots from the measuring windows into the report, then into the saved file and back
// into another editor, counting the pictures after each step.
TEST_F(ReportFixture, PlotsInsertedSavedAndReadBack) {
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 Experiment %EXPERIMENT%\\par}");
    // The vector owns the windows and is destroyed at the end of the test body, so they go before
    // TearDown destroys the main window.
    std::vector<std::unique_ptr<TfmMeasureMDI>> windows;
    for (int i = 0; i < 2; ++i) {
        windows.push_back(std::make_unique<TfmMeasureMDI>(main.get()));
        // A window that comes without a plot is given one, which the window then owns as its
        // parent.
        if (windows.back()->findChildren<Tsp_XYPlot*>().isEmpty()) new Tsp_XYPlot(windows.back().get());
        windows.back()->resize(200, 150);
        windows.back()->show();
    }
    int plots = 0;
    for (auto& w : windows) plots += int(w->findChildren<Tsp_XYPlot*>().size());
    // One plot for each window is what the picture counts of 2 below rest on.
    ASSERT_EQ(plots, 2);

    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    TfrReport& frame = *report->frReport1;
    EXPECT_TRUE(frame.Action(QStringLiteral("acData"))->isEnabled());
    // The pictures go in at the cursor, so it is moved behind the text that the read-back looks
    // for.
    frame.Editor->moveCursor(QTextCursor::End);
    ASSERT_TRUE(frame.alReport->Execute(QStringLiteral("acData")));
    EXPECT_EQ(Pictures(*frame.Editor->document()), 2);

    const QString file = folder.Path(QStringLiteral("report.rtf"));
    answers.AnswerText(file);
    frame.tbSave->trigger();
    // The second panel bears the mark of a changed report; it is empty once the save has gone
    // through.
    EXPECT_TRUE(frame.StatusText(1).isEmpty());

    TJvRichEdit back(nullptr);
    back.LoadRtf(file);
    EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("Experiment Маятник")));
    EXPECT_EQ(Pictures(*back.document()), 2);
}

TEST_F(ReportFixture, ScriptedExportSavesTheActiveReport) {
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 %EXPERIMENT%\\par}");
    // The script file named here is not written; the steps are handed to the runner one by one.
    tScriptRunner runner(main.get(), folder.Path(QStringLiteral("none.txt")));
    // Builds a step from its verb and argument and returns the runner's answer to it.
    auto run = [&](const char* verb, const QString& argument) {
        tScriptRunner::Step step;
        step.verb = QString::fromLatin1(verb);
        step.argument = argument;
        return runner.Run(step);
    };
    run("action", QStringLiteral("acDataReport"));
    auto* report = qobject_cast<TfmReport*>(main->ReportWindow.data());
    ASSERT_NE(report, nullptr);
    // The export goes to the active window, so the report is brought to the front and that is
    // checked before the step runs.
    report->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), report);
    const QString file = folder.Path(QStringLiteral("scripted.rtf"));
    // The file name comes from the step's argument: no answer is queued for a save box.
    EXPECT_EQ(run("export", file), QStringLiteral("report saved"));
    TJvRichEdit back(nullptr);
    back.LoadRtf(file);
    EXPECT_EQ(back.toPlainText().trimmed(), QStringLiteral("Маятник"));
}

// Works on a single report from top to bottom, so each part starts from the text, selection and
// font size the part before left.
TEST_F(ReportFixture, ToolBarFollowsAndActsOnTheText) {
    folder.Write(QStringLiteral("Template.rtf"), "{\\rtf1 first line\\par second line\\par}");
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    TfrReport& f = *report->frReport1;

    struct AlignCase {
        QToolButton* button;
        TParaAlignment expected;
    };
    // Left comes last on purpose: a paragraph starts out aligned left, so as the first row it
    // would pass even if its button did nothing.
    const AlignCase aligns[] = {{f.tbAlignJustify, paJustify},
                                {f.tbAlignCenter, paCenter},
                                {f.tbAlignRight, paRightJustify},
                                {f.tbAlignLeft, paLeftJustify}};
    for (const AlignCase& c : aligns) {
        c.button->click();
        EXPECT_EQ(f.Editor->ParagraphAlignment(), c.expected) << c.button->objectName().toStdString();
    }

    const int second = f.Editor->LineStart(1);
    f.Editor->SetSelStart(second + 3);
    // Called directly, so that the status bar and the buttons are up to date for the check without
    // waiting for events.
    f.EditorSelectionChange();
    // The cursor's place in the words of the active language (the forms' own, Russian).
    EXPECT_EQ(f.StatusText(0), QStringLiteral("Строка:   2   Столбец:   4"));

    f.Editor->SetSelStart(second);
    // Six characters select the word "second", whose format the bold and size checks below read.
    f.Editor->SetSelLength(6);
    f.tbBold->click();
    EXPECT_TRUE(f.Editor->SelAttributes().Bold());
    f.EditorSelectionChange();
    EXPECT_TRUE(f.tbBold->isChecked());
    // Setting the text applies the size to the selection at once, without Enter.
    f.FontSize->setText(QStringLiteral("14"));
    EXPECT_EQ(f.Editor->SelAttributes().Size(), 14);
    // A size out of the arrows' range, or no whole number, typed and Enter: refused with the field's
    // box, the field and the text keep the size they had.
    f.FontSize->setFocus();
    // The values are the ones just outside 1 to 1638, a negative one, the largest int, a number
    // that is not whole, nothing at all, and a number followed by a letter.
    for (const QString typed : {"0", "-1", "1e300", "2147483647", "", "1x", "1639"}) {
        SCOPED_TRACE(typed.toStdString());
        // Hides the fixture's answerer for one turn, so that Texts() holds the boxes of this value
        // alone and the comparison also proves there was just one.
        ScriptedAnswerer answers;
        f.FontSize->selectAll();
        // Typing the empty value presses no key and so would leave the old 14 standing; the field
        // is emptied first.
        QTest::keyClick(f.FontSize, Qt::Key_Delete);
        QTest::keyClicks(f.FontSize, typed);
        QTest::keyClick(f.FontSize, Qt::Key_Return);
        const QString range = QStringLiteral("целое число от 1 до 1638");
        EXPECT_EQ(
            answers.Texts(),
            QStringList{
                typed.isEmpty()
                    ? QStringLiteral("Поле \"Размер шрифта\" не заполнено.\r\nВведите %1.").arg(range)
                    : QStringLiteral("Поле \"Размер шрифта\": значение \"%1\" не принято.\r\nВведите %2.")
                          .arg(typed, range)});
        // After the refusal the field shows the last good size again, and the selected text still
        // has it.
        EXPECT_EQ(f.FontSize->text(), QStringLiteral("14"));
        EXPECT_EQ(f.Editor->SelAttributes().Size(), 14);
    }

    f.alReport->updateAll();
    EXPECT_TRUE(f.Action(QStringLiteral("acCopy"))->isEnabled());
    EXPECT_TRUE(f.Action(QStringLiteral("acCut"))->isEnabled());
    // With nothing selected there is nothing to copy, so the action has to go off after the next
    // update.
    f.Editor->SetSelLength(0);
    f.alReport->updateAll();
    EXPECT_FALSE(f.Action(QStringLiteral("acCopy"))->isEnabled());

    f.Editor->insertPlainText(QStringLiteral("x"));
    EXPECT_EQ(f.StatusText(1), QStringLiteral("Изменен"));
}

}  // namespace

// The character map is the desktop's own program, the first one installed; without one the user is
// told so.
TEST_F(ReportFixture, CharacterMapStartsTheDesktopsProgramOrSaysThereIsNone) {
    // Kept so that the destructor below can put it back: the environment belongs to the whole
    // process, and later tests look for programs in it.
    const QByteArray path = qgetenv("PATH");
    struct Restore {
        QByteArray path;
        ~Restore() { qputenv("PATH", path); }
    } restore{path};
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    TfrReport& frame = *report->frReport1;

    const QString bin = folder.Path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // The folder is still empty and is the whole search path, so no character map of the desktop
    // can be found, whatever is installed.
    qputenv("PATH", bin.toLocal8Bit());
    // Opening the report has already raised a box, as the test writes no template, so the checks
    // compare with this count.
    const int before = ErrorBoxes();
    ASSERT_TRUE(frame.alReport->Execute(QStringLiteral("acCharMap")));
    ASSERT_EQ(ErrorBoxes(), before + 1);
    EXPECT_EQ(answers.Calls().back().text, QStringLiteral("Программа таблицы символов не установлена."));

    const QString started = folder.Path(QStringLiteral("started"));
    QFile program(bin + QStringLiteral("/kcharselect"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The shell is named by its full path, and the colon with its redirection needs no other
    // program, so the script works with the narrowed PATH.
    program.write("#!/bin/sh\n: > '" + started.toLocal8Bit() + "'\n");
    // Closed before it is run, since Linux refuses to execute a file that is still open for
    // writing.
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(frame.alReport->Execute(QStringLiteral("acCharMap")));
    EXPECT_EQ(ErrorBoxes(), before + 1);
    // The program runs in a process of its own and may finish later. At most 500 waits of 20 ms,
    // 10 seconds, are spent on it, and the wait ends as soon as the trace appears.
    for (int i = 0; i < 500 && !QFile::exists(started); ++i) QThread::msleep(20);  // a bound only
    EXPECT_TRUE(QFile::exists(started));
}

// A saved report opens in a common word processor: LibreOffice converts it to HTML text, which holds
// the experiment's name, the template's table with its cells and the measurement plot as a picture.
TEST_F(ReportFixture, SavedReportOpensInLibreOffice) {
    const QString office = outside::FindReader({QStringLiteral("soffice"), QStringLiteral("libreoffice")});
    ASSERT_FALSE(office.isEmpty()) << outside::MissingReader(QStringLiteral("LibreOffice")).toStdString();
    // The table has one row of two cells, whose right edges lie at 2000 and 4000 twips, that is
    // 100 and 200 points.
    folder.Write(QStringLiteral("Template.rtf"),
                 "{\\rtf1 Experiment %EXPERIMENT%\\par\n"
                 "\\trowd\\cellx2000\\cellx4000 T, \\'f1\\cell 21,3\\cell\\row\n"
                 "\\pard\\par}");
    auto window = std::make_unique<TfmMeasureMDI>(main.get());
    if (window->findChildren<Tsp_XYPlot*>().isEmpty()) new Tsp_XYPlot(window.get());
    window->resize(200, 150);
    window->show();
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    TfrReport& frame = *report->frReport1;
    frame.Editor->moveCursor(QTextCursor::End);
    ASSERT_TRUE(frame.alReport->Execute(QStringLiteral("acData")));
    const QString file = folder.Path(QStringLiteral("report.rtf"));
    answers.AnswerText(file);
    frame.tbSave->trigger();
    // Checked before the converter starts, so that a failed save is not mistaken for a failed
    // conversion.
    ASSERT_TRUE(QFile::exists(file));

    const QString out = folder.Path(QStringLiteral("converted"));
    ASSERT_TRUE(QDir().mkpath(out));
    QString error;
    const QString html =
        outside::OfficeConvert(office, file, QStringLiteral("html:HTML (StarWriter)"), out, &error);
    ASSERT_FALSE(html.isEmpty()) << error.toStdString();
    QFile converted(html);
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    // HTML breaks its lines where it likes: blanks and line ends count as one blank.
    const QString text = QString::fromUtf8(converted.readAll()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Experiment Маятник"))) << text.toStdString();
    // Between the opening td tag and the number only other tags and blanks may stand, so the value
    // has to lie in a table cell and not merely somewhere in the text.
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(?:<[^>]*>|\\s)*21,3"));
    EXPECT_TRUE(text.contains(cell)) << text.toStdString();
    // The plot is written beside the page as a picture file that the page names.
    static const QRegularExpression image(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
    const QRegularExpressionMatch picture = image.match(text);
    ASSERT_TRUE(picture.hasMatch()) << text.toStdString();
    // The page names the picture by an encoded address relative to itself, so it is decoded and
    // looked up in the output folder.
    const QImage plot(QDir(out).filePath(QUrl::fromPercentEncoding(picture.captured(1).toUtf8())));
    // The plot is narrower than the text here, so the picture must keep the plot's size in pixels.
    EXPECT_EQ(plot.size(), window->findChildren<Tsp_XYPlot*>().first()->size())
        << picture.captured(1).toStdString();
}

// The shipped template's page is A4 with margins of its own. A report saved from it with two plots
// wider than the text prints in LibreOffice on A4, everything inside the margins: each plot is scaled
// down to the text width, so it reaches the right margin and no further.
TEST_F(ReportFixture, SavedReportPrintsOnA4WithinTheMargins) {
    const QString office = outside::FindReader({QStringLiteral("soffice"), QStringLiteral("libreoffice")});
    ASSERT_FALSE(office.isEmpty()) << outside::MissingReader(QStringLiteral("LibreOffice")).toStdString();
    const QString pdftoppm = outside::FindReader({QStringLiteral("pdftoppm")});
    ASSERT_FALSE(pdftoppm.isEmpty()) << outside::MissingReader(QStringLiteral("pdftoppm")).toStdString();
    ASSERT_TRUE(
        QFile::copy(QString::fromUtf8(TARVEL_SHIPPED_TEMPLATE), folder.Path(QStringLiteral("Template.rtf"))));
    std::vector<std::unique_ptr<TfmMeasureMDI>> windows;
    for (int i = 0; i < 2; ++i) {
        windows.push_back(std::make_unique<TfmMeasureMDI>(main.get()));
        if (windows.back()->findChildren<Tsp_XYPlot*>().isEmpty()) new Tsp_XYPlot(windows.back().get());
        windows.back()->resize(1000, 400);
        windows.back()->show();
        // The window's own layout of the plot is overruled, so that each plot is exactly 900 by
        // 300.
        for (Tsp_XYPlot* plot : windows.back()->findChildren<Tsp_XYPlot*>())
            plot->setGeometry(0, 0, 900, 300);
    }
    TfmReport* report = Open();
    ASSERT_NE(report, nullptr);
    TfrReport& frame = *report->frReport1;
    // The page sizes are in twips, 1440 to the inch: 11906 by 16838 is A4, 210 by 297 mm.
    const RtfPage page = RtfPage::Of(*frame.Editor->document());
    EXPECT_EQ(QSize(page.paperWidth, page.paperHeight), QSize(11906, 16838));
    // Makes sure that the plots really are wider than the text; otherwise nothing would be scaled
    // and the test would prove nothing.
    EXPECT_LT(frame.Editor->PageTextWidth(), 900);
    frame.Editor->moveCursor(QTextCursor::End);
    ASSERT_TRUE(frame.alReport->Execute(QStringLiteral("acData")));
    const QString file = folder.Path(QStringLiteral("report.rtf"));
    answers.AnswerText(file);
    frame.tbSave->trigger();
    ASSERT_TRUE(QFile::exists(file));

    const QString out = folder.Path(QStringLiteral("printed"));
    ASSERT_TRUE(QDir().mkpath(out));
    QString error;
    const QString pdf = outside::OfficeConvert(office, file, QStringLiteral("pdf"), out, &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // At 72 dots to the inch a dot is a point, 20 twips; a dot of slack for the edges' smoothing.
    const QStringList pages = outside::RenderPdf(pdftoppm, pdf, 72, out, &error);
    ASSERT_FALSE(pages.isEmpty()) << error.toStdString();
    // Twips divided by 20 give dots. A left margin of 1440 twips, for example, is 72 dots, and the
    // limit with its slack is 71.
    const double left = page.marginLeft / 20.0 - 1, right = (page.paperWidth - page.marginRight) / 20.0 + 1;
    const double top = page.marginTop / 20.0 - 1, bottom = (page.paperHeight - page.marginBottom) / 20.0 + 1;
    int widest = 0;  // the right edge of the ink on all pages
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const QImage sheet(name);
        ASSERT_FALSE(sheet.isNull());
        EXPECT_NEAR(sheet.width(), 11906 / 20.0, 1);
        EXPECT_NEAR(sheet.height(), 16838 / 20.0, 1);
        // Grows to the smallest rectangle around the pixels darker than near-white; it starts as a
        // null rectangle, which a union ignores.
        QRect ink;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (qGray(sheet.pixel(x, y)) < 250) ink |= QRect(x, y, 1, 1);
        // A page without ink has no edges to compare.
        if (ink.isNull()) continue;
        EXPECT_GE(ink.left(), left);
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge
        // itself.
        EXPECT_LE(ink.right() + 1, right);
        EXPECT_GE(ink.top(), top);
        EXPECT_LE(ink.bottom() + 1, bottom);
        widest = std::max(widest, ink.right() + 1);
    }
    // The limit already includes one dot of slack, so the ink has to end no more than one dot
    // short of the margin. A plot that was left out or made too small would fail here.
    EXPECT_GE(widest, right - 2);
}

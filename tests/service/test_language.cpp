// Language files: found in one folder by their header, listed after the forms' own language, and
// applied to forms by component name and to the string table; Qt's own texts in the program's
// question and file boxes follow the active language.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"
#include "TestFolder.h"
#include "tLanguageManager.h"

namespace {

struct LanguageFixture : ::testing::Test {
    void SetUp() override {
        folder.Write(QStringLiteral("English.lng"),
                     "[Language]\r\nID=1033\r\n[fmSample]\r\nfmSample.Caption=Sample\r\n"
                     "lbText.Caption=Two\\nlines\r\nacGo.Caption=&Go\r\nacGo.Hint=Go on\r\n"
                     "cbKind.Items=First\\nSecond\r\nmiTop.Caption=&Top\r\n"
                     "[fmLate]\r\nlbText.Caption=Late\r\n"
                     "[Strings]\r\n20001=Attention\r\n");
        folder.Write(QStringLiteral("Deutsch.lng"), "[Language]\r\nID=1031\r\n");
        // Left out: no header, a repeated identifier, another extension, a subfolder.
        folder.Write(QStringLiteral("Broken.lng"), "[fmSample]\r\nlbText.Caption=x\r\n");
        folder.Write(QStringLiteral("Zweites.lng"), "[Language]\r\nID=1031\r\n");
        folder.Write(QStringLiteral("English.txt"), "[Language]\r\nID=2057\r\n");
        folder.Write(QStringLiteral("sub/Other.lng"), "[Language]\r\nID=1036\r\n");
        languages.SetDefaultLanguageID(1049);
        languages.ScanForLangFiles(folder.Folder(), QStringLiteral("*.lng"));
    }
    void TearDown() override {
        languages.ScanForLangFiles(QString(), QStringLiteral("*.lng"));
        languages.SetLanguageID(1049);
    }
    TestFolder folder;
    tLanguageManager& languages = tLanguageManager::Instance();
};

// A small form with a component of each kind the files name.
struct SampleForm : QDialog {
    SampleForm() {
        setObjectName(QStringLiteral("fmSample"));
        setWindowTitle(QStringLiteral("Образец"));
        auto* column = new QVBoxLayout(this);
        text = new QLabel(QStringLiteral("Текст"), this);
        text->setObjectName(QStringLiteral("lbText"));
        column->addWidget(text);
        kind = new QComboBox(this);
        kind->setObjectName(QStringLiteral("cbKind"));
        kind->addItems({QStringLiteral("Первый"), QStringLiteral("Второй")});
        column->addWidget(kind);
        go = new QAction(QStringLiteral("&Пуск"), this);
        go->setObjectName(QStringLiteral("acGo"));
        top = new QMenu(QStringLiteral("&Верх"), this);
        top->setObjectName(QStringLiteral("miTop"));
    }
    QLabel* text;
    QComboBox* kind;
    QAction* go;
    QMenu* top;
};

// Waits for the modal box that show() opens, lets read() look at it and close it.
template <class Box>
void WithModalBox(const std::function<void()>& show, const std::function<void(Box*)>& read) {
    QTimer poll;
    bool seen = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        if (!box || seen) return;
        seen = true;
        poll.stop();
        read(box);
    });
    poll.start(10);
    show();
    EXPECT_TRUE(seen);
}

// The texts of the program's Yes/No question box, without their mnemonic marks, in box order.
QStringList QuestionButtons(const QString& text = QStringLiteral("Продолжить?"),
                            const QString& caption = QStringLiteral("Тарвел"),
                            QString* shownCaption = nullptr) {
    QStringList texts;
    WithModalBox<QMessageBox>([&] { MessageBox(text, caption, MB_YESNO); },
                              [&texts, shownCaption](QMessageBox* box) {
                                  for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
                                      texts << box->button(b)->text().remove(u'&');
                                  if (shownCaption) *shownCaption = box->windowTitle();
                                  box->button(QMessageBox::No)->click();
                              });
    return texts;
}

// The caption of the program's file box's cancel button.
QString FileBoxCancel() {
    QString text;
    WithModalBox<QFileDialog>(
        [] {
            QString name;
            OpenFileDialog(name, QStringLiteral("Открыть"), QStringLiteral("Все файлы (*)"));
        },
        [&text](QFileDialog* box) {
            text = box->labelText(QFileDialog::Reject).remove(u'&');
            box->reject();
        });
    return text;
}

}  // namespace

TEST_F(LanguageFixture, TheFormsOwnLanguageComesFirstThenTheFilesInNameOrder) {
    ASSERT_EQ(languages.LanguageCount(), 3);
    EXPECT_EQ(languages.LanguageIDs(0), 1049);
    EXPECT_EQ(languages.LanguageIDs(1), 1031);
    EXPECT_EQ(languages.LanguageIDs(2), 1033);
    // Each by its own name: the forms' language in itself, a file's by the file.
    EXPECT_EQ(languages.LanguageNames(0), QStringLiteral("Русский"));
    EXPECT_EQ(languages.LanguageNames(1), QStringLiteral("Deutsch"));
    EXPECT_EQ(languages.LanguageNames(2), QStringLiteral("English"));
    EXPECT_EQ(languages.IndexOfLanguageID(1033), 2);
    EXPECT_EQ(languages.IndexOfLanguageID(1036), 0);
}

TEST_F(LanguageFixture, AnActiveLanguageTranslatesFormsAsTheyShowAndTheStringTable) {
    languages.SetLanguageID(1033);
    EXPECT_EQ(languages.LanguageID(), 1033);
    EXPECT_EQ(LoadStr(20001), QStringLiteral("Attention"));
    SampleForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sample"));
    EXPECT_EQ(form.text->text(), QStringLiteral("Two\nlines"));
    EXPECT_EQ(form.go->text(), QStringLiteral("&Go"));
    EXPECT_EQ(form.go->statusTip(), QStringLiteral("Go on"));
    EXPECT_EQ(form.top->title(), QStringLiteral("&Top"));
    EXPECT_EQ(form.kind->count(), 2);
    EXPECT_EQ(form.kind->itemText(1), QStringLiteral("Second"));

    // Back to the forms' own language: the built-in strings return and new forms stay as built.
    languages.SetLanguageID(1049);
    EXPECT_EQ(LoadStr(20001), QStringLiteral("Внимание"));
    SampleForm own;
    own.show();
    EXPECT_EQ(own.windowTitle(), QStringLiteral("Образец"));
}

// A form shown in its frame by its base class's constructor, before its own constructor names it and
// makes its components, as a sensor window is.
struct LateNamedForm : QWidget {
    explicit LateNamedForm(QMdiArea& area) {
        setObjectName(QStringLiteral("fmBase"));
        area.addSubWindow(this)->show();
        setObjectName(QStringLiteral("fmLate"));
        text = new QLabel(QStringLiteral("Поздно"), this);
        text->setObjectName(QStringLiteral("lbText"));
    }
    QLabel* text;
};

TEST_F(LanguageFixture, AFormShownWhileItIsMadeIsTranslatedUnderItsOwnName) {
    languages.SetLanguageID(1033);
    QMdiArea area;
    area.show();
    auto* form = new LateNamedForm(area);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->text->text(), QStringLiteral("Late"));
}

TEST_F(LanguageFixture, AnIdentifierNoFileProvidesActivatesTheFormsOwnLanguage) {
    languages.SetLanguageID(1036);
    EXPECT_EQ(languages.LanguageID(), 1049);
    SampleForm form;
    form.show();
    EXPECT_EQ(form.text->text(), QStringLiteral("Текст"));
}

// A language file lies in the program folder after ".." and links and is a regular file within its
// bound; any other is refused unread with the reason, and the scan leaves it out.
TEST_F(LanguageFixture, FilesOutsideTheFolderOrNoRegularFileAreRefusedUnread) {
    QTemporaryDir outside;
    const QString french = QDir(outside.path()).filePath(QStringLiteral("French.lng"));
    ASSERT_TRUE(WriteFile(french, "[Language]\r\nID=1036\r\n"));
    ASSERT_TRUE(QFile::link(french, folder.Path(QStringLiteral("Linked.lng"))));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path(QStringLiteral("Pipe.lng"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder.Path(QStringLiteral("Zero.lng"))));
    folder.Write(QStringLiteral("Big.lng"), "[Language]\r\nID=1040\r\n");
    ASSERT_TRUE(QFile::resize(folder.Path(QStringLiteral("Big.lng")), tLanguageManager::kMaxFileBytes + 1));
    const QString outsideText = QStringLiteral("находится вне папки программы");
    const struct {
        QString name;
        QString says;
    } cases[] = {
        {french, outsideText},
        {QStringLiteral("../") + QDir(folder.Folder()).dirName() + QStringLiteral("/../French.lng"),
         outsideText},
        {folder.Path(QStringLiteral("Linked.lng")), outsideText},
        {folder.Path(QStringLiteral("Zero.lng")), outsideText},
        {QStringLiteral("/dev/zero"), outsideText},
        {folder.Path(QStringLiteral("Pipe.lng")), QStringLiteral("не является обычным файлом")},
        {folder.Path(QStringLiteral("Big.lng")), QStringLiteral("больше 16777216 байт (16777217 байт)")},
    };
    for (const auto& c : cases) {
        try {
            tLanguageManager::ReadLanguageFile(c.name);
            ADD_FAILURE() << c.name.toStdString();
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
        }
    }

    languages.TakeRefusals();
    languages.ScanForLangFiles(folder.Folder(), QStringLiteral("*.lng"));
    EXPECT_EQ(languages.LanguageCount(), 3);
    const QStringList refused = languages.TakeRefusals();
    // In name order, the fixture's file without a header too; the pipe is no file the folder lists.
    ASSERT_EQ(refused.size(), 4) << refused.join(u'|').toStdString();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("Big.lng"))) << refused[0].toStdString();
    EXPECT_EQ(refused[1], QStringLiteral("Файл \"%1\" не является файлом языка: в разделе [Language] нет "
                                         "ключа ID с номером языка. Язык этого файла не будет предложен в "
                                         "меню «Язык».")
                              .arg(folder.Path(QStringLiteral("Broken.lng"))));
    EXPECT_TRUE(refused[2].contains(QStringLiteral("Linked.lng")) && refused[2].contains(outsideText));
    EXPECT_TRUE(refused[3].contains(QStringLiteral("Zero.lng")) && refused[3].contains(outsideText));

    // The active language's file changed into a link out after the scan: refused, and the forms keep
    // their own language.
    ASSERT_TRUE(QFile::remove(folder.Path(QStringLiteral("English.lng"))));
    ASSERT_TRUE(QFile::link(french, folder.Path(QStringLiteral("English.lng"))));
    languages.SetLanguageID(1033);
    EXPECT_EQ(languages.LanguageID(), 1049);
    EXPECT_EQ(LoadStr(20001), QStringLiteral("Внимание"));
    EXPECT_EQ(languages.TakeRefusals().size(), 1);
}

TEST_F(LanguageFixture, TheFirstLineOfARepeatedKeyOrSectionGivesTheText) {
    folder.Write(QStringLiteral("Repeated.lng"),
                 "[Language]\r\nID=1036\r\n[fmSample]\r\nlbText.Caption=Premier\r\nLBTEXT.caption=Second\r\n"
                 "[FMSAMPLE]\r\nacGo.Caption=&Later\r\n");
    languages.ScanForLangFiles(folder.Folder(), QStringLiteral("*.lng"));
    languages.SetLanguageID(1036);
    SampleForm form;
    form.show();
    EXPECT_EQ(form.text->text(), QStringLiteral("Premier"));
    EXPECT_EQ(form.go->text(), QStringLiteral("&Пуск"));
}

TEST_F(LanguageFixture, QtsOwnButtonsAndFileBoxesSpeakTheActiveLanguage) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translation is not installed in " << folder.toStdString()
                     << " (scripts/setup installs it)";
    ASSERT_EQ(CurrentAnswerer(), nullptr);  // real boxes

    languages.SetLanguageID(1049);
    EXPECT_EQ(languages.QtTranslationFiles().size(), 3)
        << languages.QtTranslationFiles().join(u' ').toStdString();
    EXPECT_EQ(QuestionButtons(), QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_EQ(FileBoxCancel(), QStringLiteral("Отмена"));

    // A change at run time takes Qt's texts along.
    languages.SetLanguageID(1033);
    EXPECT_TRUE(languages.QtTranslationFiles().isEmpty());
    EXPECT_EQ(QuestionButtons(QStringLiteral("Continue?")),
              QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(FileBoxCancel(), QStringLiteral("Cancel"));
    // A box whose text no language file translates speaks its text's language whole: the caption the
    // string table's own, the buttons Qt's Russian ones.
    QString caption;
    EXPECT_EQ(
        QuestionButtons(QStringLiteral("Очистить таблицу накопленных данных?"), LoadStr(20001), &caption),
        QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_EQ(caption, QStringLiteral("Внимание"));

    languages.SetLanguageID(1049);
    EXPECT_EQ(QuestionButtons(), QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));
}

TEST(LanguageLocale, IdentifiersGiveTheirLanguagesConventions) {
    const QDate day(2026, 12, 13);
    EXPECT_EQ(tLanguageManager::LocaleOfLanguageID(1049).toString(day, QLocale::ShortFormat),
              QStringLiteral("13.12.2026"));
    EXPECT_EQ(tLanguageManager::LocaleOfLanguageID(1033).toString(day, QLocale::ShortFormat),
              QStringLiteral("12/13/26"));
    EXPECT_EQ(tLanguageManager::LocaleOfLanguageID(1), QLocale::c());
}

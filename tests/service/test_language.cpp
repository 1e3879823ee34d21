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
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

#include "BoxLanguage.h"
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
                     "[Strings]\r\n20001=Attention\r\n5122=Save as\r\n5123=Open\r\n5125=All files\r\n");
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

// What the program's open box shows in its detailed list for the entries of a folder, once each of
// them has its row whole: each entry's texts by column (name, size, type, date), by name; the
// columns' titles under ""; under "/" the box's own texts: its caption, its labels, its buttons'
// captions and hints, the commands of its menus (the list's and its titles'), its filters; and under
// "!" the titles and texts of the size, type and date columns that their column cuts (narrower than
// the text, so that the list shows it elided), once the list has had its time to fit them.
// The save box instead where save is set, shown on the folder.
QHash<QString, QStringList> FileBoxRows(const QString& folder, const QStringList& entries,
                                        bool save = false) {
    QHash<QString, QStringList> rows;
    WithModalBox<QFileDialog>(
        [&folder, save] {
            QString name = folder;
            if (save)
                SaveFileDialog(name, QStringLiteral("Сохранить как"), QStringLiteral("Все файлы (*)"),
                               QString());
            else
                OpenFileDialog(name, QStringLiteral("Открыть"), QStringLiteral("Все файлы (*)"));
        },
        [&](QFileDialog* box) {
            QStringList cut;
            if (save) box->setDirectory(folder);
            const auto* list = box->findChild<QTreeView*>(QStringLiteral("treeView"));
            EXPECT_TRUE(list && list->isVisible());
            if (!list) return box->reject();
            const QAbstractItemModel* model = list->model();
            auto read = [&] {
                rows.clear();
                const QModelIndex root = list->rootIndex();
                for (int r = 0; r < model->rowCount(root); ++r) {
                    QStringList texts;
                    for (int c = 0; c < model->columnCount(root); ++c)
                        texts << model->index(r, c, root).data().toString();
                    // the type and the date come once the entry's details are read
                    if (texts.value(2).isEmpty() || texts.value(3).isEmpty()) return false;
                    rows.insert(texts.value(0), texts);
                }
                for (const QString& e : entries)
                    if (!rows.contains(e)) return false;
                QStringList titles;
                for (int c = 0; c < model->columnCount(root); ++c)
                    titles << model->headerData(c, Qt::Horizontal).toString();
                rows.insert(QString(), titles);
                QStringList own;
                for (const QLabel* l : box->findChildren<QLabel*>()) own << l->text();
                for (const QAbstractButton* b : box->findChildren<QAbstractButton*>())
                    own << b->text() << b->toolTip();
                for (const QAction* a : box->findChildren<QAction*>()) own << a->text() << a->toolTip();
                own << box->windowTitle() << box->nameFilters();
                own.removeAll(QString());
                rows.insert(QStringLiteral("/"), own);
                // A title needs its text and the header's margins; a text what the list's own measure
                // of its cell gives.
                const QHeaderView* header = list->header();
                const int margins = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                cut.clear();
                for (int c = 1; c < model->columnCount(root); ++c) {
                    const int room = header->sectionSize(c);
                    const QString title = model->headerData(c, Qt::Horizontal).toString();
                    if (header->fontMetrics().horizontalAdvance(title) + margins > room) cut << title;
                    for (int r = 0; r < model->rowCount(root); ++r) {
                        const QModelIndex cell = model->index(r, c, root);
                        if (list->sizeHintForIndex(cell).width() > room) cut << cell.data().toString();
                    }
                }
                rows.insert(QStringLiteral("!"), cut);
                return cut.isEmpty();
            };
            // asked every 10 ms while the box's model reads the folder
            const QDeadlineTimer deadline(20000);
            bool whole = read();
            while (!whole && !deadline.hasExpired()) {
                QEventLoop pause;
                QTimer::singleShot(10, &pause, &QEventLoop::quit);
                pause.exec();
                whole = read();
            }
            EXPECT_TRUE(whole || !cut.isEmpty())
                << "the box did not list " << entries.join(u' ').toStdString();
            box->reject();
        });
    return rows;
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

// A list the file gives in other words keeps each item's place and data and the choice shown (none,
// while a device has not told its state), and reports no choice: a window sends nothing for it.
TEST_F(LanguageFixture, AListTranslatedKeepsItsChoiceAndReportsNone) {
    languages.SetLanguageID(1033);
    for (int shown : {-1, 1}) {
        SampleForm form;
        form.kind->setItemData(1, 42);
        form.kind->setCurrentIndex(shown);
        int reported = 0;
        QObject::connect(form.kind, &QComboBox::currentIndexChanged, [&reported] { ++reported; });
        form.show();
        EXPECT_EQ(form.kind->itemText(0), QStringLiteral("First"));
        EXPECT_EQ(form.kind->currentIndex(), shown);
        EXPECT_EQ(form.kind->itemData(1).toInt(), 42);
        EXPECT_EQ(reported, 0) << "shown " << shown;
    }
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

// A key gives its text to every component of its name in the form (a part each page of a form makes
// under one name), and to none of another form inside it: a window in the form's area, a dialog it owns.
TEST_F(LanguageFixture, AKeyReachesEveryComponentOfItsNameButNoneOfAnotherForm) {
    SampleForm form;
    auto* page = new QWidget(&form);
    auto* second = new QLabel(QStringLiteral("Текст"), page);
    second->setObjectName(QStringLiteral("lbText"));
    auto* area = new QMdiArea(&form);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("fmInner"));
    auto* innerText = new QLabel(QStringLiteral("Внутри"), inner);
    innerText->setObjectName(QStringLiteral("lbText"));
    area->addSubWindow(inner);
    auto* dialog = new QDialog(&form);
    auto* dialogText = new QLabel(QStringLiteral("Диалог"), dialog);
    dialogText->setObjectName(QStringLiteral("lbText"));
    form.show();
    languages.SetLanguageID(1033);
    EXPECT_EQ(form.text->text(), QStringLiteral("Two\nlines"));
    EXPECT_EQ(second->text(), QStringLiteral("Two\nlines"));
    EXPECT_EQ(innerText->text(), QStringLiteral("Внутри"));
    EXPECT_EQ(dialogText->text(), QStringLiteral("Диалог"));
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

// The list of a file box speaks the active language whole: in Russian the sizes, the types and the
// dates too, which Qt writes in the machine's conventions (English in a lab's default setup).
TEST_F(LanguageFixture, AFileBoxListsSizesTypesAndDatesInTheActiveLanguage) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translation is not installed (scripts/setup installs it)";
    ASSERT_EQ(CurrentAnswerer(), nullptr);  // real boxes
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("мало.txt")), "12345"));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("много.txt")), QByteArray(3000, 'a')));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("папка")));
    const QStringList entries{QStringLiteral("мало.txt"), QStringLiteral("много.txt"),
                              QStringLiteral("папка")};
    // Qt's file boxes keep their columns' widths in the user's Qt settings: the boxes here start from
    // Qt's own widths, as for a person who has never opened one.
    const QTemporaryDir settings;
    const QString userSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    struct RestoreSettings {
        QString path;
        ~RestoreSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path); }
    } restoreSettings{userSettings};

    languages.SetLanguageID(1049);
    QHash<QString, QStringList> rows;
    for (const bool save : {false, true}) {
        rows = FileBoxRows(dir.path(), entries, save);
        ASSERT_EQ(rows.size(), 6);
        // Qt's columns are made for short English texts: a Russian title, type or date cut mid-word.
        EXPECT_TRUE(rows[QStringLiteral("!")].isEmpty())
            << (save ? "save box: " : "open box: ") << rows[QStringLiteral("!")].join(" | ").toStdString();
        const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        // the box's own texts (its caption and filters among them), the titles, and each entry's texts
        // but its name
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            for (qsizetype c = it.key().isEmpty() || it.key() == u'/' ? 0 : 1;
                 it.key() != u'!' && c < it.value().size(); ++c)
                EXPECT_FALSE(it.value()[c].contains(latin))
                    << (save ? "save box, " : "open box, ") << it.key().toStdString() << ": "
                    << it.value()[c].toStdString();
        EXPECT_EQ(rows[entries[0]].value(1).toStdString(), "5 байт");
        EXPECT_EQ(rows[entries[1]].value(1).toStdString(), "2,93 КБ");
        EXPECT_EQ(rows[entries[2]].value(2).toStdString(), "Папка");
    }

    // English keeps Qt's own texts, and the program's caption and filters are English too.
    languages.SetLanguageID(1033);
    for (const bool save : {false, true}) {
        rows = FileBoxRows(dir.path(), entries, save);
        ASSERT_EQ(rows.size(), 6);
        EXPECT_TRUE(rows[QStringLiteral("!")].isEmpty())
            << rows[QStringLiteral("!")].join(" | ").toStdString();
        static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
        for (const QString& own : rows[QStringLiteral("/")])
            EXPECT_FALSE(own.contains(cyrillic)) << (save ? "save box: " : "open box: ") << own.toStdString();
        EXPECT_TRUE(
            rows[QStringLiteral("/")].contains(save ? QStringLiteral("Save as") : QStringLiteral("Open")));
        EXPECT_TRUE(rows[QStringLiteral("/")].contains(QStringLiteral("All files (*)")));
    }
    rows = FileBoxRows(dir.path(), entries);
    EXPECT_EQ(rows[QString()], QStringList({QStringLiteral("Name"), QStringLiteral("Size"),
                                            QStringLiteral("Type"), QStringLiteral("Date Modified")}));
    EXPECT_EQ(rows[entries[0]].value(1).toStdString(), "5 bytes");
    EXPECT_EQ(rows[entries[1]].value(1).toStdString(), "2.93 KiB");
    EXPECT_EQ(rows[entries[2]].value(2).toStdString(), "Folder");
}

// A size in a Russian list: the count's own form of "байт" below a kilobyte, then two decimals of the
// unit, by 1024.
TEST(FileBoxSizes, RussianListsNameBytesAndUnitsInRussian) {
    const struct {
        qint64 bytes;
        const char* shown;
    } cases[] = {{0, "0 байт"},
                 {1, "1 байт"},
                 {2, "2 байта"},
                 {4, "4 байта"},
                 {5, "5 байт"},
                 {11, "11 байт"},
                 {12, "12 байт"},
                 {21, "21 байт"},
                 {22, "22 байта"},
                 {112, "112 байт"},
                 {1023, "1\u00A0023 байта"},
                 {1024, "1,00 КБ"},
                 {1536, "1,50 КБ"},
                 {1572864, "1,50 МБ"},
                 {5LL << 30, "5,00 ГБ"},
                 {3LL << 40, "3,00 ТБ"}};
    for (const auto& c : cases) EXPECT_EQ(RussianFileSize(c.bytes).toStdString(), c.shown) << c.bytes;
}

TEST(LanguageLocale, IdentifiersGiveTheirLanguagesConventions) {
    const QDate day(2026, 12, 13);
    EXPECT_EQ(tLanguageManager::LocaleOfLanguageID(1049).toString(day, QLocale::ShortFormat),
              QStringLiteral("13.12.2026"));
    EXPECT_EQ(tLanguageManager::LocaleOfLanguageID(1033).toString(day, QLocale::ShortFormat),
              QStringLiteral("12/13/26"));
    EXPECT_EQ(tLanguageManager::LocaleOfLanguageID(1), QLocale::c());
}

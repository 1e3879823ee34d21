// Language files: found in one folder by their header, listed after the forms' own language, and
// applied to forms by component name and to the string table.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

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

}  // namespace

TEST_F(LanguageFixture, TheFormsOwnLanguageComesFirstThenTheFilesInNameOrder) {
    ASSERT_EQ(languages.LanguageCount(), 3);
    EXPECT_EQ(languages.LanguageIDs(0), 1049);
    EXPECT_EQ(languages.LanguageIDs(1), 1031);
    EXPECT_EQ(languages.LanguageIDs(2), 1033);
    EXPECT_EQ(languages.LanguageNames(0), QStringLiteral("Russian (Russia)"));
    EXPECT_EQ(languages.LanguageNames(2), QStringLiteral("English (United States)"));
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

TEST_F(LanguageFixture, AnIdentifierNoFileProvidesActivatesTheFormsOwnLanguage) {
    languages.SetLanguageID(1036);
    EXPECT_EQ(languages.LanguageID(), 1049);
    SampleForm form;
    form.show();
    EXPECT_EQ(form.text->text(), QStringLiteral("Текст"));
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

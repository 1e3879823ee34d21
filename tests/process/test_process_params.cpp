// The parameter lists of the processing window: the decimal point typed into a value, a changed value
// recomputing the table, the clearing of the answers after a question, the export of the source list
// and the opening of a program-folder file by the desktop's handler.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "ActionList.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Paths.h"
#include "ProcessTestSupport.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfrProcessCheck.h"

namespace {

ProcessSections Ohm() {
    ProcessSections s;
    s.process = {QStringLiteral("tsSourceData.TabVisible=TRUE"), QStringLiteral("tsTable.TabVisible=TRUE")};
    s.source = {QStringLiteral("R, Ом=10"), QStringLiteral("dU, В=0.05")};
    s.table = FloatFields({"U", ":U/:Source_R"});
    return s;
}

QLineEdit* OpenValueEditor(TValueListEditor* list, int row) {
    // Editors closed before are gone first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex cell = list->model()->index(row, 1);
    list->setCurrentIndex(cell);
    list->edit(cell);
    return list->viewport()->findChild<QLineEdit*>();
}

}  // namespace

// A value holds at most one decimal point, always '.': in the open editor and in both lists.
TEST(ProcessParams, TypedPointOrCommaGivesOneDecimalPoint) {
    const struct {
        const char* before;
        char typed;
        const char* after;
    } cases[] = {{"", ',', "."},      {"1", ',', "1."},    {"1", '.', "1."},
                 {"1.5", ',', "1.5"}, {"1.5", '.', "1.5"}, {"12", 'x', "12x"}};
    auto w = LoadProcess(Ohm());
    w->show();
    for (TValueListEditor* list : {w->vleSource, w->vleTemp}) {
        w->pcProcess->setCurrentWidget(list->parentWidget());
        if (list->rowCount() == 0) list->SetValue(QStringLiteral("k"), QString());
        for (const auto& c : cases) {
            QLineEdit* editor = OpenValueEditor(list, 0);
            ASSERT_NE(editor, nullptr) << list->objectName().toStdString();
            editor->setText(QString::fromLatin1(c.before));
            QTest::keyClick(editor, c.typed);
            EXPECT_EQ(editor->text(), QString::fromLatin1(c.after))
                << list->objectName().toStdString() << " " << c.before << " " << c.typed;
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }
}

// Outside the editor the list's value decides: a value with a point drops the key and opens no editor.
TEST(ProcessParams, CommaOnAValueWithAPointIsDropped) {
    auto w = LoadProcess(Ohm());
    w->vleSource->item(1, 1)->setText(QStringLiteral("0.05"));
    w->vleSource->setCurrentCell(1, 1);
    QTest::keyClick(w->vleSource, ',');
    EXPECT_EQ(w->vleSource->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(w->vleSource->item(1, 1)->text(), QStringLiteral("0.05"));
}

// A changed source value recomputes every row of the table.
TEST(ProcessParams, ChangedSourceValueRecomputesTheTable) {
    auto w = LoadProcess(Ohm());
    AddRecord(w->jvmdTable, {2});
    AddRecord(w->jvmdTable, {3});
    EXPECT_DOUBLE_EQ(w->jvmdTable->StoredValue(1, 1).toDouble(), 0.3);
    w->vleSource->item(0, 1)->setText(QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(w->jvmdTable->StoredValue(1, 1).toDouble(), 0.15);
}

// Clearing the answers asks first: No keeps them; Yes empties and enables every check, and the column an
// accepted answer released keeps its values.
TEST(ProcessParams, ClearingTheAnswersAsksFirst) {
    ProcessSections s = Ohm();
    s.table << QStringLiteral("CheckValuesCount=2") << QStringLiteral("CheckValues0_Func=:Source_R")
            << QStringLiteral("CheckValues0_LinkedColumn=1")
            << QStringLiteral("CheckValues1_Func=:Source_dU");
    auto w = LoadProcess(s);
    AddRecord(w->jvmdTable, {2});
    TfrProcessCheck* first = w->CheckFrame(0);
    TfrProcessCheck* second = w->CheckFrame(1);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->edCheck->text(), QStringLiteral("10"));
    EXPECT_FALSE(w->jvmdTable->StoredValue(0, 1).isValid());
    first->edValue->setText(QStringLiteral("10"));
    ASSERT_TRUE(first->IsRight());
    EXPECT_DOUBLE_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.2);
    second->edValue->setText(QStringLiteral("7"));
    ASSERT_EQ(second->Color(), TfrProcessCheck::kRed);

    ScriptedAnswerer answerer;
    answerer.Answer(IDNO);
    answerer.Answer(IDYES);
    auto* button = qobject_cast<QToolButton*>(w->bbCheckClear);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(first->IsRight());
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(second->edValue->text(), QStringLiteral("7"));

    button->click();
    for (TfrProcessCheck* f : {first, second}) {
        EXPECT_TRUE(f->isEnabled());
        EXPECT_TRUE(f->edValue->text().isEmpty());
        EXPECT_EQ(f->Color(), TfrProcessCheck::kYellow);
    }
    EXPECT_DOUBLE_EQ(w->jvmdTable->StoredValue(0, 1).toDouble(), 0.2);

    ASSERT_EQ(answerer.Calls().size(), 2u);
    for (const DialogCall& call : answerer.Calls()) {
        EXPECT_EQ(call.text, QStringLiteral("Вы действительно хотите очистить значения контрольных ячеек?"));
        EXPECT_EQ(call.caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(call.flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    }
}

// The source list's text export: a name=value line per parameter, Windows-1251, CR LF.
TEST(ProcessParams, SourceListExportsAsText) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("source.txt"));
    auto w = LoadProcess(Ohm());
    ScriptedAnswerer answerer;
    answerer.AnswerText(file);
    EXPECT_TRUE(w->alMain->Execute(QStringLiteral("acSourceExportText")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cp1251::Encode(QStringLiteral("R, Ом=10\r\ndU, В=0.05\r\n")));
}

// The hidden external-file action opens only a file of the program folder, by the desktop's handler.
TEST(ProcessParams, ExternalFileOpensOnlyInsideTheProgramFolder) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString savedPath = ProgramPath();
    SetProgramPath(folder + QStringLiteral("/tarvel"));
    QDir(folder).mkpath(QStringLiteral("doc"));
    QFile(folder + QStringLiteral("/doc/work.html")).open(QIODevice::WriteOnly);
    std::vector<QUrl> opened;
    const auto savedOpen = TfmProcess::OpenExternal;
    TfmProcess::OpenExternal = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    const struct {
        const char* hint;
        const char* opens;  // null: refused
        bool raises;
    } cases[] = {{"doc/work.html", "/doc/work.html", false},
                 {"", nullptr, false},
                 {"../outside.html", nullptr, true},
                 {"doc/../../x", nullptr, true},
                 {"/etc/hostname", nullptr, true}};
    auto w = LoadProcess(Ohm());
    QAction* run = w->Action(QStringLiteral("acTableRunExternal"));
    EXPECT_FALSE(run->isVisible());
    for (const auto& c : cases) {
        opened.clear();
        run->setStatusTip(QString::fromUtf8(c.hint));
        bool raised = false;
        try {
            w->acTableRunExternalExecute(run);
        } catch (const Exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.raises) << c.hint;
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u) << c.hint;
            EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder + QString::fromUtf8(c.opens)));
        } else {
            EXPECT_TRUE(opened.empty()) << c.hint;
        }
    }
    // Only an action starts it.
    opened.clear();
    run->setStatusTip(QStringLiteral("doc/work.html"));
    w->acTableRunExternalExecute(w.get());
    EXPECT_TRUE(opened.empty());
    TfmProcess::OpenExternal = savedOpen;
    SetProgramPath(savedPath);
}

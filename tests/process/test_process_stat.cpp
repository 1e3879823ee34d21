// The statistics table of the processing window: when a row's formula fields are recomputed in an
// editable grid and in a grid of whole rows, Enter with the record-changed handler taken off, the
// intermediate list on an insert, and the clear command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "ActionList.h"
#include "Dialogs.h"
#include "NumberFormat.h"
#include "ProcessTestSupport.h"
#include "TJvDataSource.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"

namespace {


// A statistics table of U, I and the formula U / I, editable or of whole rows.
std::unique_ptr<TfmProcess> StatWindow(bool editable, const QStringList& more = {}) {
    QStringList process{QStringLiteral("tsStat.TabVisible=TRUE")};
    if (editable) process << QStringLiteral("Stat_Editable=TRUE");
    process << more;
    ProcessSections s;
    s.process = process;
    s.statistic = FloatFields({"U", "I", ":U/:I"});
    return LoadProcess(s);
}

QVariant Stored(TJvMemoryData* t, int record, int field) {
    return t->StoredValue(record, field);
}

QLineEdit* OpenEditor(QTableView* view, int row, int column) {
    const QModelIndex cell = view->model()->index(row, column);
    view->setCurrentIndex(cell);
    view->edit(cell);
    return view->findChild<QLineEdit*>();
}

}  // namespace

// Posting a new row computes nothing in an editable grid; afterwards only Enter and Ctrl+V recompute the
// edited row, moving to another row does not.
TEST(ProcessStat, EditableGridRecomputesOnEnterAndPasteOnly) {
    enum How { Enter, Paste, OtherRow };
    const struct {
        How how;
        bool computed;
    } cases[] = {{Enter, true}, {Paste, true}, {OtherRow, false}};
    for (const auto& c : cases) {
        auto w = StatWindow(true);
        w->show();
        w->pcProcess->setCurrentWidget(w->tsStat);
        AddRecord(w->jvmdStat, {2, 0.5, kEmpty});
        AddRecord(w->jvmdStat, {3, 1, kEmpty});
        ASSERT_FALSE(Stored(w->jvmdStat, 0, 2).isValid());
        ASSERT_FALSE(Stored(w->jvmdStat, 1, 2).isValid());
        QTableView* view = w->dbgeStat->View();
        switch (c.how) {
            case Enter: {
                QLineEdit* editor = OpenEditor(view, 0, 0);
                ASSERT_NE(editor, nullptr);
                editor->setText(QStringLiteral("4"));
                QTest::keyClick(editor, Qt::Key_Return);
                break;
            }
            case Paste:
                view->setCurrentIndex(view->model()->index(0, 0));
                QApplication::clipboard()->setText(QStringLiteral("4"));
                QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
                break;
            case OtherRow: {
                QLineEdit* editor = OpenEditor(view, 0, 0);
                ASSERT_NE(editor, nullptr);
                editor->setText(QStringLiteral("4"));
                view->setCurrentIndex(view->model()->index(1, 0));
                break;
            }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(w->jvmdStat->State(), dsBrowse) << c.how;
        EXPECT_EQ(Stored(w->jvmdStat, 0, 0).toDouble(), 4) << c.how;
        if (c.computed)
            EXPECT_DOUBLE_EQ(Stored(w->jvmdStat, 0, 2).toDouble(), 8) << c.how;
        else
            EXPECT_FALSE(Stored(w->jvmdStat, 0, 2).isValid()) << c.how;
        // The grid is editable again afterwards.
        EXPECT_TRUE(w->dbgeStat->Options() & dgeEditing) << c.how;
        EXPECT_FALSE(Stored(w->jvmdStat, 1, 2).isValid()) << c.how;
    }
}

// Without a record-changed handler Enter posts the edited row and computes nothing; on a row that is not
// being edited it posts nothing new and does not fail.
TEST(ProcessStat, EnterWithTheHandlerDetachedOnlyPosts) {
    for (const bool editing : {true, false}) {
        auto w = StatWindow(true);
        AddRecord(w->jvmdStat, {2, 0.5, kEmpty});
        w->jvdsStat->OnRecordChanged = nullptr;
        if (editing) {
            w->jvmdStat->Edit();
            w->jvmdStat->SetFieldValue(0, 4.0);
        }
        QTest::keyClick(w->dbgeStat->View(), Qt::Key_Return);
        EXPECT_EQ(w->jvmdStat->State(), dsBrowse) << editing;
        EXPECT_EQ(w->jvmdStat->RecordCount(), 1) << editing;
        EXPECT_EQ(Stored(w->jvmdStat, 0, 0).toDouble(), editing ? 4 : 2) << editing;
        EXPECT_FALSE(Stored(w->jvmdStat, 0, 2).isValid()) << editing;
    }
}

// A grid of whole rows fills empty formula fields and keeps filled ones, also on Enter; after clearing,
// new rows are filled again.
TEST(ProcessStat, RowGridKeepsAFilledFormulaAndFillsEmptyOnes) {
    auto w = StatWindow(false);
    AddRecord(w->jvmdStat, {2, 0.5, 99});
    AddRecord(w->jvmdStat, {3, 1, kEmpty});
    EXPECT_EQ(Stored(w->jvmdStat, 0, 2).toDouble(), 99);
    EXPECT_DOUBLE_EQ(Stored(w->jvmdStat, 1, 2).toDouble(), 3);
    w->jvmdStat->First();
    QTest::keyClick(w->dbgeStat->View(), Qt::Key_Return);
    EXPECT_EQ(Stored(w->jvmdStat, 0, 2).toDouble(), 99);

    {
        ScriptedAnswerer answers;  // Yes and Yes, the default buttons
        w->alMain->Trigger(w->Action(QStringLiteral("acStatClearTable")));
    }
    AddRecord(w->jvmdStat, {4, 2, kEmpty});
    EXPECT_DOUBLE_EQ(Stored(w->jvmdStat, 0, 2).toDouble(), 2);
}

// A '.' or ',' typed into the statistics grid becomes the decimal separator.
TEST(ProcessStat, TypedSeparatorBecomesTheDecimalSeparator) {
    auto w = StatWindow(true);
    AddRecord(w->jvmdStat, {2, 0.5, kEmpty});
    for (const QChar typed : {u'.', u','}) {
        QChar key = typed;
        w->dbgeStatKeyPress(key);
        EXPECT_EQ(key, DecimalSeparator()) << typed.toLatin1();
    }
}

// Inserting a statistics row empties the intermediate list, also while its page is shown.
TEST(ProcessStat, InsertEmptiesTheIntermediateList) {
    auto w = StatWindow(false, {QStringLiteral("tsTempData.TabVisible=TRUE")});
    w->vleTemp->SetValue(QStringLiteral("k"), QStringLiteral("1"));
    ASSERT_EQ(w->vleTemp->rowCount(), 1);
    w->jvmdStat->Append();
    EXPECT_EQ(w->vleTemp->rowCount(), 0);
    w->jvmdStat->Cancel();
}

// Clearing is offered while the table has rows; a person's clear asks the two questions of the
// processing table first, and only Yes to both leaves no row.
TEST(ProcessStat, ClearRemovesEveryRow) {
    auto w = StatWindow(false);
    QAction* clear = w->Action(QStringLiteral("acStatClearTable"));
    w->alMain->updateAll();
    EXPECT_FALSE(clear->isEnabled());
    for (int i = 1; i <= 5; ++i) AddRecord(w->jvmdStat, {double(i), 1, kEmpty});
    w->alMain->updateAll();
    ASSERT_TRUE(clear->isEnabled());
    ScriptedAnswerer answers;
    for (const std::vector<int>& no : {std::vector<int>{IDNO}, std::vector<int>{IDYES, IDNO}}) {
        answers.Clear();
        for (int id : no) answers.Answer(id);
        EXPECT_TRUE(w->alMain->Trigger(clear));
        EXPECT_EQ(w->jvmdStat->RecordCount(), 5);
        EXPECT_EQ(answers.Calls().size(), no.size());
    }
    answers.Clear();
    answers.Answer(IDYES);
    answers.Answer(IDYES);
    EXPECT_TRUE(w->alMain->Execute(clear));
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Очистить таблицу накопленных данных?"));
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Данные будут безвозвратно утеряны. Вы действительно хотите очистить таблицу "
                             "накопленных данных?"));
    for (const DialogCall& c : answers.Calls()) {
        EXPECT_EQ(c.caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(c.flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE));
    }
    EXPECT_EQ(w->jvmdStat->RecordCount(), 0);
    w->alMain->updateAll();
    EXPECT_FALSE(clear->isEnabled());
}

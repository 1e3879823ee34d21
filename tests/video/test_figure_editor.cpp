// The figure editor over a plain layer: clicks to completion per tool, the pin, rows that follow
// deletions and a new frame, dragging and turning the frame, the ruler's two ways of reading, export.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include "Dialogs.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "Timer.h"
#include "tAxis.h"
#include "tFigureEditor.h"
#include "tPoint.h"

namespace {

struct FigureEditor : ::testing::Test {
    FigureEditor() : old(DecimalSeparator()) {
        SetDecimalSeparator(u'.');
        editor = new tFigureEditor(&host, &host, QStringLiteral("pbObjects"), &host);
        editor->Layer->setGeometry(0, 0, 400, 300);
        editor->AddFrameIfNone(50, 50);
    }
    ~FigureEditor() override { SetDecimalSeparator(old); }
    // Clicks as the layer hands them on: the click, then the release.
    void ClickAt(int x, int y) {
        editor->Click(x, y);
        editor->MouseUp();
    }
    QStringList Column(QTreeWidget* list, int column) const {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
        return texts;
    }

    QChar old;
    QWidget host;
    ScriptedAnswerer answers;
    tFigureEditor* editor;
};

TEST_F(FigureEditor, EachToolNeedsItsClicksAndReturnsToSelection) {
    struct Case {
        tFigureEditor::Tool tool;
        int clicks;
        QTreeWidget* tFigureEditor::*list;
    } cases[] = {{tFigureEditor::ToolPoint, 1, &tFigureEditor::lvPoints},
                 {tFigureEditor::ToolLine, 2, &tFigureEditor::lvLines},
                 {tFigureEditor::ToolCircle, 2, &tFigureEditor::lvCircle},
                 {tFigureEditor::ToolAngle, 3, &tFigureEditor::lvAngles}};
    for (const Case& c : cases) {
        editor->ChooseTool(c.tool);
        QTreeWidget* list = editor->*c.list;
        EXPECT_EQ(editor->ActiveList(), list);
        for (int i = 0; i < c.clicks; ++i) {
            EXPECT_EQ(list->topLevelItemCount(), 0) << c.tool << " after " << i << " clicks";
            ClickAt(100 + 20 * i, 200 - 10 * i);
        }
        EXPECT_EQ(list->topLevelItemCount(), 1) << c.tool;
        EXPECT_EQ(editor->ActiveTool(), tFigureEditor::ToolSelect);
        EXPECT_EQ(editor->FCurrentFigure, nullptr);
    }
    EXPECT_EQ(editor->FFigures.size(), 5u);
    // The frame tool: one click replaces the frame, which stays first.
    editor->ChooseTool(tFigureEditor::ToolAxis);
    ClickAt(200, 150);
    ASSERT_NE(editor->Frame(), nullptr);
    EXPECT_EQ(editor->Frame(), editor->FFigures.front());
    EXPECT_EQ(editor->Frame()->Origin.X, 200);
    EXPECT_EQ(editor->FFigures.size(), 5u);
}

TEST_F(FigureEditor, PinKeepsTheToolAndAFollowingEndTracksTheMouse) {
    editor->Action(QStringLiteral("acActionsPin"))->setChecked(true);
    editor->ChooseTool(tFigureEditor::ToolLine);
    ClickAt(10, 10);
    editor->MouseMove(40, 50);
    auto* line = dynamic_cast<tLine*>(editor->FCurrentFigure);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(QPoint(line->P2.X, line->P2.Y), QPoint(40, 50));
    ClickAt(40, 50);
    EXPECT_EQ(editor->ActiveTool(), tFigureEditor::ToolLine);
    ClickAt(60, 60);
    EXPECT_NE(editor->FCurrentFigure, nullptr);
    // Another tool abandons the figure being placed.
    editor->ChooseTool(tFigureEditor::ToolPoint);
    EXPECT_EQ(editor->FCurrentFigure, nullptr);
    EXPECT_EQ(editor->lvLines->topLevelItemCount(), 1);
}

TEST_F(FigureEditor, RowsKeepTheirNumbersUntilRecomputedAndFollowANewFrame) {
    editor->Action(QStringLiteral("acActionsPin"))->setChecked(true);
    editor->ChooseTool(tFigureEditor::ToolPoint);
    for (int i = 0; i < 5; ++i) ClickAt(70 + 20 * i, 50);
    editor->lvPoints->topLevelItem(1)->setSelected(true);
    answers.Answer(IDYES);
    editor->DeleteSelected();
    EXPECT_EQ(Column(editor->lvPoints, 0), (QStringList{"1", "3", "4", "5"}));
    EXPECT_EQ(editor->FFigures.size(), 5u);
    EXPECT_EQ(answers.Calls().back().text, QStringLiteral("Удалить выделенный объект?"));
    EXPECT_EQ(answers.Calls().back().caption, QStringLiteral("Подтверждение"));
    // Origin at (50, 50), 20 pixels a unit.
    EXPECT_EQ(Column(editor->lvPoints, 3), (QStringList{"1.0", "3.0", "4.0", "5.0"}));
    // A new frame recomputes every row in it.
    editor->ChooseTool(tFigureEditor::ToolAxis);
    ClickAt(150, 50);
    EXPECT_EQ(Column(editor->lvPoints, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(editor->lvPoints, 3), (QStringList{"-4.0", "-2.0", "-1.0", "0.0"}));
}

TEST_F(FigureEditor, DraggingAnAxisEndTurnsTheFrameAndAnEmptyPressDragsNothing) {
    tAxis* frame = editor->Frame();
    // Hovering over the X axis' right end, then pressing on an empty spot: no drag.
    editor->MouseMove(100, 50);
    EXPECT_NE(editor->FTarget, nullptr);
    editor->MouseDown(300, 250);
    EXPECT_FALSE(editor->FDragging);
    editor->MouseMove(310, 240);
    editor->MouseUp();
    EXPECT_EQ(frame->XAxis.P2.X, 100);

    editor->MouseDown(100, 50);
    EXPECT_EQ(editor->FTarget, &frame->XAxis.P2);
    editor->MouseMove(100, 40);
    EXPECT_EQ(QPoint(frame->XAxis.P2.X, frame->XAxis.P2.Y), QPoint(100, 40));
    EXPECT_EQ(QPoint(frame->XAxis.P1.X, frame->XAxis.P1.Y), QPoint(0, 60));
    EXPECT_EQ(QPoint(frame->YAxis.P1.X, frame->YAxis.P1.Y), QPoint(40, 0));
    EXPECT_EQ(QPoint(frame->YAxis.P2.X, frame->YAxis.P2.Y), QPoint(60, 100));
    EXPECT_TRUE(editor->tmUpdate->Enabled());
    // Leaving the layer ends the drag and lets the frame go.
    editor->MouseLeave();
    EXPECT_FALSE(editor->FDragging);
    EXPECT_EQ(editor->FCurrentFigure, nullptr);
    editor->ChooseTool(tFigureEditor::ToolPoint);
    EXPECT_EQ(editor->Frame(), frame);

    // The origin drags the whole frame, but not the scale segment.
    editor->ChooseTool(tFigureEditor::ToolSelect);
    editor->MouseDown(50, 50);
    editor->MouseMove(55, 52);
    editor->MouseUp();
    EXPECT_EQ(QPoint(frame->Origin.X, frame->Origin.Y), QPoint(55, 52));
    EXPECT_EQ(QPoint(frame->Scale.P1.X, frame->Scale.P1.Y), QPoint(10, 30));
}

// Either decimal separator whatever the locale's; a text that is no number, or one out of the
// segment's range, is told and asked again, and changes nothing.
TEST_F(FigureEditor, TheRulerReadsEitherSeparator) {
    answers.AnswerText(QStringLiteral("2,x"));
    answers.Answer(IDOK);
    answers.AnswerText(QStringLiteral("2,5"));
    editor->Ruler();
    EXPECT_EQ(editor->Frame()->ScaleLength, 2.5);
    ASSERT_EQ(answers.Calls().size(), 3u);
    EXPECT_EQ(answers.Calls()[0].value, QStringLiteral("1.0"));
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Введите длину масштабного отрезка"));
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Поле \"Масштабный отрезок\": значение \"2,x\" не принято.\r\n"
                             "Введите число от 0.01 до 100000."));
    answers.AnswerText(QStringLiteral("3.5"));
    editor->Ruler();
    EXPECT_EQ(editor->Frame()->ScaleLength, 3.5);
    answers.AnswerText(QStringLiteral("0"));
    answers.Answer(IDOK);
    answers.Cancel();
    EXPECT_NO_THROW(editor->Ruler());
    EXPECT_EQ(editor->Frame()->ScaleLength, 3.5);
}

TEST_F(FigureEditor, ExportWritesTabbedLinesAndNothingForAnEmptyList) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    tFigureEditor::ExportList(editor->lvAngles, empty);
    EXPECT_FALSE(QFile::exists(empty));
    editor->ChooseTool(tFigureEditor::ToolPoint);
    ClickAt(70, 30);
    const QString file = dir.filePath(QStringLiteral("points.txt"));
    tFigureEditor::ExportList(editor->lvPoints, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "№" is 0xB9 in Windows-1251.
    EXPECT_EQ(
        f.readAll(),
        QByteArray("\xb9\t\xca\xe0\xe4\xf0\t\xc2\xf0\xe5\xec\xff, \xf1\tX\tY\t\xd0\xe0\xe4\xe8\xf3\xf1\t"
                   "\xd3\xe3\xee\xeb\t\r\n1\t0\t00.000\t1.0\t1.0\t1.4142\t45.0\t\r\n"));
}

}  // namespace

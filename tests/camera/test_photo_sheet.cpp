// The photo sheet: a picture laid under the figure layer, the frame kept from one picture to the next,
// OK selecting the last row of each list and any other way out counting as Cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "ActionList.h"
#include "CameraServices.h"
#include "Dialogs.h"
#include "NumberFormat.h"
#include "TColumnEh.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TfmCamera.h"
#include "TfmImgProcess.h"
#include "TfmProcess.h"
#include "tAxis.h"
#include "tFigureEditor.h"

namespace {

// The constructor saves the decimal separator in old before it sets the dot, and the destructor
// puts it back, so number texts such as "00.000" read the same whatever the separator was before.
// Members are destroyed in reverse order, so the sheet goes first, while answers still exists.
struct PhotoSheet : ::testing::Test {
    PhotoSheet() : old(DecimalSeparator()) {
        SetDecimalSeparator(u'.');
        sheet = std::make_unique<TfmImgProcess>(nullptr);
    }
    ~PhotoSheet() override { SetDecimalSeparator(old); }
    QImage Picture(int w, int h) {
        QImage p(w, h, QImage::Format_RGB32);
        p.fill(Qt::gray);
        return p;
    }
    // Chooses the tool once and gives it each click as a press and a release. A point takes one
    // position and a line or a circle two, so the number of clicks decides how many figures come
    // out.
    void Place(tFigureEditor::Tool tool, const std::vector<QPoint>& clicks) {
        sheet->Figures->ChooseTool(tool);
        for (const QPoint& p : clicks) {
            sheet->Figures->Click(p.x(), p.y());
            sheet->Figures->MouseUp();
        }
    }
    // Shows the sheet modally and leaves it by a step run inside its loop.
    int ShowAndLeave(const std::function<void()>& leave) {
        // The step has to be queued before ShowModal, which returns only when the sheet is left. A
        // zero timer fires once an event loop runs, and here that is the sheet's own loop.
        QTimer::singleShot(0, sheet.get(), leave);
        return sheet->ShowModal();
    }

    QChar old;
    ScriptedAnswerer answers;
    std::unique_ptr<TfmImgProcess> sheet;
};

TEST_F(PhotoSheet, StartsWithTheFrameInTheTopLeftCorner) {
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Фотография"));
    tAxis* frame = sheet->Figures->Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(QPoint(frame->Origin.X, frame->Origin.Y), QPoint(50, 50));
    EXPECT_EQ(QPoint(frame->Scale.P1.X, frame->Scale.P1.Y), QPoint(10, 30));
    // The width limits the fit: 405 / 1200 = 0.3375 is smaller than 503 / 900, and 900 * 0.3375 =
    // 303.75 gives a height of 303.
    EXPECT_EQ(TfmCamera::PictureRect(QSize(1200, 900), QSize(405, 503)), QRect(0, 0, 405, 303));
}

TEST_F(PhotoSheet, ASecondPictureKeepsTheFrameAndEmptiesTheLists) {
    sheet->SetImage(Picture(1200, 900));
    EXPECT_EQ(sheet->pbObjects->geometry(), TfmCamera::PictureRect(QSize(1200, 900), sheet->imImage->size()));
    Place(tFigureEditor::ToolPoint, {QPoint(60, 40)});
    Place(tFigureEditor::ToolLine, {QPoint(60, 40), QPoint(80, 40)});
    // Moves the frame off its starting place (50, 50), so that the origin (55, 57) checked at the
    // end can only be a kept frame and not one made anew.
    sheet->Figures->Frame()->Move(5, 7);
    EXPECT_EQ(sheet->Points().size(), 1u);
    EXPECT_EQ(sheet->Points()[0].SubItems.mid(0, 2), (QStringList{"0", "00.000"}));
    sheet->SetImage(QImage());  // nothing happens
    EXPECT_EQ(sheet->Lines().size(), 1u);
    sheet->SetImage(Picture(300, 400));
    EXPECT_TRUE(sheet->Points().empty());
    EXPECT_TRUE(sheet->Lines().empty());
    // The frame is itself one of the figures, so a count of one means that the point and the line
    // went and the frame stayed.
    ASSERT_EQ(sheet->Figures->FFigures.size(), 1u);
    EXPECT_EQ(QPoint(sheet->Figures->Frame()->Origin.X, sheet->Figures->Frame()->Origin.Y), QPoint(55, 57));
}

TEST_F(PhotoSheet, OkSelectsTheLastRowOfEachListAndClosingCancels) {
    sheet->SetImage(Picture(400, 300));
    // Pinned, the chosen tool stays for further figures, so a single ChooseTool in Place gives
    // three points.
    sheet->Figures->Action(QStringLiteral("acActionsPin"))->setChecked(true);
    Place(tFigureEditor::ToolPoint, {QPoint(60, 40), QPoint(70, 40), QPoint(80, 40)});
    Place(tFigureEditor::ToolCircle, {QPoint(60, 40), QPoint(80, 40)});
    // Puts the selection on the first row, so the check below shows that OK moved it to the last.
    sheet->Figures->lvPoints->setCurrentItem(sheet->Figures->lvPoints->topLevelItem(0));

    // Closing gives 2, the Cancel result, and OK gives 1. The same sheet is shown twice, and the
    // figures survive the cancelled showing: the lists read after OK still hold all three points.
    EXPECT_EQ(ShowAndLeave([this] { sheet->close(); }), 2);
    EXPECT_EQ(ShowAndLeave([this] { sheet->btnOK->click(); }), 1);
    const tListRows points = sheet->Points();
    ASSERT_EQ(points.size(), 3u);
    // Exactly one row may be marked: index 2 must be and indexes 0 and 1 must not, so the earlier
    // choice of row 0 has to be cleared too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(points[i].Selected || points[i].Focused, i == 2) << i;
    const tListRows circles = sheet->Circles();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_TRUE(circles[0].Selected);
    EXPECT_TRUE(sheet->Lines().empty());
    // A new picture presets Cancel again.
    sheet->SetImage(Picture(400, 300));
    EXPECT_EQ(sheet->result(), int(QDialog::Rejected));
}

TEST_F(PhotoSheet, TheRulerTakesEitherSeparatorAndRefusesOtherText) {
    // The fixture has set the dot, so the comma here is the other separator.
    answers.AnswerText(QStringLiteral("2,5"));
    ASSERT_TRUE(sheet->Figures->alProcess->Execute(QStringLiteral("acFiguresRuler")));
    EXPECT_EQ(sheet->Figures->Frame()->ScaleLength, 2.5);
    // A text that is no number is told in the field's box and asked again; cancelled, nothing changes.
    answers.AnswerText(QStringLiteral("abc"));
    answers.Answer(IDOK);
    answers.Cancel();
    sheet->Figures->alProcess->Execute(QStringLiteral("acFiguresRuler"));
    EXPECT_EQ(sheet->Figures->Frame()->ScaleLength, 2.5);
    // The four calls in order are the text "2,5", the text "abc", the box that refuses it, and the
    // repeated question that is cancelled. Index 2 is therefore the box.
    ASSERT_EQ(answers.Calls().size(), 4u);
    EXPECT_TRUE(
        answers.Calls()[2].text.startsWith(QStringLiteral("Поле \"Масштабный отрезок\": значение \"abc\"")))
        << answers.Calls()[2].text.toStdString();
}

TEST_F(PhotoSheet, ThePictureCellOfTheProcessingTableOpensTheSheetAndOkWritesItsRows) {
    // These hooks are static members, so they are set before the window is constructed: its
    // PhotoDialog is already checked to be the real sheet right after that.
    TfmProcess::NewPhotoSheet = &NewCameraPhotoSheet;
    TfmProcess::StartPhotoGrab = &StartCameraPhotoGrab;
    TfmProcess::StopPhotoGrab = &StopCameraPhotoGrab;
    tMyExperiment e;
    e.ID = 5;
    e.Process = QStringList{"tsTable.TabVisible=TRUE", "UseAutoAdd=TRUE", "tsTable.Mode=APPEND"};
    e.Table = QStringList{"FieldCount=3",        "Field0_Name=_Camera_Point_X",   "Field0_Type=FLOAT",
                          "Field0_Visible=TRUE", "Field1_Name=_Camera_Point_X_1", "Field1_Type=FLOAT",
                          "Field1_Visible=TRUE", "Field2_Name=_Camera_Photo",     "Field2_Type=BLOB",
                          "Field2_Visible=TRUE"};
    tMySensor camera;
    camera.Name = "CAMERA";
    e.Sensors.push_back(camera);
    TfmProcess w(nullptr);
    auto* real = dynamic_cast<TfmImgProcess*>(w.PhotoDialog);
    ASSERT_NE(real, nullptr);
    w.LoadExperiment(e);
    w.imPhoto->setPixmap(QPixmap::fromImage(Picture(400, 300)));
    ASSERT_TRUE(w.alMain->Execute(QStringLiteral("acTableSavePoint")));
    w.jvmdTable->SetRecNo(1);

    // Queued before the cell is asked for its parameters, because that call opens the sheet and
    // comes back only after OK is pressed here.
    QTimer::singleShot(0, real, [real] {
        tFigureEditor* f = real->Figures;
        f->Action(QStringLiteral("acActionsPin"))->setChecked(true);
        f->ChooseTool(tFigureEditor::ToolPoint);
        // Origin (50, 50), 20 pixels a unit: 1 and then 2 units along X.
        for (int x : {70, 90}) {
            f->Click(x, 50);
            f->MouseUp();
        }
        real->btnOK->click();
    });
    TColumnEh* photo = w.dbgeTable->ColumnByFieldName("_Camera_Photo");
    TColCellParamsEh params;
    // Calls the column's handler directly, with no grid painted. It blocks in the sheet's modal
    // loop, so the checks below see the sheet already closed and the row written.
    photo->OnGetCellParams(photo, true, params);
    EXPECT_EQ(real->imImage->Picture().size(), QSize(400, 300));
    const TField* x = w.jvmdTable->FindField("_Camera_Point_X");
    const TField* x1 = w.jvmdTable->FindField("_Camera_Point_X_1");
    // Both columns hold 2, the X of the last point: (90 - 50) / 20. OK leaves the last row
    // selected, so the first point's 1 reaches neither column.
    EXPECT_EQ(w.jvmdTable->StoredValue(0, x->Index()).toDouble(), 2.0);
    EXPECT_EQ(w.jvmdTable->StoredValue(0, x1->Index()).toDouble(), 2.0);
    TfmProcess::NewPhotoSheet = nullptr;
    TfmProcess::StartPhotoGrab = nullptr;
    TfmProcess::StopPhotoGrab = nullptr;
}

}  // namespace

/*
 * Checks two progress windows: one stays open through close and Escape, the other turns either
 * into a Yes/No question and reports a Yes through Tag, which the running operation polls between
 * steps.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "Dialogs.h"
#include "TfmCancellableProgress.h"
#include "TfmProgress.h"

TEST(Progress, PlainDialogHasNoFrameAndClosesOnlyWhenFreed) {
    QWidget owner;
    TfmProgress p(&owner);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Прогресс"));
    EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(p.size(), QSize(434, 65));
    EXPECT_EQ(p.lbText->height(), 33);
    p.lbText->setText(QStringLiteral("Запись"));
    p.pb->setMaximum(10);
    p.show();
    EXPECT_FALSE(p.isModal());
    p.pb->setValue(3);
    // QWidget::close returns false when the close event is refused; Escape is tried separately,
    // and the window must outlast both.
    EXPECT_FALSE(p.close());
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_TRUE(p.isVisible());
}

TEST(Progress, CancellableDialogAsksAndSetsTagOnlyOnYes) {
    ScriptedAnswerer answers;
    QWidget owner;
    TfmCancellableProgress p(&owner);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Подождите..."));
    EXPECT_EQ(p.size(), QSize(428, 78));
    EXPECT_EQ(p.pb->height(), 41);
    p.pb->setMaximum(5);
    p.show();

    // An operation step by step: the user closes and answers No, then Escape and Yes.
    answers.Answer(IDNO);
    // Answers are used in the order queued: No goes to the close at step 1, Yes to the Escape at
    // step 2.
    answers.Answer(IDYES);
    int step = 0;
    for (; step < 5 && p.Tag == 0; ++step) {
        p.pb->setValue(step);
        if (step == 1) p.close();
        if (step == 2) QTest::keyClick(&p, Qt::Key_Escape);
        QApplication::processEvents();
        if (step == 1) {
            EXPECT_TRUE(p.isVisible());
            EXPECT_EQ(p.Tag, 0);
        }
    }
    // Yes sets Tag during step 2; the increment still runs before the condition is tested, so the
    // loop leaves with 3, and steps 3 and 4 never run.
    EXPECT_EQ(step, 3);
    EXPECT_EQ(p.Tag, 1);
    EXPECT_FALSE(p.isVisible());
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Вы уверены что хотите отменить процесс?"));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE));
}

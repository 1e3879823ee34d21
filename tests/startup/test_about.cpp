/*
 * Builds the about box with its default file, then with a named one, and compares the label texts.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "TestFolder.h"
#include "TfmAbout.h"

TEST(About, ShowsTheVersionBlock) {
    TfmAbout box(nullptr);
    EXPECT_EQ(box.windowTitle(), "О программе...");
    EXPECT_FALSE(box.lbFileName->text().isEmpty());
    EXPECT_TRUE(box.lbVersion->text().startsWith("Версия: "));
    // The prefix check above passes for the placeholder too; this one tells them apart.
    EXPECT_NE(box.lbVersion->text(), "Версия: <?>.<?>.<?>.<?>");
    EXPECT_FALSE(box.lbCopyright->text().isEmpty());
    EXPECT_EQ(box.size(), QSize(235, 279));
}

TEST(About, AFileWithoutVersionBlockShowsPlaceholders) {
    TfmAbout box(nullptr, "/bin/sh");
    EXPECT_EQ(box.lbFileName->text(), "");
    EXPECT_EQ(box.lbCopyright->text(), "");
    EXPECT_EQ(box.lbVersion->text(), "Версия: <?>.<?>.<?>.<?>");
}

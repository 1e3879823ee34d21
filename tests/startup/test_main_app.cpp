#include <gtest/gtest.h>

#include "Application.h"

// These tests run inside the program's own application object.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    TarvelApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

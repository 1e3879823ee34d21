// Bilinear resampling in fixed point: exact copies at the same size, exact uniform colours, the
// worked centre of a 2 x 2 source, exact first and last rows and columns, and single-pixel sources
// and targets.
#include <gtest/gtest.h>

#include <QImage>

#include "Exceptions.h"
#include "ResizeBitmapBilinear.h"

namespace {

// A linear congruential generator fills the picture, so one seed gives the same pixels on each
// run; the uint32_t product wraps modulo 2^32. The channels start at bit 8 because the lowest bits
// of such a generator repeat in very short cycles.
QImage Noise(int w, int h, uint32_t seed) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixelColor(x, y, QColor((seed >> 8) & 255, (seed >> 16) & 255, (seed >> 24) & 255));
        }
    return image;
}

QImage Resized(const QImage& source, int w, int h, QImage::Format format = QImage::Format_RGB888) {
    // A QImage built from a size and a format has uninitialised pixels, so the resampler has to
    // write each of them for the comparisons below to hold.
    QImage target(w, h, format);
    ResizeBitmapBilinear(&source, &target);
    return target;
}

TEST(ResizeBitmapBilinear, SameSizeReproducesTheSource) {
    // 64 x 1 and 1 x 9 have an axis with no second pixel to blend with.
    for (const QSize size : {QSize(7, 5), QSize(2, 2), QSize(64, 1), QSize(1, 9)}) {
        const QImage source = Noise(size.width(), size.height(), 7);
        EXPECT_EQ(Resized(source, size.width(), size.height()), source)
            << size.width() << "x" << size.height();
    }
}

TEST(ResizeBitmapBilinear, UniformColourStaysExactAtAnySize) {
    QImage source(5, 4, QImage::Format_RGB32);
    // The 255 exposes weights that add up to slightly less than one: the truncated sum would drop
    // to 254.
    source.fill(QColor(255, 17, 200));
    for (const QSize size :
         {QSize(1, 1), QSize(1, 7), QSize(9, 1), QSize(3, 2), QSize(13, 11), QSize(640, 480)}) {
        const QImage target = Resized(source, size.width(), size.height(), QImage::Format_RGB32);
        EXPECT_EQ(target.format(), QImage::Format_RGB32);
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(QColor(255, 17, 200));
        EXPECT_EQ(target, expected) << size.width() << "x" << size.height();
    }
}

TEST(ResizeBitmapBilinear, CentreOfTwoByTwoToThreeByThreeIsTheTruncatedMean) {
    QImage source(2, 2, QImage::Format_RGB888);
    source.setPixelColor(0, 0, QColor(10, 0, 255));
    source.setPixelColor(1, 0, QColor(21, 1, 255));
    source.setPixelColor(0, 1, QColor(30, 2, 254));
    source.setPixelColor(1, 1, QColor(40, 0, 255));
    const QImage target = Resized(source, 3, 3);
    // The middle pixel lies halfway along both axes, so each source pixel weighs a quarter. Red is
    // 101 / 4 = 25; green 3 / 4 = 0 and blue 1019 / 4 = 254 tell truncation from rounding, which
    // would give 1 and 255.
    EXPECT_EQ(target.pixelColor(1, 1),
              QColor((10 + 21 + 30 + 40) / 4, (0 + 1 + 2 + 0) / 4, (255 * 3 + 254) / 4));
    // The corners are the source's corners.
    EXPECT_EQ(target.pixelColor(0, 0), source.pixelColor(0, 0));
    EXPECT_EQ(target.pixelColor(2, 2), source.pixelColor(1, 1));
}

TEST(ResizeBitmapBilinear, FirstAndLastRowsAndColumnsAreTheSourcesOwn) {
    const QImage source = Noise(640, 480, 3);
    for (const QSize size : {QSize(1919, 1079), QSize(333, 17), QSize(1280, 1024)}) {
        const QImage target = Resized(source, size.width(), size.height());
        // At 1919 wide, column 1918 has to land on source column 639. The step 639 / 1918 has no
        // exact binary fraction, so an error summed along the row could end just short and blend
        // in column 638.
        const int tw = size.width() - 1, th = size.height() - 1;
        EXPECT_EQ(target.pixelColor(0, 0), source.pixelColor(0, 0));
        EXPECT_EQ(target.pixelColor(tw, 0), source.pixelColor(639, 0));
        EXPECT_EQ(target.pixelColor(0, th), source.pixelColor(0, 479));
        EXPECT_EQ(target.pixelColor(tw, th), source.pixelColor(639, 479)) << size.width();
    }
}

TEST(ResizeBitmapBilinear, SinglePixelSourcesAndTargetsTakeTheNearestRowOrColumn) {
    const QImage column = Noise(1, 3, 5);
    // The height stays 3, so only the missing right-hand neighbour is tested: the single column is
    // repeated four times.
    const QImage wide = Resized(column, 4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(wide.pixelColor(x, y), column.pixelColor(0, y));

    const QImage row = Noise(3, 1, 9);
    const QImage tall = Resized(row, 3, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(tall.pixelColor(x, y), row.pixelColor(x, 0));

    const QImage square = Noise(4, 4, 11);
    // A single target pixel takes the top left source pixel, not the mean of all sixteen.
    EXPECT_EQ(Resized(square, 1, 1).pixelColor(0, 0), square.pixelColor(0, 0));
}

TEST(ResizeBitmapBilinear, MissingPictureRaisesAndChangesNothing) {
    QImage target(3, 3, QImage::Format_RGB888);
    target.fill(Qt::red);
    const QImage before = target;
    try {
        ResizeBitmapBilinear(nullptr, &target);
        // Reached only if the call returns normally; FAIL also leaves the test at once.
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Параметр задан неверно."));
    }
    EXPECT_EQ(target, before);
    const QImage source = Noise(2, 2, 1);
    EXPECT_THROW(ResizeBitmapBilinear(&source, nullptr), EOSError);
}

}  // namespace

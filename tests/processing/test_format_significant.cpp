#include <gtest/gtest.h>

#include "FormatSignificant.h"
#include "NumberFormat.h"

TEST(FormatSignificant, WorkedValuesWithThreeDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12345.678, "12300"},
        {999.7, "1000"},
        {0.0123456, "0.0123"},
        {5, "5.00"},
        {-0.5, "-0.500"},
        {2.5, "2.50"},
        {0.0000005, "0"},
        {0.000123, "0.000123"},
        {0.0000012, "0.000001"},
        {-12345.678, "-12300"},
        {1.005, "1.01"},
        {0, "0"},
        {123, "123"},
        {99.96, "100.0"},
        {1234567, "1230000"},
        {-0.0004, "-0.000400"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSignificant(3, c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(FormatSignificant(4, 0.000123), "0.000123");
    EXPECT_EQ(FormatSignificant(2, 3.14159), "3.1");
}

TEST(FormatSignificant, UsesAPointAndRestoresTheSeparator) {
    const QChar saved = DecimalSeparator();
    SetDecimalSeparator(QChar(u','));
    EXPECT_EQ(FormatSignificant(3, 2.5), "2.50");
    EXPECT_EQ(FormatSignificant(3, 12345.678), "12300");
    EXPECT_EQ(DecimalSeparator(), QChar(u','));
    // Values too large for the fixed six-decimal text take a path that can fail to read back; the
    // separator comes back all the same.
    for (double v : {1.5e18, -2.25e30, 1e300}) {
        try {
            FormatSignificant(3, v);
        } catch (...) {
        }
        EXPECT_EQ(DecimalSeparator(), QChar(u','));
    }
    SetDecimalSeparator(saved);
}

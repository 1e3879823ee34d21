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

// From 1e15 on the general number-to-text conversion writes an exponent; from 1e18 on the value has
// no six-decimal text to count digits in, and is rounded on its own.
TEST(FormatSignificant, LargeValuesTakeAnExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.2345e17, "1.23E17"}, {1e18, "1E18"},         {1.5e18, "1.5E18"},
        {1.25e20, "1.25E20"},   {-2.25e30, "-2.25E30"}, {1.2345e21, "1.23E21"},
        {-9.996e19, "-1E20"},   {1e300, "1E300"},       {1.7976931348623157e308, "1.8E308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSignificant(3, c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(FormatSignificant(2, 4.56e25), "4.6E25");
}

TEST(FormatSignificant, UsesAPointAndRestoresTheSeparator) {
    const QChar saved = DecimalSeparator();
    SetDecimalSeparator(QChar(u','));
    EXPECT_EQ(FormatSignificant(3, 2.5), "2.50");
    EXPECT_EQ(FormatSignificant(3, 12345.678), "12300");
    EXPECT_EQ(FormatSignificant(3, 1.25e20), "1.25E20");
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

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Exceptions.h"
#include "NumberFormat.h"

namespace {

struct SeparatorGuard {
    QChar saved = DecimalSeparator();
    explicit SeparatorGuard(QChar s) { SetDecimalSeparator(s); }
    ~SeparatorGuard() { SetDecimalSeparator(saved); }
};

}  // namespace

TEST(NumberFormat, FormatFloatPatterns) {
    SeparatorGuard point{QChar(u'.')};
    const struct {
        const char* pattern;
        double value;
        const char* text;
    } cases[] = {
        {"0.###", 1.5, "1.5"},
        {"0.###", 2, "2"},
        {"0.###", -20.5, "-20.5"},
        {"0.###", 3.14159, "3.142"},
        {"0.###", 0.0004, "0"},
        {"0.###", -0.0004, "0"},  // rounded to nothing: no minus sign
        {"0.###", 0.0005, "0.001"},
        {"0.0###", 2, "2.0"},
        {"0.0###", 0.123456, "0.1235"},
        {"0.000", 1.0005, "1.001"},
        {"0.000", -2, "-2.000"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.125, "-0.13"},
        {"0.0", 99.96, "100.0"},
        {"###0.##", 0.5, "0.5"},
        {"###0.##", 123456.789, "123456.79"},
        {"#.##", 0.5, ".5"},
        {"#", 0, ""},
        {"0.", 3, "3"},
        {"00.0", 1.25, "01.3"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.000000", 12345.678, "12345.678000"},
        {"0.000000", 0.0000005, "0.000001"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.000123456, "1.23E-04"},
        {"0.00E+00", -12345, "-1.23E+04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E-00", 12345, "1.23E04"},
        {"0.0e+000", 9.96, "1.0e+001"},
        {"0.0 'mm'", 1.25, "1.3 mm"},
        {"0.0;(0.0);zero", -1.25, "(1.3)"},
        {"0.0;(0.0);zero", 0, "zero"},
        {"0.0;(0.0);zero", 0.01, "zero"},
        {"0.0;;zero", -1.25, "-1.3"},
        {"", 1.5, "1.5"},
        {"0.00", 1e20, "1E20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.text))
            << c.pattern << " " << c.value;
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
}

TEST(NumberFormat, FormatFloatUsesTheDecimalSeparator) {
    SeparatorGuard comma{QChar(u',')};
    EXPECT_EQ(FormatFloat("0.###", -20.5), "-20,5");
    EXPECT_EQ(FormatFloat("0.00E+00", 12345), "1,23E+04");
    EXPECT_EQ(FormatFloat("", 1.5), "1,5");
}

TEST(NumberFormat, FormatLikePrintf) {
    SeparatorGuard point{QChar(u'.')};
    EXPECT_EQ(Format("%0.2f", {0.125}), "0.13");
    EXPECT_EQ(Format("%0.0f", {999.7}), "1000");
    EXPECT_EQ(Format("%0.3f", {-0.0123}), "-0.012");
    EXPECT_EQ(Format("%0.1f", {-0.04}), "0.0");
    EXPECT_EQ(Format("%f", {2.0}), "2.00");
    EXPECT_EQ(Format("Line: %3d   Col: %3d", {12, 5}), "Line:  12   Col:   5");
    EXPECT_EQ(Format("%-4d|%.3d|%x|%u", {7, 5, 255, -1}), "7   |005|FF|4294967295");
    EXPECT_EQ(Format("%s=%s %.2s", {QString("a"), QString("b"), QString("xyz")}), "a=b xy");
    EXPECT_EQ(Format("%1:s%0:s", {QString("a"), QString("b")}), "ba");
    EXPECT_EQ(Format("%e", {1234.5}), "1.23450000000000E+003");
    EXPECT_EQ(Format("%.3e", {-0.00012345}), "-1.23E-004");
    EXPECT_EQ(Format("%g|%g|%g", {0.5, 1e20, 1.5e-7}), "0.5|1E20|1.5E-7");
    EXPECT_EQ(Format("%n", {1234567.891}), "1,234,567.89");
    EXPECT_EQ(Format("100%%", {}), "100%");
    {
        SeparatorGuard comma{QChar(u',')};
        EXPECT_EQ(Format("%8.2f", {3.14159}), "    3,14");
    }
    EXPECT_THROW(Format("%d", {}), EConvertError);
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%f", {QString("x")}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("50%", {}), EConvertError);
}

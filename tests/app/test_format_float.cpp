#include <gtest/gtest.h>

#include "FormatFloat.h"
#include "NumberFormat.h"
#include "SeparatorScope.h"

namespace {

// A value, the pattern it is written with and the text expected.
struct FormatCase {
    const char* pattern;
    double value;
    const char* text;
};

// The cases are formatted in their order: each one after the pattern of the one before.
void ExpectFormatted(std::initializer_list<FormatCase> cases) {
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), QString::fromUtf8(c.text)) << c.pattern << " " << c.value;
}

TEST(FormatFloat, PatternsOfTheAxesAndTables) {
    SeparatorScope dot('.');
    ExpectFormatted({
        {"0.###", 1.5, "1.5"},
        {"0.###", 2, "2"},
        {"0.###", 0.12345, "0.123"},
        {"###0.##", 0, "0"},
        {"###0.##", -3.14159, "-3.14"},
        {"###0.0#", 2, "2.0"},
        {"###0.0#", 2.456, "2.46"},
        {"0.000", -0.0004, "0.000"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.00E+00", 9.999, "1.00E+01"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#.##", 0.5, ".5"},
        {"0", 2.5, "3"},
        {"0.0;(0.0)", -1.25, "(1.3)"},
        {"0.0 \"V\"", 1.25, "1.3 V"},
        {"00", 7, "07"},
        // Rounded on the value's 15 significant digits, half away from zero.
        {"0.00", 1.005, "1.01"},
        {"0.00", 2.675, "2.68"},
        {"0.00", -0.125, "-0.13"},
        {"0.00", 0.005, "0.01"},
        {"0.00", 0.0049, "0.00"},
        {"0", 0.5, "1"},
        {"0", 0.4, "0"},
        {"0.0", 99.96, "100.0"},
        {"0.000", 123456789.0125, "123456789.013"},
        // Carries through every digit, places before the first significant digit, digits past the
        // fifteen kept, the sections of negative values and of zero (an empty one: the first's).
        {"0.000", 9.9996, "10.000"},
        {"0.00", 999.999, "1000.00"},
        {"0.0000", 0.000123456, "0.0001"},
        {"0.000000", 0.000123456, "0.000123"},
        {"0.00", 0.0004, "0.00"},
        {"0.##########", 1e-9, "0.000000001"},
        {"0.0", 1.2345678901234567e19, "12345678901234600000.0"},
        {"000.00000", 1.5, "001.50000"},
        {"0.0;;Z", -2.25, "-2.3"},
        {"0.0;-0.0;0", 0, "0"},
        {"0.00E+00", 9.9996e-7, "1.00E-06"},
        // Whole numbers (a counter's) up to 15 digits and past them.
        {"0", 60630, "60630"},
        {"0.00", 1, "1.00"},
        {"#,##0", 1234567, "1,234,567"},
        {"###0.##", -42, "-42"},
        {"0", 999999999999999, "999999999999999"},
        {"0", 1e15, "1000000000000000"},
        {"0", 1234567890123456789.0, "1234567890123460000"},
        {"0.0", 123456789012345, "123456789012345.0"},
        {"0.00E+00", 60630, "6.06E+04"},
    });
}

// The sections of the pattern last used are kept: a value of another sign, or another pattern in
// between, is still written by its own section.
TEST(FormatFloat, PatternsOneAfterAnother) {
    SeparatorScope dot('.');
    ExpectFormatted({
        {"0.0;(0.0);0.000", 1.25, "1.3"},  {"0.0;(0.0);0.000", -1.25, "(1.3)"},
        {"0.0;(0.0);0.000", 0, "0.000"},   {"0.00", -1.25, "-1.25"},
        {"0.0;(0.0);0.000", -2, "(2.0)"},  {"0.0;;", -2, "-2.0"},
        {"0.0;;", 0, "0.0"},               {"", 0.5, "0.5"},
        {"0.0;(0.0);0.000", 0, "0.000"},
    });
}

TEST(FormatFloat, UsesTheDecimalSeparator) {
    SeparatorScope comma(',');
    EXPECT_EQ(FormatFloat("0.###", 1.5), "1,5");
    EXPECT_EQ(FormatFloat("0.00E+00", 1500), "1,50E+03");
}

}  // namespace

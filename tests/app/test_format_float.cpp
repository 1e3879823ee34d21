#include <gtest/gtest.h>

#include <locale.h>

#include <cmath>
#include <random>
#include <string_view>
#include <vector>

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
        // Values far below the least normal number.
        {"0.00E+00", 5e-324, "4.94E-324"},
        {"0.00E+00", -2.5e-320, "-2.50E-320"},
    });
}

// The sections of the pattern last used are kept: a value of another sign, or another pattern in
// between, is still written by its own section.
TEST(FormatFloat, PatternsOneAfterAnother) {
    SeparatorScope dot('.');
    ExpectFormatted({
        {"0.0;(0.0);0.000", 1.25, "1.3"},
        {"0.0;(0.0);0.000", -1.25, "(1.3)"},
        {"0.0;(0.0);0.000", 0, "0.000"},
        {"0.00", -1.25, "-1.25"},
        {"0.0;(0.0);0.000", -2, "(2.0)"},
        {"0.0;;", -2, "-2.0"},
        {"0.0;;", 0, "0.0"},
        {"", 0.5, "0.5"},
        {"0.0;(0.0);0.000", 0, "0.000"},
    });
}

// The value of a fixed-point text is the number its text reads as, bit for bit and sign included: at
// half units of the last decimal and beside them, for values that round to zero, beyond the range
// whole units cover and at the largest double, whose 15 digits round up past it.
TEST(FormatFloat, FixedValueIsTheNumberOfItsText) {
    SeparatorScope dot('.');
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-8, 17);
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    auto check = [](double v, int frac) {
        const QString pattern = frac == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(frac, u'0');
        const double read = strtod_l(FormatFloat(pattern, v).toLatin1().constData(), nullptr, cLocale);
        const double value = FixedValue(v, frac);
        ASSERT_TRUE(value == read && std::signbit(value) == std::signbit(read))
            << v << " to " << frac << ": " << value << " against " << read;
    };
    std::vector<double> values{0,
                               -0.0,
                               0.00125,
                               -0.00125,
                               0.00004,
                               -0.00004,
                               1.00005,
                               2.675,
                               -2.675,
                               1e14 + 0.5,
                               123456789012345.67,
                               1e300,
                               -1e300,
                               5,
                               -5,
                               0.99995,
                               1.7976931348623157e308};
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const double half = (std::floor(v * 1e4) + 0.5) / 1e4;
        for (double w : {v, half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
            values.push_back(w);
            values.push_back(-w);
        }
    }
    for (double v : values)
        for (int frac : {0, 2, 4, 15}) check(v, frac);
}

TEST(FormatFloat, UsesTheDecimalSeparator) {
    SeparatorScope comma(',');
    EXPECT_EQ(FormatFloat("0.###", 1.5), "1,5");
    EXPECT_EQ(FormatFloat("0.00E+00", 1500), "1,50E+03");
}

// A value's digits come from whole units of its last decimal where it lies clear of a half unit, and
// from its decimal text otherwise: both give the same digits, at every count of decimals, for values of
// every size, at half units and a few steps of the last bit either side of them.
TEST(FormatFloat, DigitsFromUnitsAndFromTextAgree) {
    SeparatorScope dot('.');
    std::mt19937_64 random(96);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-20, 16);
    int checked = 0;
    auto check = [&](double v, int frac) {
        ++checked;
        ASSERT_EQ(FixedDigits(v, frac), FixedDigits(v, frac, true)) << v << " " << frac;
    };
    for (int frac = 0; frac <= 16; ++frac) {
        const double scale = std::pow(10.0, frac);
        for (int i = 0; i < 3000; ++i) {
            check(mantissa(random) * std::pow(10.0, exponent(random)), frac);
            // Half units of the last decimal and their neighbours, of 1 to 15 digits.
            const double units = std::floor(mantissa(random) * std::pow(10.0, i % 15));
            double half = (units + 0.5) / scale;
            check(half, frac);
            double below = half, above = half;
            for (int step = 0; step < 4; ++step) {
                below = std::nextafter(below, 0.0), above = std::nextafter(above, 1e300);
                check(below, frac);
                check(above, frac);
            }
            // The same within what the 15 significant digits round away.
            check(half * (1 + 4e-15), frac);
            check(half * (1 - 4e-15), frac);
            check(half * (1 + 6e-15), frac);
            check(half * (1 - 6e-15), frac);
        }
    }
    for (double v : {1.005, 2.675, 0.125, 0.005, 0.0049, 99.96, 9.9996, 999.999, 0.000123456, 1e-9, 0.5, 1.5,
                     2.5, 123456789.0125, 0.45, 0.55, 1e14 - 0.5, 99999999999999.95})
        for (int frac = 0; frac <= 10; ++frac) check(v, frac);
    EXPECT_GT(checked, 500000);
}

// The text kept for a number that changes a little at a time is FormatFloat's text at every value, and a
// stretch of values it covers gives that text at both ends: walks by small steps, across the ends of
// texts, back and forth, through zero, with patterns of sections, groups, a scientific one and the
// decimal separator changed on the way.
TEST(FormatFloat, KeptTextIsTheTextOfEveryValue) {
    std::mt19937_64 random(20);
    const char* patterns[] = {"0.000",          "0.0000",     "0",        "#,##0.00", "#.##",
                              "0.0;(0.0);zero", "0.00 \"V\"", "0.00E+00", "",         "000.0#"};
    for (const char* pattern : patterns)
        for (double step : {1e-6, 1e-5, 1e-4, 3e-3, 0.4}) {
            SeparatorScope dot('.');
            tFormattedNumber kept;
            std::normal_distribution<double> move(0, step);
            double v = 0.9996 - 200 * step * (step < 0.1);
            int covered = 0;
            for (int i = 0; i < 4000; ++i) {
                if (i == 2000) SetDecimalSeparator(',');
                v += move(random) + step / 4;  // a drift with its steps back
                if (i % 997 == 996) v = -v;
                const QString expected = FormatFloat(pattern, v);
                ASSERT_EQ(kept.Text(pattern, v), expected) << pattern << " " << v << " at " << i;
                const double lo = v - std::fabs(move(random)), hi = v + std::fabs(move(random));
                if (kept.Covers(pattern, lo, hi)) {
                    ++covered;
                    ASSERT_EQ(kept.Text(), FormatFloat(pattern, lo)) << pattern << " " << lo;
                    ASSERT_EQ(kept.Text(), FormatFloat(pattern, hi)) << pattern << " " << hi;
                }
            }
            // The fixed-point patterns answer most small steps from what they keep.
            if (std::string_view(pattern) == "0.0000" && step <= 1e-5) {
                EXPECT_GT(covered, 1000) << step;
            }
        }
}

// A pattern read once writes FormatFloat's texts, appended one after another to what a text holds:
// the patterns of the tables and axes, and ones of more places than whole units of the last decimal
// hold, for values at half units and either side of them, of every size and sign, zero, no number and
// the infinities, under either separator.
TEST(FormatFloat, AppendedTextsAreFormatFloatsTexts) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-12, 17);
    std::vector<double> values = {0,    -0.0, 1.005,  2.675, 0.125, 0.0049, 0.5,      99.995, 0.045,
                                  1e15, 1e20, 1e-300, 1e-7,  60630, NAN,    HUGE_VAL, 1e308,  123456789.0125};
    for (int i = 0; i < 1000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const double half = (std::floor(v * 1000) + 0.5) / 1000;
        for (double x : {v, half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), i * 0.001})
            values.insert(values.end(), {x, -x});
    }
    const char* patterns[] = {"",
                              "0",
                              "0.0",
                              "0.00",
                              "0.000",
                              "0.###",
                              "0.0###",
                              "###0.##",
                              "###0.0#",
                              "#.##",
                              "#,##0.00",
                              "#,##0",
                              "0.00E+00",
                              "0.0;(0.0);'ноль'",
                              "0.0 \"V\"",
                              "000.00000",
                              "0.##########",
                              "0.000000000000000",
                              "0.0000000000000000",
                              "000000000000000000000000000000000000.0"};
    for (const char separator : {',', '.'}) {
        SeparatorScope scope(QChar::fromLatin1(separator));
        for (const char* pattern : patterns) {
            const tFloatFormat format(QString::fromUtf8(pattern));
            QString text = QStringLiteral("x");
            for (double v : values) {
                const qsizetype from = text.size();
                format.AppendTo(text, v);
                ASSERT_EQ(text.mid(from).toStdString(),
                          FormatFloat(QString::fromUtf8(pattern), v).toStdString())
                    << pattern << " " << v << " '" << separator << "'";
            }
            EXPECT_TRUE(text.startsWith(u'x'));
        }
    }
}

}  // namespace

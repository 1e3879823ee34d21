#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Exceptions.h"
#include "NumberFormat.h"
#include "SeparatorScope.h"

TEST(NumberFormat, FormatLikePrintf) {
    SeparatorScope point{QChar(u'.')};
    EXPECT_EQ(Format("%0.2f", {0.125}), "0.13");
    EXPECT_EQ(Format("%0.0f", {999.7}), "1000");
    EXPECT_EQ(Format("%0.3f", {-0.0123}), "-0.012");
    EXPECT_EQ(Format("%0.1f", {-0.04}), "0.0");
    EXPECT_EQ(Format("%f", {2.0}), "2.00");
    EXPECT_EQ(Format("%0.2f|%0.2f|%0.2f", {1.005, 2.675, -0.125}), "1.01|2.68|-0.13");
    EXPECT_EQ(Format("%0.6f|%0.6f|%0.6f", {12345.678, 0.0000005, -0.0000004}),
              "12345.678000|0.000001|0.000000");
    EXPECT_EQ(Format("%0.2f|%0.2f|%0.2f|%0.2f", {1e20, std::numeric_limits<double>::infinity(),
                                                 -std::numeric_limits<double>::infinity(), std::nan("")}),
              "1E20|INF|-INF|NAN");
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
        SeparatorScope comma{QChar(u',')};
        EXPECT_EQ(Format("%8.2f", {3.14159}), "    3,14");
    }
    EXPECT_THROW(Format("%d", {}), EConvertError);
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%f", {QString("x")}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("50%", {}), EConvertError);
}

// A value rounded to 15 significant digits (an exact half away from zero), without trailing zeros;
// "E" and a plain exponent from 1E15 up and below 1E-4; the separator of the moment. Values on
// either side of the digit count and the exponents where the text changes its form.
TEST(NumberFormat, FloatToStrOf15SignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {4999.5, "4999.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {-99999999999999.9, "-99999999999999.9"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.4, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.0001, "0.0001"},
        {-0.00012345, "-0.00012345"},
        {0.00009999999999999999, "0.0001"},
        {0.00001, "1E-5"},
        {3e-5, "3E-5"},
        {2.5e-7, "2.5E-7"},
        {1e300, "1E300"},
        {100.0, "100"},
        {1e14, "100000000000000"},
        {12345678901.2345, "12345678901.2345"},
        {163377230100.8125, "163377230100.813"},
        {-0.0, "0"},
        {0.0, "0"},
    };
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        SeparatorScope scope{separator};
        for (const auto& c : cases) {
            QString expected = QString::fromLatin1(c.text);
            expected.replace(u'.', separator);
            EXPECT_EQ(FloatToStr(c.value), expected) << c.text;
        }
    }
}

// The text of any value is the one the general conversion gives: values of every digit count and
// magnitude, subnormal ones and exact halves at the 16th digit among them.
TEST(NumberFormat, FloatToStrAsTheGeneralConversion) {
    auto general = [](double v) {
        QString s = QString::number(v, 'g', 15);
        if (const qsizetype e = s.indexOf(u'e'); e >= 0) s = s.left(e) + u'E' + QString::number(s.mid(e + 1).toInt());
        return s.replace(u'.', DecimalSeparator());
    };
    std::mt19937_64 random(70);
    std::vector<double> values = {163377230100.8125, 4.9406564584124654e-324, 2.2250738585072014e-308,
                                  2.225073858507201e-308, 1.7976931348623157e308, 0.30000000000000004,
                                  123456789012345.5, -98765.4321, 1e-5, 9.9999999999999995e-08};
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
        // Values of a measurement: a few decimals, and sums of them.
        const double m = double(int64_t(random() % 2000001) - 1000000) / std::pow(10.0, double(random() % 9));
        values.push_back(m);
        values.push_back(m * 0.001 + 0.1);
    }
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        SeparatorScope scope{separator};
        int wrong = 0;
        for (const double v : values)
            if (FloatToStr(v) != general(v) && ++wrong <= 5)
                ADD_FAILURE() << FloatToStr(v).toStdString() << " against " << general(v).toStdString();
        EXPECT_EQ(wrong, 0);
    }
}

// The number of a value's text made without the text is, to the bit, the one its text reads as:
// values of every digit count and magnitude (subnormal ones and those whose text lies past the
// largest double among them), measured decimals and sums of them; no number where there is no text.
TEST(NumberFormat, FloatTextNumberAsItsTextReads) {
    std::mt19937_64 random(71);
    std::vector<double> values = {0.0, -0.0, 4.9406564584124654e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308, -1.7976931348623157e308, 0.30000000000000004,
                                  123456789012345.5, 1e22, 1.2345678901234567e23, 9.9999999999999995e-08,
                                  std::sin(0.37) * 5, std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        const double m = double(int64_t(random() % 2000001) - 1000000) / std::pow(10.0, double(random() % 9));
        values.push_back(m);
        values.push_back(m * 0.001 + 0.1);
        values.push_back(std::sin(double(i) * 0.01) * 5 * 2 + i * 0.001);
    }
    int wrong = 0;
    for (const double v : values) {
        char text[40];
        bool readsBack = false;
        double expected = 0, number = 0;
        bool has = FloatToStrPoint(v, text, &readsBack);
        if (has && readsBack) {
            expected = v;
        } else if (has) {
            const char* end = text + std::strlen(text);
            const auto read = std::from_chars(text, end, expected);
            has = read.ec == std::errc() && read.ptr == end;
        }
        const bool got = FloatToStrPointNumber(v, number);
        if ((got != has || (has && std::memcmp(&number, &expected, sizeof number) != 0)) && ++wrong <= 5)
            ADD_FAILURE() << (has ? text : "no text") << ": " << (got ? number : 0.0) << " against " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

// A decimal is read to the double nearest it, bit for bit what from_chars gives, whether its digits
// make a number below 2^53 over a power of ten up to 10^22 (read without from_chars) or not: signs,
// leading zeros, a separator first or last, 1 to 25 digits, either separator.
TEST(NumberFormat, DecimalsReadAsFromChars) {
    std::mt19937_64 rng(11);
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        SeparatorScope scope{separator};
        for (int round = 0; round < 100000; ++round) {
            const int digits = 1 + int(rng() % 25);
            std::string number;
            for (int d = 0; d < digits; ++d) number += char('0' + rng() % 10);
            if (rng() % 3 == 0) number.insert(0, std::string(rng() % 3, '0'));
            const size_t point = rng() % (number.size() + 2);
            if (point <= number.size()) number.insert(point, 1, '.');
            const int sign = int(rng() % 3);
            const std::string reference = (sign == 1 ? "-" : "") + number;
            std::string written = (sign == 1 ? "-" : sign == 2 ? "+" : "") + number;
            std::replace(written.begin(), written.end(), '.', char(separator.unicode()));
            double expected = 0, read = 0;
            const auto [end, ec] =
                std::from_chars(reference.data(), reference.data() + reference.size(), expected);
            ASSERT_TRUE(ec == std::errc() && end == reference.data() + reference.size()) << reference;
            ASSERT_TRUE(TryStrToFloat(QString::fromStdString(written), &read)) << written;
            ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
                << written << " " << read << " " << expected;
        }
    }
    SeparatorScope point{QChar(u'.')};
    double v = 0;
    for (const char* refused :
         {"", " ", ".", "-", "+", "-.", "1.2.3", "1,5", "12a", "--1", "+-1", "1e", "0x10"})
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(refused), &v)) << refused;
}

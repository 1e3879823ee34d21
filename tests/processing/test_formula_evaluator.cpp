/*
 * Pins the results and error codes of the formula evaluator, the parsing of its variable lists and
 * the road that gives a formatted number without its text. The formula tables go through
 * ExpectCase, which puts a row through CheckFormula and both forms of EvaluateFormula and wants
 * them to agree. Evaluation writes into the text it is given, so each call gets a writable copy of
 * its own. The last test compares FormatFloat followed by FormulaVariableValue with
 * FormattedValue, and holds the decimal separator fixed while it does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "NumberFormat.h"
#include "SeparatorScope.h"

namespace {

// The arc tangent of 1 is a quarter of pi; standard C++ promises no M_PI macro to use instead.
const double kPi = 4.0 * std::atan(1.0);
const double kError = std::numeric_limits<double>::quiet_NaN();  // marks an expected error code

// One table row. The pointers are borrowed: literals live as long as the program, but a row built
// from c_str() needs its std::string alive until the loop over the table has ended.
struct Case {
    const char* formula;
    const char* variables;
    int error;
    // Compared only when error is 0. NaN equals nothing, so a row that pairs kError with error 0
    // by mistake fails instead of passing.
    double value;
};

// Runs one row down three roads: the check alone, the evaluation over the raw variable text, and
// the evaluation over a list parsed beforehand. A new row in a table is thereby tested on all of
// them.
void ExpectCase(const Case& c) {
    // Two copies, because both calls upper-case the text in place: a literal may not be written
    // to, and the second call should see the formula as the row spells it.
    std::string checked = c.formula, evaluated = c.formula;
    EXPECT_EQ(CheckFormula(checked.data(), c.variables), c.error)
        << '"' << c.formula << "\" with " << c.variables;
    // This form has no place for an error code and gives 0.0 on failure, the same as a valid 0
    // such as that of [-0.5]. Only CheckFormula or the form below can tell the two apart.
    const double v = EvaluateFormula(evaluated.data(), c.variables);
    if (c.error != 0)
        EXPECT_EQ(v, 0.0) << c.formula;
    else
        EXPECT_DOUBLE_EQ(v, c.value) << c.formula;
    // Over the list parsed beforehand: the same error, and the same value.
    std::string once = c.formula;
    // The start differs from 0, so a call that succeeds without writing the value cannot pass for
    // a result of 0.
    double value = -1;
    // The parsed list is a temporary that lives to the end of the full expression, so the pointer
    // from get() serves this call and must not be kept.
    EXPECT_EQ(EvaluateFormula(once.data(), ParseFormulaVariables(c.variables).get(), value), c.error)
        << c.formula;
    if (c.error == 0) {
        EXPECT_DOUBLE_EQ(value, c.value) << c.formula;
    }
}

}  // namespace

// The rows fix the grammar. Equal operators group from the left: 8/2/2 is (8/2)/2 = 2. Reading
// stops after a complete sum, so "2 3" gives 2 and "1)" gives 1. Comparisons chain with < and <=
// but not with >. Both branches of IF are evaluated, so IF(:X=0, 0, 1/:X) still fails with a
// division by zero when X is 0.
TEST(FormulaEvaluator, PinnedFormulasAndResults) {
    // Rows that need working out: the four IFs in a sum give 10 + 1 + 2 + 100 = 113. DIV(7.9,2.9)
    // cuts its operands first, 7/2 = 3, where dividing first would give 2.72 and so 2. LOG takes
    // the number, then the base. LOG10(100) is read as LOG with one argument, hence the comma
    // error.
    const Case cases[] = {
        {"2*(3+4)", "", 0, 14},
        {"8/2/2", "", 0, 2},
        {"2-3-4", "", 0, -5},
        {"2*-3", "", 0, -6},
        {"--2", "", 0, 2},
        {"2 3", "", 0, 2},
        {"1)", "", 0, 1},
        {"", "", FORMULA_ERR_CHAR, kError},
        {"+2", "", FORMULA_ERR_CHAR, kError},
        {".5", "", FORMULA_ERR_CHAR, kError},
        {"(1+2", "", FORMULA_ERR_PAREN, kError},
        {"[1.5", "", FORMULA_ERR_BRACKET, kError},
        {"1/(2-2)", "", FORMULA_ERR_DIV_ZERO, kError},
        {"IF(:X=0, 0, 1/:X)", "X=0", FORMULA_ERR_DIV_ZERO, kError},
        {"IF(1<2<3, 10, 20)", "", 0, 10},
        {"IF(2<2<=3, 10, 20)", "", 0, 20},
        {"IF(1<2<=2, 10, 20)", "", 0, 10},
        {"IF(1<=1<2, 10, 20)", "", 0, 10},
        {"IF(1<1<2, 10, 20)", "", 0, 20},
        {"IF(3>2>1, 10, 20)", "", FORMULA_ERR_COMMA, kError},
        {"IF(1<>2, 10, 20)+IF(2>=2, 1, 2)+IF(2>3, 1, 2)+IF(2=2, 100, 200)", "", 0, 113},
        {"IF(1, 2, 3)", "", FORMULA_ERR_BAD_COMPARE, kError},
        {"IF(1", "", FORMULA_ERR_NO_COMPARE, kError},
        {"IF(1<2, 3)", "", FORMULA_ERR_COMMA, kError},
        {":A+:B", "A=1;B=2", 0, 3},
        {":A+:B", "a=1;b=2", 0, 3},
        {":A+:B", "A=1;B=", FORMULA_ERR_VARIABLE, kError},
        {": A", "A=1", FORMULA_ERR_VARIABLE, kError},
        {":A_1*2", "A_1=1.5e1", 0, 30},
        {":A", "A=;A=5", 0, 5},   // entries without a value are passed over
        {":A", "A=1;A=2", 0, 1},  // the first one with a value wins
        {"PI", "", 0, kPi},
        {"pie", "", 0, kPi},
        {"PI()", "", FORMULA_ERR_CHAR, kError},
        {"X", "", FORMULA_ERR_FUNCTION, kError},
        {"FOO(1)", "", FORMULA_ERR_FUNCTION, kError},
        {"FOO(1/0)", "", FORMULA_ERR_DIV_ZERO, kError},  // the argument is evaluated first
        {"SIN(1,2)", "", FORMULA_ERR_ARGS_PAREN, kError},
        {"SIN(0", "", FORMULA_ERR_ARGS_PAREN, kError},
        {"POWER(2)", "", FORMULA_ERR_COMMA, kError},
        {"POWER(2,3,4)", "", FORMULA_ERR_ARGS_PAREN, kError},
        {"LOG(8,2)", "", 0, 3},
        {"LOG(8,1)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"LOG(-8,2)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"LOG(8,0)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"LOG10(100)", "", FORMULA_ERR_COMMA, kError},
        {"LG(100)", "", 0, 2},
        {"LN(0)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"LG(-1)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"CTG(0)", "", FORMULA_ERR_COT_ZERO, kError},
        {"POWER(0,2)", "", 0, 1},
        {"POWER(2,10)", "", 0, std::exp(10 * std::log(2.0))},
        {"MOD(0,5)", "", 0, 1},
        {"DIV(0,5)", "", 0, 1},
        {"MOD(7,2)", "", 0, 1},
        {"MOD(-7,2)", "", 0, -1},
        {"DIV(7,2)", "", 0, 3},
        {"DIV(-7,2)", "", 0, -3},
        {"DIV(7.9,2.9)", "", 0, 3},
        {"ROUND(2.49)", "", 0, 3},
        {"ROUND(2.48)", "", 0, 2},
        {"ROUND(-2.5)", "", 0, -3},
        {"[2.7]", "", 0, 2},
        {"[-2.7]", "", 0, -3},
        {"[-2]", "", 0, -3},
        {"[-0.5]", "", 0, 0},
        {"AVG(1,2,3,4)", "", 0, 2.5},
        {"MIN(3)", "", 0, 3},
        {"MAX(1, 7, 3)+MIN(4,-2)+SUM(1,2,3)", "", 0, 11},
        {"SINH(0)+SIN2(0)", "", 0, 0},  // letters after a keyword are ignored
        {"SQRT(16)+SQR(3)+ABS(-2)+SGN(-5)+SGN(0)", "", 0, 14},
        {"COS(0)+TG(0)+EXP(0)+LN(1)", "", 0, 2},
        {"ARCCOS(1)+ARCSIN(0)+ARCTG(0)+SH(0)+CH(0)+TH(0)", "", 0, 1},
        {"CTG(1)", "", 0, 1 / std::tan(1.0)},
        {"1.5E2+2E-1+3.", "", 0, 153.2},
        {"2E", "", 0, 2},  // an exponent needs digits; the rest is not examined
        {"( 1 +\t2 )\n*\n3", "", 0, 9},
        {"1+2 \t\n", "", 0, 3},
        {"1+2\r", "", 0, 3},  // CR is no whitespace, but it follows a complete sum
        {"\r1", "", FORMULA_ERR_CHAR, kError},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// Results the calculation leaves open, decided here: no integer result means error 101, names that do
// not fit are refused, and nesting is bounded.
TEST(FormulaEvaluator, DecidedCases) {
    // Nothing follows the parentheses, so the expected code also shows that the depth is noticed
    // before the lack of a number or of a closing parenthesis.
    const std::string deep(FORMULA_MAX_NESTING + 5, '(');
    // The long formulas are laid out in place: GCC 12 at -O2 takes a long string's temporary joined to
    // another text for a short one and warns falsely (-Warray-bounds).
    std::string deepMinus(FORMULA_MAX_NESTING + 6, '-');
    // Leaves FORMULA_MAX_NESTING + 5 signs before a 1. Repeated signs are valid, as --2 shows, so
    // only the depth can refuse this text: a sign counts as a level just as a parenthesis does.
    deepMinus.back() = '1';
    // Becomes 50 opening parentheses, the digit at index 50 and 50 closing ones. It must evaluate
    // to 1, so FORMULA_MAX_NESTING cannot be lowered beneath what 50 levels need.
    std::string fine(101, ')');
    std::fill_n(fine.begin(), 50, '(');
    fine[50] = '1';
    // The two sides of the limit: 31 letters are accepted, 32 are not. A reference of 31 letters
    // must not match a list name of 32 either, so a long name is not cut down to fit.
    const std::string name31(31, 'N'), name32(32, 'N');
    const std::string var31 = name31 + "=4", var32 = name32 + "=4";
    const std::string ref31 = ":" + name31, ref32 = ":" + name32;
    // Whole-number operations work in the signed 32-bit range. -2147483648 divided by -1 would be
    // 2147483648, one too many, so DIV fails while MOD gives its remainder 0. The results of [ ]
    // and ROUND may step one past the range, as -2147483649 and 2147483648 do.
    const Case cases[] = {
        {"MOD(5,0.5)", "", FORMULA_ERR_DIV_ZERO, kError},
        {"DIV(5,0)", "", FORMULA_ERR_DIV_ZERO, kError},
        {"DIV(-2147483648,-1)", "", FORMULA_ERR_DIV_ZERO, kError},
        {"MOD(-2147483648,-1)", "", 0, 0},
        {"DIV(-2147483648,1)", "", 0, -2147483648.0},
        {"DIV(2147483648,1)", "", FORMULA_ERR_DIV_ZERO, kError},
        {"MOD(1,2147483648)", "", FORMULA_ERR_DIV_ZERO, kError},
        {"[2147483647.5]", "", 0, 2147483647},
        {"[-2147483648]", "", 0, -2147483649.0},
        {"[2147483648]", "", FORMULA_ERR_DIV_ZERO, kError},
        {"[1E300]", "", FORMULA_ERR_DIV_ZERO, kError},
        {"ROUND(-1E10)", "", FORMULA_ERR_DIV_ZERO, kError},
        {"ROUND(2147483647.6)", "", 0, 2147483648.0},
        {"[SQRT(-1)]", "", FORMULA_ERR_LOG_DOMAIN, kError},  // the root fails before the integer part
        {ref31.c_str(), var31.c_str(), 0, 4},
        {ref32.c_str(), var32.c_str(), FORMULA_ERR_VARIABLE, kError},
        {ref31.c_str(), var32.c_str(), FORMULA_ERR_VARIABLE, kError},
        {deep.c_str(), "", FORMULA_ERR_NESTING, kError},
        {deepMinus.c_str(), "", FORMULA_ERR_NESTING, kError},
        {fine.c_str(), "", 0, 1},
        {":A", "=5;A=1", 0, 1},  // an entry without a name hides nothing
    };
    for (const Case& c : cases) ExpectCase(c);
}

// One error code covers arguments outside a function's domain and results that are not finite.
// EXP(1000) exceeds the largest double, about 1.8E308, and fails; EXP(-1000) underflows to 0 and
// is accepted. ARCSIN(-1)+ARCCOS(-1) is -pi/2 + pi = pi/2.
TEST(FormulaEvaluator, ArgumentsOutsideTheDomainAreErrors) {
    const Case cases[] = {
        {"LN(-1)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"SQRT(0-1)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"SQRT(:X)", "X=-0.001", FORMULA_ERR_LOG_DOMAIN, kError},
        {"SQRT(0)", "", 0, 0},
        {"ARCSIN(2)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"ARCSIN(-1.0001)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"ARCCOS(-2)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"ARCSIN(-1)+ARCCOS(-1)", "", 0, kPi / 2},
        {"EXP(1000)-EXP(1000)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"EXP(1000)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"EXP(-1000)", "", 0, 0},
        {"SH(1000)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"CH(-1000)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"POWER(-2,0.5)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"POWER(10,400)", "", FORMULA_ERR_LOG_DOMAIN, kError},
        {"POWER(4,0.5)", "", 0, 2},
        {"SIN(1E308*10)", "", FORMULA_ERR_LOG_DOMAIN, kError},  // an overflowed argument is no number
        {"IF(1<2,SQRT(-4),1)", "", FORMULA_ERR_LOG_DOMAIN, kError},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// Both calls rewrite the caller's buffer at its own length, turning Latin small letters into
// capitals. Callers must pass writable text and keep a copy if they need the first spelling.
TEST(FormulaEvaluator, UpperCasesTheCallersText) {
    char text[] = "sin(0) + :x\xe0";  // a Cyrillic letter (Windows-1251) stays as it is
    EXPECT_EQ(CheckFormula(text, "x=1"), 0);
    EXPECT_STREQ(text, "SIN(0) + :X\xe0");
    char again[] = "abs(-2)";
    EXPECT_DOUBLE_EQ(EvaluateFormula(again, ""), 2);
    EXPECT_STREQ(again, "ABS(-2)");
}

// The parser returns an array closed by an entry of Length 0, with names in capitals. An entry
// without a readable number stays in the list with HasValue false and Value 0; one without a valid
// name is dropped.
TEST(FormulaEvaluator, ParsesTheVariableList) {
    struct Entry {
        const char* name;
        double value;
        bool hasValue;
    };
    struct ListCase {
        const char* text;
        std::vector<Entry> entries;
    } cases[] = {
        {"", {}},
        {"a=1;Bb_2 = -2.5e1 ;c=;d", {{"A", 1, true}, {"BB_2", -25, true}, {"C", 0, false}, {"D", 0, false}}},
        {" x y = 3;", {{"X", 3, true}}},  // characters up to '=' are skipped
        {"A=+.5;C= 7;B=x", {{"A", 0.5, true}, {"C", 7, true}, {"B", 0, false}}},
        {"A=1x;B=2", {{"A", 1, true}, {"B", 2, true}}},
        // Texts that are no number leave only their own entry without a value.
        {"SOURCE_A=abc;SOURCE_B=def;C=nan;D=3;E=2 B;F=4",
         {{"SOURCE_A", 0, false},
          {"SOURCE_B", 0, false},
          {"C", 0, false},
          {"D", 3, true},
          {"E", 2, true},
          {"F", 4, true}}},
        {"A=1;;B=2", {{"A", 1, true}, {"B", 2, true}}},
        {"\xe0=1;B=2", {{"B", 2, true}}},
    };
    for (const ListCase& c : cases) {
        auto list = ParseFormulaVariables(c.text);
        size_t i = 0;
        for (; list[i].Length != 0; ++i) {
            // Stops the test before an entry too many would index past the end of the expected
            // vector.
            ASSERT_LT(i, c.entries.size()) << c.text;
            EXPECT_STREQ(list[i].Name, c.entries[i].name) << c.text;
            EXPECT_EQ(list[i].Length, int(std::strlen(c.entries[i].name)));
            EXPECT_EQ(list[i].HasValue, c.entries[i].hasValue) << c.text << " " << i;
            EXPECT_DOUBLE_EQ(list[i].Value, c.entries[i].value) << c.text << " " << i;
        }
        // The loop left i at the closing entry, so this catches a list that ends too early, and
        // the next line reads that closing entry.
        EXPECT_EQ(i, c.entries.size()) << c.text;
        EXPECT_FALSE(list[i].HasValue);
    }
    // A null text counts as an empty list and still yields the closing entry.
    auto none = ParseFormulaVariables(nullptr);
    EXPECT_EQ(none[0].Length, 0);
}

// A value written with a plain fixed-point display format reads, as a variable of the list, as the
// number FormattedValue gives without the text: bit for bit and sign included, at half units of the
// last decimal and beside them, for values that round to zero and far beyond the whole units of a
// double. Formats whose text holds more than the number, and a decimal comma, are left to the text.
TEST(FormulaEvaluator, PlainFormatsReadAsTheirFormattedValue) {
    // Both roads need the point: FormattedValue gives no number under a decimal comma, as the
    // block near the end checks.
    const SeparatorScope dot(u'.');
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-9, 18);
    std::vector<double> values{0,      -0.0,
                               0.005,  -0.005,
                               1.005,  2.675,
                               99.995, 0.4,
                               -0.4,   0.5,
                               1e-300, 1e300,
                               -1e300, 123456789012345.5,
                               1e15,   1.7976931348623157e308};
    for (int i = 0; i < 4000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        // Lands on half a unit of the third decimal: 2.71828 gives floor(2718.28) = 2718, then
        // 2718.5 / 1000 = 2.7185. The doubles just beneath and above it are tried too, since there
        // a rounding error would show first.
        const double half = (std::floor(v * 1e3) + 0.5) / 1e3;
        for (const double w : {v, half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)})
            values.insert(values.end(), {w, -w});
    }
    for (const char* pattern :
         {"0", "0.00", "0.000", "0.0000", "#.##", "###0.0#", "000.0###", "0.###############"}) {
        for (const double v : values) {
            const QByteArray text = FormatFloat(QString::fromLatin1(pattern), v).toLatin1();
            // Different starts, so two calls that both left their output unwritten could not
            // agree.
            double read = -1, number = -2;
            ASSERT_TRUE(FormulaVariableValue(text.constData(), read)) << pattern << " " << text.constData();
            ASSERT_TRUE(FormattedValue(QString::fromLatin1(pattern), v, number)) << pattern << " " << v;
            // The sign is compared apart because 0 == -0.0 holds in floating point.
            ASSERT_TRUE(number == read && std::signbit(number) == std::signbit(read))
                << pattern << ": " << text.constData() << " reads as " << read << ", not " << number;
        }
    }
    // A refused call must leave its output alone; the 7 is checked once more after all the
    // refusals.
    double number = 7;
    for (const char* pattern : {"", "#,##0.00", "0.00E+00", "0.0;(0.0)", "0.0;;0.000", "0.0 V", "'t='0.0"})
        EXPECT_FALSE(FormattedValue(QString::fromLatin1(pattern), 1.25, number)) << pattern;
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(FormattedValue(QStringLiteral("0.00"), v, number)) << v;
    {
        const SeparatorScope comma(u',');
        EXPECT_FALSE(FormattedValue(QStringLiteral("0.00"), 1.25, number));
    }
    EXPECT_EQ(number, 7);
}

/*
 * Turns a formula text into a number in one pass, evaluating while it reads and building no tree.
 * Run upper-cases the text and enters FormulaSum, which calls FormulaProduct, which calls
 * FormulaFactor; brackets and function arguments lead from there back to FormulaSum. The levels
 * share one cursor, left on the first character a level does not use, and one error code, which
 * makes the callers return as soon as it is set. Variable references are looked up in a list that
 * ParseFormulaVariables has built beforehand and that evaluation does not change.
 */
#include "FormulaEvaluator.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

inline void SkipSpace(const char*& p) {
    while (IsSpace(*p)) ++p;
}

// Converts a span already known to be a decimal number ("12", "1.5E-3", "2.") to a double without
// regard to the process locale. Values beyond the double range become infinite or 0, as strtod gives.
double DecimalValue(const char* first, const char* last) {
    double v = 0;
    // from_chars ignores the locale and needs no terminator, but it stores nothing when the value
    // is out of range. A span such as "1E999" therefore goes on to the conversion below, which
    // gives infinity.
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec == std::errc() && end == last) return v;
    // Created on first use and kept for the life of the process. Under a locale with a decimal
    // comma, plain strtod would stop at the point of "1.5" and give 1.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    std::string copy(first, last);
    return cLocale ? strtod_l(copy.c_str(), nullptr, cLocale) : std::strtod(copy.c_str(), nullptr);
}

// digits [ '.' digits ] [ 'E' [sign] digits ]: the end of the longest such prefix; p when none.
const char* ScanDecimal(const char* p, bool lowerExponent) {
    const char* q = p;
    int digits = 0;
    while (IsDigit(*q)) ++q, ++digits;
    if (*q == '.') {
        ++q;
        while (IsDigit(*q)) ++q, ++digits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    // FormulaFactor comes here only at a digit, so ".5" can be read in a variable's value but not
    // in a formula.
    if (digits == 0) return p;
    if (*q == 'E' || (lowerExponent && *q == 'e')) {
        // The exponent counts only when a digit follows; otherwise q stays before the letter.
        // "2E-3" is taken whole, while "2E-" ends after the 2.
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (IsDigit(*e)) {
            while (IsDigit(*e)) ++e;
            q = e;
        }
    }
    return q;
}

// The integer part of x truncated toward zero, when it fits a 32-bit signed integer.
bool TruncToInt32(double x, std::int64_t* t) {
    // Tested before the cast, which is undefined for a value that does not fit. The bounds are
    // exclusive because the fraction is dropped: 2147483647.9 still gives 2147483647. Written as a
    // negation, the test also refuses NaN.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return false;
    *t = static_cast<std::int32_t>(x);
    return true;
}

bool BeginsWith(const char* name, int length, const char* keyword) {
    // The name is a stretch of the formula without a terminator, so its length is checked before
    // memcmp reads it. Only the beginning has to match: "ROUNDED" passes for "ROUND".
    int k = int(std::strlen(keyword));
    return length >= k && std::memcmp(name, keyword, size_t(k)) == 0;
}

enum Compare { kLess, kLessEqual, kNotEqual, kEqual, kGreaterEqual, kGreater };

// With a NaN on either side only kNotEqual holds.
bool Holds(double a, Compare op, double b) {
    switch (op) {
        case kLess:
            return a < b;
        case kLessEqual:
            return a <= b;
        case kNotEqual:
            return a != b;
        case kEqual:
            return a == b;
        case kGreaterEqual:
            return a >= b;
        case kGreater:
            return a > b;
    }
    return false;
}

double Run(char* expression, const tFormulaVariable* list, int& error) {
    error = 0;
    if (!expression) {
        error = FORMULA_ERR_CHAR;
        return 0.0;
    }
    // The levels below recognise capitals only, and the list stores its names in capitals, so this
    // has to come before any reading.
    for (char* c = expression; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    const char* cursor = expression;
    double value = FormulaSum(cursor, list, error, 0);
    return error ? 0.0 : value;
}

double Run(char* expression, const char* variables, int& error) {
    const std::unique_ptr<tFormulaVariable[]> list = ParseFormulaVariables(variables);
    return Run(expression, list.get(), error);
}

// The number at the start of an entry's value, as the C library's decimal conversion reads it:
// blanks, a sign, a decimal number. Sets the entry's value when there is one; gives where the number
// ends, p when there is none.
const char* ReadVariableValue(const char* p, tFormulaVariable& entry) {
    const char* q = p;
    while (*q == ' ' || (*q >= '\t' && *q <= '\r')) ++q;
    // The sign is taken off here because ScanDecimal accepts none. A sign without a number after
    // it, as in "-", gives back p and leaves the entry without a value.
    bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    const char* end = ScanDecimal(q, true);
    if (end == q) return p;
    double v = DecimalValue(q, end);
    entry.Value = negative ? -v : v;
    entry.HasValue = true;
    return end;
}

}  // namespace

bool FormulaVariableValue(const char* text, double& value) {
    tFormulaVariable entry{};
    // An empty value ends at its separator, as in ParseFormulaVariables. When the answer is false,
    // the caller's value stays as it was.
    if (!text || *text == ';') return false;
    ReadVariableValue(text, entry);
    if (entry.HasValue) value = entry.Value;
    return entry.HasValue;
}

std::unique_ptr<tFormulaVariable[]> ParseFormulaVariables(const char* text) {
    if (!text) text = "";
    // One slot for the end entry, one for a non-empty text and one more per separator: "A=1;B=2"
    // gets 3. An empty text gets the end entry alone.
    size_t room = 1 + (*text ? 1 : 0);
    for (const char* c = text; *c; ++c)
        if (*c == ';') ++room;
    std::unique_ptr<tFormulaVariable[]> list(new tFormulaVariable[room]);
    size_t used = 0;
    const char* p = text;
    while (*p && used + 1 < room) {
        SkipSpace(p);
        tFormulaVariable entry{};
        int length = 0;
        while ((*p >= 'a' && *p <= 'z') || IsUpper(*p) || IsDigit(*p) || *p == '_') {
            char c = (*p >= 'a' && *p <= 'z') ? char(*p - 'a' + 'A') : *p;
            // Characters past the 31st are dropped but still counted, so that the length check
            // further down can recognise a name that was cut.
            if (length < int(sizeof entry.Name) - 1) entry.Name[length] = c;
            ++length;
            ++p;
        }
        // Anything between the name and '=' is passed over: "A (mm)=5" defines A as 5.
        SkipSpace(p);
        while (*p && *p != '=' && *p != ';') ++p;
        if (*p == '=') ++p;
        if (*p != ';') p = ReadVariableValue(p, entry);
        // Whatever follows the number up to the separator, or a text that is no number, belongs to
        // this entry alone: it leaves the entry without a value and never starts another entry.
        while (*p && *p != ';') ++p;
        if (*p == ';') ++p;
        if (length == 0) continue;  // nothing can refer to it
        if (length >= int(sizeof entry.Name)) {
            // Too long for the name field: kept without a value, so no reference can match it.
            length = int(sizeof entry.Name) - 1;
            entry.Value = 0;
            entry.HasValue = false;
        }
        entry.Name[length] = '\0';
        entry.Length = length;
        list[used++] = entry;
    }
    // The array was allocated uninitialised, so slots after this one hold no usable data. Every
    // walk over the list must stop at this entry's Length of 0.
    list[used] = tFormulaVariable{};
    return list;
}

double EvaluateFormula(char* expression, const char* variables) {
    int error = 0;
    return Run(expression, variables, error);
}

// Checking is a full evaluation, so the answer holds only for the values given: "1/:A" passes with
// A=2 and gives FORMULA_ERR_DIV_ZERO with A=0.
int CheckFormula(char* expression, const char* variables) {
    int error = 0;
    Run(expression, variables, error);
    return error;
}

int EvaluateFormula(char* expression, const tFormulaVariable* variables, double& value) {
    int error = 0;
    // Written on failure too, as 0.0, so a default the caller put into value does not survive an
    // error.
    value = Run(expression, variables, error);
    return error;
}

// Works from left to right: "10-4-3" is 6-3 = 3. Any character other than '+' or '-' ends the sum
// without an error and is left for the caller, which may expect a bracket, a comma or a comparison
// there.
double FormulaSum(const char*& cursor, const tFormulaVariable* variables, int& error, int depth) {
    double value = FormulaProduct(cursor, variables, error, depth);
    if (error) return 0.0;
    for (;;) {
        SkipSpace(cursor);
        char op = *cursor;
        if (op != '+' && op != '-') return value;
        ++cursor;
        double right = FormulaProduct(cursor, variables, error, depth);
        if (error) return 0.0;
        value = op == '+' ? value + right : value - right;
    }
}

// Binds tighter than FormulaSum because it completes a whole product before returning to it. Equal
// rank runs from left to right: "12/2*3" is 6*3 = 18.
double FormulaProduct(const char*& cursor, const tFormulaVariable* variables, int& error, int depth) {
    double value = FormulaFactor(cursor, variables, error, depth);
    if (error) return 0.0;
    for (;;) {
        SkipSpace(cursor);
        char op = *cursor;
        if (op != '*' && op != '/') return value;
        ++cursor;
        double right = FormulaFactor(cursor, variables, error, depth);
        if (error) return 0.0;
        if (op == '*') {
            value *= right;
        } else {
            if (right == 0) {
                error = FORMULA_ERR_DIV_ZERO;
                return 0.0;
            }
            value /= right;
        }
    }
}

// Every recursion passes through here, so this one depth check bounds the stack. Each bracket,
// function or minus sign adds one level: a digit after 199 minus signs is read at depth 199, and
// one more sign gives FORMULA_ERR_NESTING.
double FormulaFactor(const char*& cursor, const tFormulaVariable* variables, int& error, int depth) {
    if (depth >= FORMULA_MAX_NESTING) {
        error = FORMULA_ERR_NESTING;
        return 0.0;
    }
    SkipSpace(cursor);
    const char c = *cursor;
    if (c == '(' || c == '[') {
        ++cursor;
        double value = FormulaSum(cursor, variables, error, depth + 1);
        if (error) return 0.0;
        SkipSpace(cursor);
        if (*cursor != (c == '(' ? ')' : ']')) {
            error = c == '(' ? FORMULA_ERR_PAREN : FORMULA_ERR_BRACKET;
            return 0.0;
        }
        ++cursor;
        if (c == '(') return value;
        // [x] subtracts one from every negative integer part, whole numbers included: [-2] = -3.
        std::int64_t t = 0;
        if (!TruncToInt32(value, &t)) {
            error = FORMULA_ERR_DIV_ZERO;
            return 0.0;
        }
        // The 64-bit t leaves room for the subtraction at the smallest 32-bit integer. [2.7] is 2,
        // [-2.5] is -3, and [-0.5] is 0 because its integer part is not negative.
        return double(t < 0 ? t - 1 : t);
    }
    // The sign applies to the next factor alone and may follow another operator: "2--3" is 5.
    // There is no matching case for '+', so "2++3" gives FORMULA_ERR_CHAR.
    if (c == '-') {
        ++cursor;
        double value = FormulaFactor(cursor, variables, error, depth + 1);
        return error ? 0.0 : -value;
    }
    if (IsDigit(c)) {
        const char* end = ScanDecimal(cursor, false);
        double value = DecimalValue(cursor, end);
        cursor = end;
        return value;
    }
    if (c == ':') {
        ++cursor;
        return FormulaVariable(cursor, variables, error);
    }
    if (IsUpper(c)) return FormulaFunction(cursor, variables, error, depth + 1);
    error = FORMULA_ERR_CHAR;
    return 0.0;
}

double FormulaVariable(const char*& cursor, const tFormulaVariable* variables, int& error) {
    // No blanks are skipped after the colon, so ": A" has an empty name and fails as an unknown
    // variable.
    const char* name = cursor;
    while (IsUpper(*cursor) || IsDigit(*cursor) || *cursor == '_') ++cursor;
    const int length = int(cursor - name);
    if (const tFormulaVariable* v = FindFormulaVariable(variables, name, length)) return v->Value;
    error = FORMULA_ERR_VARIABLE;
    return 0.0;
}

const tFormulaVariable* FindFormulaVariable(const tFormulaVariable* variables, const char* name, int length) {
    if (!variables || length <= 0) return nullptr;
    // Entries without a value are passed over rather than ending the search: with "A=x;A=3;A=4"
    // the reference :A reads 3.
    for (const tFormulaVariable* v = variables; v->Length != 0; ++v)
        if (v->HasValue && v->Length == length && std::memcmp(v->Name, name, size_t(length)) == 0) return v;
    return nullptr;
}

int FormulaCompare(const char*& cursor, const tFormulaVariable* variables, int& error, int depth) {
    double a = FormulaSum(cursor, variables, error, depth);
    if (error) return 0;
    SkipSpace(cursor);
    if (*cursor == '\0') {
        error = FORMULA_ERR_NO_COMPARE;
        return 0;
    }
    Compare op;
    // The two-character operators are tried before their first character alone; otherwise "<="
    // would be taken as '<' and the '=' would fail as the start of a factor.
    if (cursor[0] == '<' && cursor[1] == '=') {
        op = kLessEqual, cursor += 2;
    } else if (cursor[0] == '<' && cursor[1] == '>') {
        op = kNotEqual, cursor += 2;
    } else if (cursor[0] == '<') {
        op = kLess, cursor += 1;
    } else if (cursor[0] == '=') {
        op = kEqual, cursor += 1;
    } else if (cursor[0] == '>' && cursor[1] == '=') {
        op = kGreaterEqual, cursor += 2;
    } else if (cursor[0] == '>') {
        op = kGreater, cursor += 1;
    } else {
        error = FORMULA_ERR_BAD_COMPARE;
        return 0;
    }
    double b = FormulaSum(cursor, variables, error, depth);
    if (error) return 0;
    // Only '<' and '<=' can be chained, and only once, as in "1<:X<=5". After "5>3" a second '>'
    // is left unread, and IF then reports a missing comma.
    if (op == kLess || op == kLessEqual) {
        SkipSpace(cursor);
        if (*cursor == '<') {
            ++cursor;
            Compare op2 = kLess;
            if (*cursor == '=') {
                op2 = kLessEqual;
                ++cursor;
            }
            double c = FormulaSum(cursor, variables, error, depth);
            if (error) return 0;
            return Holds(a, op, b) && Holds(b, op2, c) ? 1 : 0;
        }
    }
    return Holds(a, op, b) ? 1 : 0;
}

double FormulaFunction(const char*& cursor, const tFormulaVariable* variables, int& error, int depth) {
    const char* name = cursor;
    while (IsUpper(*cursor) || IsDigit(*cursor)) ++cursor;
    const int length = int(cursor - name);
    SkipSpace(cursor);
    if (*cursor != '(') {
        if (BeginsWith(name, length, "PI")) return 4.0 * std::atan(1.0);
        error = FORMULA_ERR_FUNCTION;
        return 0.0;
    }
    ++cursor;

    // Reads ',' and the next argument.
    auto nextArgument = [&](double* value) {
        SkipSpace(cursor);
        if (*cursor != ',') {
            error = FORMULA_ERR_COMMA;
            return false;
        }
        ++cursor;
        *value = FormulaSum(cursor, variables, error, depth);
        return error == 0;
    };

    double result = 0.0;
    if (BeginsWith(name, length, "IF")) {
        int holds = FormulaCompare(cursor, variables, error, depth);
        if (error) return 0.0;
        // Both branches are evaluated whichever is chosen, since that is what moves the cursor
        // past them. An error in the unused one fails the formula too: "IF(:X=0,0,1/:X)" gives
        // FORMULA_ERR_DIV_ZERO at X=0.
        double a = 0, b = 0;
        if (!nextArgument(&a) || !nextArgument(&b)) return 0.0;
        result = holds ? a : b;
    } else {
        // The first argument is read before the name is looked up, so "FOO(1/0)" reports the
        // division and not the unknown function.
        const double x = FormulaSum(cursor, variables, error, depth);
        if (error) return 0.0;
        auto is = [&](const char* keyword) { return BeginsWith(name, length, keyword); };
        auto fail = [&](int code) {
            error = code;
            return 0.0;
        };
        std::int64_t ix = 0, iy = 0;
        double y = 0;
        // The first keyword the name begins with wins, in this order.
        if (is("SIN")) {
            result = std::sin(x);
        } else if (is("COS")) {
            result = std::cos(x);
        } else if (is("TG")) {
            result = std::tan(x);
        } else if (is("CTG")) {
            if (x == 0) return fail(FORMULA_ERR_COT_ZERO);
            result = std::cos(x) == 0 ? 0.0 : 1.0 / std::tan(x);
        } else if (is("ARCCOS")) {
            // The negated comparisons here and below also turn away NaN, which an expression such
            // as 1E999-1E999 produces.
            if (!(std::fabs(x) <= 1)) return fail(FORMULA_ERR_LOG_DOMAIN);
            result = std::acos(x);
        } else if (is("ARCSIN")) {
            if (!(std::fabs(x) <= 1)) return fail(FORMULA_ERR_LOG_DOMAIN);
            result = std::asin(x);
        } else if (is("ARCTG")) {
            result = std::atan(x);
        } else if (is("EXP")) {
            result = std::exp(x);
        } else if (is("LN") || is("LG")) {
            if (!(x > 0)) return fail(FORMULA_ERR_LOG_DOMAIN);
            result = name[1] == 'N' ? std::log(x) : std::log10(x);
        } else if (is("SQRT")) {
            // SQRT has to be tested before SQR, because every name that begins with SQRT also
            // begins with SQR.
            if (!(x >= 0)) return fail(FORMULA_ERR_LOG_DOMAIN);
            result = std::sqrt(x);
        } else if (is("SQR")) {
            result = x * x;
        } else if (is("ABS")) {
            result = std::fabs(x);
        } else if (is("SH")) {
            result = std::sinh(x);
        } else if (is("CH")) {
            result = std::cosh(x);
        } else if (is("TH")) {
            result = std::tanh(x);
        } else if (is("ROUND")) {
            // Rounds away from zero from a fraction of 0.49 on.
            if (!TruncToInt32(x, &ix)) return fail(FORMULA_ERR_DIV_ZERO);
            // ROUND(2.5) gives 3, ROUND(-2.5) gives -3 and ROUND(2.4) gives 2. In 64 bits the step
            // past the largest 32-bit integer does not overflow.
            if (std::fabs(double(ix) - x) >= 0.49) ix += x > 0 ? 1 : -1;
            result = double(ix);
        } else if (is("SGN")) {
            result = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
        } else if (is("LOG")) {
            if (!nextArgument(&y)) return 0.0;
            if (!(y > 0) || y == 1 || !(x > 0)) return fail(FORMULA_ERR_LOG_DOMAIN);
            // The second argument is the base: LOG(8,2) is 3. Base 1 is refused above because its
            // logarithm, the divisor here, is 0.
            result = std::log(x) / std::log(y);
        } else if (is("POWER")) {
            if (!nextArgument(&y)) return 0.0;
            result = x == 0 ? 1.0 : std::exp(y * std::log(x));
        } else if (is("MOD") || is("DIV")) {
            const bool mod = name[0] == 'M';
            if (!nextArgument(&y)) return 0.0;
            if (x == 0) {
                result = 1.0;
            } else {
                // A zero divisor, integer parts beyond 32 bits and the one quotient that overflows
                // (the smallest integer by -1) have no integer result.
                if (!TruncToInt32(x, &ix) || !TruncToInt32(y, &iy) || iy == 0)
                    return fail(FORMULA_ERR_DIV_ZERO);
                if (!mod && ix == INT32_MIN && iy == -1) return fail(FORMULA_ERR_DIV_ZERO);
                // Both operands have lost their fractions, and the quotient is cut toward zero, so
                // the remainder takes the sign of x: DIV(-7,3) is -2 and MOD(-7,3) is -1.
                result = double(mod ? ix % iy : ix / iy);
            }
        } else if (is("MAX") || is("MIN") || is("SUM") || is("AVG")) {
            const char kind = name[1];  // 'A' MAX, 'I' MIN, 'U' SUM, 'V' AVG
            result = x;
            int count = 1;
            for (;;) {
                // The comma is looked for here first because nextArgument treats its absence as an
                // error, while here it just ends the list. AVG(1,2,6) sums to 9 with count 3 and
                // gives 3.
                SkipSpace(cursor);
                if (*cursor != ',') break;
                if (!nextArgument(&y)) return 0.0;
                ++count;
                if (kind == 'A') {
                    if (y > result) result = y;
                } else if (kind == 'I') {
                    if (y < result) result = y;
                } else {
                    result += y;
                }
            }
            if (kind == 'V') result /= count;
        } else {
            return fail(FORMULA_ERR_FUNCTION);
        }
        // A function has no value for its arguments when it would be no finite number (an overflow of
        // EXP, SH, CH or POWER, POWER of a negative number to a fraction, an argument that is itself
        // no number): an argument outside the domain, as for LN.
        if (!std::isfinite(result)) return fail(FORMULA_ERR_LOG_DOMAIN);
    }
    // IF and the other functions meet here, but an IF result has not passed the finite test above.
    // Surplus arguments also end up here: "SIN(1,2)" gives FORMULA_ERR_ARGS_PAREN.
    SkipSpace(cursor);
    if (*cursor != ')') {
        error = FORMULA_ERR_ARGS_PAREN;
        return 0.0;
    }
    ++cursor;
    return result;
}

#pragma once
// The formula evaluator of the processing table: one number from a formula text and a list of named
// values ("NAME=1.5;OTHER=2;", '.' as the decimal point whatever the locale). A small recursive-descent
// interpreter over a NUL-terminated single-byte text; it keeps no state between calls. Callers run
// CheckFormula first and EvaluateFormula only when it gives 0, since EvaluateFormula answers 0.0 on
// any error. Both upper-case the Latin letters of the caller's formula text in place.
//
// This code deliberately uses nothing but the C++ library, so the fuzz target builds it alone.
#include <memory>

constexpr int FORMULA_ERR_BRACKET = 1;       // '[' expression not followed by ']'
constexpr int FORMULA_ERR_PAREN = 2;         // '(' expression not followed by ')'
constexpr int FORMULA_ERR_CHAR = 3;          // a factor cannot begin with this character (or the end)
constexpr int FORMULA_ERR_NO_COMPARE = 4;    // the text ends where a comparison operator is expected
constexpr int FORMULA_ERR_BAD_COMPARE = 5;   // no comparison operator where one is expected
constexpr int FORMULA_ERR_COMMA = 6;         // ',' missing between arguments
constexpr int FORMULA_ERR_FUNCTION = 7;      // unknown function, or a name other than PI without '('
constexpr int FORMULA_ERR_ARGS_PAREN = 8;    // ')' does not follow the last argument
constexpr int FORMULA_ERR_VARIABLE = 10;     // ':NAME' finds no entry of that name with a value
constexpr int FORMULA_ERR_NESTING = 11;      // brackets, functions or minus signs nested too deep
constexpr int FORMULA_ERR_DIV_ZERO = 101;    // divisor 0; also integer parts out of the 32-bit range
constexpr int FORMULA_ERR_COT_ZERO = 102;    // CTG(0)
constexpr int FORMULA_ERR_LOG_DOMAIN = 103;  // a function's argument outside its domain (LN, LG, LOG, SQRT,
                                             // ARCSIN, ARCCOS), or a function value that is no finite number

// Deeper formulas are refused rather than allowed to exhaust the stack.
constexpr int FORMULA_MAX_NESTING = 200;

struct tFormulaVariable {
    char Name[32];  // upper-cased, NUL-terminated
    int Length;     // characters of Name; 0 marks the end entry
    double Value;
    bool HasValue;  // a number was read for the entry
};

// The parsed list, closed by an end entry (Length 0). Entries with an empty name are left out (no
// reference can name them); a name longer than 31 characters gives an entry without a value.
std::unique_ptr<tFormulaVariable[]> ParseFormulaVariables(const char* text);

// The number an entry's value text (what follows its '=') gives in a list, read as ParseFormulaVariables
// reads it: false when the text starts with no number.
bool FormulaVariableValue(const char* text, double& value);

// The entry a formula's reference to name (upper-cased, length characters) reads: the first of that
// name with a value; null when none has one.
const tFormulaVariable* FindFormulaVariable(const tFormulaVariable* variables, const char* name, int length);

double EvaluateFormula(char* expression, const char* variables);
int CheckFormula(char* expression, const char* variables);
// Both at once over a list parsed beforehand, for several formulas over the same values: the error
// CheckFormula gives and, when it is 0, the value EvaluateFormula gives in value.
int EvaluateFormula(char* expression, const tFormulaVariable* variables, double& value);

// The grammar levels: each reads from cursor (advancing it), sets error on failure and then answers
// 0.0 (FormulaCompare 0); a caller returns at once when error is set. depth counts nesting.
double FormulaSum(const char*& cursor, const tFormulaVariable* variables, int& error, int depth = 0);
double FormulaProduct(const char*& cursor, const tFormulaVariable* variables, int& error, int depth = 0);
double FormulaFactor(const char*& cursor, const tFormulaVariable* variables, int& error, int depth = 0);
double FormulaFunction(const char*& cursor, const tFormulaVariable* variables, int& error, int depth = 0);
double FormulaVariable(const char*& cursor, const tFormulaVariable* variables, int& error);
int FormulaCompare(const char*& cursor, const tFormulaVariable* variables, int& error, int depth = 0);

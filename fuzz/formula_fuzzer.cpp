// Fuzz target of the formula evaluator. Input: the formula text, optionally followed by a NUL byte and
// the variable list. Besides the sanitizers' findings it checks that both entry points agree.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FormulaEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, size);
    const size_t formulaSize = nul ? size_t(static_cast<const char*>(nul) - bytes) : size;
    const std::string variables = nul ? std::string(bytes + formulaSize + 1, size - formulaSize - 1) : "";
    std::string formula(bytes, formulaSize);

    std::string checked = formula;
    const int error = CheckFormula(checked.data(), variables.c_str());
    std::string evaluated = formula;
    const double value = EvaluateFormula(evaluated.data(), variables.c_str());
    if (checked != evaluated) std::abort();  // both upper-case the text the same way
    if (error != 0 && value != 0.0) std::abort();
    // A second run over the upper-cased text gives the same answer.
    if (CheckFormula(checked.data(), variables.c_str()) != error) std::abort();
    const double again = EvaluateFormula(evaluated.data(), variables.c_str());
    if (!(again == value || (std::isnan(again) && std::isnan(value)))) std::abort();

    auto list = ParseFormulaVariables(variables.c_str());
    for (const tFormulaVariable* v = list.get(); v->Length != 0; ++v)
        if (v->Length > 31 || std::strlen(v->Name) != size_t(v->Length)) std::abort();
    return 0;
}

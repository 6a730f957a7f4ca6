// Formula texts are read from outside: parsing never fails, writing back and parsing
// again gives an equal formula, and comparing changes neither side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/formula.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    const CFormula formula{CString(text.c_str())};
    const CString written = formula.ToString();
    const CFormula again(written);
    if (!formula.Equals(again) || !again.Equals(formula))
        std::abort();
    if (formula.ToString() != written)
        std::abort();
    (void)formula.WithoutFirstParts(1).ToString();
    (void)formula.GetKeyName(0);
    return 0;
}
